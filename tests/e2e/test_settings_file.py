"""The real program and the user's own arrangements of Settings.ini: a
read-only file is left alone and said once on standard error; a file that is a
symbolic link is saved through the link."""

import os
import signal
import stat
import tempfile
import unittest

from harness import Case, settings_file

MAIN = "Глазолад v.1.2 FINAL, 2016 г."

# Saved at exit as it is here: the test tells a write by the file's inode.
SETTINGS = settings_file(
    Main_form_Check_settings_opened="1", Main_form_Check_site="0", Main_form_Check_enabled="0",
    Main_form_Slider_brightness="120")


class SettingsFile(Case):
    def run_to_exit(self, program):
        program.start()
        program.window(MAIN)
        program.signal(signal.SIGTERM)
        self.assertEqual(program.wait_end(), 0)
        return program.output()

    def test_a_read_only_file_is_left_alone_and_said_once(self):
        program = self.glazolad(SETTINGS)
        os.chmod(program.ini_path, 0o444)
        before = os.stat(program.ini_path)
        with open(program.ini_path, "rb") as f:
            content = f.read()
        output = self.run_to_exit(program)
        after = os.stat(program.ini_path)
        self.assertEqual((after.st_ino, stat.S_IMODE(after.st_mode)), (before.st_ino, 0o444))
        with open(program.ini_path, "rb") as f:
            self.assertEqual(f.read(), content)
        told = [l for l in output.splitlines() if "защищён от записи" in l]
        self.assertEqual(len(told), 1, output)
        self.assertTrue(told[0].startswith("glazolad: файл настроек " + program.ini_path), told)
        self.assertEqual(os.listdir(program.folder).count("Settings.ini.tmp"), 0)

    def test_a_linked_file_is_saved_through_the_link(self):
        program = self.glazolad()
        real = tempfile.mkdtemp(prefix="glazolad-e2e-real-")
        target = os.path.join(real, "glazolad.ini")
        # A value in quotes reads the same but is saved bare: the exit's save
        # changes the file.
        with open(target, "w", encoding="utf-8") as f:
            f.write(SETTINGS.replace("Main_form_Slider_contrast=100",
                                     'Main_form_Slider_contrast="100"'))
        os.symlink(target, program.ini_path)
        before = os.stat(target).st_ino
        output = self.run_to_exit(program)
        self.assertTrue(os.path.islink(program.ini_path))
        self.assertEqual(os.readlink(program.ini_path), target)
        self.assertNotEqual(os.stat(target).st_ino, before, "the target was not saved")
        saved = program.ini()["Main_form"]
        self.assertEqual(saved["Main_form_Slider_brightness"], "120")
        self.assertEqual(saved["Main_form_Slider_contrast"], "100")
        self.assertEqual(sorted(os.listdir(real)), ["glazolad.ini"])
        self.assertNotIn("защищён", output)


if __name__ == "__main__":
    unittest.main()
