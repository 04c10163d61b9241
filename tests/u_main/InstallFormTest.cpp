// The wizard form in its own package folder: this test program lives in a
// folder of its own, so SETUP.INI and SETUP.DAT written beside it are what
// the form's start-up reads, exactly as setup.exe reads its package.
#include "InstallForm.h"
#include "Settings.h"
#include "win32/Application.h"
#include "win32/FileSystem.h"

#include "../support/DialogWatcher.h"

#include <gtest/gtest.h>

#include <windowsx.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kGoodIni[] =
    "[Setup]\r\nAppName=Sample Notes\r\nAppVersion=1.0\r\nFolderName=Sample Notes\r\nMainExe=Sample.exe\r\n";
const char kRtfNotice[] = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Read \\b this\\b0  first.\\par}";
const char kProgramFiles[] = "C:\\Program Files\\";

struct InstallFormTest : ::testing::Test {
    std::string folder = ProgramFolder();
    TApplication application;

    void SetUp() override { RemovePackage(); }
    void TearDown() override { RemovePackage(); }

    // Deleting a file that is not there just fails, and that failure is ignored.
    void RemovePackage() {
        DeleteFileA((folder + "SETUP.INI").c_str());
        DeleteFileA((folder + "SETUP.DAT").c_str());
    }
    // Binary mode writes the CR LF line ends exactly as given, without a second CR added to each.
    void Write(const char* name, const std::string& content) {
        std::ofstream(folder + name, std::ios::binary) << content;
    }
    // Writes the package before creating the form, because the form reads SETUP.INI and SETUP.DAT
    // while it is being created. The defaults give the good package.
    TInstallForm* Start(const std::string& ini = kGoodIni, const std::string& notice = kRtfNotice) {
        Write("SETUP.INI", ini);
        Write("SETUP.DAT", notice);
        return application.CreateForm<TInstallForm>();
    }
    // Sent, not posted, so the button has handled the click by the time Click returns.
    static void Click(TButton* button) { SendMessageA(button->Handle(), BM_CLICK, 0, 0); }
    // A key as the system delivers it: to the focused window, or as a
    // system key to the active window when nothing has the focus.
    void Key(WPARAM key) {
        // Posted rather than sent, so the key goes through the application's message loop.
        // ProcessMessages then dispatches it before the test looks at the result.
        if (HWND focus = GetFocus())
            PostMessageA(focus, WM_KEYDOWN, key, 0);
        else
            PostMessageA(GetActiveWindow(), WM_SYSKEYDOWN, key, 0);
        application.ProcessMessages();
    }
};

