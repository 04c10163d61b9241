// Forms, windowed controls and the application object, on real windows.
#include "Exception.h"
#include "win32/Application.h"
#include "win32/Button.h"
#include "win32/Edit.h"
#include "win32/Form.h"
#include "win32/Label.h"
#include "win32/Notebook.h"
#include "win32/RichEdit.h"
#include "win32/WindowSubclass.h"

#include "../support/DialogWatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Shared log that TProbe::Loaded, TProbeForm::Loaded, the OnCreate handler and the notebook's
// placement lambda all append to. SetUp clears it, so LayoutIsReadThenLoadedThenCreated can
// compare the whole sequence exactly.
std::vector<std::string> events;
// Read by the OnCreate handler of TProbeForm. SetUp resets it, so only the test that sets it gets
// the exception.
bool throwOnCreate = false;

// Non-visual component that logs "Loaded " plus its Name after the base Loaded runs. This makes
// the order of Loaded calls across the form's components visible in events.
class TProbe : public TComponent {
public:
    using TComponent::TComponent;
    void Loaded() override {
        TComponent::Loaded();
        events.push_back("Loaded " + Name);
    }
};

// Dialog used by most tests: a notebook with an edit on its first page, three buttons, and two
// TProbe markers placed first and last. Its constructor fills the public control pointers from
// what Place returns.
class TProbeForm : public TForm {
public:
    TButton* Ok = nullptr;
    TButton* Cancel = nullptr;
    TButton* Other = nullptr;
    TEdit* Edit = nullptr;
    TNotebook* Pages = nullptr;
    // Counters bumped by the OnClick handlers of Other, Cancel and Ok; the keyboard tests compare
    // against them.
    int okClicks = 0, cancelClicks = 0, otherClicks = 0;

    explicit TProbeForm(TComponent* owner) : TForm(owner) {
        // Everything inside the ReadLayout lambda runs before any Loaded call. The expected events
        // have "parent before properties" ahead of "Loaded form" and every "Loaded ..." ahead of
        // "OnCreate".
        ReadLayout([&] {
            Name = "ProbeForm";
            SetBorderStyle(bsDialog);
            SetPosition(poScreenCenter);
            SetCaption("Probe");
            SetClientSize(200, 120);
            OnCreate = TNotifyEvent([](TObject*) {
                events.push_back("OnCreate");
                if (throwOnCreate) throw Exception("Something went wrong");
            });
            // First and Last have no parent; they bracket the placements, so their Loaded entries
            // show the order in which components are loaded.
            Place<TProbe>("First", nullptr, [](TProbe&) {});
            Pages = Place<TNotebook>("Pages", this, [&](TNotebook& c) {
                // Logs whether Place has already given the notebook its parent when the property
                // lambda runs; the test expects "parent before properties".
                events.push_back(c.Parent() == this ? "parent before properties" : "no parent yet");
                c.SetBounds(0, 0, 200, 80);
                c.SetPages({"one", "two"});
            });
            // Edit sits on page 0 of the notebook, not directly on the form; the Enter, Esc and
            // Tab tests still reach it through the form.
            Edit = Place<TEdit>("Edit", Pages->Page(0), [](TEdit& c) { c.SetBounds(8, 8, 100, 21); });
            Other = Place<TButton>("Other", this, [&](TButton& c) {
                c.SetBounds(8, 90, 50, 25);
                c.OnClick = TNotifyEvent([this](TObject*) { ++otherClicks; });
            });
            Cancel = Place<TButton>("Cancel", this, [&](TButton& c) {
                c.SetBounds(70, 90, 50, 25);
                // As the Esc tests show, Esc pressed anywhere on the form clicks this button while
                // it is enabled.
                c.SetCancel(true);
                c.OnClick = TNotifyEvent([this](TObject*) { ++cancelClicks; });
            });
            Ok = Place<TButton>("Ok", this, [&](TButton& c) {
                c.SetBounds(130, 90, 50, 25);
                // Enter clicks this default button unless another button has the focus or this one
                // is disabled, as EnterAndEscClickTheirButtonsOnlyWhileEnabled checks.
                c.SetDefault(true);
                c.OnClick = TNotifyEvent([this](TObject*) { ++okClicks; });
            });
            Place<TProbe>("Last", nullptr, [](TProbe&) {});
            // Show later gives the focus to Ok, as ShowCentresTheFormAndFocusesTheActiveControl
            // checks.
            SetActiveControl(Ok);
        });
    }
    // Calls the base first and then logs; the expected order puts "Loaded form" before the
    // components' own Loaded entries.
    void Loaded() override {
        TForm::Loaded();
        events.push_back("Loaded form");
    }
};

