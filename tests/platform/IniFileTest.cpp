/*
 * Checks TIniFile against a SETUP.INI that SetUp writes before each test: ReadString returns the
 * value with its surrounding blanks dropped, or the default when the key or section is missing.
 * ReadInteger falls back to the default for any value that is not a whole number. A missing file
 * gives defaults, and a file rewritten after construction is seen by the next read.
 */
#include "win32/IniFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>

namespace {

// A scratch folder under the Windows temp folder, emptied by the test.
std::string ScratchDir() {
    char temp[MAX_PATH];
    // GetTempPathA returns a path ending in a backslash, so the folder name is appended directly;
    // CreateDirectoryA's failure when the folder already exists is ignored, so every call gives
    // the same path.
    GetTempPathA(MAX_PATH, temp);
    std::string dir = std::string(temp) + "ini_file_test\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

std::string WriteIni(const std::string& name, const std::string& content) {
    const std::string path = ScratchDir() + name;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // path is returned; binary mode keeps the CR LF bytes as written.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// Longer than the 1023 characters the "Long" case expects, so the cut to the buffer shows.
const std::string kLong(1100, 'v');

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Rewritten before every test, so the overwrite in EveryReadGoesToTheFile never reaches
        // another test.
        path_ = WriteIni("SETUP.INI",
                         "[Setup]\r\n"
                         "AppName=Demo App\r\n"
                         "AppVersion=\r\n"
                         "  FolderName  =  Demo  \r\n"
                         "Long=" + kLong + "\r\n"
                         "[Uninstall]\r\n"
                         "hex0x=0x10\r\n"
                         "hexdollar=$10\r\n"
                         "trailing=12abc\r\n"
                         "negative= -3\r\n"
                         "prefixonly=0x\r\n"
                         "empty=\r\n");
    }
    std::string path_;
};

TEST_F(IniFileTest, ReadStringGivesValueOrDefault) {
    struct Case {
        const char* section;
        const char* key;
        std::string expected;
    } cases[] = {
        {"Setup", "AppName", "Demo App"},
        {"SETUP", "appname", "Demo App"},          // names match without regard to case
        {"Setup", "AppVersion", ""},               // present but empty: not the default
        {"Setup", "FolderName", "Demo"},           // blanks around key and value dropped
        {"Setup", "MainExe", "<def>"},             // key missing
        {"Nowhere", "AppName", "<def>"},           // section missing
        {"Setup", "Long", kLong.substr(0, 1023)},  // cut to the buffer
    };
    TIniFile ini(path_);
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<def>"), c.expected) << c.section << '/' << c.key;
}

TEST_F(IniFileTest, MissingFileGivesDefaults) {
    // Constructing on a missing file is expected not to fail, and FileName still reports the path
    // as given.
    TIniFile ini(ScratchDir() + "NO_SUCH.INI");
    EXPECT_EQ(ini.ReadString("Setup", "AppName", ""), "");
    EXPECT_EQ(ini.ReadInteger("Uninstall", "files", 0), 0);
    EXPECT_EQ(ini.FileName(), ScratchDir() + "NO_SUCH.INI");
}

TEST_F(IniFileTest, ReadIntegerFollowsTheIntegerRule) {
    struct Case {
        const char* key;
        int expected;
    } cases[] = {
        {"hex0x", 16}, {"hexdollar", 16}, {"trailing", 0}, {"negative", -3},
        {"prefixonly", 0}, {"empty", 0}, {"missing", 0},
    };
    TIniFile ini(path_);
    // "trailing" (12abc) and "prefixonly" (0x) give 0 here only because 0 is the default passed.
    for (const Case& c : cases) EXPECT_EQ(ini.ReadInteger("Uninstall", c.key, 0), c.expected) << c.key;
    // The default stands for whatever does not parse, not only for a missing key.
    EXPECT_EQ(ini.ReadInteger("Uninstall", "trailing", 42), 42);
}

TEST_F(IniFileTest, EveryReadGoesToTheFile) {
    TIniFile ini(path_);
    ASSERT_EQ(ini.ReadString("Setup", "AppName", ""), "Demo App");
    // Overwritten while ini still exists, so the next read returning "Changed" shows that no
    // earlier value is kept in memory.
    WriteIni("SETUP.INI", "[Setup]\r\nAppName=Changed\r\n");
    EXPECT_EQ(ini.ReadString("Setup", "AppName", ""), "Changed");
}

}  // namespace
