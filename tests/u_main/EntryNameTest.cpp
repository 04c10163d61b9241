// Entry names that try to leave the destination folder: what the library
// makes of them, and the name the uninstall log may use instead.
#include "EntryName.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(ExtractedEntryNameTest, DropsWhatTheLibraryDropsBeforeWriting) {
    struct Case {
        const char* stored;
        const char* written;
    } cases[] = {
        {"in\\ok.txt", "in\\ok.txt"},
        {"..\\..\\escape.txt", "escape.txt"},
        {"in\\..\\..\\escape.txt", "escape.txt"},
        {"a/../../b", "b"},
        {"\\abs\\file.txt", "abs\\file.txt"},
        {"C:\\drive\\file.txt", "drive\\file.txt"},
        {"C:..\\file.txt", "file.txt"},
        {"C_\\drive\\file.txt", "C_\\drive\\file.txt"},
        {"\\\\server\\share\\file.txt", "file.txt"},
        {".\\a", "a"},
        {"...\\a", "a"},
        {"a\\.\\b", "a\\.\\b"},
        {"..hidden", "..hidden"},
        {"a\\..b\\c", "a\\..b\\c"},
        {"dots. \\x.txt.", "dots\\x.txt"},
        {"in\\..", "in\\."},
        {"..", ""},
        {"..\\", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtractedEntryName(c.stored), c.written) << c.stored;
}

TEST(EntryStaysInsideTest, AcceptsOnlyNamesStrictlyBelowTheFolder) {
    for (const char* inside : {"a", "a\\b", "a/b", "a\\.", ".\\a", "a\\\\b", "a\\..\\b", "..hidden", "a b\\c.txt"})
        EXPECT_TRUE(EntryStaysInside(inside)) << inside;
    // Leaving the folder counts even when later parts go deep again:
    // "a\..\..\b\c" ends as deep as "a\b", but beside the folder.
    for (const char* outside : {"", ".", "..", "a\\..", "a\\..\\..\\b", "..\\a", "a\\..\\..\\b\\c",
                                "..\\a\\b", "\\a", "/a", "C:\\a", "C:a", "a:stream", "...", "a\\...\\b",
                                "a\\. \\b", "a\\ \\b"})
        EXPECT_FALSE(EntryStaysInside(outside)) << outside;
}

#ifdef _WIN32

std::string FullPath(const std::string& path) {
    char buffer[4 * MAX_PATH];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
    return std::string(buffer, n);
}

// Every name up to five characters long made of letters, dots, blanks and
// separators, as the system resolves it below a folder: the names the
// predicate accepts stay strictly inside, and no name the library would
// write climbs out.
TEST(EntryStaysInsideTest, AgreesWithTheSystemsPathResolution) {
    const std::string dest = "C:\\dest\\";
    const std::string alphabet = "a. \\/";
    std::function<void(const std::string&)> visit = [&](const std::string& name) {
        const std::string resolved = FullPath(dest + name);
        if (EntryStaysInside(name)) {
            EXPECT_EQ(resolved.compare(0, dest.size(), dest), 0) << '"' << name << "\" -> " << resolved;
            EXPECT_GT(resolved.size(), dest.size()) << '"' << name << "\" -> " << resolved;
        }
        const std::string written = FullPath(dest + ExtractedEntryName(name));
        EXPECT_EQ(written.compare(0, dest.size() - 1, dest, 0, dest.size() - 1), 0)
            << '"' << name << "\" -> " << written;
        if (name.size() < 5)
            for (char c : alphabet) visit(name + c);
    };
    visit("");
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void CollectFiles(const std::string& folder, std::set<std::string>& files) {
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CollectFiles(folder + name + "\\", files);
        else
            files.insert(folder + name);
    } while (FindNextFileA(h, &found));
    FindClose(h);
}

void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            std::string path = folder + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
    RemoveDirectoryA(folder.c_str());
}

// The library under Wine with an archive whose stored names try to leave the
// destination: what FileName reports, and where each entry really lands.
TEST(ExtractedEntryNameTest, NamesWhereTheLibraryReallyWrites) {
    const std::string sandbox = FullPath("entry name sandbox");
    RemoveTree(sandbox);
    RemoveTree("C:\\evabs");
    RemoveTree("C:\\evdrive");
    std::string dest = sandbox + "\\one\\two\\dest\\";
    for (const std::string& f : {sandbox, sandbox + "\\one", sandbox + "\\one\\two", dest})
        CreateDirectoryA(f.c_str(), nullptr);

    std::string archive = "fixtures-entry-names\\entry-names5.rar";
    RAROpenArchiveData open{};
    open.ArcName = &archive[0];
    open.OpenMode = RAR_OM_EXTRACT;
    HANDLE h = RAROpenArchive(&open);
    ASSERT_EQ(open.OpenResult, 0u);
    std::vector<std::string> reported;
    std::set<std::string> expected;
    RARHeaderData header{};
    while (RARReadHeader(h, &header) == 0) {
        reported.push_back(header.FileName);
        if (!(header.Flags & RHDF_DIRECTORY)) expected.insert(dest + ExtractedEntryName(header.FileName));
        EXPECT_EQ(RARProcessFile(h, RAR_EXTRACT, &dest[0], nullptr), 0) << header.FileName;
    }
    RARCloseArchive(h);

    // Separators come back as backslashes and ':' as '_'; nothing else of the
    // stored name is changed, so FileName alone may name a place outside.
    EXPECT_EQ(reported, (std::vector<std::string>{
                            "in\\ok.txt", "..\\..\\escape1.txt", "\\evabs\\escape2.txt",
                            "C_\\evdrive\\escape3.txt", "in\\..\\..\\escape4.txt",
                            "\\\\evserver\\share\\escape5.txt", ".._.._escape6.txt",
                            "dots. \\x.txt.", "in\\..",
                        }));
    std::set<std::string> written;
    CollectFiles(sandbox + "\\", written);
    EXPECT_EQ(written, expected);
    for (const std::string& path : written)
        EXPECT_EQ(ReadAll(path).compare(0, 11, "payload of "), 0) << path;
    EXPECT_EQ(GetFileAttributesA("C:\\evabs"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA("C:\\evdrive"), INVALID_FILE_ATTRIBUTES);
    RemoveTree(sandbox);
}

#endif

}  // namespace
