"""Journeys of a user through the real program: the settings from the tray,
a room, a monitor and a city described, automatic mode on, a preview, manual
mode with a dragged slider, exit and restart."""

import datetime
import time
import unittest

from harness import (Case, click, close_window, point, probe, ramps, screenshot, settings_file,
                     wait_for, xdotool)

MAIN = "Глазолад v.1.2 FINAL, 2016 г."
SETTINGS = "Настройки"
CITY = "Выберите город"
MOSCOW_ROW = 406  # "Москва 37,62 55,75" in the city table, counted from 0

AUTOMATIC_OFF = settings_file(
    Main_form_Check_settings_opened="1", Main_form_Check_site="0",
    Main_form_Option_automatic_mode="True", Main_form_Option_manual_mode="False")

ROOM = ["natural_far", "artificial_far", "intensity_chandelier"]


PERIODS = ["morning", "day", "evening", "night"]


def current_period():
    """The period the scheduler applies now in Moscow (0 morning .. 3 night)
    and its pair as the derivation proposes it, from the cores; None on a
    period boundary, where nothing is applied."""
    positions = probe({"op": "derive", "options": ROOM, "monitor": "lcd",
                       "rated_brightness": "300:1", "rated_contrast": "500:1"})["positions"]
    today = datetime.date.today().isoformat()
    day = probe({"op": "day", "latitude": "55,75", "longitude": "37,62", "zone": "+3",
                 "date": today})
    now = datetime.datetime.now().strftime("%H:%M:%S")
    code = probe({"op": "period", "sunrise": day["sunrise"], "sunset": day["sunset"],
                  "time": now})["code"]
    index = {1: 0, 5: 0, 2: 1, 3: 2, 4: 3}.get(code)
    return None if index is None else (index, (positions[index], positions[4 + index]))


