// Loading unrar.dll: only the one in the program's folder, by full path, and
// a clear error naming it when it is missing or not the library.
#include "RAR.h"

#include "Exception.h"
#include "win32/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Resolves a path against the current folder, so the expected messages can be built with the same
// absolute paths the loader reports.
std::string FullPath(const std::string& path) {
    char buf[MAX_PATH];
    DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, buf, nullptr);
    return std::string(buf, n);
}

// Removes whatever an earlier run left under rararc-out before creating the folder, so each case
// starts with an empty folder.
std::string FreshDir(const std::string& name) {
    std::string dir = FullPath("rararc-out\\" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The message the loader raises, or "" when it loads.
std::string LoadError(const std::string& folder) {
    try {
        UnrarLibrary::FromFolder(folder);
        return "";
    } catch (const Exception& e) {
        return e.Message();
    }
}

TEST(UnrarLoading, NamesTheDllAndTheReasonWhenItIsNotTheLibrary) {
    // One folder with no unrar.dll, one whose unrar.dll is text rather than a program, and
    // bin\fake-unrar, which the third case expects to load but to lack the RARCloseArchive export.
    std::string empty = FreshDir("no-dll");
    std::string garbage = FreshDir("garbage-dll");
    std::ofstream(garbage + "\\unrar.dll") << "not a program";
    std::string fake = FullPath("bin\\fake-unrar");

    struct Case {
        std::string folder;
        std::string expected;
    } cases[] = {
        {empty, "Cannot load " + empty + "\\unrar.dll ("},
        {garbage, "Cannot load " + garbage + "\\unrar.dll ("},
        {fake, fake + "\\unrar.dll lacks the function RARCloseArchive"},
    };
    // Only the expected prefix is compared, so whatever follows it, such as the reason after "(",
    // may vary.
    for (const Case& c : cases) EXPECT_EQ(LoadError(c.folder).substr(0, c.expected.size()), c.expected);
}

TEST(UnrarLoading, FindsTheLibraryBesideTheProgram) {
    // ProgramFolder ends in a backslash, which the child test relies on when it appends
    // "unrar.dll" with no separator.
    EXPECT_EQ(ProgramFolder(), FullPath("bin") + "\\");
    UnrarLibrary lib = UnrarLibrary::BesideProgram();
    EXPECT_NE(lib.Api().SetPassword, nullptr);
}

// Run by the test below in a copy of this program that has no unrar.dll
// beside it, while its current folder and PATH offer a working one.
TEST(UnrarLoadingChild, ListArchiveRaisesAndReportsNothing) {
    const char* archive = std::getenv("SETUP_LOADING_ARCHIVE");
    // The variable is set only by the parent test, so a normal run of the whole suite skips this
    // case.
    if (!archive) GTEST_SKIP() << "run by ListingWithoutTheDllRaises";
    TComponent owner(nullptr);
    TRAR* rar = MakeComponent<TRAR>(&owner);
    // Counts every callback. It must stay zero because loading has to fail before any file is
    // listed or any error is reported through events.
    int events = 0;
    rar->OnListFile = [&](TObject*, const RARHeaderData&) { ++events; };
    rar->OnError = [&](TObject*, int) { ++events; };
    rar->ArchiveName = archive;
    std::string folder = ProgramFolder();
    try {
        rar->ListArchive();
        ADD_FAILURE() << "loaded a DLL from outside " << folder;
    } catch (const Exception& e) {
        // rfind with position 0 is a starts-with test: the message must begin with the DLL's full
        // path in the program's own folder.
        EXPECT_EQ(e.Message().rfind("Cannot load " + folder + "unrar.dll (", 0), 0u) << e.Message();
    }
    EXPECT_EQ(events, 0);
}

TEST(UnrarLoading, ListingWithoutTheDllRaises) {
    std::string dir = FreshDir("program-alone");
    std::string planted = dir + "\\cwd";
    fs::create_directories(planted);
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string exe = dir + "\\probe.exe";
    ASSERT_TRUE(CopyFileA(self, exe.c_str(), FALSE));
    // A working unrar.dll is planted only in the folder that becomes the child's current folder.
    // probe.exe has none beside it.
    ASSERT_TRUE(CopyFileA(FullPath("bin\\unrar.dll").c_str(), (planted + "\\unrar.dll").c_str(), FALSE));

    SetEnvironmentVariableA("SETUP_LOADING_ARCHIVE", FullPath("rararc-fixtures\\tree5.rar").c_str());
    char oldPath[32767];
    DWORD oldLen = GetEnvironmentVariableA("PATH", oldPath, sizeof oldPath);
    // Putting the planted folder first in PATH means a plain name search would find the working
    // DLL. The child must still refuse it.
    SetEnvironmentVariableA("PATH", (planted + ";" + std::string(oldPath, oldLen)).c_str());
    std::string cmd = "\"" + exe + "\" --gtest_filter=UnrarLoadingChild.*";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // The environment argument is null, so the child inherits the variables just set. Its current
    // folder is the planted one.
    BOOL started = CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, planted.c_str(), &si, &pi);
    // Both variables are restored right after the start, whether or not it succeeded, so later
    // tests in this process see the old environment.
    SetEnvironmentVariableA("SETUP_LOADING_ARCHIVE", nullptr);
    SetEnvironmentVariableA("PATH", std::string(oldPath, oldLen).c_str());
    ASSERT_TRUE(started);
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
    // Starts at 1 so that a failed GetExitCodeProcess counts as failure. Exit code 0 means every
    // child test passed.
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(code, 0u);
}

}  // namespace
