'''A stand-in for GNOME's compositor, Mutter, on a private session bus: its
display configuration (org.gnome.Mutter.DisplayConfig: GetResources,
GetCrtcGamma, SetCrtcGamma, MonitorsChanged) and, where asked for, its colour
manager's calibration sessions (org.gnome.Mutter.ColorManager), as Mutter 49
offers them. Loaded by python3-dbusmock:

    /usr/bin/python3 -m dbusmock --session --template mutter_stand_in.py \
        --parameters '{"monitors": [...], "color_manager": true}'

Parameters:
  monitors       a list of {"connector": "DP-1", "size": 1024,
                 "calibration": "ok" | "not-ready"}; each is driven by a CRTC
                 of its own. Besides them there is always a CRTC without a
                 mode (current_mode -1) with an output on it, and a disabled
                 output, which a client must skip.
  color_manager  whether org.gnome.Mutter.ColorManager is on the bus (an
                 older Mutter has none).
  misshapen      GetResources answers with values of other types than
                 Mutter's (a client must not trust the shape it is sent).

Like Mutter, it answers a stale serial with AccessDenied, ends a calibration
session when its client leaves the bus or its monitor goes (then with the
Stopped signal), and on a session's end puts its own table back (an
identity table of the monitor's size). GetCrtcGamma returns the last table
set on the CRTC, whichever way it came.

The tests steer it and read what it got through the interface
ru.glazolad.test.MutterStandIn on /org/gnome/Mutter/DisplayConfig; every
table that reaches a CRTC is also told with its TableLoaded signal.
'''

import dbus
import dbus.service

from dbusmock import mockobject

BUS_NAME = 'org.gnome.Mutter.DisplayConfig'
MAIN_OBJ = '/org/gnome/Mutter/DisplayConfig'
MAIN_IFACE = 'org.gnome.Mutter.DisplayConfig'
SYSTEM_BUS = False

CM_NAME = 'org.gnome.Mutter.ColorManager'
CM_PATH = '/org/gnome/Mutter/ColorManager'
CM_IFACE = 'org.gnome.Mutter.ColorManager'
CAL_IFACE = 'org.gnome.Mutter.ColorManager.Calibration'
PROPS_IFACE = 'org.freedesktop.DBus.Properties'
TEST_IFACE = 'ru.glazolad.test.MutterStandIn'

ACCESS_DENIED = 'org.freedesktop.DBus.Error.AccessDenied'
INVALID_ARGS = 'org.freedesktop.DBus.Error.InvalidArgs'
FAILED = 'org.freedesktop.DBus.Error.Failed'