// Compares the created form with its stored layout: client size, parents and bounds, captions,
// caption bar settings, tab order, and default and cancel controls.
TEST_F(InstallFormTest, LayoutIsTheStoredOne) {
    TInstallForm* form = Start();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), " Installation");
    EXPECT_EQ(form->ClientWidth(), 313);
    EXPECT_EQ(form->ClientHeight(), 249);
    EXPECT_EQ(form->BorderStyle(), bsDialog);

    struct Place {
        TControl* control;
        TControl* parent;
        int left, top, width, height;
    };
    // Bounds are in the parent's client coordinates. Width and height are right minus left and
    // bottom minus top.
    const Place places[] = {
        {form->Bevel1, form, 8, 205, 297, 9},
        {form->Notebook1, form, 0, 0, 305, 201},
        {form->Button1, form, 8, 216, 75, 25},
        {form->BackButton, form, 144, 216, 75, 25},
        {form->NextButton, form, 232, 216, 75, 25},
        {form->RichEdit1, form->Notebook1->Page(0), 8, 8, 289, 185},
        {form->DestEdit, form->Notebook1->Page(1), 16, 72, 217, 21},
        {form->SpeedButton1, form->Notebook1->Page(1), 240, 72, 21, 21},
        {form->IconCheckBox, form->Notebook1->Page(1), 16, 104, 217, 17},
    };
    for (const Place& p : places) {
        EXPECT_EQ(p.control->Parent(), p.parent) << p.control->Name;
        RECT r = p.control->BoundsRect();
        EXPECT_EQ(r.left, p.left) << p.control->Name;
        EXPECT_EQ(r.top, p.top) << p.control->Name;
        EXPECT_EQ(r.right - r.left, p.width) << p.control->Name;
        EXPECT_EQ(r.bottom - r.top, p.height) << p.control->Name;
    }
    // Labels size themselves to their text; their place is fixed.
    struct Text {
        TControl* control;
        TControl* parent;
        int left, top;
        const char* caption;
    };
    const Text texts[] = {
        {form->Label1, form->Notebook1->Page(1), 16, 56, "Install into this folder:"},
        {form->Label2, form->Notebook1->Page(2), 16, 48, "Current File:"},
        {form->Label4, form->Notebook1->Page(2), 16, 96, "Total Progress:"},
        {form->Label5, form->Notebook1->Page(2), 16, 140, "Status:"},
        {form->StatusLabel, form->Notebook1->Page(2), 54, 140, "n/a"},
        {form->Button1, form, 8, 216, "Cancel"},
        {form->BackButton, form, 144, 216, "<< Previous"},
        {form->NextButton, form, 232, 216, "Next >>"},
        {form->SpeedButton1, form->Notebook1->Page(1), 240, 72, "..."},
        {form->IconCheckBox, form->Notebook1->Page(1), 16, 104, "Create Icon in Start Menu"},
    };
    for (const Text& t : texts) {
        EXPECT_EQ(t.control->Parent(), t.parent) << t.caption;
        EXPECT_EQ(t.control->Left(), t.left) << t.caption;
        EXPECT_EQ(t.control->Top(), t.top) << t.caption;
        EXPECT_EQ(t.control->Caption(), t.caption);
    }
    EXPECT_EQ(form->Label1->Height(), 13);

    // The caption bar: its stored values, the window's own text untouched.
    TVegaCaption& bar = *form->VegaCaption1;
    EXPECT_EQ(bar.Owner(), form);
    EXPECT_EQ(bar.ActiveBeginColor(), clBlue);
    EXPECT_EQ(bar.ActiveEndColor(), clBlack);
    EXPECT_EQ(bar.ActiveFontColor(), clWhite);
    EXPECT_EQ(bar.InactiveBeginColor(), clGray);
    EXPECT_EQ(bar.InactiveEndColor(), clSilver);
    EXPECT_EQ(bar.InactiveFontColor(), clSilver);
    EXPECT_EQ(bar.NumColors(), 64);
    EXPECT_FALSE(bar.AutoSize());
    EXPECT_FALSE(bar.AutoDisable());
    EXPECT_FALSE(bar.EnableCustomButton());
    // Both caption bar fonts share name and height and differ only in style and colour.
    const struct {
        TFont& font;
        TFontStyles style;
        TColor colour;
    } fonts[] = {{bar.ApplicationNameFont(), fsBold, clWindowText}, {bar.CaptionFont(), 0, clBlack}};
    for (const auto& f : fonts) {
        EXPECT_EQ(f.font.Name(), "MS Sans Serif");
        EXPECT_EQ(f.font.Height(), 11);
        EXPECT_EQ(f.font.Style(), f.style);
        EXPECT_EQ(f.font.Color(), f.colour);
    }
    EXPECT_FALSE(GetWindowLongA(form->Handle(), GWL_STYLE) & WS_SYSMENU);
    WCHAR own[32] = {};
    // InternalGetWindowText reads the text stored with the window without sending WM_GETTEXT. This
    // shows that the caption bar left the window's own caption as it was.
    InternalGetWindowText(form->Handle(), own, 32);
    EXPECT_STREQ(own, L" Installation");

    EXPECT_EQ(form->Notebook1->PageCount(), 3);
    // The three pages are named a, b and c, in that order.
    EXPECT_EQ(form->Notebook1->Page(0)->Name + form->Notebook1->Page(1)->Name + form->Notebook1->Page(2)->Name, "abc");
    EXPECT_EQ(form->Notebook1->PageIndex(), 0);
    // Tab orders count within each parent: the form's four controls run from 0 to 3, and the
    // destination page's edit and check box start again at 0.
    EXPECT_EQ(form->Notebook1->TabOrder(), 0);
    EXPECT_EQ(form->BackButton->TabOrder(), 1);
    EXPECT_EQ(form->NextButton->TabOrder(), 2);
    EXPECT_EQ(form->Button1->TabOrder(), 3);
    EXPECT_EQ(form->DestEdit->TabOrder(), 0);
    EXPECT_EQ(form->IconCheckBox->TabOrder(), 1);
    EXPECT_EQ(form->DefaultButton(), form->NextButton);
    EXPECT_EQ(form->CancelButton(), form->Button1);
    // Next starts with the focus, and the keyboard test relies on that before pressing Enter.
    EXPECT_EQ(form->ActiveControl(), form->NextButton);
    EXPECT_TRUE(form->RichEdit1->ReadOnly());
    EXPECT_TRUE(form->IconCheckBox->Checked());
    EXPECT_EQ(form->StatusLabel->Font().Style(), fsBold);
    EXPECT_EQ(form->Label1->Font().Style(), 0);
    EXPECT_EQ(form->Label1->Font().Name(), "MS Sans Serif");
    EXPECT_EQ(form->Label1->Font().Height(), 11);
    EXPECT_EQ(form->Bevel1->Shape(), bsTopLine);
    for (TButton* b : {form->Button1, form->BackButton, form->NextButton}) EXPECT_EQ(b->Tag, 0);
}

