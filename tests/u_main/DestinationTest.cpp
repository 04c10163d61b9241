// The destination as typed, the FolderName that proposes it, and the
// creation of its folders.
#include "Destination.h"

#include "Exception.h"
#include "win32/Win32Error.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

enum Verdict { Ok, TooLong, BadCharacter, NotFull };

// Runs CheckDestination and sorts any Exception by phrases in its message, tried in the order too
// long, character, not a full path. A message with none of them is recorded as a failure together
// with the typed text, and then counts as Ok.
Verdict Check(const std::string& typed) {
    try {
        CheckDestination(typed);
        return Ok;
    } catch (const Exception& e) {
        const std::string m = e.what();
        if (m.find("too long") != std::string::npos) return TooLong;
        if (m.find("character") != std::string::npos) return BadCharacter;
        if (m.find("not a full path") != std::string::npos) return NotFull;
        ADD_FAILURE() << typed << ": " << m;
        return Ok;
    }
}

TEST(CheckDestinationTest, TakesOnlyFullFolderPaths) {
    // "C:\" plus kMaxDestinationLength - 3 letters is exactly kMaxDestinationLength characters.
    // The cases below show that it passes, still passes with a trailing backslash, and fails with
    // one more letter, so a final separator is not counted against the limit.
    const std::string longest = "C:\\" + std::string(kMaxDestinationLength - 3, 'x');
    // Forty thousand separators are judged too long rather than not full, so length decides first.
    // A leading blank before a drive is a bad character, while blanks alone are not a full path.
    struct Case {
        std::string typed;
        Verdict verdict;
    } cases[] = {
        {"C:\\Program Files\\Tool", Ok},
        {"c:\\Tool\\", Ok},
        {"C:\\", Ok},
        {"C:\\M\xfcller Tool", Ok},
        {"\\\\server\\share", Ok},
        {"\\\\server\\share\\Tool\\", Ok},
        {longest, Ok},
        {longest + "\\", Ok},
        {longest + "y", TooLong},
        {std::string(40000, '\\'), TooLong},
        {"", NotFull},
        {"App", NotFull},
        {".", NotFull},
        {"\\App", NotFull},
        {"C:App", NotFull},
        {"C:", NotFull},
        {"   ", NotFull},
        {" C:\\App", BadCharacter},
        {"1:\\App", NotFull},
        {"\\\\server", NotFull},
        {"\\\\server\\", NotFull},
        {"\\\\\\share", NotFull},
        {"C:\\A|B", BadCharacter},
        {"C:\\Tool?", BadCharacter},
        {"C:\\*", BadCharacter},
        {"C:\\a<b>", BadCharacter},
        {"C:\\\"Tool\"", BadCharacter},
        {"C:/Tool", BadCharacter},
        {"C:\\a:b", BadCharacter},
        {"C:\\a\tb", BadCharacter},
        {"\\\\?\\C:\\Tool", BadCharacter},
    };
    // The quotes around the typed text make leading or trailing blanks visible in a failure.
    for (const Case& c : cases) EXPECT_EQ(Check(c.typed), c.verdict) << '"' << c.typed << '"';
}

TEST(CheckDestinationTest, MessagesQuoteTheTextOrGiveTheLength) {
    try {
        CheckDestination("App");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The destination \"App\" is not a full path. Please type it with its drive, as in "
                  "C:\\Program Files\\Name, or as a network path, as in \\\\server\\share\\Name.");
    }
    try {
        // "C:\" and 300 letters make the 303 characters that the message quotes next to the limit.
        CheckDestination("C:\\" + std::string(300, 'x'));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The destination folder's path is too long (303 characters): it may have at most 245.");
    }
}

// An empty name passes here. Dots alone, a lone blank, separators of either kind, a drive prefix,
// the characters in the last two rows, and a control character are refused.
TEST(CheckFolderNameTest, TakesOnePlainFolderName) {
    const struct {
        const char* name;
        bool ok;
    } cases[] = {
        {"", true}, {"Sample Notes", true}, {"Tool 1.0", true}, {"M\xfcller", true},
        {"..", false}, {".", false}, {" ", false}, {"Vendor\\Tool", false}, {"..\\Tool", false},
        {"C:Tool", false}, {"C:\\Tool", false}, {"Vendor/Tool", false}, {"A|B", false}, {"Tool?", false},
        {"Tool\x01", false},
    };
    for (const auto& c : cases) {
        bool ok = true;
        try {
            CheckFolderName(c.name);
        } catch (const Exception&) {
            ok = false;
        }
        EXPECT_EQ(ok, c.ok) << '"' << c.name << '"';
    }
}

