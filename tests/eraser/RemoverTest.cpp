// The removal on a real folder: what goes, what stays and why, and what a
// second run does once a file in use has been closed.
#include "RemovalPlan.h"
#include "RemovalReport.h"
#include "Remover.h"
#include "UninstallEntry.h"
#include "UninstallLogReader.h"
#include "win32/CodePage.h"
#include "win32/KernelHandle.h"
#include "win32/RegKey.h"
#include "../support/UnixLink.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// True for any name whose attributes can be read, so it holds for a file, a folder or a link
// alike.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The ASSERT_TRUE here ends only this helper when the file cannot be created, not the calling
// test; the file is opened in binary mode so the text is written byte for byte, without CRLF
// translation.
void Write(const std::wstring& path, const std::string& content) {
    FILE* file = _wfopen(path.c_str(), L"wb");
    ASSERT_TRUE(file);
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);
}

// Gives an empty string when the file cannot be opened, so a missing file and an empty file read
// the same; otherwise it appends 4096-byte chunks until fread returns zero.
std::string Read(const std::wstring& path) {
    std::string bytes;
    if (FILE* file = _wfopen(path.c_str(), L"rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
        std::fclose(file);
    }
    return bytes;
}

class RemoverTest : public ::testing::Test {
protected:
    // The root is named with the process id so that parallel test processes get separate trees;
    // target_ keeps a trailing backslash so that relative names can be appended to it directly.
    void SetUp() override {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        root_ = std::wstring(temp) + L"remover test " + std::to_wstring(GetCurrentProcessId());
        target_ = root_ + L"\\App\\";
        CreateDirectoryW(root_.c_str(), nullptr);
        CreateDirectoryW(target_.c_str(), nullptr);
    }
    // Removes the whole tree, whatever a test left in it, through cmd's rmdir; it waits at most 30
    // seconds and ignores a failure to start the command.
    void TearDown() override {
        std::wstring command = L"cmd /c rmdir /s /q \"" + root_ + L"\"";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        // The command line is passed as a writable buffer because CreateProcessW may modify it.
        if (CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si,
                           &pi)) {
            WaitForSingleObject(pi.hProcess, 30000);
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
        }
    }

    // Installs: makes the files and folders and writes the log naming them.
    void Install(const std::vector<std::wstring>& folders, const std::vector<std::wstring>& files) {
        // The log starts with TARGETDIR and APPNAME lines, followed by one DIR line per folder and
        // one FIL line per file, each value starting at column 11 and each line ending in CRLF,
        // with every path converted to ANSI.
        std::string log = "TARGETDIR: " + WideToAnsi(target_) + "\r\nAPPNAME:   Remover Test\r\n";
        for (const std::wstring& folder : folders) {
            CreateDirectoryW((target_ + folder).c_str(), nullptr);
            log += "DIR:       " + WideToAnsi(target_ + folder) + "\r\n";
        }
        for (const std::wstring& file : files) {
            Write(target_ + file, "installed");
            log += "FIL:       " + WideToAnsi(target_ + file) + "\r\n";
        }
        // The log is written after the listed files, so it never names itself, and it is then made
        // hidden.
        Write(target_ + L"uninstall.uif", log);
        SetFileAttributesW((target_ + L"uninstall.uif").c_str(), FILE_ATTRIBUTE_HIDDEN);
    }

    // The log is read from disk again on each call, so a plan made after a run reflects the log as
    // that run left it.
    RemovalPlan Plan() {
        return MakeRemovalPlan(ParseUninstallLog(Read(target_ + L"uninstall.uif")), target_ + L"uninstall.uif", SystemFolders{});
    }

    std::wstring root_, target_;
};

