"""The main window's life in the real program: start, the hotkey, the end."""

import os
import subprocess
import unittest

from harness import Case, click, close_window, screenshot, settings_file, wait_for, xdotool

MAIN = "Глазолад v.1.2 FINAL, 2016 г."
HELP = "Справка, крайне рекомендуется для ознакомления и печати"

ENABLED_MANUAL_120_80 = settings_file(
    Main_form_Check_settings_opened="1", Main_form_Check_site="0", Main_form_Check_enabled="1",
    Main_form_Slider_brightness="120", Main_form_Slider_contrast="80",
    Form_Left="1500", Form_Top="1500")


def geometry(window):
    out = xdotool("getwindowgeometry", "--shell", window)
    values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return {k: int(v) for k, v in values.items() if v.lstrip("-").isdigit()}


class MainWindowJourney(Case):
    def test_saved_manual_state_comes_back_and_exit_leaves_neutral(self):
        program = self.glazolad(ENABLED_MANUAL_120_80).start()
        main = program.window(MAIN)
        self.assertRamps((120, 80))
        screenshot("main-window-enabled-manual")

        # Closing the main window ends the program and gives the screen back.
        close_window(main)
        self.assertEqual(program.wait_end(), 0)
        self.assertRamps("neutral")
        main_section = program.ini()["Main_form"]
        self.assertEqual(main_section["Main_form_Check_enabled"], "1")
        self.assertEqual(main_section["Main_form_Slider_brightness"], "120")
        self.assertEqual(main_section["Main_form_Slider_contrast"], "80")

    def test_escape_d_from_another_application(self):
        program = self.glazolad(ENABLED_MANUAL_120_80).start()
        program.window(MAIN)
        self.assertRamps((120, 80))
        # Another application has the focus.
        other = subprocess.Popen(["xmessage", "-name", "other", "other application"])
        try:
            window = wait_for(lambda: xdotool("search", "--onlyvisible", "--class", "xmessage",
                                              check=False), "другое окно")
            xdotool("windowfocus", "--sync", window.split()[0])
            xdotool("keydown", "Escape")
            xdotool("keydown", "d")
            box = program.message_box()
            xdotool("keyup", "d")
            xdotool("keyup", "Escape")
            self.assertRamps("neutral")
            screenshot("hotkey-message")
            program.press_ok()
        finally:
            other.terminate()
            other.wait()

    def test_first_start_opens_help_over_a_disabled_centred_main_window(self):
        program = self.glazolad(None).start()
        main = program.window(MAIN)
        help_window = program.window(HELP)
        self.assertEqual(xdotool("getwindowfocus"), help_window)
        g = geometry(main)
        screen = [int(x) for x in xdotool("getdisplaygeometry").split()]
        # Centred, to within the frame the window manager (here none) adds.
        self.assertLess(abs(g["X"] + g["WIDTH"] / 2 - screen[0] / 2), 20)
        self.assertLess(abs(g["Y"] + g["HEIGHT"] / 2 - screen[1] / 2), 20)
        self.assertRamps("neutral")
        screenshot("first-start")
        program.signal()
        self.assertEqual(program.wait_end(), 0)
        self.assertTrue(os.path.exists(program.ini_path))

    def test_every_window_opens_and_gives_its_opener_back(self):
        program = self.glazolad(settings_file(
            Main_form_Check_settings_opened="1", Main_form_Check_site="0",
            Main_form_Option_automatic_mode="True", Main_form_Option_manual_mode="False")).start()
        main = program.window(MAIN)
        click(main, "Main_form", "Label_state_working")  # the window's first click
        screenshot("window-main")
        for button, title, shot in (("Command_about", "О программе", "window-about"),
                                    ("Command_help", HELP, "window-help")):
            click(main, "Main_form", button)
            window = program.window(title)
            screenshot(shot)
            close_window(window)
            program.no_window(title)
        click(main, "Main_form", "Command_settings")
        settings = program.window("Настройки")
        click(settings, "Settings_form", "Label_natural_light")
        screenshot("window-settings")
        click(settings, "Settings_form", "Command_correct")
        correct = program.window("Коррекция автоматических настроек вручную")
        screenshot("window-correct")
        close_window(correct)
        program.no_window("Коррекция автоматических настроек вручную")
        click(settings, "Settings_form", "Command_locate")
        city = program.window("Выберите город")
        screenshot("window-city")
        close_window(city)
        program.no_window("Выберите город")
        close_window(settings)
        program.no_window("Настройки")
        # Every opener is enabled again: the main window answers its close box.
        close_window(main)
        self.assertEqual(program.wait_end(), 0)


if __name__ == "__main__":
    unittest.main()
