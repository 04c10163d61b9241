/*
 * Checks the path helpers against the system's own path calls: expected values come from
 * GetFullPathNameA and GetCurrentDirectoryA, so the results depend on the current folder. The
 * program folder test also needs the test binary to sit in a "bin" folder directly below the
 * current folder.
 */
#include "win32/FileSystem.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>

namespace {

// Resolves a path against the current folder; n is the length of the result without its null.
std::string FullPath(const std::string& path) {
    char buffer[MAX_PATH];
    const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, buffer, nullptr);
    return std::string(buffer, n);
}

TEST(FileSystem, FolderExistsOnlyForAnExistingFolder) {
    const std::string folder = FullPath("file-system-test");
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string file = folder + "\\file.txt";
    // A plain file inside the folder, used to check that a file never counts as a folder.
    std::ofstream(file) << "not a folder";

    struct Case {
        std::string path;
        bool folder;
    } cases[] = {
        {folder, true},
        {folder + "\\", true},
        {"C:\\", true},
        {file, false},
        {file + "\\", false},
        {folder + "\\missing", false},
        {"", false},
    };
    // This covers an existing folder with and without a trailing backslash, a file with and
    // without one, a missing name and the empty string.
    for (const Case& c : cases) EXPECT_EQ(FolderExists(c.path), c.folder) << "\"" << c.path << "\"";

    DeleteFileA(file.c_str());
    RemoveDirectoryA(folder.c_str());
}

TEST(FileSystem, FullPathNameResolvesAgainstTheCurrentFolderOrGivesThePathBack) {
    char current[MAX_PATH];
    const DWORD n = GetCurrentDirectoryA(MAX_PATH, current);
    ASSERT_GT(n, 0u);
    std::string here(current, n);
    if (here.back() != '\\') here += '\\';
    // "a\\.." cancels out, so the name resolves directly in the current folder.
    EXPECT_EQ(FullPathName("a\\..\\unrar.dll"), here + "unrar.dll");
    EXPECT_EQ(FullPathName("C:\\x\\.\\y.dll"), "C:\\x\\y.dll");
    // Too long for MAX_PATH: the file call then fails on the text as given.
    const std::string tooLong = "C:\\" + std::string(MAX_PATH, 'x');
    // A path of more than MAX_PATH characters comes back exactly as it was given.
    EXPECT_EQ(FullPathName(tooLong), tooLong);
}

TEST(FileSystem, ProgramFolderHoldsTheProgramAndEndsInABackslash) {
    const std::string folder = ProgramFolder();
    EXPECT_EQ(folder, FullPath("bin") + "\\");
    const std::string file = ProgramFile();
    EXPECT_EQ(file.substr(0, folder.size()), folder);
    EXPECT_EQ(file.find('\\', folder.size()), std::string::npos) << file;
}

}  // namespace