TEST_F(RemoverTest, RemovesWhatIsListedAndKeepsTheUsersFilesWithTheirFolders) {
    // Parents listed before their children, as archives list them.
    Install({L"data", L"data\\notes", L"docs"}, {L"app.exe", L"data\\notes\\todo.txt", L"docs\\guide.txt"});
    SetFileAttributesW((target_ + L"docs\\guide.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    Write(target_ + L"data\\notes\\mine.txt", "the user's");
    SetFileAttributesW((target_ + L"data\\notes\\mine.txt").c_str(), FILE_ATTRIBUTE_READONLY);

    const RemovalPlan plan = Plan();
    std::vector<int> steps;
    // Progress is reported once with done at 0 before any step and then once per step, up to the
    // total.
    const RemovalOutcome outcome = Remover(plan, [&](int done, int total, const std::wstring&) {
                                       steps.push_back(done);
                                       EXPECT_EQ(total, 9);
                                   }).Run();

    for (const wchar_t* gone : {L"app.exe", L"docs\\guide.txt", L"docs", L"uninstall.uif"})
        EXPECT_FALSE(Exists(target_ + gone)) << gone;
    EXPECT_TRUE(Exists(target_ + L"data\\notes\\mine.txt"));
    // Keeping a user file does not clear its read-only attribute.
    EXPECT_EQ(GetFileAttributesW((target_ + L"data\\notes\\mine.txt").c_str()) & FILE_ATTRIBUTE_READONLY,
              static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(outcome.left.empty());
    std::vector<std::wstring> kept;
    for (const LeftItem& item : outcome.kept) kept.push_back(item.path);
    // Kept folders are reported from the deepest one up to the installation folder; each of them
    // holds mine.txt somewhere below it.
    EXPECT_EQ(kept, (std::vector<std::wstring>{target_ + L"data\\notes", target_ + L"data", target_}));
    EXPECT_TRUE(outcome.logRemoved);
    // Anything kept makes the exit code "partly", even when nothing is left in error.
    EXPECT_EQ(ExitCodeOf(plan, outcome), kExitPartly);
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    const std::wstring summary = SummaryText(plan, outcome);
    EXPECT_NE(summary.find(L"Kept:\r\n    " + target_ + L"data\\notes (holds files that were not installed with it)"),
              std::wstring::npos);
}

// The open handle shares only reading, so the DLL cannot be deleted while it is held; the run
// reports it as "in use", keeps the log for a later run and asks for a second run.
TEST_F(RemoverTest, AFileInUseKeepsTheLogUntilASecondRun) {
    Install({L"bin"}, {L"bin\\tool.dll", L"readme.txt"});
    const RemovalPlan plan = Plan();
    {
        KernelHandle held(CreateFileW((target_ + L"bin\\tool.dll").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
        // A null progress callback is accepted.
        const RemovalOutcome first = Remover(plan, nullptr).Run();
        ASSERT_EQ(first.left.size(), 1u);
        EXPECT_EQ(first.left[0].path, target_ + L"bin\\tool.dll");
        EXPECT_EQ(first.left[0].reason, "in use");
        EXPECT_FALSE(Exists(target_ + L"readme.txt"));
        EXPECT_TRUE(Exists(target_ + L"uninstall.uif"));
        EXPECT_FALSE(first.logRemoved);
        EXPECT_EQ(ExitCodeOf(plan, first), kExitRunAgain);
        EXPECT_NE(SummaryText(plan, first).find(target_ + L"bin\\tool.dll: in use"), std::wstring::npos);
    }
    // The handle is closed when the block above ends; this plan is built from the log that the
    // first run left on disk.
    const RemovalPlan again = Plan();
    const RemovalOutcome second = Remover(again, nullptr).Run();
    EXPECT_TRUE(second.left.empty());
    EXPECT_TRUE(second.kept.empty());
    // root_ + "\\App" has no trailing backslash and names the installation folder itself, which
    // the second run removes completely.
    EXPECT_FALSE(Exists(root_ + L"\\App"));
    EXPECT_EQ(ExitCodeOf(again, second), kExitRemoved);
}

// The plan is made while the folder is still real; the run must notice that the path now leads
// through a link and must touch nothing behind it.
TEST_F(RemoverTest, AFolderReplacedByALinkAfterTheQuestionLeadsNowhere) {
    Install({L"bin"}, {L"bin\\tool.dll", L"readme.txt"});
    const RemovalPlan plan = Plan();
    // While the question is open, the installation folder moves away and a
    // link to another folder that holds the same names takes its place.
    const std::wstring other = root_ + L"\\Other\\";
    CreateDirectoryW(other.c_str(), nullptr);
    CreateDirectoryW((other + L"bin").c_str(), nullptr);
    for (const wchar_t* name : {L"bin\\tool.dll", L"readme.txt", L"uninstall.uif"}) Write(other + name, "other");
    // The installed folder is renamed rather than deleted, so that a link can take its name.
    ASSERT_TRUE(MoveFileW((root_ + L"\\App").c_str(), (root_ + L"\\App moved").c_str()));
    const UnixLink link(root_ + L"\\App", other);
    ASSERT_TRUE(link.Made());

    // Every name the log lists also exists in Other, so only the check for the replaced folder
    // keeps those files from being removed.
    const RemovalOutcome outcome = Remover(plan, nullptr).Run();
    for (const wchar_t* name : {L"bin\\tool.dll", L"readme.txt", L"uninstall.uif"})
        EXPECT_EQ(Read(other + name), "other") << WideToAnsi(name);
    ASSERT_EQ(outcome.left.size(), 1u);
    // The installation folder itself is reported as left, with a reason that mentions its
    // replacement.
    EXPECT_EQ(outcome.left[0].path, target_);
    EXPECT_NE(outcome.left[0].reason.find("replaced"), std::string::npos) << outcome.left[0].reason;
    EXPECT_FALSE(outcome.logRemoved);
    EXPECT_EQ(ExitCodeOf(plan, outcome), kExitRunAgain);
}

TEST_F(RemoverTest, WhatAListedLinkLeadsToIsNeitherRemovedNorAltered) {
    // A listed file, and the log itself, are links to files outside (Wine
    // removes and changes what a link to a file leads to, not the link).
    Install({}, {L"app.exe", L"linked.txt"});
    // Both targets outside the installation are made read-only and hidden, so the test can see
    // whether the run changed their attributes.
    const std::wstring outside = root_ + L"\\outside.txt", outsideLog = root_ + L"\\outside.uif";
    Write(outside, "not ours");
    Write(outsideLog, Read(target_ + L"uninstall.uif"));
    const DWORD attributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
    for (const std::wstring& file : {outside, outsideLog}) SetFileAttributesW(file.c_str(), attributes);
    // The installed linked.txt and the log are deleted so that their names can become links to the
    // files outside; the log first has its hidden attribute cleared.
    DeleteFileW((target_ + L"linked.txt").c_str());
    SetFileAttributesW((target_ + L"uninstall.uif").c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW((target_ + L"uninstall.uif").c_str());
    const UnixLink link(target_ + L"linked.txt", outside), logLink(target_ + L"uninstall.uif", outsideLog);
    ASSERT_TRUE(link.Made() && logLink.Made());

    const RemovalPlan plan = Plan();
    const RemovalOutcome outcome = Remover(plan, nullptr).Run();
    for (const std::wstring& file : {outside, outsideLog}) {
        EXPECT_FALSE(Read(file).empty()) << WideToAnsi(file);
        EXPECT_EQ(GetFileAttributesW(file.c_str()) & attributes, attributes) << WideToAnsi(file);
        // Normal attributes are restored once the check is done.
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    EXPECT_FALSE(Exists(target_ + L"app.exe"));
    std::vector<std::wstring> kept;
    for (const LeftItem& item : outcome.kept) kept.push_back(item.path);
    // Both links are kept rather than removed, in the order the plan lists them, with the log
    // last; the log therefore counts as not removed.
    EXPECT_EQ(kept, (std::vector<std::wstring>{target_ + L"linked.txt", target_ + L"uninstall.uif"}));
    EXPECT_FALSE(outcome.logRemoved);
    EXPECT_EQ(ExitCodeOf(plan, outcome), kExitPartly);
}

TEST_F(RemoverTest, AReadOnlyFileWithANameOutsideKeepsItsAttribute) {
    // The attribute belongs to the file, not to the name: clearing it for
    // the listed name would clear it for the name outside as well.
    Install({}, {L"app.exe", L"shared.dll"});
    const std::wstring outside = root_ + L"\\shared.dll";
    Write(outside, "shared");
    SetFileAttributesW(outside.c_str(), FILE_ATTRIBUTE_READONLY);
    DeleteFileW((target_ + L"shared.dll").c_str());
    // The hard link makes the listed name a second name for the read-only file outside, and the
    // two names share one set of attributes.
    ASSERT_TRUE(CreateHardLinkW((target_ + L"shared.dll").c_str(), outside.c_str(), nullptr));

    const RemovalPlan plan = Plan();
    const RemovalOutcome outcome = Remover(plan, nullptr).Run();
    EXPECT_EQ(Read(outside), "shared");
    EXPECT_EQ(GetFileAttributesW(outside.c_str()) & FILE_ATTRIBUTE_READONLY, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    // Normal attributes are restored once the check is done.
    SetFileAttributesW(outside.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(outcome.kept.size(), 2u);
    // The hard-linked name comes first among the kept items.
    EXPECT_EQ(outcome.kept[0].path, target_ + L"shared.dll");
    EXPECT_EQ(ExitCodeOf(plan, outcome), kExitPartly);
}

TEST_F(RemoverTest, TheEntryGoesOnlyWhenItRunsTheUninstallerOnThisLog) {
    // A real key under HKEY_LOCAL_MACHINE is created and deleted for every case, so the test needs
    // write access to that hive.
    const std::string key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Remover Test Entry";
    const std::wstring log = target_ + L"uninstall.uif";
    const struct {
        std::string command;
        UninstallEntryResult result;
    } cases[] = {
        {"C:\\windows\\eraser.exe KILL " + WideToAnsi(log), UninstallEntryResult::Removed},
        {"C:\\windows\\eraser.exe KILL " + WideToAnsi(CharUpperW(&std::wstring(log)[0])),
         UninstallEntryResult::Removed},
        {"C:\\windows\\eraser.exe KILL C:\\Program Files\\Other\\uninstall.uif", UninstallEntryResult::NotOurs},
        {"C:\\windows\\other.exe /x", UninstallEntryResult::NotOurs},
        // Names this log only from the folder the uninstaller happens to run in.
        {"C:\\windows\\eraser.exe KILL App\\uninstall.uif", UninstallEntryResult::NotOurs},
        {"C:\\windows\\eraser.exe KILL " + WideToAnsi(root_.substr(0, 2)) + "App\\uninstall.uif",
         UninstallEntryResult::NotOurs},
    };
    // The current folder is saved here so that it can be restored after the cases.
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    SetCurrentDirectoryW(root_.c_str());
    for (const auto& c : cases) {
        RegKey entry;
        ASSERT_EQ(entry.Create(HKEY_LOCAL_MACHINE, key, KEY_ALL_ACCESS), ERROR_SUCCESS);
        // The size passed includes the terminating null of the REG_SZ string.
        RegSetValueExA(entry.Get(), "UnInstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.command.c_str()),
                       static_cast<DWORD>(c.command.size() + 1));
        entry.Close();
        std::string problem;
        EXPECT_EQ(RemoveUninstallEntry("Remover Test Entry", log, problem), c.result) << c.command;
        // If the key can still be opened, RemoveUninstallEntry left the entry in place.
        const bool stays = entry.Open(HKEY_LOCAL_MACHINE, key, KEY_QUERY_VALUE) == ERROR_SUCCESS;
        EXPECT_EQ(stays, c.result != UninstallEntryResult::Removed) << c.command;
        entry.Close();
        // The key is deleted after each case, so every case starts from a fresh key and the check
        // after the loop finds no entry.
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str());
    }
    std::string problem;
    EXPECT_EQ(RemoveUninstallEntry("Remover Test Entry", log, problem), UninstallEntryResult::Missing);
    SetCurrentDirectoryW(before);
}

}  // namespace