// Start-up fills the global settings from SETUP.INI, builds the title, loads the notice and
// proposes the destination as the programs folder plus FolderName.
TEST_F(InstallFormTest, StartUpReadsThePackageAndProposesTheDestination) {
    TInstallForm* form = Start();
    // Both folders end in a separator, and SetupDir is the folder holding the package files.
    EXPECT_EQ(WinDir, "C:\\windows\\");
    EXPECT_EQ(SetupDir, folder);
    EXPECT_EQ(AppName, "Sample Notes");
    EXPECT_EQ(AppVersion, "1.0");
    EXPECT_EQ(FolderName, "Sample Notes");
    EXPECT_EQ(MainExe, "Sample.exe");
    // The title is AppName, a blank and AppVersion: "Sample Notes" and "1.0" give "Sample Notes
    // 1.0".
    EXPECT_EQ(TInstallForm::ApplicationNameText(), "Sample Notes 1.0");
    EXPECT_EQ(form->VegaCaption1->ApplicationName(), "Sample Notes 1.0");
    EXPECT_EQ(form->DestEdit->Text(), std::string(kProgramFiles) + "Sample Notes");
    EXPECT_EQ(form->RichEdit1->Text().substr(0, 16), "Read this first.");
    EXPECT_TRUE(form->NextButton->Enabled());
    EXPECT_FALSE(form->BackButton->Enabled());
    EXPECT_FALSE(application.Terminated());
}

// Empty AppVersion and FolderName are accepted. The title keeps its blank after "Notes", the
// destination is the programs folder alone, and the absent MainExe reads as empty.
TEST_F(InstallFormTest, EmptyOptionalValuesRaiseNoComplaint) {
    TInstallForm* form = Start("[Setup]\r\nAppName=Notes\r\nAppVersion=\r\nFolderName=\r\n");
    EXPECT_EQ(TInstallForm::ApplicationNameText(), "Notes ");
    EXPECT_EQ(form->VegaCaption1->ApplicationName(), "Notes ");
    EXPECT_EQ(form->DestEdit->Text(), kProgramFiles);
    EXPECT_EQ(MainExe, "");
    EXPECT_FALSE(application.Terminated());
}

// One case per test: a process holds one wizard form at most (the form's
// single-instance guard ends the process at a second one).
void ExpectUnreadableConfigurationEndsTheProgram(InstallFormTest& t, const char* ini) {
    // SETUP.DAT is always written. A null ini leaves SETUP.INI absent, because SetUp has removed
    // it.
    t.Write("SETUP.DAT", kRtfNotice);
    if (ini) t.Write("SETUP.INI", ini);
    // Set up for a box titled "Critical Error" with its OK button. It must exist before
    // CreateForm, because the box comes up while the form is being created.
    DialogWatcher box("Critical Error", "OK");
    // The form object is still returned. The failure shows only as the box, a terminated
    // application and an empty AppName.
    ASSERT_NE(t.application.CreateForm<TInstallForm>(), nullptr);
    EXPECT_EQ(box.Text(), "Could not read setup information !");
    EXPECT_TRUE(box.StopIcon());
    EXPECT_TRUE(t.application.Terminated());
    EXPECT_EQ(AppName, "");
}

TEST_F(InstallFormTest, NoIniEndsTheProgram) { ExpectUnreadableConfigurationEndsTheProgram(*this, nullptr); }

TEST_F(InstallFormTest, NoSetupSectionEndsTheProgram) {
    ExpectUnreadableConfigurationEndsTheProgram(*this, "[Install]\r\nAppName=Notes\r\n");
}

// AppName is required: a missing key and an empty value both end the program.
TEST_F(InstallFormTest, NoAppNameEndsTheProgram) {
    ExpectUnreadableConfigurationEndsTheProgram(*this, "[Setup]\r\nAppVersion=1.0\r\nFolderName=Notes\r\n");
}

