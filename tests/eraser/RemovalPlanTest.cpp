// The verdict on every line of crafted logs, and the logs refused as a
// whole. Paths are normalised by the system's own GetFullPathNameW.
#include "Exception.h"
#include "RemovalPlan.h"
#include "UninstallLogReader.h"
#include "win32/CodePage.h"
#include "../support/UnixLink.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// The user's Start Menu programs folder. It is both a protected folder and the first programs
// folder, so it may hold the installer's shortcut but may not be an installation folder.
const std::wstring kPrograms = L"C:\\users\\me\\Start Menu\\Programs\\";

SystemFolders Folders() {
    SystemFolders folders;
    folders.windows = L"C:\\windows\\";
    folders.protectedFolders = {L"C:\\windows\\",  L"C:\\windows\\system32\\", L"C:\\Program Files\\",
                                L"C:\\users\\",    L"C:\\users\\me\\",         kPrograms,
                                L"C:\\ProgramData\\"};
    folders.programsFolders = {kPrograms, L"C:\\ProgramData\\Start Menu\\Programs\\"};
    folders.profile = L"C:\\users\\me\\";
    return folders;
}

UninstallLogContents Log(const std::string& target, std::vector<LogEntry> entries = {}) {
    int line = 3;
    for (LogEntry& entry : entries) entry.line = line++;
    return {target, "App", std::move(entries)};
}

// The line of 0 is a placeholder that Log overwrites.
LogEntry Fil(const std::string& path) { return {LogEntry::File, path, 0}; }
LogEntry Dir(const std::string& path) { return {LogEntry::Folder, path, 0}; }

TEST(RemovalPlan, JudgesEveryLineOnItsNormalisedPath) {
    const std::string t = "C:\\Program Files\\App\\";
    const std::string programs = "C:\\users\\me\\Start Menu\\Programs\\";
    const UninstallLogContents log = Log(t, {
        Fil(t + "a.txt"),                                // 3
        Fil("c:\\program files\\APP\\sub dir\\b.txt"),   // 4 case does not matter
        Fil(t + "sub dir\\..\\c.txt"),                   // 5 ".." that stays inside
        Fil(t),                                          // 6 an extra file without name: nothing
        Fil(t + "uninstall.uif"),                        // 7 the log: removed last
        Dir(t + "sub dir"),                              // 8
        Dir(t + "sub dir\\deeper\\"),                    // 9
        Dir(t),                                          // 10 the folder itself: last
        Fil(t + "..\\Other\\x.dll"),                     // 11
        Fil("D:\\App\\x.txt"),                           // 12
        Fil("\\\\server\\share\\App\\x.txt"),            // 13
        Fil("C:\\windows\\system32\\kernel32.dll"),      // 14
        Fil(t + "a.txt:hidden"),                         // 15
        Fil(t + "nul"),                                  // 16
        Fil(t + "sub dir\\Con.txt"),                     // 17
        Fil(t + "COM1"),                                 // 18
        Fil(t + "*.txt"),                                // 19
        Fil("Program Files\\App\\rel.txt"),              // 20
        Fil("\\\\?\\C:\\Program Files\\App\\a.txt"),     // 21
        Fil("C:\\users\\me\\Desktop\\App.lnk"),          // 22
        Fil(programs + "Other.lnk"),                     // 23 a shortcut, but not the last line
        Fil(t + "sub dir\\"),                            // 24
        Dir("C:\\Program Files"),                        // 25
        Dir(t + "..\\Other"),                            // 26
        Fil(programs + "Sub\\App.lnk"),                  // 27
        Fil(t + "...\\x.txt"),                          // 28 some systems read "..." as ".."
        Fil(t + "sub dir \\x.txt"),                     // 29 a name no installer writes
        Fil(t + "sub dir\\. \\x.txt"),                   // 30
        Fil(programs + "App.lnk"),                       // 31 the installer's shortcut
    });
    const RemovalPlan plan = MakeRemovalPlan(log, L"C:\\Program Files\\App\\uninstall.uif", Folders());

    EXPECT_EQ(plan.targetDir, L"C:\\Program Files\\App\\");
    std::vector<std::pair<PlannedRemoval::Kind, std::wstring>> files;
    for (const PlannedRemoval& r : plan.files) files.emplace_back(r.kind, r.path);
    EXPECT_EQ(files, (std::vector<std::pair<PlannedRemoval::Kind, std::wstring>>{
                         {PlannedRemoval::File, L"C:\\Program Files\\App\\a.txt"},
                         {PlannedRemoval::File, L"c:\\program files\\APP\\sub dir\\b.txt"},
                         {PlannedRemoval::File, L"C:\\Program Files\\App\\c.txt"},
                         {PlannedRemoval::Shortcut, kPrograms + L"App.lnk"},
                     }));
    std::vector<std::wstring> folders;
    for (const PlannedRemoval& r : plan.folders) folders.push_back(r.path);
    EXPECT_EQ(folders, (std::vector<std::wstring>{L"C:\\Program Files\\App\\sub dir\\deeper",
                                                  L"C:\\Program Files\\App\\sub dir"}));

    const std::vector<std::pair<int, std::string>> refused = {
        {11, "through \"..\""},         {12, "outside the installation folder"},
        {13, "network or device path"}, {14, "outside the installation folder"},
        {15, "alternate data stream"},  {16, "device"},
        {17, "device"},                 {18, "device"},
        {19, "character"},              {20, "not a full path"},
        {21, "network or device path"}, {22, "shortcut outside"},
        {23, "not the installer's"},    {24, "a folder, not a file"},
        {25, "outside the installation folder"}, {26, "through \"..\""},
        {27, "shortcut outside"},      {28, "only dots or ends in a dot or blank"},
        {29, "only dots or ends in a dot or blank"},     {30, "only dots or ends in a dot or blank"},
    };
    // Asserting the size first keeps the indexing below within range.
    ASSERT_EQ(plan.refused.size(), refused.size());
    for (std::size_t i = 0; i < refused.size(); ++i) {
        EXPECT_EQ(plan.refused[i].line, refused[i].first);
        EXPECT_NE(plan.refused[i].reason.find(refused[i].second), std::string::npos)
            << "line " << refused[i].first << ": " << plan.refused[i].reason;
    }
}

