// The uninstall log as the uninstaller reads it: tags, order, CR LF, the
// hidden attribute at the end, and a second installation into the same
// folder, whose new log must replace the hidden one; and the logs that
// cannot be written, each an error that names the file and the reason.
#include "UninstallLog.h"

#include "win32/KernelHandle.h"
#include "win32/Win32Error.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <functional>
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
    // The result of a failed lookup, INVALID_FILE_ATTRIBUTES, is also masked, so it no longer
    // equals that constant.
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
        // A read-only file cannot be deleted, so its attributes are reset before a log left by an
        // earlier run is removed.
        SetFileAttributesA(log_.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(log_.c_str());
    }

    // The calls keep the order a real run uses: Open, header, entries, Close, and then Hide, which
    // works on the closed file. `LogFile` of the folder itself is written as given.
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
        // Every tag is padded to 11 characters, so the paths start in the same column. Each line
        // ends in CR LF.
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
    // A byte above 127 in the name must reach the file unchanged.
    WriteRun("Tool \xe9");
    EXPECT_EQ(ReadAll(log_), Expected("Tool \xe9"));
    EXPECT_EQ(Attributes(log_), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
}

TEST_F(UninstallLogTest, ReinstallReplacesTheHiddenLogOfTheFirstRun) {
    // The 5000-byte old log is longer than the new one, so matching contents show it was
    // truncated, not overwritten in part.
    std::ofstream(log_, std::ios::binary) << std::string(5000, 'x');
    SetFileAttributesA(log_.c_str(), FILE_ATTRIBUTE_HIDDEN);
    {
        // Windows refuses to create a file anew over a hidden one; Wine does
        // not, but keeps the attribute, which shows whether it was cleared.
        UninstallLog log;
        log.Open(dest_);
        // Only opening happens here. The log is then destroyed without `Close`.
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

TEST_F(UninstallLogTest, FlushPutsTheLinesOnTheDiskWhileOthersMayReadThem) {
    UninstallLog log;
    log.Open(dest_);
    log.WriteTargetDir(dest_);
    log.Flush();
    // Opening a second handle succeeds only if the log's own handle shares reading. The contents
    // show that `Flush` has already written the header line.
    KernelHandle reader(CreateFileA(log_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(reader.Valid()) << GetLastError();
    EXPECT_EQ(ReadAll(log_), "TARGETDIR: " + dest_ + "\r\n");
}

TEST_F(UninstallLogTest, DroppedLinesLeaveTheFileWithTheRestInOrder) {
    UninstallLog log;
    log.Open(dest_);
    log.WriteTargetDir(dest_);
    log.WriteAppName("Tool");
    // Counts the two header lines, so `first` is 2 here. Dropping 3 and 5 removes "a long name
    // that is gone.txt" and "d.txt", and keeps a.txt (2) and c.txt (4).
    const std::size_t first = log.LineCount();
    for (const char* name : {"a.txt", "a long name that is gone.txt", "c.txt", "d.txt"}) log.LogFile(dest_ + name);
    // Flushed before dropping, so `Drop` must also remove lines already on disk. The entry logged
    // after it still goes at the end.
    log.Flush();
    log.Drop({first + 1, first + 3});
    log.LogFile(dest_ + "e.lnk");
    log.Close();
    EXPECT_EQ(ReadAll(log_), "TARGETDIR: " + dest_ + "\r\n" + "APPNAME:   Tool\r\n" + "FIL:       " + dest_ +
                                 "a.txt\r\n" + "FIL:       " + dest_ + "c.txt\r\n" + "FIL:       " + dest_ +
                                 "e.lnk\r\n");
}

TEST_F(UninstallLogTest, ALogThatCannotBeCreatedIsAnErrorAndWhatWasThereStays) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> check;
        std::string folder;
        DWORD error;
    };
    // Declared outside the cases so the handle opened in arrange stays held until check closes it.
    KernelHandle locker;
    const std::string missing = dest_ + "missing\\";
    const Case cases[] = {
        {"no folder", [] {}, [&] { EXPECT_EQ(GetFileAttributesA((missing + "uninstall.uif").c_str()),
                                             INVALID_FILE_ATTRIBUTES); },
         missing, ERROR_PATH_NOT_FOUND},
        {"a folder of that name", [&] { CreateDirectoryA(log_.c_str(), nullptr); },
         [&] { EXPECT_NE(GetFileAttributesA(log_.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
               RemoveDirectoryA(log_.c_str()); },
         dest_, ERROR_ACCESS_DENIED},
        {"a read-only old log",
         [&] { std::ofstream(log_, std::ios::binary) << "old";
               SetFileAttributesA(log_.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN); },
         [&] { EXPECT_EQ(ReadAll(log_), "old");
               EXPECT_EQ(Attributes(log_), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
               SetFileAttributesA(log_.c_str(), FILE_ATTRIBUTE_NORMAL); },
         dest_, ERROR_ACCESS_DENIED},
        {"an old log another program holds",
         [&] { std::ofstream(log_, std::ios::binary) << "old";
               locker = KernelHandle(CreateFileA(log_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)); },
         [&] { locker.Close(); EXPECT_EQ(ReadAll(log_), "old"); },
         dest_, ERROR_SHARING_VIOLATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        UninstallLog log;
        // `Open` must throw a `Win32Error` whose code is the system error and whose text names the
        // full log path and the system's text for that code.
        try {
            log.Open(c.folder);
            ADD_FAILURE() << "opened";
        } catch (const Win32Error& e) {
            EXPECT_EQ(e.Code(), c.error);
            EXPECT_EQ(std::string(e.what()), "Could not write the uninstall log " + c.folder + "uninstall.uif: " +
                                                 Win32Error::SystemText(c.error));
        }
        // After the failure the log is not open, and the later write, Close and Hide must leave
        // what was there unchanged, as each check confirms.
        EXPECT_FALSE(log.IsOpen());
        log.WriteTargetDir(c.folder);
        log.Close();
        log.Hide();
        c.check();
    }
}

}  // namespace