TEST_F(InstallFormTest, EmptyAppNameEndsTheProgram) {
    ExpectUnreadableConfigurationEndsTheProgram(*this, "[Setup]\r\nAppName=\r\nFolderName=Notes\r\n");
}

// A configuration that would lead out of the destination or the programs
// folder, or walk a damaged count of extra files, is no configuration.
TEST_F(InstallFormTest, FolderNameOutsideItsPlaceEndsTheProgram) {
    // "..\Notes" would climb out of the programs folder, so the whole configuration is refused,
    // not just the proposal.
    ExpectUnreadableConfigurationEndsTheProgram(*this, "[Setup]\r\nAppName=Notes\r\nFolderName=..\\Notes\r\n");
}

TEST_F(InstallFormTest, TooManyExtraFilesEndTheProgram) {
    // A files value of 10001 in [Uninstall] is refused as a damaged count, and the refusal ends
    // the program like any unreadable configuration.
    ExpectUnreadableConfigurationEndsTheProgram(
        *this, "[Setup]\r\nAppName=Notes\r\nFolderName=Notes\r\n[Uninstall]\r\nfiles=10001\r\n");
}

// A notice that is not RTF is shown as written, braces included.
TEST_F(InstallFormTest, NoticeAcceptsPlainText) {
    TInstallForm* form = Start(kGoodIni, "Plain notice, {not} RTF");
    EXPECT_EQ(form->RichEdit1->Text().substr(0, 23), "Plain notice, {not} RTF");
    EXPECT_FALSE(application.Terminated());
}

// Without SETUP.DAT, two boxes appear: an error under the application's title that names the
// missing file, then the critical one. No destination is proposed.
TEST_F(InstallFormTest, MissingNoticeIsReportedAndTheProgramEndsWithoutConfiguration) {
    Write("SETUP.INI", kGoodIni);
    // Each watcher waits for its own title, and both are in place before the form is created.
    DialogWatcher error(application.Title(), "OK");
    DialogWatcher critical("Critical Error", "OK");
    TInstallForm* form = application.CreateForm<TInstallForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(error.Text(), "Cannot open file " + folder + "SETUP.DAT.");
    EXPECT_TRUE(error.StopIcon());
    EXPECT_EQ(critical.Text(), "Could not read setup information !");
    EXPECT_TRUE(application.Terminated());
    EXPECT_EQ(form->DestEdit->Text(), "");
    EXPECT_EQ(AppName, "");
}

// The page flow: each step acts on the form, then the state must hold.
TEST_F(InstallFormTest, PagesFollowTheStateTable) {
    TInstallForm* form = Start();
    form->Show();
    // Each step pairs an action with the page and button states expected right after it.
    struct Step {
        const char* action;
        std::function<void()> act;
        int page;
        bool back, next;
    };
    // Puts the caret past the end of the text (the 1000 is clamped to the text length) and types
    // one character through WM_CHAR, so the edit changes as it does under real typing.
    auto type = [&](char c) {
        SendMessageA(form->DestEdit->Handle(), EM_SETSEL, 1000, 1000);
        SendMessageA(form->DestEdit->Handle(), WM_CHAR, c, 0);
    };
    // In these steps Next is disabled only while the destination text is empty, and three blanks
    // keep it enabled. The step on the first page calls BackButtonClick directly, bypassing the
    // disabled button, and the page must stay 0.
    const Step steps[] = {
        {"start", [] {}, 0, false, true},
        {"Next", [&] { Click(form->NextButton); }, 1, true, true},
        {"empty the destination", [&] { form->DestEdit->SetText(""); }, 1, true, false},
        {"Next while disabled", [&] { Click(form->NextButton); }, 1, true, false},
        {"type one character", [&] { type('D'); }, 1, true, true},
        {"blanks only", [&] { form->DestEdit->SetText("   "); }, 1, true, true},
        {"empty again", [&] { form->DestEdit->SetText(""); }, 1, true, false},
        {"Previous", [&] { Click(form->BackButton); }, 0, false, true},
        {"Previous on the first page", [&] { form->BackButtonClick(form->BackButton); }, 0, false, true},
        {"Next onto an empty destination", [&] { Click(form->NextButton); }, 1, true, false},
        {"type a folder", [&] { form->DestEdit->SetText("C:\\Apps"); }, 1, true, true},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(form->Notebook1->PageIndex(), s.page) << s.action;
        EXPECT_EQ(form->BackButton->Enabled(), s.back) << s.action;
        EXPECT_EQ(form->NextButton->Enabled(), s.next) << s.action;
        // Checks the window as well as the property, so the Enabled state must really reach the
        // system's button.
        EXPECT_EQ(IsWindowEnabled(form->NextButton->Handle()) != 0, s.next) << s.action;
    }
    EXPECT_FALSE(application.Terminated());
}