def own_table(size):
    return [i * 65535 // (size - 1) for i in range(size)]


class State:
    '''What the stand-in holds: monitors, CRTCs, the serial, the tables.'''

    def __init__(self, mock, monitors):
        self.mock = mock
        self.serial = 1
        # CRTC 1 has no mode; monitors take 0, 2, 3, ...
        self.monitors = []
        self.next_crtc = 0
        for m in monitors:
            self.add_monitor(m['connector'], int(m['size']), m.get('calibration', 'ok'))
        self.tables = {}
        self.loads = []
        self.sessions = {}
        self.next_session = 1
        self.change_on_next_set = False

    def add_monitor(self, connector, size, calibration):
        crtc = self.next_crtc
        self.next_crtc += 2 if crtc == 0 else 1
        self.monitors.append({'connector': connector, 'size': size,
                              'calibration': calibration, 'crtc': crtc})

    def monitor(self, connector):
        return next((m for m in self.monitors if m['connector'] == connector), None)

    def crtc_size(self, crtc):
        m = next((m for m in self.monitors if m['crtc'] == crtc), None)
        return m['size'] if m else 0

    def load(self, kind, connector, crtc, red, green, blue):
        self.tables[crtc] = (list(red), list(green), list(blue))
        self.loads.append((kind, connector, crtc, list(red), list(green), list(blue)))
        self.mock.EmitSignal(TEST_IFACE, 'TableLoaded', 'ss', [kind, connector])

    def changed(self):
        self.serial += 1
        self.mock.EmitSignal(MAIN_IFACE, 'MonitorsChanged', '', [])

    def close_session(self, path, stopped):
        session = self.sessions.pop(path, None)
        if session is None:
            return
        if stopped:
            session.Stopped()
        session.remove_from_connection()
        m = self.monitor(session.connector)
        if m:
            table = own_table(m['size'])
            self.load('own', m['connector'], m['crtc'], table, table, table)

    def maybe_change_while_answering(self):
        # The change reaches the client before the reply it waits for.
        if self.change_on_next_set:
            self.change_on_next_set = False
            self.changed()


class PlainObject(dbus.service.Object):
    '''A dbus-python object beside dbusmock's, whose method lookup dbusmock
    replaces: with no mock methods of its own, it falls back to dbus-python's.'''
    methods = {}
    interface = ''


class CalibrationSession(PlainObject):
    def __init__(self, state, connection, path, connector, owner):
        super().__init__(connection, path)
        self.state = state
        self.path = path
        self.connector = connector
        self.owner = owner

    @dbus.service.method(CAL_IFACE, in_signature='aqaqaq', out_signature='')
    def SetCrtcGammaLut(self, red, green, blue):
        m = self.state.monitor(self.connector)
        if not (len(red) == len(green) == len(blue)):
            raise dbus.exceptions.DBusException('channels differ', name=INVALID_ARGS)
        self.state.load('calibration', self.connector, m['crtc'], red, green, blue)
        self.state.maybe_change_while_answering()

    @dbus.service.method(CAL_IFACE, in_signature='', out_signature='')
    def Stop(self):
        self.state.close_session(self.path, stopped=False)

    @dbus.service.signal(CAL_IFACE, signature='')
    def Stopped(self):
        pass

    @dbus.service.method(PROPS_IFACE, in_signature='ss', out_signature='v')
    def Get(self, interface, name):
        if interface == CAL_IFACE and name == 'GammaLutSize':
            return dbus.UInt32(self.state.monitor(self.connector)['size'])
        raise dbus.exceptions.DBusException('no such property', name=INVALID_ARGS)


class ColorManager(PlainObject):
    def __init__(self, state, connection):
        super().__init__(connection, CM_PATH)
        self.state = state
        self.connection_ = connection

    @dbus.service.method(CM_IFACE, in_signature='s', out_signature='o', sender_keyword='sender')
    def CalibrateMonitor(self, connector, sender=None):
        state = self.state
        m = state.monitor(connector)
        if m is None:
            raise dbus.exceptions.DBusException("Unknown monitor connector '%s'" % connector,
                                                name=INVALID_ARGS)
        if m['calibration'] != 'ok':
            raise dbus.exceptions.DBusException('Device is not ready', name=FAILED)
        if any(s.connector == connector for s in state.sessions.values()):
            raise dbus.exceptions.DBusException('Device is already being calibrated', name=FAILED)
        path = '%s/Calibration/u%d' % (CM_PATH, state.next_session)
        state.next_session += 1
        session = CalibrationSession(state, self.connection_, path, connector, sender)
        state.sessions[path] = session

        def owner_changed(name, old, new, path=path):
            if new == '' and path in state.sessions:
                state.close_session(path, stopped=False)
        self.connection_.add_signal_receiver(
            owner_changed, 'NameOwnerChanged', 'org.freedesktop.DBus', 'org.freedesktop.DBus',
            '/org/freedesktop/DBus', arg0=sender)
        return dbus.ObjectPath(path)


def load(mock, parameters):
    state = State(mock, parameters.get('monitors', []))
    mock.stand_in = state

    def get_resources(self):
        s = self.stand_in
        crtcs = []
        for crtc in range(s.next_crtc):
            m = next((m for m in s.monitors if m['crtc'] == crtc), None)
            mode = 0 if m else -1
            crtcs.append(dbus.Struct((dbus.UInt32(crtc), dbus.Int64(crtc), 0, 0,
                                      1920 if m else 0, 1080 if m else 0, dbus.Int32(mode),
                                      dbus.UInt32(0), dbus.Array([0], signature='u'),
                                      dbus.Dictionary({}, signature='sv')),
                                     signature='uxiiiiiuaua{sv}'))
        outputs = []
        for i, m in enumerate(s.monitors):
            outputs.append(dbus.Struct((dbus.UInt32(i), dbus.Int64(i), dbus.Int32(m['crtc']),
                                        dbus.Array([m['crtc']], signature='u'), m['connector'],
                                        dbus.Array([0], signature='u'),
                                        dbus.Array([], signature='u'),
                                        dbus.Dictionary({}, signature='sv')),
                                       signature='uxiausauaua{sv}'))
        # An output on the CRTC without a mode, and one driven by no CRTC.
        outputs.append(dbus.Struct((dbus.UInt32(len(s.monitors) + 1), dbus.Int64(98), dbus.Int32(1),
                                    dbus.Array([1], signature='u'), 'DP-9',
                                    dbus.Array([0], signature='u'), dbus.Array([], signature='u'),
                                    dbus.Dictionary({}, signature='sv')),
                                   signature='uxiausauaua{sv}'))
        outputs.append(dbus.Struct((dbus.UInt32(len(s.monitors)), dbus.Int64(99), dbus.Int32(-1),
                                    dbus.Array([1], signature='u'), 'eDP-1',
                                    dbus.Array([0], signature='u'), dbus.Array([], signature='u'),
                                    dbus.Dictionary({}, signature='sv')),
                                   signature='uxiausauaua{sv}'))
        modes = [dbus.Struct((dbus.UInt32(0), dbus.Int64(0), dbus.UInt32(1920), dbus.UInt32(1080),
                              dbus.Double(60.0), dbus.UInt32(0)), signature='uxuudu')]
        return (dbus.UInt32(s.serial), dbus.Array(crtcs, signature='(uxiiiiiuaua{sv})'),
                dbus.Array(outputs, signature='(uxiausauaua{sv})'),
                dbus.Array(modes, signature='(uxuudu)'), dbus.Int32(8192), dbus.Int32(8192))

    def check(s, serial, crtc):
        if serial != s.serial:
            raise dbus.exceptions.DBusException(
                'The requested configuration is based on stale information', name=ACCESS_DENIED)
        if crtc >= s.next_crtc:
            raise dbus.exceptions.DBusException('Invalid crtc id', name=INVALID_ARGS)

    def get_crtc_gamma(self, serial, crtc):
        s = self.stand_in
        check(s, serial, crtc)
        size = s.crtc_size(crtc) or 256
        red, green, blue = s.tables.get(crtc, (own_table(size),) * 3)
        return (dbus.Array(red, signature='q'), dbus.Array(green, signature='q'),
                dbus.Array(blue, signature='q'))

    def set_crtc_gamma(self, serial, crtc, red, green, blue):
        s = self.stand_in
        check(s, serial, crtc)
        m = next((m for m in s.monitors if m['crtc'] == crtc), None)
        s.load('crtc', m['connector'] if m else '', crtc, red, green, blue)
        s.maybe_change_while_answering()

    def get_resources_misshapen(self):
        # CRTCs whose fields come in other types than Mutter's.
        return (dbus.UInt32(self.stand_in.serial),
                dbus.Array([dbus.Struct(('0', 'DP-1'), signature='ss')], signature='(ss)'))

    if parameters.get('misshapen', False):
        mock.AddMethod(MAIN_IFACE, 'GetResources', '', 'ua(ss)', get_resources_misshapen)
    else:
        mock.AddMethod(MAIN_IFACE, 'GetResources', '',
                       'ua(uxiiiiiuaua{sv})a(uxiausauaua{sv})a(uxuudu)ii', get_resources)
    mock.AddMethod(MAIN_IFACE, 'GetCrtcGamma', 'uu', 'aqaqaq', get_crtc_gamma)
    mock.AddMethod(MAIN_IFACE, 'SetCrtcGamma', 'uuaqaqaq', '', set_crtc_gamma)

    # ---- Steering, for the tests ----

    def loads(self):
        return dbus.Array([dbus.Struct((k, c, dbus.UInt32(crtc), dbus.Array(r, signature='q'),
                                        dbus.Array(g, signature='q'), dbus.Array(b, signature='q')),
                                       signature='ssuaqaqaq')
                           for k, c, crtc, r, g, b in self.stand_in.loads],
                          signature='(ssuaqaqaq)')

    def clear_loads(self):
        self.stand_in.loads = []

    def plug(self, connector, size, calibration):
        self.stand_in.add_monitor(str(connector), int(size), str(calibration))
        self.stand_in.changed()

    def unplug(self, connector):
        s = self.stand_in
        for path, session in list(s.sessions.items()):
            if session.connector == connector:
                s.close_session(path, stopped=True)
        s.monitors = [m for m in s.monitors if m['connector'] != connector]
        s.changed()

    def stop_session(self, connector):
        s = self.stand_in
        for path, session in list(s.sessions.items()):
            if session.connector == connector:
                s.close_session(path, stopped=True)

    def stale_serial(self):
        self.stand_in.serial += 1

    def change_on_next_set(self):
        self.stand_in.change_on_next_set = True

    def sessions(self):
        return dbus.Array([dbus.Struct((p, s.connector), signature='ss')
                           for p, s in self.stand_in.sessions.items()], signature='(ss)')

    mock.AddMethod(TEST_IFACE, 'Loads', '', 'a(ssuaqaqaq)', loads)
    mock.AddMethod(TEST_IFACE, 'ClearLoads', '', '', clear_loads)
    mock.AddMethod(TEST_IFACE, 'Plug', 'sus', '', plug)
    mock.AddMethod(TEST_IFACE, 'Unplug', 's', '', unplug)
    mock.AddMethod(TEST_IFACE, 'StopSession', 's', '', stop_session)
    mock.AddMethod(TEST_IFACE, 'StaleSerial', '', '', stale_serial)
    mock.AddMethod(TEST_IFACE, 'ChangeOnNextSet', '', '', change_on_next_set)
    mock.AddMethod(TEST_IFACE, 'Sessions', '', 'a(ss)', sessions)

    if parameters.get('color_manager', True):
        connection = mock.connection
        mock.color_manager_name = dbus.service.BusName(CM_NAME, connection)
        mock.color_manager = ColorManager(state, connection)
