"""The wizard driven for real: paging, the destination rules, browsing,
cancelling with Esc. Screenshots of each page go to the test's artifacts."""

import os
import unittest

import harness
import indicators
from harness import WIZARD, click, key, type_text, wait_window, wait_no_window
from wizard import buttons, click_browse, page, setup_ini, wait_page, wait_ready, wait_state

PROGRAM_FILES = "C:\\Program Files\\"


def enabled(control):
    return control["enabled"]


def clear_destination(win):
    click(win.control(cls="Edit"))
    key(WIZARD, "End", "shift+Home", "BackSpace")


class PageFlowTest(harness.E2ETestCase):
    def test_next_previous_and_the_destination_rule(self):
        package = self.package(ini=setup_ini("E2E Pages"))
        program = self.start_setup(package)

        # The form takes its initial focus right after it shows.
        win = wait_ready()
        self.assertEqual(page(win), "a")
        back, next_, cancel = buttons(win)
        self.assertEqual((back["text"], next_["text"], cancel["text"]), ("<< Previous", "Next >>", "Cancel"))
        self.assertEqual((enabled(back), enabled(next_), enabled(cancel)), (False, True, True))

        # The notice drew: a white viewer with dark text in it.
        shot = harness.screenshot(WIZARD, self.artifact("page-a.png"))
        viewer = harness.to_image(win, win.control(cls="RichEdit")["rect"], inset=3)
        area = (viewer[2] - viewer[0]) * (viewer[3] - viewer[1])
        self.assertGreater(shot.count(viewer, harness.is_white), area // 2)
        self.assertGreater(shot.count(viewer, harness.is_dark), 50)

        click(next_)
        win = wait_page("b")
        back, next_, _ = buttons(win)
        edit = win.control(cls="Edit")
        self.assertEqual(edit["text"], PROGRAM_FILES + "E2E Pages")
        self.assertEqual((enabled(back), enabled(next_)), (True, True))
        self.assertTrue(win.control("Create Icon in Start Menu")["checked"])

        # The destination page replaced the notice on screen, and its edit
        # box shows the proposed folder.
        shot = harness.screenshot(WIZARD, self.artifact("page-b.png"))
        self.assertLess(shot.count(viewer, harness.is_white), area // 3)
        box = harness.to_image(win, edit["rect"], inset=3)
        self.assertGreater(shot.count(box, harness.is_dark), 20)
        self.assertEqual(indicators.check_banner(shot, win, indicators.NET_GRADIENT1), [])

        clear_destination(win)
        wait_state(lambda w: not enabled(buttons(w)[1]) and w.control(cls="Edit")["text"] == "",
                   "Next disabled by the empty destination")
        type_text(WIZARD, "x")
        wait_state(lambda w: enabled(buttons(w)[1]), "Next enabled by one character")
        clear_destination(win)
        type_text(WIZARD, "   ")
        win = wait_state(lambda w: w.control(cls="Edit")["text"] == "   ", "a destination of blanks")
        self.assertTrue(enabled(buttons(win)[1]), "blanks count as a destination")

        clear_destination(win)
        wait_state(lambda w: not enabled(buttons(w)[1]), "Next disabled again")
        click(buttons(win)[0])
        win = wait_page("a")
        self.assertEqual([enabled(b) for b in buttons(win)], [False, True, True])
        click(buttons(win)[1])
        win = wait_page("b")
        self.assertFalse(enabled(buttons(win)[1]), "Next on the empty destination page")

        click(buttons(win)[2])
        program.wait_exit()

    def test_esc_on_the_notice_ends_without_installing(self):
        package = self.package(ini=setup_ini("E2E Escape"))
        program = self.start_setup(package)
        wait_ready()
        key(WIZARD, "Escape")
        program.wait_exit()
        self.assertFalse(os.path.exists(harness.prefix_path(PROGRAM_FILES + "E2E Escape")))

    def test_last_page_and_no_fourth_page(self):
        package = self.package(ini=setup_ini("E2E Last Page"))
        program = self.start_setup(package)
        win = wait_ready()
        click(buttons(win)[1])
        win = wait_page("b")
        click(buttons(win)[1])
        win = wait_page("c")

        # Whether the run is still going or has finished, the page itself
        # shows its labels where the notice and the destination were.
        shot = harness.screenshot(WIZARD, self.artifact("page-c.png"))
        c = win.client
        labels = harness.to_image(win, [c[0] + 16, c[1] + 48, c[0] + 90, c[1] + 61])
        self.assertGreater(shot.count(labels, harness.is_dark), 20, "the \"Current File:\" label")
        self.assertEqual(indicators.check_banner(shot, win, indicators.NET_GRADIENT2), [])
        self.assertFalse(win.find(cls="Edit") or win.find(cls="RichEdit"))

        next_ = buttons(win)[1]
        if next_["text"] == "Finished":
            # Finished ends the program; the fourth page it also asks for
            # does not exist.
            click(next_)
            program.wait_exit()
        else:
            # A click on the disabled Next goes nowhere. (Enter would click
            # Cancel, which holds the focus once Next is disabled.)
            self.assertFalse(enabled(next_), "Next on the last page")
            click(next_)
            harness.sync(WIZARD)
            win = wait_page("c")
            self.assertTrue(program.running())
            click(buttons(win)[2])
            program.wait_exit()


class BrowseTest(harness.E2ETestCase):
    DIALOG = "Select Directory"

    def test_typed_missing_folder_is_asked_for_and_never_created(self):
        package = self.package(ini=setup_ini("E2E Browse"))
        program = self.start_setup(package)
        win = wait_ready()
        click(buttons(win)[1])
        win = wait_page("b")

        # The proposed folder does not exist yet: the dialog starts at
        # Program Files.
        click_browse(win)
        dialog = wait_window(self.DIALOG)
        self.assertEqual(dialog.control(cls="Edit")["text"], PROGRAM_FILES)
        self.assertFalse(dialog.find("Help") or dialog.find("&Help"))
        harness.screenshot(self.DIALOG, self.artifact("browse.png"))

        chosen = "C:\\E2E Browse\\new folder"
        type_text(self.DIALOG, chosen)
        key(self.DIALOG, "Return")
        prompt = wait_window("Confirm")
        self.assertIn("The specified directory does not exist. Create it?", prompt.texts())
        click(prompt.control("&No"))
        wait_no_window("Confirm")
        harness.sync(self.DIALOG)
        dialog = harness.window(self.DIALOG)
        self.assertTrue(dialog and dialog.data["visible"], "No keeps the dialog open")

        click(wait_window(self.DIALOG).control("OK"))
        click(wait_window("Confirm").control("&Yes"))
        wait_no_window(self.DIALOG)
        win = wait_state(lambda w: w.control(cls="Edit")["text"] == chosen, "the chosen folder")
        self.assertTrue(enabled(buttons(win)[1]))
        self.assertFalse(os.path.exists(harness.prefix_path("C:\\E2E Browse")), "the dialog created a folder")

        # Cancel changes nothing.
        click_browse(win)
        dialog = wait_window(self.DIALOG)
        self.assertEqual(dialog.control(cls="Edit")["text"], PROGRAM_FILES)
        key(self.DIALOG, "Escape")
        wait_no_window(self.DIALOG)
        harness.sync(WIZARD)
        self.assertEqual(harness.window(WIZARD).control(cls="Edit")["text"], chosen)

        # A start text naming a file, not a folder, starts at Program Files too.
        clear_destination(win)
        type_text(WIZARD, "C:\\windows\\win.ini")
        wait_state(lambda w: w.control(cls="Edit")["text"] == "C:\\windows\\win.ini", "a file as destination")
        self.assertTrue(os.path.isfile(harness.prefix_path("C:\\windows\\win.ini")))
        click_browse(win)
        self.assertEqual(wait_window(self.DIALOG).control(cls="Edit")["text"], PROGRAM_FILES)
        key(self.DIALOG, "Escape")
        wait_no_window(self.DIALOG)

        click(buttons(win)[2])
        program.wait_exit()


if __name__ == "__main__":
    unittest.main()