TEST(RemovalPlan, RefusesALogWhoseFolderMustNeverGo) {
    const struct {
        std::string target;
        std::wstring logPath;
        const char* error;
    } cases[] = {
        {"C:\\", L"C:\\uninstall.uif", "is a drive root"},
        {"C:\\windows\\", L"C:\\windows\\uninstall.uif", "lies in the Windows folder"},
        {"C:\\WINDOWS\\System32\\", L"C:\\windows\\system32\\uninstall.uif", "lies in the Windows folder"},
        {"C:\\Program Files\\", L"C:\\Program Files\\uninstall.uif", "is, or holds, the system's folder"},
        {"C:\\Program Files\\App\\..\\", L"C:\\Program Files\\uninstall.uif", "is, or holds"},
        {"C:\\users\\", L"C:\\users\\uninstall.uif", "is, or holds"},
        {"C:\\Users\\Me", L"C:\\users\\me\\uninstall.uif", "is, or holds"},
        {"C:\\ProgramData\\", L"C:\\ProgramData\\uninstall.uif", "is, or holds"},
        {"\\\\server\\share\\App\\", L"\\\\server\\share\\App\\uninstall.uif", "path is a network or device path"},
        {"\\\\server\\share\\App\\", L"C:\\App\\uninstall.uif", "network or device path"},
        {"C:\\Other\\", L"C:\\Program Files\\App\\uninstall.uif", "but lies in"},
        {"App\\", L"C:\\App\\uninstall.uif", "not a full path"},
        {"C:\\Apps\\My App \\", L"C:\\Apps\\My App \\uninstall.uif", "only dots or ends in a dot or blank"},
        // Every user's profile is one: another user's, the default one, the
        // public one, and what a profile always holds.
        {"C:\\users\\bob\\", L"C:\\users\\bob\\uninstall.uif", "another user's"},
        {"C:\\Users\\Default\\", L"C:\\Users\\Default\\uninstall.uif", "another user's"},
        {"C:\\users\\bob\\Start Menu\\", L"C:\\users\\bob\\Start Menu\\uninstall.uif", "another user's"},
    };
    // Each case must throw, with the expected fragment somewhere in the message.
    for (const auto& c : cases) {
        try {
            MakeRemovalPlan(Log(c.target, {Fil("C:\\Program Files\\App\\a.txt")}), c.logPath, Folders());
            ADD_FAILURE() << "accepted " << c.target;
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.target << ": " << e.what();
        }
    }
}

