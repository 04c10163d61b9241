/*
 * Tests how the installer finds the Program Files folder and how many extra files the
 * configuration may list. Several tests read the real machine's registry and file system, and
 * `FakeMachineKey` points HKEY_LOCAL_MACHINE at a scratch key so each test decides which value
 * `GetProgramFilesDir` meets. The fixture's SetUp must run before any `SetValue`, because values
 * go below the redirected root. `ReadExtraFileCount` is fed real ini files written to disk, since
 * it reads through `TIniFile`.
 */
#include "Settings.h"

#include "Exception.h"
#include "win32/IniFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>

namespace {

TEST(AddBackslashTest, AppendsOnlyWhereMissing) {
    // Each input is run through `AddBackslash` in place. The empty path stays empty, and only a
    // missing final backslash is added, even after a path of blanks.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""}, {"C:", "C:\\"}, {"C:\\", "C:\\"}, {"C:\\Program Files", "C:\\Program Files\\"},
        {"C:\\Tool\\", "C:\\Tool\\"}, {"   ", "   \\"},
    };
    for (const Case& c : cases) {
        std::string path = c.in;
        AddBackslash(path);
        EXPECT_EQ(path, c.out) << '"' << c.in << '"';
    }
}

// Reads the real machine's registry, so the expectation holds only where Program Files is in its
// usual place. The old content of the string must be replaced, not appended to.
TEST(GetProgramFilesDirTest, ReadsTheMachineFolderWithBackslash) {
    std::string path = "stale";
    GetProgramFilesDir(path);
    EXPECT_EQ(path, "C:\\Program Files\\");
}

// HKEY_LOCAL_MACHINE redirected, for this process only, to a scratch key
// whose content each test chooses.
class FakeMachineKey : public ::testing::Test {
protected:
    // A tree left over from an aborted run is deleted first, so every test starts from an empty
    // root. The override holds for this process only, so later HKEY_LOCAL_MACHINE reads see
    // `root_`.
    void SetUp() override {
        RegDeleteTreeA(HKEY_CURRENT_USER, kScratch);
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kScratch, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root_,
                                  nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, root_), ERROR_SUCCESS);
    }
    void TearDown() override {
        // The override is undone before `root_` is closed, so the predefined key never refers to a
        // closed handle.
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        RegCloseKey(root_);
        RegDeleteTreeA(HKEY_CURRENT_USER, kScratch);
    }
    // The CurrentVersion path is created inside the scratch root on demand, so a test that never
    // calls this sees no such key at all.
    void SetValue(DWORD type, const void* data, DWORD size) {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExA(root_, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, "ProgramFilesDir", 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }
    // The size counts the terminating zero. For example, "D:\\Apps" is stored as 8 bytes.
    void SetText(const std::string& text) { SetValue(REG_SZ, text.c_str(), DWORD(text.size() + 1)); }

    static constexpr const char* kScratch = "Software\\SettingsTestMachine";
    HKEY root_ = nullptr;
};

TEST_F(FakeMachineKey, MissingKeyRaisesRegistryError) {
    std::string path = "stale";
    try {
        GetProgramFilesDir(path);
        FAIL() << "no error raised";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Could not access registry");
    }
    // Even when the call throws, the old text must have been cleared.
    EXPECT_EQ(path, "");
}

TEST_F(FakeMachineKey, UnusableValueGivesEmptyText) {
    std::string path = "stale";
    SetText("D:\\Apps");
    GetProgramFilesDir(path);
    EXPECT_EQ(path, "D:\\Apps\\");

    // 259 characters plus the zero make 260 bytes, which is still taken whole. The 300-character
    // case below is too long and gives empty text.
    SetText(std::string(259, 'a'));  // 260 bytes with its terminator: fits
    GetProgramFilesDir(path);
    EXPECT_EQ(path, std::string(259, 'a') + "\\");

    struct Case {
        const char* what;
        DWORD type;
        std::string data;
    } cases[] = {
        {"oversized", REG_SZ, std::string(300, 'a') + '\0'},
        {"not a string", REG_DWORD, std::string("\x01\x00\x00\x00", 4)},
        {"empty", REG_SZ, std::string(1, '\0')},
    };
    for (const Case& c : cases) {
        path = "stale";
        // The data is stored exactly as given, wrong type included. Empty text gives "", not a
        // lone backslash.
        SetValue(c.type, c.data.data(), DWORD(c.data.size()));
        GetProgramFilesDir(path);
        EXPECT_EQ(path, "") << c.what;
    }
}

TEST_F(FakeMachineKey, MissingValueGivesEmptyText) {
    SetText("D:\\Apps");
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(root_, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    // The key stays and only the value goes, which yields empty text, not the registry error.
    RegDeleteValueA(key, "ProgramFilesDir");
    RegCloseKey(key);
    std::string path = "stale";
    GetProgramFilesDir(path);
    EXPECT_EQ(path, "");
}

// The count of extra files: the configuration's integer rules, and a
// limit beyond which the configuration counts as damaged.
TEST(ReadExtraFileCountTest, CountsUpToTheLimitAndRefusesMore) {
    char buffer[MAX_PATH];
    // `GetFullPathNameA` returns the length it wrote, so the string holds exactly the full path of
    // a file in the current folder.
    const std::string ini(buffer, GetFullPathNameA("extra file count.ini", MAX_PATH, buffer, nullptr));
    const struct {
        const char* section;
        int count;  // -1: refused
    } cases[] = {
        {"", 0},
        {"[Uninstall]\r\nfiles=2\r\n", 2},
        {"[Uninstall]\r\nfiles=-5\r\n", 0},
        {"[Uninstall]\r\nfiles=12abc\r\n", 0},
        {"[Uninstall]\r\nfiles=10000\r\n", 10000},
        {"[Uninstall]\r\nfiles=$2710\r\n", 10000},
        {"[Uninstall]\r\nfiles=10001\r\n", -1},
        {"[Uninstall]\r\nfiles=0x2711\r\n", -1},
        {"[Uninstall]\r\nfiles=2147483647\r\n", -1},
    };
    for (const auto& c : cases) {
        // The whole file is rewritten for each case, in binary mode so the CR LF pairs stay as
        // written. The missing-section case leaves only [Setup].
        std::ofstream(ini, std::ios::binary) << "[Setup]\r\nAppName=Tool\r\n" << c.section;
        // Starts at -1 so that a thrown `Exception` leaves the refused marker. For example,
        // "$2710" is 10000 and is accepted, while "0x2711" is 10001 and is refused.
        int count = -1;
        try {
            count = ReadExtraFileCount(TIniFile(ini));
        } catch (const Exception&) {
        }
        EXPECT_EQ(count, c.count) << c.section;
    }
    DeleteFileA(ini.c_str());
}

}  // namespace
