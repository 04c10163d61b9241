// The UnRAR library as the program gets it (our unrar.dll under Wine, Debian's
// libunrar natively): list and extract an archive that rar made, and compare
// the bytes with the payload.
#ifdef _WIN32
#include <windows.h>
#elif !defined(_UNIX)
#define _UNIX
#endif
#include <unrar/dll.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Header fields kept per entry: Flags, FileAttr, HostOS and the low 32 bits of the unpacked size.
struct Entry {
    unsigned flags;
    unsigned attr;
    unsigned host;
    unsigned size;
};

// Lists in RAR_OM_LIST mode, keyed by FileName, so a repeated name keeps its last header. When the
// open fails it records the failure and returns an empty map.
std::map<std::string, Entry> List(const std::string& archive) {
    RAROpenArchiveData open{};
    // ArcName is a non-const char*; the string outlives the open call.
    open.ArcName = const_cast<char*>(archive.c_str());
    open.OpenMode = RAR_OM_LIST;
    HANDLE h = RAROpenArchive(&open);
    EXPECT_EQ(open.OpenResult, 0u);
    std::map<std::string, Entry> entries;
    if (!h) return entries;
    RARHeaderData header{};
    int rc;
    while ((rc = RARReadHeader(h, &header)) == 0) {
        entries[header.FileName] = {header.Flags, header.FileAttr, header.HostOS, header.UnpSize};
        // RAR_SKIP moves past the entry's data to the next header without unpacking it.
        EXPECT_EQ(RARProcessFile(h, RAR_SKIP, nullptr, nullptr), 0);
    }
    // Reading must stop at the archive's end, not at an error code.
    EXPECT_EQ(rc, ERAR_END_ARCHIVE);
    RARCloseArchive(h);
    return entries;
}

#ifdef _WIN32
const char kSep = '\\';
#else
const char kSep = '/';
#endif

class UnrarLibrary : public ::testing::TestWithParam<const char*> {};

TEST_P(UnrarLibrary, ListsEveryEntryWithItsKind) {
    auto entries = List(std::string("fixtures/") + GetParam());
    // Four entries: the docs folder, docs/readme.txt, big.bin and shared.txt.
    ASSERT_EQ(entries.size(), 4u);
    std::string docs = "docs", readme = std::string("docs") + kSep + "readme.txt";
    ASSERT_TRUE(entries.count(docs));
    ASSERT_TRUE(entries.count(readme));
    EXPECT_TRUE(entries[docs].flags & RHDF_DIRECTORY);
    EXPECT_FALSE(entries[readme].flags & RHDF_DIRECTORY);
    // 1048576 bytes is 1 MiB.
    EXPECT_EQ(entries["big.bin"].size, 1048576u);
    // Made on Unix: the mode is stored, and group-write is bit 0x10.
    EXPECT_EQ(entries["shared.txt"].host, 3u);
    // For a Windows host 0x10 would mean a directory, so 498 checks through the flags that this is
    // a plain file.
    EXPECT_TRUE(entries["shared.txt"].attr & 0x10);
    EXPECT_FALSE(entries["shared.txt"].flags & RHDF_DIRECTORY);
}

TEST_P(UnrarLibrary, ExtractsTheSameBytes) {
    // One destination folder for each archive parameter.
    std::string dest = std::string("extract-") + GetParam();
    std::string archive = std::string("fixtures/") + GetParam();
    RAROpenArchiveData open{};
    open.ArcName = const_cast<char*>(archive.c_str());
    open.OpenMode = RAR_OM_EXTRACT;
    HANDLE h = RAROpenArchive(&open);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(open.OpenResult, 0u);
    RARHeaderData header{};
    int count = 0;
    while (RARReadHeader(h, &header) == 0) {
        // Every header is extracted under dest in order, the folder included, so 4 are counted.
        EXPECT_EQ(RARProcessFile(h, RAR_EXTRACT, const_cast<char*>(dest.c_str()), nullptr), 0)
            << header.FileName;
        ++count;
    }
    RARCloseArchive(h);
    EXPECT_EQ(count, 4);
    // Only the three files are compared; the empty check stops two unreadable files from matching
    // as two empty strings.
    for (const char* name : {"docs/readme.txt", "shared.txt", "big.bin"}) {
        std::string extracted = ReadAll(dest + "/" + name);
        EXPECT_FALSE(extracted.empty()) << name;
        EXPECT_EQ(extracted, ReadAll(std::string("fixtures/basic/") + name)) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, UnrarLibrary, ::testing::Values("basic5.rar"));

}  // namespace
