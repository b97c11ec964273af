"""Pictures of every window of the real program, one PNG each, to set one
build's windows beside another's: the main window, "Настройки", the
correction, the city chooser, the help, "О программе" and the tray menu.

Run it through scripts/screenshots.sh, which gives it a display of its own
under a window manager (openbox) with a notification area (trayer):
    scripts/screenshots.sh BUILD_FOLDER OUTPUT_FOLDER

Each picture is the window with its frame, as a user sees it on the desktop,
taken once it stands still and its pixels stop changing. The program starts
from a folder of its own with a settings file that describes a room and a
monitor in automatic mode, so every window opens without a message first."""

import os
import subprocess
import sys
import time

import harness
from harness import (Glazolad, Tray, close_window, run, settings_file, wait_for, xdotool)
from test_desktop import TWIPS, click_on, frame

MAIN = "Глазолад v.1.2 FINAL, 2016 г."
SETTINGS = "Настройки"
CORRECT = "Коррекция автоматических настроек вручную"
CITY = "Выберите город"
HELP = "Справка, крайне рекомендуется для ознакомления и печати"
ABOUT = "О программе"

SETTINGS_FILE = settings_file(
    Main_form_Check_settings_opened="1", Main_form_Check_site="0",
    Main_form_Option_automatic_mode="True", Main_form_Option_manual_mode="False",
    Main_form_Check_enabled="1",
    Form_Left=str(100 * TWIPS), Form_Top=str(100 * TWIPS),
    Settings_form_Option_natural_far="True", Settings_form_Option_artificial_far="True",
    Settings_form_Option_intensity_chandelier="True", Settings_form_Option_monitor_lcd="True",
    Settings_form_Combo_monitor_brightness_candel="300:1",
    Settings_form_Combo_monitor_contrast_candel="500:1",
    # The periods' values as the settings window derives them from the room.
    Settings_form_Slider_morning_brightness="58", Settings_form_Slider_morning_contrast="87",
    Settings_form_Slider_day_brightness="75", Settings_form_Slider_day_contrast="91",
    Settings_form_Slider_evening_brightness="64", Settings_form_Slider_evening_contrast="92",
    Settings_form_Slider_night_brightness="42", Settings_form_Slider_night_contrast="83")


def grab(rect, path):
    """The screen's pixels in rect (x, y, width, height), once two grabs in a
    row are the same: the window has painted and stopped changing."""
    x, y, w, h = rect
    crop = "%dx%d+%d+%d" % (w, h, x, y)
    last = [None]

    def still():
        run("import", "-window", "root", "-crop", crop, "+repage", path)
        pixels = subprocess.run(["convert", path, "rgb:-"], check=True,
                                capture_output=True).stdout
        same, last[0] = pixels == last[0], pixels
        return same

    wait_for(still, "неподвижная картинка " + os.path.basename(path), step=0.2)
    return path


def union(a, b):
    x, y = min(a[0], b[0]), min(a[1], b[1])
    right = max(a[0] + a[2], b[0] + b[2])
    bottom = max(a[1] + a[3], b[1] + b[3])
    return (x, y, right - x, bottom - y)


def pointer_away():
    """The pointer off every window: no button is drawn hovered."""
    xdotool("mousemove", "--sync", "1275", "5")


def visible(program):
    return set(xdotool("search", "--onlyvisible", "--pid", str(program.process.pid),
                       check=False).split())


def window_shot(program, title, out, name):
    window = program.window(title)
    pointer_away()
    path = grab(frame(window), os.path.join(out, name + ".png"))
    print(path)
    return window


def shut(program, window, title):
    close_window(window)
    program.no_window(title)


def tray_menu_shot(program, out):
    icon = program.tray_icon()
    before = visible(program)
    xdotool("mousemove", "--window", icon, "8", "8")
    xdotool("click", "3")

    # The menu is the window the click shows (Qt's tray menu says it is a
    # normal window, not a pop-up menu).
    window = wait_for(lambda: (sorted(visible(program) - before) or [None])[0], "меню значка")
    panel = xdotool("search", "--onlyvisible", "--class", "trayer").split()[0]
    # The menu with the notification area it opened from; the pointer stays
    # on the icon, as the user's does.
    path = grab(union(frame(window), frame(panel)), os.path.join(out, "tray-menu.png"))
    print(path)
    xdotool("key", "Escape")
    wait_for(lambda: window not in visible(program), "закрытие меню")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: screenshots.py BUILD_FOLDER OUTPUT_FOLDER")
    build, out = (os.path.abspath(a) for a in sys.argv[1:])
    if not os.environ.get("GLAZOLAD_WINDOW_MANAGER"):
        sys.exit("run it through scripts/screenshots.sh (a window manager is needed)")
    harness.BUILD = build
    os.makedirs(out, exist_ok=True)

    tray = Tray()
    program = Glazolad(SETTINGS_FILE)
    try:
        program.start()
        main_window = window_shot(program, MAIN, out, "main")
        tray_menu_shot(program, out)

        program.tray_menu(4)  # "Настройки"
        settings = window_shot(program, SETTINGS, out, "settings")
        click_on(settings, "Settings_form", "Command_correct")
        shut(program, window_shot(program, CORRECT, out, "correct"), CORRECT)
        click_on(settings, "Settings_form", "Command_locate")
        shut(program, window_shot(program, CITY, out, "choose-city"), CITY)
        shut(program, settings, SETTINGS)

        click_on(main_window, "Main_form", "Command_help")
        shut(program, window_shot(program, HELP, out, "help"), HELP)
        click_on(main_window, "Main_form", "Command_about")
        shut(program, window_shot(program, ABOUT, out, "about"), ABOUT)

        program.close()
        if program.process.returncode != 0:
            sys.exit("the program ended with %d" % program.process.returncode)
    finally:
        if program.process and program.process.poll() is None:
            program.process.kill()
            program.process.wait()
        tray.close()


if __name__ == "__main__":
    main()