struct FormTest : ::testing::Test {
    void SetUp() override {
        events.clear();
        throwOnCreate = false;
    }
    // A fresh application for each test. The first form made with CreateForm becomes its MainForm,
    // as the tests check.
    TApplication application;

    // Delivers a key the way the system does: to the focused window, or as a
    // system key to the active window when nothing has the focus.
    static void Key(HWND window, WPARAM key) {
        // The key is queued and then pumped by ProcessMessages before Key returns, so the caller
        // can check click counters or focus straight after.
        if (window)
            PostMessageA(window, WM_KEYDOWN, key, 0);
        else
            PostMessageA(GetActiveWindow(), WM_SYSKEYDOWN, key, 0);
        Application->ProcessMessages();
    }
};

TEST_F(FormTest, LayoutIsReadThenLoadedThenCreated) {
    auto* form = application.CreateForm<TProbeForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"parent before properties", "Loaded form", "Loaded First",
                                                "Loaded Last", "OnCreate"}));
    // Loading must be over both for the form and for a control placed inside ReadLayout.
    EXPECT_FALSE(form->Loading());
    EXPECT_FALSE(form->Ok->Loading());
    EXPECT_EQ(application.MainForm(), form);
    EXPECT_EQ(form->ClientWidth(), 200);
    EXPECT_EQ(form->ClientHeight(), 120);
    EXPECT_EQ(DialogWatcher::WindowText(form->Handle()), "Probe");
    // bsDialog shows as the modal dialog frame with no sizing border and no minimize or maximize
    // box.
    EXPECT_TRUE(GetWindowLongA(form->Handle(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
    EXPECT_FALSE(GetWindowLongA(form->Handle(), GWL_STYLE) & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
}

TEST_F(FormTest, ErrorOfTheCreateEventGoesToTheErrorBoxAndTheFormStays) {
    // The watcher exists before CreateForm, so it is already waiting for the box titled with the
    // application's title when OnCreate throws.
    DialogWatcher box(application.Title(), "OK");
    throwOnCreate = true;
    auto* form = application.CreateForm<TProbeForm>();
    // A full stop is added because 'g' sorts after '.'; the form is still created and still
    // becomes the main form.
    EXPECT_EQ(box.Text(), "Something went wrong.");
    EXPECT_TRUE(box.StopIcon());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(application.MainForm(), form);
}

TEST_F(FormTest, ShowCentresTheFormAndFocusesTheActiveControl) {
    auto* form = application.CreateForm<TProbeForm>();
    form->Show();
    application.ProcessMessages();
    RECT r;
    GetWindowRect(form->Handle(), &r);
    // Centred means left = (screen width − window width) / 2 in integer division; a 1920-pixel
    // screen and a 210-pixel window give 855.
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2);
    EXPECT_TRUE(form->Ok->Focused());
}

TEST_F(FormTest, EnterAndEscClickTheirButtonsOnlyWhileEnabled) {
    auto* form = application.CreateForm<TProbeForm>();
    form->Show();
    form->Edit->SetFocus();
    // Both keys go to the focused edit, yet they click Ok and Cancel, one click each.
    Key(form->Edit->Handle(), VK_RETURN);
    Key(form->Edit->Handle(), VK_ESCAPE);
    EXPECT_EQ(form->okClicks, 1);
    EXPECT_EQ(form->cancelClicks, 1);

    form->Ok->SetEnabled(false);
    form->Cancel->SetEnabled(false);
    Key(form->Edit->Handle(), VK_RETURN);
    Key(form->Edit->Handle(), VK_ESCAPE);
    EXPECT_EQ(form->okClicks, 1);
    EXPECT_EQ(form->cancelClicks, 1);

    // Once a button has the focus, Enter clicks that button instead of the default Ok.
    form->Other->SetFocus();
    Key(form->Other->Handle(), VK_RETURN);
    EXPECT_EQ(form->otherClicks, 1) << "Enter on a focused button clicks that button";
}

TEST_F(FormTest, DisabledButtonNeverClicksAndEscStillCancelsWithTheFocusGone) {
    auto* form = application.CreateForm<TProbeForm>();
    form->Show();
    form->Other->SetFocus();
    // Disabling the focused button can leave no window with the focus. GetFocus then returns null,
    // and Key posts Esc as a system key to the active window, which must still click Cancel.
    form->Other->SetEnabled(false);
    SendMessageA(form->Other->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(form->otherClicks, 0);
    Key(GetFocus(), VK_ESCAPE);
    EXPECT_EQ(form->cancelClicks, 1);
}

TEST_F(FormTest, TabFollowsTabOrderAndSkipsWhatCannotTakeTheFocus) {
    auto* form = application.CreateForm<TProbeForm>();
    form->Show();
    // With Ok at tab order 1 the expected cycle from Edit is Ok, then Other, skipping the disabled
    // Cancel, then back into the notebook to Edit, then Ok again.
    form->Ok->SetTabOrder(1);
    form->Cancel->SetEnabled(false);
    form->Edit->SetFocus();
    std::vector<std::string> order;
    for (int i = 0; i < 4; ++i) {
        Key(GetFocus(), VK_TAB);
        TWinControl* focused = TWinControl::FromHandle(GetFocus());
        // "?" marks a focused window with no control object behind it.
        order.push_back(focused ? focused->Name : "?");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Ok", "Other", "Edit", "Ok"}));
}

TEST_F(FormTest, TheMessageHookSeesTheFormsOwnTextRequests) {
    auto* form = application.CreateForm<TProbeForm>();
    TWndMethod saved = form->WindowProc;
    std::string stored = "kept by the hook";
    // The replacement answers the three text messages itself and passes everything else on.
    // Caption and SetCaption must go through WindowProc, while InternalGetWindowText reads the
    // window's real text, which stays "Probe".
    form->WindowProc = TWndMethod([&](TMessage& m) {
        if (m.Msg == WM_SETTEXT) {
            stored = reinterpret_cast<const char*>(m.LParam);
            m.Result = 1;
        } else if (m.Msg == WM_GETTEXTLENGTH) {
            m.Result = static_cast<LRESULT>(stored.size());
        } else if (m.Msg == WM_GETTEXT) {
            // Copies at most WParam − 1 characters, keeping room in the caller's buffer for the
            // terminating zero. Result is the number copied, without the zero.
            m.Result = static_cast<LRESULT>(stored.copy(reinterpret_cast<char*>(m.LParam), m.WParam - 1));
            reinterpret_cast<char*>(m.LParam)[m.Result] = 0;
        } else {
            // Every other message goes to the saved procedure, so the form keeps working while the
            // hook is in place.
            saved(m);
        }
    });
    EXPECT_EQ(form->Caption(), "kept by the hook");
    form->SetCaption(" Installation");
    EXPECT_EQ(stored, " Installation");
    WCHAR text[64] = {};
    InternalGetWindowText(form->Handle(), text, 64);
    EXPECT_STREQ(text, L"Probe") << "the window's own text is untouched";
    // With the saved procedure back, Caption reads the window's real text again.
    form->WindowProc = saved;
    EXPECT_EQ(form->Caption(), "Probe");
}

// A subclass in front of the form's window procedure, the way a component
// that takes over the caption installs itself.
WNDPROC previousProc = nullptr;
// A plain WNDPROC has no object to hold state, so the count of WM_CLOSE messages it sees and the
// procedure it forwards to are globals.
int subclassSeen = 0;
LRESULT CALLBACK Subclass(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLOSE) ++subclassSeen;
    // Every message, WM_CLOSE included, continues to the form's procedure, so the form still does
    // its own close handling.
    return CallWindowProcA(previousProc, window, msg, wParam, lParam);
}

TEST_F(FormTest, WindowProcedureCanBeSubclassedAndCloseEndsTheApplication) {
    auto* form = application.CreateForm<TProbeForm>();
    // SetWindowLongPtrA returns the procedure it replaced. It is stored before the first
    // SendMessageA, so Subclass always has somewhere to forward.
    previousProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(form->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass)));
    SendMessageA(form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(subclassSeen, 1);
    // Closing the main form only marks the application terminated; the window must still exist
    // afterwards.
    EXPECT_TRUE(application.Terminated()) << "closing the main form ends the application";
    EXPECT_TRUE(IsWindow(form->Handle()));
    // Puts the form's procedure back before the form is torn down.
    SetWindowLongPtrA(form->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc));
}

// The creation messages reach the form object, not only the system.
class TCreationLog : public TForm {
public:
    using TForm::TForm;
    std::vector<UINT> seen;
    // Logs the three creation messages before normal handling. They can only be logged if the
    // object already receives messages while the window is being created.
    void WndProc(TMessage& m) override {
        if (m.Msg == WM_NCCREATE || m.Msg == WM_CREATE || m.Msg == WM_NCCALCSIZE) seen.push_back(m.Msg);
        TForm::WndProc(m);
    }
};

TEST_F(FormTest, FormSeesItsOwnCreationMessages) {
    // The caption is set before Handle() is read; the window text check then shows it reached the
    // window through the default WM_NCCREATE processing.
    auto* form = MakeComponent<TCreationLog>(&application);
    form->SetCaption("Created");
    HWND window = form->Handle();
    // At least three entries are needed because WM_NCCALCSIZE is logged too. WM_NCCREATE must come
    // first, and WM_CREATE may appear anywhere after it.
    ASSERT_GE(form->seen.size(), 3u);
    EXPECT_EQ(form->seen[0], static_cast<UINT>(WM_NCCREATE));
    EXPECT_NE(std::find(form->seen.begin(), form->seen.end(), static_cast<UINT>(WM_CREATE)), form->seen.end());
    EXPECT_EQ(DialogWatcher::WindowText(window), "Created") << "the default processing of WM_NCCREATE ran";
}

// Two subclasses of ours on one window, removed in the order they came:
// messages keep passing through what is left, and the window ends with the
// procedure it had.
TEST_F(FormTest, SubclassesComeOffInAnyOrderAndPutBackTheirProcedure) {
    auto* form = application.CreateForm<TProbeForm>();
    HWND window = form->Handle();
    // Kept to check that the window ends with exactly this procedure once both subclasses are
    // gone.
    const LONG_PTR original = GetWindowLongPtrA(window, GWLP_WNDPROC);
    std::vector<std::string> order;
    std::unique_ptr<WindowSubclass> lower, upper;
    lower = std::make_unique<WindowSubclass>(window, TWndMethod([&](TMessage& m) {
        if (m.Msg == WM_NULL) order.push_back("lower");
        // The lambda captures the unique_ptr by reference, so lower is already assigned by the
        // time a message arrives and CallPrevious can be reached through it.
        lower->CallPrevious(m);
    }));
    upper = std::make_unique<WindowSubclass>(window, TWndMethod([&](TMessage& m) {
        if (m.Msg == WM_NULL) order.push_back("upper");
        upper->CallPrevious(m);
    }));
    // The subclass installed last sees the message first.
    SendMessageA(window, WM_NULL, 0, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"upper", "lower"}));
    // Removes the lower subclass while upper still sits above it; upper must keep forwarding to
    // the form's procedure. The length 5 is that of "Probe".
    lower.reset();
    order.clear();
    SendMessageA(window, WM_NULL, 0, 0);
    EXPECT_EQ(order, std::vector<std::string>{"upper"});
    EXPECT_EQ(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0), 5) << "the form's own procedure still answers";
    upper.reset();
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), original);
}

