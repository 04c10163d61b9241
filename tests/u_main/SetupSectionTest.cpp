// Start-up's rules for the configuration, as the wizard and the packaging
// check share them: every problem is found, not only the first, and how far
// start-up gets is told apart from whether it goes on.
#include "SetupSection.h"

#include "win32/IniFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using Rule = SetupSection::Rule;

std::string FullPath(const char* name) {
    char buffer[MAX_PATH];
    return std::string(buffer, GetFullPathNameA(name, MAX_PATH, buffer, nullptr));
}

std::vector<Rule> Rules(const SetupSection& s) {
    std::vector<Rule> rules;
    for (const SetupSection::Finding& f : s.Findings) {
        EXPECT_FALSE(f.text.empty());
        rules.push_back(f.rule);
    }
    return rules;
}

TEST(ReadSetupSectionTest, FindsEveryProblemAndTellsHowFarStartUpGets) {
    const std::string path = FullPath("setup section.ini");
    struct Case {
        const char* ini;  // nullptr: no file
        std::vector<Rule> rules;
        bool namesCaption;
        bool proposesDestination;
        const char* destination;
    } cases[] = {
        {"[Setup]\r\nAppName=Notes\r\nAppVersion=1.0\r\nFolderName=Notes\r\nMainExe=n.exe\r\n", {}, true, true,
         "C:\\Program Files\\Notes"},
        // An empty name stops start-up only after the caption and the
        // proposal are made.
        {nullptr, {Rule::NoAppName}, true, true, "C:\\Program Files\\"},
        {"[Setup]\r\nAppName=Notes\r\nFolderName=Notes\r\n[Uninstall]\r\nfiles=10001\r\n", {Rule::ExtraFiles}, false,
         false, "C:\\Program Files\\Notes"},
        {"[Setup]\r\nFolderName=..\\Notes\r\n[Uninstall]\r\nfiles=$FFFFFF\r\n",
         {Rule::NoAppName, Rule::FolderName, Rule::ExtraFiles}, false, false, "C:\\Program Files\\..\\Notes"},
    };
    for (const Case& c : cases) {
        DeleteFileA(path.c_str());
        if (c.ini) std::ofstream(path, std::ios::binary) << c.ini;
        const SetupSection s = ReadSetupSection(TIniFile(path));
        const std::string what = c.ini ? c.ini : "(no file)";
        EXPECT_EQ(Rules(s), c.rules) << what;
        EXPECT_EQ(s.NamesCaption, c.namesCaption) << what;
        EXPECT_EQ(s.ProposesDestination, c.proposesDestination) << what;
        EXPECT_EQ(s.Destination, c.destination) << what;
        EXPECT_EQ(s.ExtraFiles, 0) << what;
    }
    DeleteFileA(path.c_str());
}

// HKEY_LOCAL_MACHINE redirected, for this process only, to an empty key: the
// Program Files folder cannot be fetched.
TEST(ReadSetupSectionTest, UnreadableRegistryIsAFindingNotAnError) {
    const char scratch[] = "Software\\SetupSectionTestMachine";
    HKEY root = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, scratch, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, root), ERROR_SUCCESS);
    const std::string path = FullPath("setup section registry.ini");
    std::ofstream(path, std::ios::binary) << "[Setup]\r\nAppName=Notes\r\nFolderName=Notes\r\n";
    const SetupSection s = ReadSetupSection(TIniFile(path));
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegCloseKey(root);
    RegDeleteTreeA(HKEY_CURRENT_USER, scratch);
    DeleteFileA(path.c_str());

    EXPECT_EQ(Rules(s), std::vector<Rule>{Rule::ProgramFiles});
    EXPECT_EQ(s.Findings.at(0).text, "Could not access registry");
    EXPECT_TRUE(s.NamesCaption);
    EXPECT_FALSE(s.ProposesDestination);
    EXPECT_EQ(s.Destination, "Notes");
}

}  // namespace
