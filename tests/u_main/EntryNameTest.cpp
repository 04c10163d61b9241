// Entry names that try to leave the destination folder: what the library
// makes of them, and the name the uninstall log may use instead.
#include "EntryName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>

#include <unrar/dll.hpp>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <vector>
#endif

namespace {

TEST(ExtractedEntryNameTest, WritesWhereTheLibraryWrites) {
    struct Case {
        const wchar_t* reported;
        const wchar_t* written;
    } cases[] = {
        {L"in\\ok.txt", L"in\\ok.txt"},
        // What could leave the destination is dropped.
        {L"..\\..\\escape.txt", L"escape.txt"},
        {L"in\\..\\..\\escape.txt", L"escape.txt"},
        {L"a/../../b", L"b"},
        {L"\\abs\\file.txt", L"abs\\file.txt"},
        {L"C:\\drive\\file.txt", L"C_\\drive\\file.txt"},
        {L"\\\\server\\share\\file.txt", L"file.txt"},
        {L".\\a", L"a"},
        {L"...\\a", L"a"},
        {L"a\\.\\b", L"a\\.\\b"},
        {L"..hidden", L"..hidden"},
        {L"in\\..", L"in\\."},
        {L"..", L""},
        {L"", L""},
        // Trailing dots and blanks go from every part.
        {L"dots. \\x.txt.", L"dots\\x.txt"},
        // Reserved device names, in any part and letter case.
        {L"aux.txt", L"_aux.txt"},
        {L"con", L"_con"},
        {L"docs\\Nul\\x", L"docs\\_Nul\\x"},
        {L"com1.log", L"_com1.log"},
        {L"LPT9", L"_LPT9"},
        {L"aux .txt", L"aux .txt"},
        {L"prn. ", L"_prn"},
        {L"com10", L"com10"},
        {L"auxiliary.txt", L"auxiliary.txt"},
        {L"my aux.txt", L"my aux.txt"},
        // Characters the system refuses, all of them, once one is there.
        {L"a?b\\c<d>.txt", L"a_b\\c_d_.txt"},
        {L"q\"*|.txt", L"q___.txt"},
        {L"tab\tline\nend.txt", L"tab_line_end.txt"},
        // No part of a double-byte letter can be a separator or a dot.
        {L"x\u8868..", L"x\u8868"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractedEntryName(c.reported), c.written) << testing::PrintToString(std::wstring(c.reported));

    // From Windows 11 on, only the bare device names are reserved.
    const EntryNameRules windows11{false};
    EXPECT_EQ(ExtractedEntryName(L"aux.txt", windows11), L"aux.txt");
    EXPECT_EQ(ExtractedEntryName(L"aux\\x.txt", windows11), L"_aux\\x.txt");
}

TEST(EntryStaysInsideTest, AcceptsOnlyNamesStrictlyBelowTheFolder) {
    for (const wchar_t* inside :
         {L"a", L"a\\b", L"a/b", L"a\\.", L".\\a", L"a\\\\b", L"a\\..\\b", L"..hidden", L"a b\\c.txt"})
        EXPECT_TRUE(EntryStaysInside(inside)) << testing::PrintToString(std::wstring(inside));
    // Leaving the folder counts even when later parts go deep again:
    // "a\..\..\b\c" ends as deep as "a\b", but beside the folder.
    for (const wchar_t* outside : {L"", L".", L"..", L"a\\..", L"a\\..\\..\\b", L"..\\a", L"a\\..\\..\\b\\c",
                                   L"..\\a\\b", L"\\a", L"/a", L"C:\\a", L"C:a", L"a:stream", L"...", L"a\\...\\b",
                                   L"a\\. \\b", L"a\\ \\b"})
        EXPECT_FALSE(EntryStaysInside(outside)) << testing::PrintToString(std::wstring(outside));
}

// A code page for the table: Latin-1, plus one double-byte letter whose
// second byte is a backslash, as in the Japanese code page.
std::optional<std::string> TableCodePage(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text) {
        if (c == L'\u8868')
            out += "\x95\x5C";
        else if (static_cast<unsigned>(c) <= 0xFF)
            out += static_cast<char>(c);
        else
            return std::nullopt;
    }
    return out;
}

TEST(LoggedEntryNameTest, LogsOnlyWhatTheLogCanNameExactly) {
    using V = EntryLogVerdict;
    struct Case {
        std::wstring reported;
        V verdict;
        std::string logged;
    } cases[] = {
        {L"docs\\read me.txt", V::Logged, "docs\\read me.txt"},
        {L"caf\u00e9.txt", V::Logged, "caf\xe9.txt"},
        {L"..\\..\\escape.txt", V::Logged, "escape.txt"},
        {L"AUX.txt", V::Logged, "_AUX.txt"},
        {L"a|b.txt", V::Logged, "a_b.txt"},
        {L"line\r\nbreak.txt", V::Logged, "line__break.txt"},
        {L"x\u8868..", V::Logged, "x\x95\x5C"},
        {L"..", V::Outside, ""},
        {L"in\\..", V::Logged, "in\\."},
        {L"\u03a9mega.txt", V::NotInCodePage, ""},
        {L"dir\\\u03a9\\x.txt", V::NotInCodePage, ""},
        {std::wstring(kLoggableNameBytes, L'a'), V::Logged, std::string(kLoggableNameBytes, 'a')},
        {std::wstring(kLoggableNameBytes + 1, L'a'), V::TooLong, ""},
        // The length that counts is the written name's, in ANSI bytes.
        {L"..\\" + std::wstring(kLoggableNameBytes, L'a'), V::Logged, std::string(kLoggableNameBytes, 'a')},
        {std::wstring(kLoggableNameBytes - 1, L'a') + L"\u8868", V::TooLong, ""},
    };
    for (const Case& c : cases) {
        const EntryLogName result = LoggedEntryName(c.reported, EntryNameRules{}, TableCodePage);
        EXPECT_EQ(result.verdict, c.verdict) << testing::PrintToString(c.reported);
        EXPECT_EQ(result.name, c.logged) << testing::PrintToString(c.reported);
    }
}

#ifdef _WIN32

std::wstring FullPath(const std::wstring& path) {
    wchar_t buffer[4 * MAX_PATH];
    DWORD n = GetFullPathNameW(path.c_str(), 4 * MAX_PATH, buffer, nullptr);
    return std::wstring(buffer, n);
}

// Every name up to five characters long made of letters, dots, blanks and
// separators, as the system resolves it below a folder: the names the
// predicate accepts stay strictly inside, and no name the library would
// write climbs out.
TEST(EntryStaysInsideTest, AgreesWithTheSystemsPathResolution) {
    const std::wstring dest = L"C:\\dest\\";
    const std::wstring alphabet = L"a. \\/";
    std::function<void(const std::wstring&)> visit = [&](const std::wstring& name) {
        const std::wstring resolved = FullPath(dest + name);
        if (EntryStaysInside(name)) {
            EXPECT_EQ(resolved.compare(0, dest.size(), dest), 0) << testing::PrintToString(name);
            EXPECT_GT(resolved.size(), dest.size()) << testing::PrintToString(name);
        }
        const std::wstring written = FullPath(dest + ExtractedEntryName(name));
        EXPECT_EQ(written.compare(0, dest.size() - 1, dest, 0, dest.size() - 1), 0) << testing::PrintToString(name);
        if (name.size() < 5)
            for (wchar_t c : alphabet) visit(name + c);
    };
    visit(L"");
}

void CollectFiles(const std::wstring& folder, std::set<std::wstring>& files) {
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((L"\\\\?\\" + folder + L"*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CollectFiles(folder + name + L"\\", files);
        else
            files.insert(folder + name);
    } while (FindNextFileW(h, &found));
    FindClose(h);
}

void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((L"\\\\?\\" + folder + L"\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring path = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW((L"\\\\?\\" + path).c_str());
        } while (FindNextFileW(h, &found));
        FindClose(h);
    }
    RemoveDirectoryW((L"\\\\?\\" + folder).c_str());
}

std::string ReadAll(const std::wstring& path) {
    HANDLE h = CreateFileW((L"\\\\?\\" + path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    char buffer[256];
    DWORD n = 0;
    ReadFile(h, buffer, sizeof buffer, &n, nullptr);
    CloseHandle(h);
    return std::string(buffer, n);
}

// The library under Wine with an archive whose stored names try to leave the
// destination, are reserved, hold characters Windows refuses or letters
// outside the code page, or are long: what it reports, and where each entry
// really lands.
TEST(ExtractedEntryNameTest, NamesWhereTheLibraryReallyWrites) {
    const std::wstring sandbox = FullPath(L"entry name sandbox");
    RemoveTree(sandbox);
    RemoveTree(L"C:\\evabs");
    RemoveTree(L"C:\\evdrive");
    std::wstring dest = sandbox + L"\\one\\two\\dest\\";
    for (const std::wstring& f : {sandbox, sandbox + L"\\one", sandbox + L"\\one\\two", dest})
        CreateDirectoryW(f.c_str(), nullptr);

    std::string archive = "fixtures-entry-names\\entry-names5.rar";
    RAROpenArchiveData open{};
    open.ArcName = &archive[0];
    open.OpenMode = RAR_OM_EXTRACT;
    HANDLE h = RAROpenArchive(&open);
    ASSERT_EQ(open.OpenResult, 0u);
    std::vector<std::wstring> reported;
    std::set<std::wstring> expected;
    const EntryNameRules rules = SystemEntryNameRules();
    RARHeaderDataEx header{};
    while (RARReadHeaderEx(h, &header) == 0) {
        reported.push_back(header.FileNameW);
        if (!(header.Flags & RHDF_DIRECTORY)) expected.insert(dest + ExtractedEntryName(header.FileNameW, rules));
        const int code = RARProcessFileW(h, RAR_EXTRACT, &dest[0], nullptr);
        // A refused name is written under its replacement all the same, but
        // reported as a file that could not be created.
        const bool refused = std::wstring(header.FileNameW).find_first_of(L"?<>|\"*\t\n") != std::wstring::npos;
        EXPECT_EQ(code, refused ? ERAR_ECREATE : 0) << testing::PrintToString(std::wstring(header.FileNameW));
    }
    RARCloseArchive(h);

    // Separators come back as backslashes and ':' as '_'; nothing else of the
    // stored name is changed, so the reported name alone may name a place
    // outside, or something else than what is written.
    const std::wstring longName = std::wstring(60, L'l') + L"\\" + std::wstring(60, L'm') + L"\\" +
                                  std::wstring(60, L'n') + L"\\" + std::wstring(60, L'o') + L"\\" +
                                  std::wstring(60, L'p') + L".txt";
    EXPECT_EQ(reported, (std::vector<std::wstring>{
                            L"in\\ok.txt", L"..\\..\\escape1.txt", L"\\evabs\\escape2.txt",
                            L"C_\\evdrive\\escape3.txt", L"in\\..\\..\\escape4.txt",
                            L"\\\\evserver\\share\\escape5.txt", L".._.._escape6.txt",
                            L"dots. \\x.txt.", L"aux.txt", L"docs\\con\\inner.txt", L"com1.log",
                            L"q?m<a>rk.txt", L"pi|pe\"quote*.txt", L"tab\tline\nbreak.txt",
                            L"\u03a9mega.txt", longName, L"in\\..",
                        }));
    std::set<std::wstring> written;
    CollectFiles(sandbox + L"\\", written);
    EXPECT_EQ(written, expected);
    for (const std::wstring& path : written)
        EXPECT_EQ(ReadAll(path).compare(0, 11, "payload of "), 0) << testing::PrintToString(path);
    EXPECT_EQ(GetFileAttributesW(L"C:\\evabs"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(L"C:\\evdrive"), INVALID_FILE_ATTRIBUTES);
    RemoveTree(sandbox);
}

#endif

}  // namespace
