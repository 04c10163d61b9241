// The uninstall log as the uninstaller reads it: tags, order, CR LF, the
// hidden attribute at the end, and a second installation into the same
// folder, whose new log must replace the hidden one.
#include "UninstallLog.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The attributes that matter to the uninstaller. Wine reports every plain
// file as an archive file whatever was set, so that bit is left out.
DWORD Attributes(const std::string& path) {
    return GetFileAttributesA(path.c_str()) & ~static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE);
}

std::string FullPath(const std::string& relative) {
    char buffer[MAX_PATH];
    DWORD n = GetFullPathNameA(relative.c_str(), MAX_PATH, buffer, nullptr);
    return std::string(buffer, n);
}

class UninstallLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dest_ = FullPath("uninstall log test") + "\\";
        CreateDirectoryA(dest_.c_str(), nullptr);
        log_ = dest_ + "uninstall.uif";
        SetFileAttributesA(log_.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(log_.c_str());
    }

    void WriteRun(const std::string& appName) {
        UninstallLog log;
        log.Open(dest_);
        ASSERT_TRUE(log.IsOpen());
        EXPECT_EQ(log.Path(), log_);
        log.WriteTargetDir(dest_);
        log.WriteAppName(appName);
        log.LogFile(dest_ + "docs\\read me.txt");
        log.LogFile(dest_);
        log.LogDir(dest_ + "bin");
        log.LogFile(dest_ + "bin\\tool.exe");
        log.Close();
        log.Hide();
    }

    std::string Expected(const std::string& appName) const {
        return "TARGETDIR: " + dest_ + "\r\n" +
               "APPNAME:   " + appName + "\r\n" +
               "FIL:       " + dest_ + "docs\\read me.txt\r\n" +
               "FIL:       " + dest_ + "\r\n" +
               "DIR:       " + dest_ + "bin\r\n" +
               "FIL:       " + dest_ + "bin\\tool.exe\r\n";
    }

    std::string dest_, log_;
};

TEST_F(UninstallLogTest, WritesTaggedCrLfLinesAndEndsHidden) {
    WriteRun("Tool \xe9");
    EXPECT_EQ(ReadAll(log_), Expected("Tool \xe9"));
    EXPECT_EQ(Attributes(log_), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
}

TEST_F(UninstallLogTest, ReinstallReplacesTheHiddenLogOfTheFirstRun) {
    std::ofstream(log_, std::ios::binary) << std::string(5000, 'x');
    SetFileAttributesA(log_.c_str(), FILE_ATTRIBUTE_HIDDEN);
    {
        // Windows refuses to create a file anew over a hidden one; Wine does
        // not, but keeps the attribute, which shows whether it was cleared.
        UninstallLog log;
        log.Open(dest_);
        EXPECT_EQ(Attributes(log_) & FILE_ATTRIBUTE_HIDDEN, 0u);
    }
    WriteRun("First");
    WriteRun("Second");
    EXPECT_EQ(ReadAll(log_), Expected("Second"));
    EXPECT_EQ(Attributes(log_), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
}

TEST_F(UninstallLogTest, OpeningClearsEveryAttributeThatBlocksANewLog) {
    // Windows refuses to create a file anew over a hidden or a system one.
    for (DWORD left : {DWORD{FILE_ATTRIBUTE_SYSTEM}, DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}}) {
        std::ofstream(log_, std::ios::binary) << "old log";
        ASSERT_TRUE(SetFileAttributesA(log_.c_str(), left));
        ASSERT_EQ(Attributes(log_), left);
        UninstallLog log;
        log.Open(dest_);
        EXPECT_TRUE(log.IsOpen()) << left;
        EXPECT_EQ(Attributes(log_) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0u) << left;
        log.Close();
        SetFileAttributesA(log_.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST_F(UninstallLogTest, OthersMayReadTheLogWhileItIsOpen) {
    UninstallLog log;
    log.Open(dest_);
    log.WriteTargetDir(dest_);
    HANDLE reader = CreateFileA(log_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE) << GetLastError();
    if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
}

TEST_F(UninstallLogTest, WithoutAFolderTheRunGoesOnAndNothingIsHidden) {
    UninstallLog log;
    const std::string missing = dest_ + "missing\\";
    log.Open(missing);
    EXPECT_FALSE(log.IsOpen());
    log.WriteTargetDir(missing);
    log.LogFile(missing + "a.txt");
    log.Close();
    log.Hide();
    EXPECT_EQ(GetFileAttributesA((missing + "uninstall.uif").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