TEST_F(FormTest, ExceptionInAHandlerIsShownAndTheLoopGoesOn) {
    auto* form = application.CreateForm<TProbeForm>();
    // The exception leaves a click handler; the box shows it with a full stop added, since 'y'
    // sorts after '.'.
    form->Other->OnClick = TNotifyEvent([](TObject*) { throw Exception("Could not access registry"); });
    {
        DialogWatcher box(application.Title(), "OK");
        SendMessageA(form->Other->Handle(), BM_CLICK, 0, 0);
        EXPECT_EQ(box.Text(), "Could not access registry.");
    }
    form->Other->OnClick = TNotifyEvent([](TObject*) { throw Exception("Stop!"); });
    {
        DialogWatcher box(application.Title(), "OK");
        SendMessageA(form->Other->Handle(), BM_CLICK, 0, 0);
        // No full stop this time: '!' sorts before '.'.
        EXPECT_EQ(box.Text(), "Stop!");
    }
    EXPECT_FALSE(application.Terminated());
}

TEST_F(FormTest, TerminateIsHonouredWhenControlReturnsToTheLoop) {
    auto* form = application.CreateForm<TProbeForm>();
    bool ranOn = false;
    // Terminate followed by ProcessMessages inside the handler must not cut the handler short.
    form->Other->OnClick = TNotifyEvent([&](TObject*) {
        Application->Terminate();
        Application->ProcessMessages();
        ranOn = true;
    });
    // Posted rather than sent, so the click only runs once Run starts pumping. Run must return
    // after the handler, with the application terminated.
    PostMessageA(form->Other->Handle(), BM_CLICK, 0, 0);
    application.Run();
    EXPECT_TRUE(ranOn) << "the handler finishes first";
    EXPECT_TRUE(application.Terminated());
}

