/*
 * Checks the text side of the uninstaller. ParseUninstallLog turns the installer's CR LF log into
 * a target folder, an application name and numbered file and folder entries, and refuses a
 * malformed log as a whole with a message that names the line. The command-line helpers pull the
 * log path out of an eraser command line. ArgumentsOf splits off the program, LogPathFromArguments
 * judges the rest, and LogPathOfUninstallCommand does both for a registered uninstall command.
 */
#include "EraserCommandLine.h"
#include "Exception.h"
#include "UninstallLogReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(UninstallLogReader, ReadsWhatTheInstallerWrites) {
    // The non-ASCII byte \xfc must pass through unchanged. Each value begins after a tag padded to
    // the same column.
    const std::string bytes =
        "TARGETDIR: C:\\Program Files\\M\xfcller Tool\\\r\n"
        "APPNAME:   M\xfcller Tool\r\n"
        "FIL:       C:\\Program Files\\M\xfcller Tool\\settings.ini\r\n"
        "DIR:       C:\\Program Files\\M\xfcller Tool\\docs\r\n"
        "FIL:       C:\\Program Files\\M\xfcller Tool\\docs\\read me.txt\r\n";
    const UninstallLogContents log = ParseUninstallLog(bytes);
    EXPECT_EQ(log.targetDir, "C:\\Program Files\\M\xfcller Tool\\");
    EXPECT_EQ(log.appName, "M\xfcller Tool");
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.entries[0].kind, LogEntry::File);
    EXPECT_EQ(log.entries[1].kind, LogEntry::Folder);
    EXPECT_EQ(log.entries[1].path, "C:\\Program Files\\M\xfcller Tool\\docs");
    EXPECT_EQ(log.entries[2].path, "C:\\Program Files\\M\xfcller Tool\\docs\\read me.txt");
    EXPECT_EQ(log.entries[2].line, 5);
}

// Every case must throw, and the message only has to contain the given fragment.
TEST(UninstallLogReader, RefusesAnythingElseWholesale) {
    const std::string head = "TARGETDIR: C:\\A\\\r\nAPPNAME:   A\r\n";
    const struct {
        std::string bytes;
        const char* error;
    } cases[] = {
        {"", "empty"},
        {std::string("MZ\x90\x00\x03\x00\x00\x00\r\n", 10), "line 1 holds a control character"},
        {"TARGETDIR: C:\\A\\\nAPPNAME:   A\n", "line 1 does not end with CR LF"},
        {head + "FIL:       C:\\A\\x\r", "line 3 does not end with CR LF"},
        {head + "FIL:       C:\\A\\trunc", "line 3 is incomplete"},
        {"TARGETDIR: C:\\A\\\r\nFIL:       C:\\A\\x\r\n", "line 2 does not start with \"APPNAME:   \""},
        {"TARGETDIR: C:\\A\\\r\n", "line 2 does not start with \"APPNAME:   \""},
        {"APPNAME:   A\r\nTARGETDIR: C:\\A\\\r\n", "line 1 does not start with \"TARGETDIR: \""},
        {"TARGETDIR:C:\\A\\\r\nAPPNAME:   A\r\n", "line 1 does not start"},
        {"TARGETDIR: \r\nAPPNAME:   A\r\n", "line 1 names no installation folder"},
        {"TARGETDIR: C:\\A\\\r\nAPPNAME:   \r\n", "line 2 names no application"},
        {head + "FILE:      C:\\A\\x\r\n", "line 3 starts with neither"},
        {head + "TARGETDIR: C:\\\r\n", "line 3 starts with neither"},
        {head + "FIL:       C:\\A\\x\ty\r\n", "line 3 holds a control character"},
    };
    for (const auto& c : cases) {
        try {
            ParseUninstallLog(c.bytes);
            ADD_FAILURE() << "accepted: " << c.bytes;
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what() << " / " << c.error;
        }
    }
}

// The log path is everything after KILL, so blanks inside it need no quotes. KILL is matched in
// any case, and quotes and extra blanks are allowed. A missing blank, another verb, a relative
// path, an unclosed quote or a name other than uninstall.uif all give nothing. A quoted short
// program name is matched against the long one passed in.
TEST(EraserCommandLine, TakesTheLogPathAsTheRestOfTheLine) {
    const std::wstring log = L"C:\\Program Files\\Sample Notes\\uninstall.uif";
    const struct {
        std::wstring commandLine;
        std::wstring program;
        std::optional<std::wstring> logPath;
    } cases[] = {
        // As registered: nothing quoted, blanks in the log's path.
        {L"C:\\windows\\eraser.exe KILL " + log, L"C:\\windows\\eraser.exe", log},
        // A Windows folder with blanks, unquoted as well.
        {L"C:\\My Windows\\eraser.exe KILL " + log, L"C:\\My Windows\\eraser.exe", log},
        // Started by another name (a short one) with the name quoted.
        {L"\"C:\\MYWIND~1\\eraser.exe\" KILL " + log, L"C:\\My Windows\\eraser.exe", log},
        {L"eraser.exe  kill   \"" + log + L"\"  ", L"C:\\windows\\eraser.exe", log},
        {L"eraser.exe KILL C:\\A\\UNINSTALL.UIF", L"", L"C:\\A\\UNINSTALL.UIF"},
        {L"eraser.exe", L"", std::nullopt},
        {L"eraser.exe KILL", L"", std::nullopt},
        {L"eraser.exe KILL   ", L"", std::nullopt},
        {L"eraser.exe REMOVE " + log, L"", std::nullopt},
        {L"eraser.exe KILL" + log, L"", std::nullopt},
        {L"eraser.exe " + log, L"", std::nullopt},
        {L"eraser.exe KILL C:\\Program Files\\Sample Notes\\readme.txt", L"", std::nullopt},
        {L"eraser.exe KILL \"" + log, L"", std::nullopt},
        {L"eraser.exe KILL uninstall.uif", L"", std::nullopt},
    };
    // The narrowing copy only labels a failing case, and every command line here is ASCII.
    for (const auto& c : cases)
        EXPECT_EQ(LogPathFromArguments(ArgumentsOf(c.commandLine, c.program)), c.logPath)
            << std::string(c.commandLine.begin(), c.commandLine.end());
}

TEST(EraserCommandLine, FindsTheLogOfARegisteredCommand) {
    EXPECT_EQ(LogPathOfUninstallCommand(L"C:\\windows\\eraser.exe KILL C:\\Program Files\\A B\\uninstall.uif"),
              std::wstring(L"C:\\Program Files\\A B\\uninstall.uif"));
    // A command that is not eraser's yields no log path.
    EXPECT_EQ(LogPathOfUninstallCommand(L"C:\\windows\\other.exe /remove"), std::nullopt);
}

}  // namespace