TEST_F(InstallFormTest, KeyboardEnterAdvancesEscEnds) {
    TInstallForm* form = Start();
    form->Show();
    application.ProcessMessages();
    // Enter goes to the focused Next button and moves the wizard to page 1.
    ASSERT_TRUE(form->NextButton->Focused());
    Key(VK_RETURN);
    EXPECT_EQ(form->Notebook1->PageIndex(), 1);
    // With the focus in the emptied edit and Next disabled, Enter must leave the page alone.
    form->DestEdit->SetFocus();
    form->DestEdit->SetText("");
    Key(VK_RETURN);
    EXPECT_EQ(form->Notebook1->PageIndex(), 1) << "Enter does nothing while Next is disabled";
    // Returning to page 0 before Escape shows that ending the program changes no page.
    Click(form->BackButton);
    EXPECT_FALSE(application.Terminated());
    // Escape acts as the Cancel button and terminates the application.
    Key(VK_ESCAPE);
    EXPECT_TRUE(application.Terminated());
    EXPECT_EQ(form->Notebook1->PageIndex(), 0) << "no install step";
}

// Finished, and entering the last page at all, are the installation run's:
// the end-to-end tests drive them with a package to install.
TEST_F(InstallFormTest, CancelEndsTheProgram) {
    TInstallForm* form = Start();
    // Cancel on the first page terminates at once and leaves the notebook on page 0.
    Click(form->Button1);
    EXPECT_TRUE(application.Terminated());
    EXPECT_EQ(form->Notebook1->PageIndex(), 0);
}

// The run's archive handlers, fired through the events the layout binds and
// in the order the archive component fires them: the status names an entry
// from its start, while its blocks arrive, not only once it is done.
TEST_F(InstallFormTest, ArchiveEventsFeedStatusAndGaugesAsEachEntryGoes) {
    TInstallForm* form = Start();
    TRAR* rar = form->RAR1;
    // Builds a header as the archive component hands it over. strncpy zero-pads the name into
    // FileName, since these names are shorter than the field, and UnpSize gets the entry size.
    auto entry = [](const char* name, unsigned size) {
        RARHeaderData h{};
        std::strncpy(h.FileName, name, sizeof h.FileName);
        h.UnpSize = size;
        return h;
    };
    const RARHeaderData first = entry("docs\\read me.txt", 5000), second = entry("Sample.exe", 800);
    // Two entries, so the total gauge ends at 2.
    form->MyGauge2->SetMax(2);
    // OnExtracting sets the status and makes the entry's size the current-file maximum.
    // OnProcessData adds its block to the current-file position and returns 1. OnExtract adds one
    // to the total gauge even when the entry failed. When the second entry starts, the earlier
    // 1200 is held to its maximum of 800.
    const struct {
        const char* event;
        std::function<void()> fire;
        const char* status;
        int max1, position1, position2;
    } steps[] = {
        {"first starts", [&] { rar->OnExtracting(rar, first); }, "Extracting docs\\read me.txt", 5000, 0, 0},
        {"a block of it", [&] { EXPECT_EQ(rar->OnProcessData(rar, nullptr, 1200, 1200), 1); },
         "Extracting docs\\read me.txt", 5000, 1200, 0},
        {"first done", [&] { rar->OnExtract(rar, first, true); }, "Extracting docs\\read me.txt", 5000, 1200, 1},
        // The gauge keeps the last position, held within the new maximum.
        {"second starts", [&] { rar->OnExtracting(rar, second); }, "Extracting Sample.exe", 800, 800, 1},
        {"second failed", [&] { rar->OnExtract(rar, second, false); }, "Extracting Sample.exe", 800, 800, 2},
    };
    for (const auto& s : steps) {
        s.fire();
        EXPECT_EQ(form->StatusLabel->Caption(), s.status) << s.event;
        EXPECT_EQ(form->MyGauge1->Max(), s.max1) << s.event;
        EXPECT_EQ(form->MyGauge1->Position(), s.position1) << s.event;
        EXPECT_EQ(form->MyGauge2->Position(), s.position2) << s.event;
    }
}

