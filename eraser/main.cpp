// eraser.exe, the uninstaller: the installer registers it as
//   <Windows folder>eraser.exe KILL <installation folder>uninstall.uif
// It reads the log, judges every line before touching anything, asks the
// user, removes what may be removed with a progress window, and ends with
// a summary box. The exit codes are listed in RemovalReport.h.
#include "EraserCommandLine.h"
#include "Exception.h"
#include "ProgressForm.h"
#include "RemovalPlan.h"
#include "RemovalReport.h"
#include "Remover.h"
#include "UninstallLogReader.h"
#include "win32/Application.h"
#include "win32/CodePage.h"
#include "win32/DllSearch.h"
#include "win32/KernelHandle.h"
#include "win32/Win32Error.h"

#include <windows.h>

#include <string>

namespace {

// Every message box of the uninstaller carries this caption.
const wchar_t kCaption[] = L"Uninstall";
// Appended to every message shown before removal starts, so the user knows the system was left as
// it was.
const wchar_t kNothingChanged[] = L"\r\n\r\nNothing was removed.";

int Box(const std::wstring& text, UINT style) { return MessageBoxW(nullptr, text.c_str(), kCaption, style); }

std::wstring Wide(const std::string& text) { return AnsiToWide(text); }

// Reads the whole log into memory; Win32 failures and an oversized file throw, which RunEraser
// reports as an unusable log.
std::string ReadLogFile(const std::wstring& path) {
    // Sharing write access too lets the file be opened even while another process holds it open
    // for writing.
    KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw Win32Error("cannot open it");
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size)) throw Win32Error("cannot read it");
    // Checked before allocating, so a huge file never makes the buffer; ParseUninstallLog repeats
    // the same limit on the bytes.
    if (size.QuadPart > static_cast<LONGLONG>(kMaxUninstallLogSize)) throw Exception("the file is too large");
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    // An empty file skips ReadFile and goes on to the parser, which rejects it; a short read
    // counts as a failure.
    if (!bytes.empty() && (!ReadFile(file.Get(), &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr) ||
                           read != bytes.size()))
        throw Win32Error("cannot read it");
    return bytes;
}

// Runs the uninstall in a fixed order: find the log path, read and judge the whole log into a
// plan, ask the user, remove with progress, then summarise. Each early return carries its own exit
// code, and nothing is removed before the user says Yes.
int RunEraser() {
    wchar_t program[MAX_PATH * 2] = {};
    // The program's own path goes to ArgumentsOf together with the raw command line.
    GetModuleFileNameW(nullptr, program, static_cast<DWORD>(std::size(program)));
    const auto logPath = LogPathFromArguments(ArgumentsOf(GetCommandLineW(), program));
    if (!logPath) {
        Box(L"Usage: eraser.exe KILL <installation folder>\\uninstall.uif\r\n\r\n"
            L"Removes an application that setup installed, as its uninstall log lists it. "
            L"Run it through the list of installed software." +
                std::wstring(kNothingChanged),
            MB_OK | MB_ICONERROR);
        return kExitUsage;
    }

    RemovalPlan plan;
    // Reading, parsing and planning share one handler, so any failure among them ends with
    // kExitBadLog before the user is asked anything.
    try {
        const UninstallLogContents log = ParseUninstallLog(ReadLogFile(*logPath));
        plan = MakeRemovalPlan(log, *logPath, SystemFolders::OfThisSystem());
    } catch (const std::exception& e) {
        Box(L"The uninstall log \"" + *logPath + L"\" cannot be used: " + Wide(e.what()) + L"." + kNothingChanged,
            MB_OK | MB_ICONERROR);
        return kExitBadLog;
    }

    // Any answer other than Yes, closing the box included, leaves everything in place.
    if (Box(L"Remove " + Wide(plan.appName) + L" and all of its components?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return kExitDeclined;

    TProgressForm* form = Application->CreateForm<TProgressForm>();
    if (!form) return kExitFailed;
    form->SetCaption("Uninstall " + plan.appName);
    form->Show();
    // Each step updates the form and pumps pending messages, so the window repaints and stays
    // responsive while Run works on this thread.
    Remover remover(plan, [form](int done, int total, const std::wstring& current) {
        form->ShowStep(done, total, current);
        Application->ProcessMessages();
    });
    const RemovalOutcome outcome = remover.Run();
    form->Hide();

    const EraserExitCode code = ExitCodeOf(plan, outcome);
    // Information icon only for a full removal; every other outcome gets a warning.
    Box(SummaryText(plan, outcome), MB_OK | (code == kExitRemoved ? MB_ICONINFORMATION : MB_ICONWARNING));
    return code;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Done first, before the application object or anything else may load a library.
    RestrictDllSearchToSystemFolder();
    // Constructing it sets the global Application that CreateForm and ProcessMessages are used
    // through.
    TApplication application;
    application.Initialize();
    try {
        return RunEraser();
    } catch (const std::exception& e) {
        // Anything RunEraser lets escape gets the application's standard error box and
        // kExitFailed.
        application.ShowException(e);
        return kExitFailed;
    }
}
