"""The extraction page's banner and gauges as the user sees them during and
after a run: screenshots checked against what the drawing rules give for
the gauges' known positions (indicators.py)."""

import os
import unittest

import harness
import indicators
from harness import WIZARD, click, wait_window
from wizard import buttons, setup_ini, wait_page, wait_ready, wait_state

PROGRAM_FILES = "C:\\Program Files\\"
BOX = "Critical Error"


class IndicatorTest(harness.E2ETestCase):
    def start_run(self, name, payload, before=None):
        """Walks to the last page, which starts the run; `before` runs on
        the destination page, when the destination is known."""
        package = self.package(ini=setup_ini(name), payload=payload)
        program = self.start_setup(package)
        win = wait_ready()
        click(buttons(win)[1])
        win = wait_page("b")
        if before:
            before(harness.prefix_path(win.control(cls="Edit")["text"]))
        click(buttons(win)[1])
        return program

    def expect_picture(self, name, checks, timeout=10.0):
        """Screenshots the wizard until `checks(shot, win)` finds nothing
        wrong (the page repaints in its own time), else fails with what
        the last picture showed."""
        last = [None]

        def poll():
            win = harness.window(WIZARD)
            shot = harness.screenshot(WIZARD, self.artifact(name))
            last[0] = checks(shot, win)
            return not last[0]
        try:
            harness.wait_until("the picture of %s" % name, poll, timeout, interval=0.5)
        except AssertionError:
            self.fail("; ".join(last[0]))

    def test_gauges_stop_where_an_archive_error_holds_the_run(self):
        # a.txt is done, b.txt cannot be created over a folder of its name:
        # the error box holds the run with the current-file gauge at the
        # 3000 bytes of a.txt in b.txt's 8000 (101 px, 38 %, a tie going to
        # the even neighbour) and the total at 2 of 5 entries, the failed one
        # counted (108 px, 40 %).
        payload = {"a.txt": "a" * 3000, "b.txt": "b" * 8000, "c.txt": "c", "d.txt": "d", "e.txt": "e"}
        program = self.start_run("E2E Gauges Error", payload,
                                 before=lambda dest: os.makedirs(os.path.join(dest, "b.txt"), exist_ok=True))
        wait_window(BOX, timeout=30)
        # The box has no owner and opens over the middle of the screen, where
        # the wizard is: move it aside so the gauges show.
        harness.xdotool("windowmove", harness.x_window(BOX), 0, 0)

        def checks(shot, win):
            return (indicators.check_banner(shot, win, indicators.NET_GRADIENT2)
                    + indicators.check_gauge(shot, win, indicators.MY_GAUGE1, 3000, 0, 8000)
                    + indicators.check_gauge(shot, win, indicators.MY_GAUGE2, 2, 0, 5))
        self.expect_picture("page-c-error.png", checks)

        # The rest of the run follows the box, and the error's request to
        # terminate ends the program. (A key: Wine may not know the box moved.)
        harness.key(BOX, "Return")
        program.wait_exit(30)

    def test_gauges_at_the_end_of_a_completed_run(self):
        # The last entry is empty: it delivers no block, so the current-file
        # gauge ends with an empty range (no bar, 0 %); the total is full.
        payload = {"app.bin": bytes(range(256)) * 800, "zz-empty.txt": ""}
        program = self.start_run("E2E Gauges Done", payload)
        wait_state(lambda w: buttons(w)[1]["text"] == "Finished", "the run to end", timeout=60)

        def checks(shot, win):
            problems = (indicators.check_banner(shot, win, indicators.NET_GRADIENT2)
                        + indicators.check_gauge(shot, win, indicators.MY_GAUGE1, 0, 0, 0)
                        + indicators.check_gauge(shot, win, indicators.MY_GAUGE2, 2, 0, 2))
            # "0 %" is narrower than "100 %".
            if not problems and not (indicators.text_width(shot, win, indicators.MY_GAUGE1)
                                     < indicators.text_width(shot, win, indicators.MY_GAUGE2)):
                problems.append("the gauges' texts are not \"0 %\" and \"100 %\"")
            return problems
        self.expect_picture("page-c-done.png", checks)

        click(buttons(harness.window(WIZARD))[1])
        self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
