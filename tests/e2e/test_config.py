"""Start-up against broken or unusual package files: the configuration
check, the notice file in its three forms, and the error boxes' texts."""

import unittest

import harness
from harness import click, wait_window
from wizard import buttons, page, setup_ini, wait_page, wait_ready

CRITICAL = "Critical Error"
UNREADABLE = "Could not read setup information !"


class ConfigurationTest(harness.E2ETestCase):
    def expect_critical_end(self, program):
        box = wait_window(CRITICAL)
        self.assertIn(UNREADABLE, box.texts())
        click(box.control("OK"))
        program.wait_exit()

    def test_unreadable_configuration_ends_the_program(self):
        cases = {
            "no-ini": False,
            "no-setup-section": harness.ini_text(None, {"files": "1", "file1": "a.txt"}),
            "no-appname": harness.ini_text({"AppVersion": "1.0", "FolderName": "X"}),
            "empty-appname": harness.ini_text({"AppName": "", "FolderName": "X"}),
        }
        for name, ini in cases.items():
            with self.subTest(name):
                program = self.start_setup(harness.make_package("config-" + name, ini=ini))
                self.expect_critical_end(program)

    def test_empty_optional_values_are_accepted(self):
        # Empty FolderName proposes the Program Files folder itself, with
        # its backslash; empty AppVersion and MainExe raise no complaint.
        ini = harness.ini_text({"AppName": "E2E Empty Values", "AppVersion": "", "FolderName": "", "MainExe": ""})
        program = self.start_setup(self.package(ini=ini))
        click(buttons(wait_ready())[1])
        win = wait_page("b")
        self.assertEqual(win.control(cls="Edit")["text"], "C:\\Program Files\\")
        self.assertTrue(buttons(win)[1]["enabled"])
        self.assertIsNone(harness.window(CRITICAL))

    def test_missing_notice_shows_the_open_error_then_ends(self):
        package = self.package(ini=setup_ini("E2E No Notice"), dat=False)
        program = self.start_setup(package)
        # The standard error box: the program's name as title, the message
        # with a full stop added.
        box = wait_window("Setup")
        expected = "Cannot open file %s." % harness.windows_path(package + "/SETUP.DAT")
        self.assertIn(expected, box.texts())
        click(box.control("OK"))
        # Without the notice no configuration was read: never a run without one.
        self.expect_critical_end(program)

    def test_notice_as_rich_text_and_as_plain_text(self):
        cases = {
            "rtf": (None, "Sample Notes 1.0", "\\rtf1"),
            "plain": ("Plain notice {not rtf}\r\nsecond line\r\n", "Plain notice {not rtf}", None),
        }
        for name, (dat, shown, hidden) in cases.items():
            with self.subTest(name):
                program = self.start_setup(
                    harness.make_package("notice-" + name, ini=setup_ini("E2E Notice"), dat=dat))
                win = wait_ready()
                self.assertEqual(page(win), "a")
                text = win.control(cls="RichEdit")["text"]
                self.assertIn(shown, text)
                if hidden:
                    self.assertNotIn(hidden, text)
                else:
                    self.assertIn("second line", text)
                self.assertIsNone(harness.window(CRITICAL))
                program.kill()


if __name__ == "__main__":
    unittest.main()