// Clicks the browse button with the mouse while `drive` works the folder
// dialog on another thread; returns what the driver saw.
std::vector<std::string> Browse(TInstallForm* form, const std::function<void(HWND, std::vector<std::string>&)>& drive) {
    std::vector<std::string> log;
    // The dialog is worked from a second thread while this thread is inside the click's
    // SendMessageA calls. If no window titled "Select Directory" appears, the driver logs "no
    // dialog" and returns.
    std::thread driver([&] {
        HWND dialog = DialogWatcher::WaitForDialog("Select Directory");
        if (!dialog) {
            log.push_back("no dialog");
            return;
        }
        drive(dialog, log);
    });
    // SpeedButton1 gets its mouse input through the page's window, at a point 5 pixels inside its
    // bounds, which are in the page's coordinates.
    HWND page = form->Notebook1->Page(1)->Handle();
    const RECT b = form->SpeedButton1->BoundsRect();
    const LPARAM at = MAKELPARAM(b.left + 5, b.top + 5);
    SendMessageA(page, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(page, WM_LBUTTONUP, 0, at);
    // The driver alone writes log, and this thread reads it only after the join.
    driver.join();
    return log;
}

// The dialog's first Edit child, which holds the typed path.
HWND PathField(HWND dialog) { return FindWindowExA(dialog, nullptr, "Edit", nullptr); }
// Walks the Button children in order and returns the first whose text equals caption, or nullptr
// if there is none.
HWND ButtonOf(HWND dialog, const char* caption) {
    HWND child = nullptr;
    while ((child = FindWindowExA(dialog, child, "Button", nullptr)))
        if (DialogWatcher::WindowText(child) == caption) return child;
    return nullptr;
}

TEST_F(InstallFormTest, BrowseStartsAtProgramFilesWhenTheTextIsNoFolderAndCancelChangesNothing) {
    TInstallForm* form = Start();
    // Page 1 holds the destination edit and the browse button.
    form->Notebook1->SetPageIndex(1);
    const std::string file = folder + "SETUP.INI";
    // A file's path names no folder, so the dialog has to start from the programs folder instead.
    form->DestEdit->SetText(file);
    auto log = Browse(form, [](HWND dialog, std::vector<std::string>& seen) {
        seen.push_back(DialogWatcher::WindowText(PathField(dialog)));
        PostMessageA(ButtonOf(dialog, "Cancel"), BM_CLICK, 0, 0);
    });
    ASSERT_EQ(log.size(), 1u);
    // rfind at position 0 checks that the path field starts with the programs folder.
    EXPECT_EQ(log[0].rfind("C:\\Program Files", 0), 0u) << log[0];
    EXPECT_EQ(form->DestEdit->Text(), file);
}

TEST_F(InstallFormTest, BrowseToAMissingFolderAsksAndTakesItWithoutCreatingIt) {
    TInstallForm* form = Start();
    form->Notebook1->SetPageIndex(1);
    const std::string missing = std::string(kProgramFiles) + "Brand New Folder";
    auto log = Browse(form, [&](HWND dialog, std::vector<std::string>& seen) {
        SendMessageA(PathField(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(missing.c_str()));
        PostMessageA(ButtonOf(dialog, "OK"), BM_CLICK, 0, 0);
        // OK on a path that does not exist must bring up a "Confirm" prompt. If none comes, the
        // driver cancels the dialog so that the click and the join can still return.
        HWND prompt = DialogWatcher::WaitForDialog("Confirm");
        if (!prompt) {
            seen.push_back("no prompt");
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        HWND text = nullptr;
        // Collects the prompt's non-empty static texts, which should be its one question.
        while ((text = FindWindowExA(prompt, text, "Static", nullptr)))
            if (!DialogWatcher::WindowText(text).empty()) seen.push_back(DialogWatcher::WindowText(text));
        // Yes accepts the missing path as the dialog's answer.
        PostMessageA(prompt, WM_COMMAND, IDYES, 0);
    });
    EXPECT_EQ(log, std::vector<std::string>{"The specified directory does not exist. Create it?"});
    EXPECT_EQ(form->DestEdit->Text(), missing);
    EXPECT_TRUE(form->NextButton->Enabled());
    // Accepting the missing folder only fills the edit; the folder itself is not created.
    EXPECT_EQ(GetFileAttributesA(missing.c_str()), INVALID_FILE_ATTRIBUTES) << "the dialog creates no folder";
}

}  // namespace