TEST(ApplicationTest, TitleIsTheProgramNameUpToItsFirstFullStop) {
    // The title is the file name without its directory, cut at its first full stop, first
    // character kept as it is and the rest lowercased: "SETUP" gives "Setup", "sETUP" gives
    // "setup". A dot in a directory name does not count, and a leading dot gives an empty title.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Setup\\SETUP.EXE", "Setup"},
        {"C:\\a.b\\my.prog.exe", "my"},
        {"D:\\tools\\INSTALL", "Install"},
        {"sETUP.exe", "setup"},
        {"C:\\x\\.hidden.exe", ""},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(TApplication::TitleFromFileName(path), title) << path;
}

TEST(ApplicationTest, ErrorTextGetsAFullStopWhenItsLastCharacterSortsAfterIt) {
    // A full stop is added only when the last byte sorts after '.': 'T', 'm' and '5' get one,
    // while '.', '!', ')' and ',' do not. An empty text stays empty. The last case gets its stop
    // only if bytes above 0x7F are compared as unsigned.
    const std::pair<const char*, const char*> cases[] = {
        {"Cannot open file C:\\x\\SETUP.DAT", "Cannot open file C:\\x\\SETUP.DAT."},
        {"Failed to Load Stream", "Failed to Load Stream."},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"(code 12)", "(code 12)"},
        {"Error 5", "Error 5."},
        {"", ""},
        {"a,", "a,"},
        {"caf\xE9", "caf\xE9."},
    };
    for (const auto& [message, text] : cases) EXPECT_EQ(TApplication::ErrorBoxText(message), text) << message;
}

