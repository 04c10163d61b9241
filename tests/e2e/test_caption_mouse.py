"""The title bar's close button with a real mouse: the bar is the program's
own, so the system's title bar offers no button of its own there."""

import os
import unittest

import harness
import indicators
from harness import WIZARD, xdotool
from test_caption import screen_shot
from wizard import setup_ini, wait_ready

PROGRAM_FILES = "C:\\Program Files\\"
COLOR_BTNFACE = 15


def close_button(win):
    """The close button of the wizard's bar (a dialog frame), in window
    coordinates: left, top, right, bottom."""
    fx, fy = indicators.metric(indicators.SM_CXDLGFRAME), indicators.metric(indicators.SM_CYDLGFRAME)
    cx, cy = indicators.metric(indicators.SM_CXSIZE), indicators.metric(indicators.SM_CYSIZE)
    right = win.rect[2] - win.rect[0] - fx
    left, top = right - (cx - 2) - 2, fy + 2
    return left, top, left + cx - 2, top + cy - 4


class CloseButtonTest(harness.E2ETestCase):
    def pushed(self, win, name):
        """Whether the close button shows pushed: the system's pushed caption
        button has a top-left edge darker than its face (a shadow), the
        raised one a lighter one."""
        left, top, _, _ = close_button(win)
        shot = screen_shot(win, self.artifact(name))
        return sum(shot.pixel(left, top)) < sum(indicators.colour(COLOR_BTNFACE))

    def test_press_drag_off_release_outside_then_click_in_the_extra_reach(self):
        name = "E2E Close Button"
        program = self.start_setup(self.package(ini=setup_ini(name)))
        win = wait_ready()
        left, top, right, bottom = close_button(win)
        ox, oy = win.rect[0], win.rect[1]
        middle = (ox + (left + right) // 2, oy + (top + bottom) // 2)
        self.assertFalse(self.pushed(win, "raised.png"))

        # Right and middle clicks on the button do nothing.
        for button in (3, 2):
            xdotool("mousemove", *middle, "click", button)
        harness.sync(WIZARD)
        self.assertTrue(program.running())
        self.assertFalse(self.pushed(win, "after-other-buttons.png"))

        # Pressed: pushed; dragged 2 pixels below the button (out of its
        # reach): raised again; released there: nothing.
        xdotool("mousemove", *middle, "mousedown", 1)
        harness.wait_until("the pushed look", lambda: self.pushed(win, "pushed.png"), 10.0, interval=0.3)
        xdotool("mousemove", middle[0], oy + bottom + 2)
        harness.wait_until("the raised look", lambda: not self.pushed(win, "dragged-off.png"), 10.0, interval=0.3)
        xdotool("mouseup", 1)
        harness.sync(WIZARD)
        self.assertTrue(program.running())
        self.assertEqual(harness.window(WIZARD).rect, win.rect, "the bar did not move the window")

        # A click 2 pixels beyond the button's right edge still reaches it
        # (the gap to the frame) and ends the wizard as Esc would.
        xdotool("mousemove", ox + right + 1, middle[1], "click", 1)
        self.assertEqual(program.wait_exit(), 0)
        self.assertFalse(os.path.exists(harness.prefix_path(PROGRAM_FILES + name)))


if __name__ == "__main__":
    unittest.main()