// OfThisSystem reads the environment when it is called, so the variable is set only around the
// call. Setting it to an empty value afterwards removes it again.
TEST(RemovalPlan, KnowsThisSystemsFolders) {
    // The 64-bit Common Files, which a 32-bit program learns of only from
    // its environment (not set in a 32-bit Wine prefix).
    _wputenv(L"CommonProgramW6432=C:\\Program Files\\Common Files 64");
    const SystemFolders system = SystemFolders::OfThisSystem();
    _wputenv(L"CommonProgramW6432=");
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    wchar_t profile[MAX_PATH] = {};
    GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH);
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // The Windows folder, the profile, a folder inside it, the temp folder without its trailing
    // backslash and the 64-bit Common Files folder must each be refused as an installation folder.
    for (const std::wstring& target :
         {std::wstring(windows), std::wstring(profile), std::wstring(profile) + L"\\Favorites",
          std::wstring(temp).substr(0, wcslen(temp) - 1), std::wstring(L"C:\\Program Files\\Common Files 64")}) {
        // Log takes narrow text. The character-by-character copy keeps ASCII paths intact.
        const std::string ansi(target.begin(), target.end());
        try {
            MakeRemovalPlan(Log(ansi), target + L"\\uninstall.uif", system);
            ADD_FAILURE() << "accepted " << ansi;
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find("its installation folder"), std::string::npos) << e.what();
        }
    }
    ASSERT_FALSE(system.programsFolders.empty());
    // A shortcut in this system's first programs folder, given as the only and therefore last
    // line, is accepted as a Shortcut.
    const std::wstring link = system.programsFolders[0] + L"App.lnk";
    const RemovalPlan plan = MakeRemovalPlan(Log("C:\\Apps\\App\\", {Fil(std::string(link.begin(), link.end()))}),
                                             L"C:\\Apps\\App\\uninstall.uif", system);
    ASSERT_EQ(plan.files.size(), 1u);
    EXPECT_EQ(plan.files[0].kind, PlannedRemoval::Shortcut);
}

TEST(RemovalPlan, JudgesTheFolderByWhereItReallyIs) {
    // A folder of one's own that is a link (or junction) to the Windows
    // folder or to one's profile names them by another name.
    wchar_t temp[MAX_PATH] = {}, windows[MAX_PATH] = {}, profile[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    GetWindowsDirectoryW(windows, MAX_PATH);
    GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH);
    const SystemFolders system = SystemFolders::OfThisSystem();
    const struct {
        std::wstring linkTo;
        const char* error;
    } cases[] = {
        {windows, "lies in the Windows folder"},
        {std::wstring(windows) + L"\\system32", "lies in the Windows folder"},
        {profile, "is, or holds"},
        {std::wstring(profile) + L"\\..", "is, or holds"},
    };
    for (const auto& c : cases) {
        // The process id keeps the link's name apart from that of another run in the same temp
        // folder.
        const std::wstring link = std::wstring(temp) + L"plan test link " + std::to_wstring(GetCurrentProcessId());
        const UnixLink made(link, c.linkTo);
        // Each case stops if the link could not be made, so a refusal is never blamed on a missing
        // link.
        ASSERT_TRUE(made.Made());
        const std::string target = WideToAnsi(link) + "\\";
        try {
            // The target and log path name only the link. The expected errors are those of the
            // folder it points to, so the plan must judge the linked-to folder.
            MakeRemovalPlan(Log(target, {Fil(target + "win.ini")}), link + L"\\uninstall.uif", system);
            ADD_FAILURE() << "accepted a link to " << WideToAnsi(c.linkTo);
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

}  // namespace