struct ControlsTest : FormTest {
    TProbeForm* form = nullptr;
    void SetUp() override {
        FormTest::SetUp();
        // The form is created after the base SetUp has cleared events and reset throwOnCreate.
        form = application.CreateForm<TProbeForm>();
    }
};

TEST_F(ControlsTest, EditReportsEveryChangeOnceTypedOrSet) {
    int changes = 0;
    form->Edit->OnChange = TNotifyEvent([&](TObject*) { ++changes; });
    // OnChange fires once for each real change, whether it comes from SetText or from typing.
    form->Edit->SetText("C:\\Program Files\\A");
    EXPECT_EQ(changes, 1);
    form->Edit->SetText("C:\\Program Files\\A");
    EXPECT_EQ(changes, 1) << "the same text is no change";
    // A selection start past the end puts the caret at the end, so the typed 'x' is appended.
    SendMessageA(form->Edit->Handle(), EM_SETSEL, 100, 100);
    SendMessageA(form->Edit->Handle(), WM_CHAR, 'x', 0);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(form->Edit->Text(), "C:\\Program Files\\Ax");
    form->Edit->SetText("");
    EXPECT_EQ(changes, 3);
}

TEST_F(ControlsTest, NotebookIgnoresIndexesOutsideItsPagesAndTheCurrentOne) {
    std::vector<int> changes;
    form->Pages->OnPageChanged = TNotifyEvent([&](TObject*) { changes.push_back(form->Pages->PageIndex()); });
    // With two pages and page 0 current, only the 1 and the final 0 are changes. -1, 2 and 5 are
    // out of range, the first 0 and the second 1 name the page already shown, which gives {1, 0}.
    for (int index : {-1, 2, 0, 1, 1, 5, 0}) form->Pages->SetPageIndex(index);
    EXPECT_EQ(changes, (std::vector<int>{1, 0}));
    // The handle of page 0 can only be visible if the form itself is; the form is never shown in
    // this test.
    EXPECT_TRUE(IsWindowVisible(form->Pages->Page(0)->Handle()) || !IsWindowVisible(form->Handle()));
    EXPECT_TRUE(form->Pages->Page(0)->Visible());
    EXPECT_FALSE(form->Pages->Page(1)->Visible());
    // Each page is named after the title passed to SetPages.
    EXPECT_EQ(form->Pages->Page(1)->Name, "two");
}

