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


DEMO = "Caption Demo"
SM_CYCAPTION, SM_CXSIZE, SM_CYSIZE, SM_CYDLGFRAME, SM_CXFRAME, SM_CYFRAME = 4, 30, 31, 8, 32, 33
SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE, SC_RESTORE = 0xF000, 0xF020, 0xF030, 0xF060, 0xF120
WM_NCLBUTTONDOWN, WM_NCLBUTTONUP = 0xA1, 0xA2


class Demo:
    """The test program caption_demo.exe: a sizeable form with the bar, and
    the log of what it saw (see tests/vegaCap/CaptionDemo.cpp)."""

    def __init__(self, test, *args):
        os.makedirs(harness.WORK_DIR, exist_ok=True)
        self.path = os.path.join(harness.WORK_DIR, test.id() + ".demo.log")
        if os.path.exists(self.path):
            os.remove(self.path)
        self.program = harness.Program(os.path.join(harness.BIN_DIR, "caption_demo.exe"),
                                       args=[harness.windows_path(self.path)] + list(args))
        test.addCleanup(self.program.kill)
        self.seen = 0
        self.double_click_time = int(self.wait("ready")[1])
        harness.wait_window(DEMO)

    def lines(self):
        try:
            with open(self.path) as f:
                return [line.split() for line in f.read().splitlines() if line]
        except FileNotFoundError:
            return []

    def wait(self, *prefix, timeout=10.0):
        """The next line from the log (after those taken so far) that starts
        with these words; the lines before it are passed over."""
        prefix = [str(p) for p in prefix]

        def poll():
            lines = self.lines()
            for i in range(self.seen, len(lines)):
                if lines[i][:len(prefix)] == prefix:
                    self.seen = i + 1
                    return lines[i]
            return None
        return harness.wait_until("%r in the demo's log" % " ".join(prefix), poll, timeout, interval=0.02)

    def since(self, *prefix):
        """Lines with these first words logged after those taken so far."""
        prefix = [str(p) for p in prefix]
        return [line for line in self.lines()[self.seen:] if line[:len(prefix)] == prefix]

    def skip(self):
        """Passes over everything logged so far."""
        self.seen = len(self.lines())

    def command(self, code):
        return self.wait("syscommand", "%04X" % code)


def metric(index):
    return indicators.metric(index)


