"""The wizard's own title bar as a user sees it: on each page, while the
wizard is active and while another window has the focus, checked in
screenshots against its drawing rules and the session's metrics and
colours."""

import os
import subprocess
import unittest

import harness
import indicators
from harness import WIZARD, click
from wizard import buttons, setup_ini, wait_page, wait_ready, wait_state


def screen_shot(win, path):
    """The screen over the wizard's window rectangle, as a user sees it (a
    window on top included), in window coordinates."""
    left, top, right, bottom = win.rect
    os.makedirs(os.path.dirname(path), exist_ok=True)
    subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (right - left, bottom - top, left, top),
                    "+repage", path], check=True, timeout=30)
    return harness.Image(path)


class TitleBarTest(harness.E2ETestCase):
    def expect_bar(self, name, active):
        last = [None]

        def poll():
            win = harness.window(WIZARD)
            shot = screen_shot(win, self.artifact(name))
            last[0] = indicators.check_title_bar(shot, win, active)
            return not last[0]
        try:
            harness.wait_until("the title bar in %s" % name, poll, 10.0, interval=0.5)
        except AssertionError:
            self.fail("; ".join(last[0]))

    def test_title_bar_on_every_page_active_and_inactive(self):
        package = self.package(ini=setup_ini("E2E Caption"))
        program = self.start_setup(package)
        win = wait_ready()
        self.assertEqual(win.text, WIZARD, "the window's own text stays")
        self.expect_bar("page-a.png", active=True)

        click(buttons(win)[1])
        win = wait_page("b")
        self.expect_bar("page-b.png", active=True)

        # Another program's window takes the focus, away from the bar.
        popup = subprocess.Popen(["wine", os.path.join(harness.BIN_DIR, "uiprobe.exe"), "popup",
                                  str(win.rect[0]), str(win.rect[3] + 10), "30000"],
                                 env=harness.wine_env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, start_new_session=True)
        self.addCleanup(lambda: popup.poll() is not None or (popup.kill(), popup.wait()))
        harness.wait_window("uiprobe popup")
        self.expect_bar("page-b-inactive.png", active=False)
        popup.kill()
        popup.wait()
        # A click on an empty spot of the wizard brings the focus back.
        harness.click_client(win, 150, 209)
        self.expect_bar("page-b-again.png", active=True)

        click(buttons(harness.window(WIZARD))[1])
        wait_state(lambda w: buttons(w)[1]["text"] == "Finished", "the run to end", timeout=60)
        self.expect_bar("page-c.png", active=True)
        click(buttons(harness.window(WIZARD))[1])
        self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
