/*
 * Checks a whole uninstall log before anything is taken from it. Splitting into CR LF lines and
 * rejecting control characters comes first; then the two header lines are read; then each
 * remaining line becomes a file or folder entry. Any failure throws an Exception, so callers get
 * either the full contents or nothing.
 */
#include "UninstallLogReader.h"

#include "Exception.h"

namespace {

// Each tag is 11 characters, padded with blanks, so every value starts in column 12.
constexpr std::string_view kTargetDirTag = "TARGETDIR: ";
constexpr std::string_view kAppNameTag = "APPNAME:   ";
constexpr std::string_view kFileTag = "FIL:       ";
constexpr std::string_view kFolderTag = "DIR:       ";

bool StartsWith(std::string_view text, std::string_view prefix) {
    // substr clamps to the text's length, so a line shorter than the tag simply compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

[[noreturn]] void Fail(int line, const std::string& what) {
    throw Exception("line " + std::to_string(line) + " " + what);
}

}  // namespace

UninstallLogContents ParseUninstallLog(std::string_view bytes) {
    if (bytes.empty()) throw Exception("the file is empty");
    if (bytes.size() > kMaxUninstallLogSize) throw Exception("the file is too large");

    // Split into lines, insisting on CR LF everywhere and on nothing but
    // printable text: no file name holds a control character, so one means
    // that this is not a log (or a damaged one).
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        // The line being read is the one after those already split off, so the count of finished
        // lines plus one.
        const int line = static_cast<int>(lines.size()) + 1;
        if (c == '\r') {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '\n') Fail(line, "does not end with CR LF");
            lines.push_back(bytes.substr(start, i - start));
            // Steps over the LF just checked, so the next line starts after it.
            ++i;
            start = i + 1;
        } else if (c == '\n') {
            Fail(line, "does not end with CR LF");
        } else if (c < 0x20 || c == 0x7F) {
            Fail(line, "holds a control character: this is not a text file");
        }
    }
    // Bytes after the last CR LF form a line that was never ended.
    if (start != bytes.size())
        Fail(static_cast<int>(lines.size()) + 1, "is incomplete (it does not end with CR LF)");

    UninstallLogContents log;
    // lines holds at least one line here: bytes is not empty and every byte up to the end was
    // consumed by a CR LF.
    if (!StartsWith(lines[0], kTargetDirTag)) Fail(1, "does not start with \"TARGETDIR: \"");
    log.targetDir = std::string(lines[0].substr(kTargetDirTag.size()));
    if (log.targetDir.empty()) Fail(1, "names no installation folder");
    if (lines.size() < 2 || !StartsWith(lines[1], kAppNameTag)) Fail(2, "does not start with \"APPNAME:   \"");
    log.appName = std::string(lines[1].substr(kAppNameTag.size()));
    if (log.appName.empty()) Fail(2, "names no application");

    for (std::size_t i = 2; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        // Starts as a file entry and becomes a folder only for a DIR tag; the line number travels
        // with the entry for later messages.
        LogEntry entry{LogEntry::File, {}, line};
        if (StartsWith(lines[i], kFileTag)) {
            entry.path = std::string(lines[i].substr(kFileTag.size()));
        } else if (StartsWith(lines[i], kFolderTag)) {
            entry.kind = LogEntry::Folder;
            entry.path = std::string(lines[i].substr(kFolderTag.size()));
        } else {
            Fail(line, "starts with neither \"FIL:       \" nor \"DIR:       \"");
        }
        log.entries.push_back(std::move(entry));
    }
    return log;
}