class Bar:
    """Where the demo's bar has its parts now, in screen coordinates."""

    def __init__(self):
        self.win = harness.window(DEMO)
        left, top, right, _ = self.win.rect
        fx, fy = metric(SM_CXFRAME), metric(SM_CYFRAME)
        cx, cy = metric(SM_CXSIZE), metric(SM_CYSIZE)
        self.bottom = top + fy + metric(SM_CYCAPTION) - 1
        self.caption_left, self.caption_top = left + fx, top + fy
        close = right - fx - (cx - 2) - 2
        maximise = close - 2 - (cx - 2)
        minimise = maximise - (cx - 2)
        middle_y = top + fy + 2 + (cy - 4) // 2
        self.close = (close + (cx - 2) // 2, middle_y)
        self.maximise = (maximise + (cx - 2) // 2, middle_y)
        self.minimise = (minimise + (cx - 2) // 2, middle_y)
        self.icon = (left + fx + cx // 2, (top + fy + self.bottom) // 2)
        self.text = (left + fx + cx + 40, (top + fy + self.bottom) // 2)
        self.client = ((self.win.client[0] + self.win.client[2]) // 2, (self.win.client[1] + self.win.client[3]) // 2)


def drag(start, end, button=1):
    xdotool("mousemove", *start, "mousedown", button)
    for step in (1, 2, 3, 4):
        xdotool("mousemove", start[0] + (end[0] - start[0]) * step // 4, start[1] + (end[1] - start[1]) * step // 4)
    xdotool("mouseup", button)


def entries(line):
    """The menu entries' states from an "entries" line: restore, move, size,
    minimise, maximise, close, and the default entry."""
    return "".join(line[1:7]), int(line[8], 16)


class SizeableFormTest(harness.E2ETestCase):
    def test_buttons_double_clicks_and_drags(self):
        demo = Demo(self)
        bar = Bar()
        normal = bar.win.rect

        xdotool("mousemove", *bar.maximise, "click", 1)
        demo.command(SC_MAXIMIZE)
        demo.wait("size", 2)
        xdotool("mousemove", *Bar().maximise, "click", 1)
        demo.command(SC_RESTORE)
        demo.wait("size", 0)

        # A double click on the caption text maximises, a second restores.
        for command, size in ((SC_MAXIMIZE, 2), (SC_RESTORE, 0)):
            xdotool("mousemove", *Bar().text, "click", "--repeat", 2, "--delay", 80, 1)
            demo.command(command)
            demo.wait("size", size)
        self.assertEqual(harness.window(DEMO).rect, normal)

        # A drag on the bar of a normal window moves it.
        drag(bar.text, (bar.text[0] + 40, bar.text[1] + 30))
        moved = [normal[0] + 40, normal[1] + 30, normal[2] + 40, normal[3] + 30]
        harness.wait_until("the window moved", lambda: harness.window(DEMO).rect == moved)

        # Maximised, it stays where it is, and no move is even asked for.
        xdotool("mousemove", *Bar().maximise, "click", 1)
        demo.wait("size", 2)
        maximised = Bar()
        demo.skip()
        drag(maximised.text, (maximised.text[0] + 40, maximised.text[1] + 60))
        demo.wait("nc", "%04X" % WM_NCLBUTTONDOWN)
        harness.sync(DEMO)
        self.assertEqual(harness.window(DEMO).rect, maximised.win.rect)
        self.assertEqual(demo.since("syscommand"), [])

    def test_double_click_does_nothing_where_maximising_is_not_offered(self):
        demo = Demo(self, "nomax")
        bar = Bar()
        xdotool("mousemove", *bar.text, "click", "--repeat", 2, "--delay", 80, 1)
        demo.wait("nc", "00A3")
        harness.sync(DEMO)
        self.assertEqual(demo.since("syscommand"), [])
        self.assertEqual(harness.window(DEMO).rect, bar.win.rect)


class SystemMenuTest(harness.E2ETestCase):
    def open_icon_menu(self, demo):
        bar = Bar()
        demo.skip()
        xdotool("mousemove", *bar.icon, "click", 1)
        menu = demo.wait("menu")
        return bar, [int(v) for v in menu[1:]], entries(demo.wait("entries"))

    def test_icon_menu_where_and_what_and_a_second_press_on_the_icon(self):
        demo = Demo(self)

        # Maximised: restore is the default; move, size, maximise greyed.
        xdotool("mousemove", *Bar().maximise, "click", 1)
        demo.wait("size", 2)
        bar, menu, states = self.open_icon_menu(demo)
        self.assertEqual(states, ("EGGEGE", SC_RESTORE))
        xdotool("mousemove", *bar.client, "click", 1)
        demo.wait("menu-closed")
        xdotool("mousemove", *Bar().maximise, "click", 1)
        demo.wait("size", 0)

        # Normal: at the bar's bottom-left corner, restore greyed, close the
        # default. A second press on the icon closes the menu without
        # opening it again; its release closes the form when it comes
        # within the double-click time.
        for attempt in range(3):
            bar, menu, states = self.open_icon_menu(demo)
            self.assertEqual(menu[:2], [bar.caption_left, bar.bottom])
            self.assertEqual(states, ("GEEEEE", SC_CLOSE))
            # The release after the menu has gone, as a hand makes it: a
            # release queued while the menu still holds the mouse would go
            # to the menu's capture instead.
            xdotool("mousemove", *bar.icon, "mousedown", 1)
            demo.wait("menu-closed")
            xdotool("mouseup", 1)
            release = demo.wait("nc", "%04X" % WM_NCLBUTTONUP)
            press = [line for line in demo.lines() if line[:2] == ["nc", "%04X" % WM_NCLBUTTONDOWN]][-1]
            elapsed = int(release[3]) - int(press[3])
            if elapsed < demo.double_click_time - 30:
                demo.command(SC_CLOSE)
                self.assertEqual(demo.program.wait_exit(), 0)
                return
            # Too slow under load to count: nothing may happen then.
            harness.sync(DEMO)
            if elapsed > demo.double_click_time + 30:
                self.assertEqual(demo.since("syscommand"), [])
                self.assertEqual(demo.since("menu"), [])
        self.fail("the second press never came within the double-click time")

    def test_right_click_menu_at_the_cursor_and_its_close_entry(self):
        demo = Demo(self)
        bar = Bar()
        xdotool("mousemove", *bar.text, "click", 3)
        self.assertEqual([int(v) for v in demo.wait("menu")[1:3]], list(bar.text))
        self.assertEqual(entries(demo.wait("entries")), ("GEEEEE", SC_CLOSE))
        item = [int(v) for v in demo.wait("item", "%04X" % SC_CLOSE)[2:]]
        at = ((item[0] + item[2]) // 2, (item[1] + item[3]) // 2)
        xdotool("mousemove", *at, "click", 1)
        self.assertEqual([int(v) for v in demo.command(SC_CLOSE)[2:]], list(at))
        self.assertEqual(demo.program.wait_exit(), 0)
        # Wine's menu posts a system menu's choice as the system command
        # itself; no WM_COMMAND reaches the bar to be turned into one (that
        # path is checked in-process).
        self.assertEqual([line for line in demo.lines() if line[0] == "command"], [])


class MinimisedWindowTest(harness.E2ETestCase):
    def test_drag_then_click_opens_its_menu_and_a_double_click_there_restores(self):
        demo = Demo(self)
        xdotool("mousemove", *Bar().minimise, "click", 1)
        demo.command(SC_MINIMIZE)
        demo.wait("size", 1)
        icon = harness.window(DEMO).rect
        grip = (icon[0] + 20, icon[1] + 8)

        # Dragged: it follows the mouse, and minimises there from now on.
        drag(grip, (grip[0] + 60, grip[1] - 200))
        moved = [icon[0] + 60, icon[1] - 200, icon[2] + 60, icon[3] - 200]
        self.assertEqual([int(v) for v in demo.wait("min-position")[1:]], moved[:2])
        self.assertEqual(harness.window(DEMO).rect, moved)
        self.assertEqual(demo.since("menu"), [])

        # Clicked without moving: its menu below it.
        xdotool("mousemove", moved[0] + 20, moved[1] + 8, "click", 1)
        menu = [int(v) for v in demo.wait("menu")[1:]]
        caption = metric(SM_CYCAPTION) - 1
        self.assertEqual(menu[:2], [moved[0], moved[1] + 2 * metric(SM_CYDLGFRAME) + caption])
        # The bar greys Move too; Wine's menu enables it again as it opens
        # the system menu of a minimised window (Windows leaves the entries
        # as they were set; the bar's own states are checked in-process).
        self.assertEqual(entries(demo.wait("entries")), ("EEGGEE", SC_RESTORE))

        # A double click in the menu (on the greyed Size, which keeps it
        # open); once the menu has gone, the window is restored.
        item = [int(v) for v in demo.wait("item", "%04X" % SC_SIZE)[2:]]
        xdotool("mousemove", (item[0] + item[2]) // 2, (item[1] + item[3]) // 2,
                "click", "--repeat", 2, "--delay", 80, 1)
        harness.sync(DEMO)
        xdotool("mousemove", moved[0] + 20, moved[1] + 8, "click", 1)
        demo.wait("menu-closed")
        demo.command(SC_RESTORE)
        demo.wait("size", 0)