// Gives each test a fresh, empty folder named "force directories test" below the current
// directory, held in root_ as a full path.
class ForceDirectoriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char buffer[MAX_PATH];
        // The relative name is resolved against the current directory. The returned count is the
        // path's length without the terminating null, and it sizes root_.
        DWORD n = GetFullPathNameA("force directories test", MAX_PATH, buffer, nullptr);
        root_ = std::string(buffer, n);
        // Clears what an interrupted earlier run left behind, since CreateDirectoryA fails on a
        // folder that already exists.
        Remove(root_);
        ASSERT_TRUE(CreateDirectoryA(root_.c_str(), nullptr));
    }
    void TearDown() override { Remove(root_); }

    // Deletes depth first, removing files and subfolders before the folder itself, because
    // RemoveDirectoryA only removes an empty folder. Failures are ignored.
    static void Remove(const std::string& folder) {
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = found.cFileName;
                // Skipping these two entries keeps the recursion from revisiting the folder or
                // climbing into its parent.
                if (name == "." || name == "..") continue;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    Remove(folder + "\\" + name);
                else
                    DeleteFileA((folder + "\\" + name).c_str());
            } while (FindNextFileA(h, &found));
            FindClose(h);
        }
        RemoveDirectoryA(folder.c_str());
    }
    static bool IsFolder(const std::string& path) {
        DWORD a = GetFileAttributesA(path.c_str());
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
    }

    std::string root_;
};

TEST_F(ForceDirectoriesTest, CreatesEveryMissingLevel) {
    // The trailing backslash adds no empty level. Three missing levels below root_ are created in
    // one call.
    ForceDirectories(root_ + "\\a\\b c\\d\\");
    EXPECT_TRUE(IsFolder(root_ + "\\a\\b c\\d"));
    ForceDirectories(root_ + "\\a\\b c\\d");  // all there: nothing to do
    // A drive root already exists and raises nothing.
    ForceDirectories("C:\\");
    // An empty path throws instead of creating anything.
    EXPECT_THROW(ForceDirectories(""), Exception);
}

TEST_F(ForceDirectoriesTest, NamesTheLevelThatCannotBeCreatedAndWhy) {
    // The temporary stream writes the file and closes it at the end of this statement, so a file
    // occupies the level where a folder is needed.
    std::ofstream(root_ + "\\in the way") << "a file";
    try {
        ForceDirectories(root_ + "\\in the way\\Tool");
        FAIL() << "no error";
    } catch (const Win32Error& e) {
        // The message names the level that failed, not the whole target, followed by the system's
        // text for the code.
        EXPECT_EQ(e.Code(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
        EXPECT_EQ(std::string(e.what()), "Could not create the folder " + root_ + "\\in the way: " +
                                             Win32Error::SystemText(ERROR_ALREADY_EXISTS));
    }
    // Nothing was created beyond the level that failed.
    EXPECT_FALSE(IsFolder(root_ + "\\in the way\\Tool"));
}

// A pasted text may hold any number of levels: the walk must neither nest
// once per level nor copy the whole text once per level (a walk from the
// innermost level runs out of memory here).
TEST_F(ForceDirectoriesTest, APastedPathOfAMillionLevelsFailsAtTheSystemLimit) {
    std::string path = root_ + "\\deep";
    // This adds about two million characters, far beyond any path the system accepts, so creation
    // must stop at some level.
    for (int i = 0; i < 1000000; ++i) path += "\\d";
    const auto start = std::chrono::steady_clock::now();
    try {
        ForceDirectories(path);
        FAIL() << "no error";
    } catch (const Win32Error& e) {
        const std::string message = e.what();
        // At least root_\deep\d\d was created before the failing level, and the message names a
        // path below it.
        const std::string prefix = "Could not create the folder " + root_ + "\\deep\\d\\d";
        EXPECT_EQ(message.compare(0, prefix.size(), prefix), 0) << message.substr(0, 200);
        // Below 600 characters, the message cannot quote the whole pasted text.
        EXPECT_LT(message.size(), 600u);
    }
    // The whole attempt, failure included, must end within 20 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_TRUE(IsFolder(root_ + "\\deep\\d\\d"));
}

}  // namespace