struct RichEditTest : ControlsTest {
    TRichEdit* viewer = nullptr;
    std::string file;
    void SetUp() override {
        ControlsTest::SetUp();
        // Owned by the form and placed on page 1; the file is a fixed name in the temp directory,
        // deleted in TearDown.
        viewer = MakeComponent<TRichEdit>(form);
        viewer->SetParent(form->Pages->Page(1));
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        file = std::string(temp) + "rich_edit_test.dat";
    }
    void TearDown() override { DeleteFileA(file.c_str()); }
    // Binary mode writes "\r\n" exactly as given.
    void Write(const std::string& content) { std::ofstream(file, std::ios::binary) << content; }
};

TEST_F(RichEditTest, LoadsRtfAndFallsBackToPlainText) {
    // The space after \b0 only ends the control word, so a single space is left between "bold" and
    // "world".
    Write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello \\b bold\\b0  world\\par}");
    viewer->LoadFromFile(file);
    // The text is 16 characters long, so substr(0, 22) only matches when Text() is exactly "Hello
    // bold world".
    EXPECT_EQ(viewer->Text().substr(0, 22), "Hello bold world");
    std::string lines;
    for (int i = 0; i < 60; ++i) lines += "\r\nline";
    // Text that does not start as RTF is loaded as plain text, braces included.
    Write("Plain {notice} text\r\nsecond line" + lines);
    viewer->LoadFromFile(file);
    EXPECT_EQ(viewer->Text().substr(0, 19), "Plain {notice} text");
    EXPECT_NE(viewer->Text().find("second line"), std::string::npos);
    EXPECT_TRUE(GetWindowLongA(viewer->Handle(), GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(GetWindowLongA(viewer->Handle(), GWL_STYLE) & WS_VSCROLL);
}

TEST_F(RichEditTest, MissingFileNamesItsFullPath) {
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, cwd);
    // A relative name appears in the error with the current directory put in front of it.
    std::string expected = std::string(cwd) + "\\no such notice.dat";
    try {
        viewer->LoadFromFile("no such notice.dat");
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + expected);
    }
}

TEST_F(ControlsTest, AutoSizedLabelTakesTheSizeOfItsText) {
    auto* label = MakeComponent<TLabel>(form);
    label->SetParent(form->Pages->Page(0));
    // The label starts 21 wide and 13 high. Each caption change resizes its width to the text,
    // while Left and Height stay as they were.
    label->SetBounds(10, 10, 21, 13);
    label->SetCaption("n/a");
    const int shortWidth = label->Width();
    label->SetCaption("Extracting docs\\a rather long file name.txt");
    EXPECT_GT(label->Width(), shortWidth);
    EXPECT_EQ(label->Left(), 10);
    EXPECT_EQ(label->Height(), 13);
}

}  // namespace