class Journeys(Case):
    def test_automatic_mode_from_the_tray_menu_to_exit_and_restart(self):
        program = self.glazolad(AUTOMATIC_OFF).start()
        main = program.window(MAIN)

        # The settings from the tray menu; describe the room and the monitor.
        program.tray_menu(4)
        settings = program.window(SETTINGS)
        # Without a window manager the window's first click only gives it
        # the pointer's attention: spend it on a heading.
        click(settings, "Settings_form", "Label_natural_light")
        for option in ("Option_natural_far", "Option_artificial_far",
                       "Option_intensity_chandelier", "Option_monitor_lcd"):
            click(settings, "Settings_form", option, dx=0.1)
        for combo, value in (("Combo_monitor_brightness_candel", "300:1"),
                             ("Combo_monitor_contrast_candel", "500:1")):
            click(settings, "Settings_form", combo, dx=0.3)
            xdotool("key", "ctrl+a")
            xdotool("type", value)
            xdotool("key", "Tab")

        # "Москва" in the city chooser, reached with the keyboard.
        click(settings, "Settings_form", "Command_locate")
        city = program.window(CITY)
        click(city, "Choose_city_form", "List_cities", dy=0.02)
        xdotool("key", "--repeat", str(MOSCOW_ROW), "--delay", "2", "Down")
        screenshot("journey-city-chooser")
        close_window(city)
        program.no_window(CITY)
        screenshot("journey-settings-described")
        close_window(settings)
        program.no_window(SETTINGS)
        self.assertRamps("neutral")  # closed while switched off

        # Switched on: the current period's pair, as the cores compute it.
        click(main, "Main_form", "Check_enabled", dx=0.05)
        period = current_period()
        if period is None:
            self.skipTest("на границе периода: сейчас ничего не применяется")
        index, pair = period
        self.assertRamps(pair)
        screenshot("journey-automatic-on")

        # Holding the mouse on a period slider shows its pair; releasing it
        # gives the neutral ramp back within one poll tick.
        program.tray_menu(4)
        settings = program.window(SETTINGS)
        slider = "Slider_%s_brightness" % PERIODS[index]
        x, y = point(settings, "Settings_form", slider, dx=0.95)
        xdotool("mousemove", "--sync", str(x), str(y))
        xdotool("mousedown", "1")
        held = wait_for(lambda: [r for r in ramps() if r not in ("neutral", pair) and r[1] == pair[1]],
                        "показ пары ползунка")
        screenshot("journey-preview")
        xdotool("mouseup", "1")
        start = time.monotonic()
        self.assertRamps("neutral")
        print("preview %s ended after %.0f ms" % (held, (time.monotonic() - start) * 1000))

        # Closing the settings runs the tick: the period's pair comes back,
        # with the brightness the user has just moved its slider to.
        close_window(settings)
        program.no_window(SETTINGS)
        self.assertRamps(held[0])

        # "Выход" from the tray menu: the neutral ramp, and the file keeps it all.
        program.tray_menu(5)
        self.assertEqual(program.wait_end(), 0)
        self.assertRamps("neutral")
        saved = program.ini()
        form = saved["Settings_form"]
        self.assertEqual(form["Settings_form_Option_natural_far"], "True")
        self.assertEqual(form["Settings_form_Option_monitor_lcd"], "True")
        self.assertEqual(form["Settings_form_Combo_monitor_brightness_candel"], "300:1")
        self.assertEqual(form["Settings_form_Text_cityname"], "Москва")
        self.assertEqual(form["Settings_form_Text_width"], "55,75")
        self.assertEqual(saved["Main_form"]["Main_form_Check_enabled"], "1")

        # A restart restores every control: its own exit writes the same file.
        with open(program.ini_path, encoding="utf-8") as f:
            before = f.read()
        again = self.glazolad(folder=program.folder).start()
        again.window(MAIN)
        self.assertRamps(held[0])
        again.signal()
        self.assertEqual(again.wait_end(), 0)
        with open(program.ini_path, encoding="utf-8") as f:
            self.assertEqual(f.read(), before)

    def test_tray_clicks_period_buttons_and_tray_commands(self):
        # Enabled in automatic mode with the derivation's second worked row.
        program = self.glazolad(settings_file(
            Main_form_Check_settings_opened="1", Main_form_Check_site="0",
            Main_form_Option_automatic_mode="True", Main_form_Option_manual_mode="False",
            Main_form_Check_enabled="1",
            Settings_form_Option_natural_far="True", Settings_form_Option_artificial_far="True",
            Settings_form_Option_intensity_chandelier="True",
            Settings_form_Option_monitor_lcd="True",
            Settings_form_Combo_monitor_brightness_candel="300:1",
            Settings_form_Combo_monitor_contrast_candel="500:1",
            Settings_form_Slider_morning_brightness="58", Settings_form_Slider_morning_contrast="87",
            Settings_form_Slider_day_brightness="75", Settings_form_Slider_day_contrast="91",
            Settings_form_Slider_evening_brightness="64", Settings_form_Slider_evening_contrast="92",
            Settings_form_Slider_night_brightness="42", Settings_form_Slider_night_contrast="83",
        )).start()
        main = program.window(MAIN)

        # The tray icon's left click hides the main window and shows it again.
        icon = program.tray_icon()
        xdotool("mousemove", "--window", icon, "8", "8")
        xdotool("click", "1")
        program.no_window(MAIN)
        xdotool("click", "1")
        main = program.window(MAIN)

        # A period button applies its period; so does its tray command.
        click(main, "Main_form", "Label_state_working")  # the window's first click
        click(main, "Main_form", "Command_evening")
        self.assertRamps((64, 92))
        program.tray_menu(0)  # "Утро"
        self.assertRamps((58, 87))
        click(main, "Main_form", "Command_day")
        self.assertRamps((75, 91))
        program.tray_menu(3)  # "Ночь"
        self.assertRamps((42, 83))
        screenshot("journey-period-buttons")
        program.signal()
        self.assertEqual(program.wait_end(), 0)
        self.assertRamps("neutral")

    def test_manual_mode_the_ramp_follows_a_dragged_slider(self):
        program = self.glazolad(settings_file(
            Main_form_Check_settings_opened="1", Main_form_Check_site="0",
            Main_form_Check_enabled="1")).start()
        main = program.window(MAIN)
        self.assertRamps("neutral")  # enabled at 100/100
        x0, y = point(main, "Main_form", "Slider_brightness", dx=0.5)
        xdotool("mousemove", "--sync", str(x0), str(y))
        xdotool("mousedown", "1")
        seen = []
        for step in range(1, 6):
            xdotool("mousemove", "--sync", str(x0 - 15 * step), str(y))
            ramp = wait_for(lambda: (lambda r: r[0] if r and r[0] not in seen + ["neutral"]
                                     and r[0][1] == 100 else None)(ramps()),
                            "гамма после шага %d" % step)
            seen.append(ramp)
        xdotool("mouseup", "1")
        brightness = [b for b, _ in seen]
        self.assertEqual(brightness, sorted(brightness, reverse=True))
        self.assertLess(brightness[-1], 100)
        screenshot("journey-manual-drag")
        # The period buttons do nothing in manual mode; ESC + D restores.
        xdotool("keydown", "Escape")
        xdotool("keydown", "d")
        program.message_box()
        xdotool("keyup", "d")
        xdotool("keyup", "Escape")
        self.assertRamps("neutral")
        program.press_ok()


if __name__ == "__main__":
    unittest.main()
