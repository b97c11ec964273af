'''A stand-in for the desktop portal's global shortcuts on a private session
bus: org.freedesktop.host.portal.Registry.Register and
org.freedesktop.portal.GlobalShortcuts (CreateSession, BindShortcuts, the
Activated signal), answering through org.freedesktop.portal.Request's
Response signal as the portal does. Loaded by python3-dbusmock:

    /usr/bin/python3 -m dbusmock --session --template portal_stand_in.py \
        --parameters '{"global_shortcuts": true}'

Parameters:
  global_shortcuts  whether the portal offers GlobalShortcuts (default true)
  registry          whether it offers the host registry (default true; older
                    portals have none)
  refuse_bind       answer BindShortcuts with response 1, as when the user
                    cancels the dialog (default false)

Like the portal, Register must come before any other portal call, and only
once. The tests steer it through ru.glazolad.test.PortalStandIn on
/org/freedesktop/portal/desktop: Calls() lists the calls in order, with the
application id of Register and the shortcut ids bound; Activate(id) emits
Activated for the session created last, ActivateElsewhere(id) for another
session.
'''

import dbus
import dbus.lowlevel
import dbus.service

from gi.repository import GLib

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.GlobalShortcuts'
SYSTEM_BUS = False

REGISTRY_IFACE = 'org.freedesktop.host.portal.Registry'
REQUEST_IFACE = 'org.freedesktop.portal.Request'
TEST_IFACE = 'ru.glazolad.test.PortalStandIn'
FAILED = 'org.freedesktop.DBus.Error.Failed'
UNKNOWN_METHOD = 'org.freedesktop.DBus.Error.UnknownMethod'


def sender_part(sender):
    return sender[1:].replace('.', '_')


def respond_later(mock, path, response, results):
    '''Sends Response on the request object path after the call's reply.'''
    def send():
        message = dbus.lowlevel.SignalMessage(path, REQUEST_IFACE, 'Response')
        message.append(dbus.UInt32(response), dbus.Dictionary(results, signature='sv'),
                       signature='ua{sv}')
        mock.connection.send_message(message)
        return False
    GLib.idle_add(send)


def record(mock, name, detail):
    mock.portal_calls.append((name, detail))


@dbus.service.method(REGISTRY_IFACE, in_signature='sa{sv}', out_signature='',
                     sender_keyword='sender')
def Register(self, app_id, options, sender=None):
    if not self.portal_registry:
        raise dbus.exceptions.DBusException('No such interface', name=UNKNOWN_METHOD)
    if any(name != 'Register' for name, _ in self.portal_calls):
        raise dbus.exceptions.DBusException('Register after a portal call', name=FAILED)
    if any(name == 'Register' for name, _ in self.portal_calls):
        raise dbus.exceptions.DBusException('Registered already', name=FAILED)
    record(self, 'Register', str(app_id))


@dbus.service.method(MAIN_IFACE, in_signature='a{sv}', out_signature='o', sender_keyword='sender')
def CreateSession(self, options, sender=None):
    if not self.portal_shortcuts:
        raise dbus.exceptions.DBusException('No such interface', name=UNKNOWN_METHOD)
    token = str(options.get('handle_token', 'request'))
    session_token = str(options.get('session_handle_token', 'session'))
    request = '%s/request/%s/%s' % (MAIN_OBJ, sender_part(sender), token)
    session = '%s/session/%s/%s' % (MAIN_OBJ, sender_part(sender), session_token)
    self.portal_session = session
    record(self, 'CreateSession', session)
    respond_later(self, request, 0, {'session_handle': dbus.String(session)})
    return dbus.ObjectPath(request)


@dbus.service.method(MAIN_IFACE, in_signature='oa(sa{sv})sa{sv}', out_signature='o',
                     sender_keyword='sender')
def BindShortcuts(self, session, shortcuts, parent_window, options, sender=None):
    token = str(options.get('handle_token', 'request'))
    request = '%s/request/%s/%s' % (MAIN_OBJ, sender_part(sender), token)
    ids = [str(s[0]) for s in shortcuts]
    described = all(str(s[1].get('description', '')) for s in shortcuts)
    record(self, 'BindShortcuts', ','.join(ids) + ('' if described else ' (undescribed)'))
    if str(session) != self.portal_session:
        raise dbus.exceptions.DBusException('No such session', name=FAILED)
    if self.portal_refuse_bind:
        respond_later(self, request, 1, {})
    else:
        bound = dbus.Array([dbus.Struct((i, dbus.Dictionary({'trigger_description': 'Ctrl+Alt+R'},
                                                            signature='sv')),
                                        signature='sa{sv}') for i in ids], signature='(sa{sv})')
        respond_later(self, request, 0, {'shortcuts': bound})
    return dbus.ObjectPath(request)


def load(mock, parameters):
    mock.portal_shortcuts = parameters.get('global_shortcuts', True)
    mock.portal_registry = parameters.get('registry', True)
    mock.portal_refuse_bind = parameters.get('refuse_bind', False)
    mock.portal_calls = []
    mock.portal_session = ''
    if mock.portal_shortcuts:
        mock.AddProperties(MAIN_IFACE, {'version': dbus.UInt32(2)})

    def calls(self):
        return dbus.Array([dbus.Struct((n, d), signature='ss') for n, d in self.portal_calls],
                          signature='(ss)')

    def activate(self, shortcut_id):
        self.EmitSignal(MAIN_IFACE, 'Activated', 'osta{sv}',
                        [dbus.ObjectPath(self.portal_session), shortcut_id, dbus.UInt64(1234),
                         dbus.Dictionary({}, signature='sv')])

    def activate_elsewhere(self, shortcut_id):
        self.EmitSignal(MAIN_IFACE, 'Activated', 'osta{sv}',
                        [dbus.ObjectPath(MAIN_OBJ + '/session/other/s1'), shortcut_id,
                         dbus.UInt64(1234), dbus.Dictionary({}, signature='sv')])

    mock.AddMethod(TEST_IFACE, 'Calls', '', 'a(ss)', calls)
    mock.AddMethod(TEST_IFACE, 'Activate', 's', '', activate)
    mock.AddMethod(TEST_IFACE, 'ActivateElsewhere', 's', '', activate_elsewhere)
