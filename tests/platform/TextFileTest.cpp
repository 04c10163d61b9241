// The line writer behind the uninstall log: exact bytes, CR LF after every
// line, truncation of an earlier file, and errors that name the file.
#include "TextFile.h"

#include "Exception.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the file as raw bytes; a missing file gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteRaw(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A relative path, so every test uses one file in the current folder and each rewrites it.
const std::string kPath = "text-file-test.txt";

TEST(TextFileTest, WritesBytesAsGivenWithCrLfAfterEveryLine) {
    {
        TextFile f;
        f.Rewrite(kPath);
        f.WriteLn("TARGETDIR: C:\\Program Files\\Tool\\");
        f.WriteLn("");
        // Bytes above 0x7F and a tab are expected unchanged, with no code page conversion.
        f.WriteLn("caf\xe9 \x80\xff tab\there");
        // The embedded LF is written as it is; only the line end becomes CR LF.
        f.WriteLn("lf\ninside");
        f.Close();
        EXPECT_FALSE(f.IsOpen());
    }
    EXPECT_EQ(ReadAll(kPath),
              "TARGETDIR: C:\\Program Files\\Tool\\\r\n\r\ncaf\xe9 \x80\xff tab\there\r\nlf\ninside\r\n");
}

TEST(TextFileTest, RewriteEmptiesAnEarlierLongerFile) {
    // 100000 bytes first, so any leftover after Rewrite would show past the 7 expected bytes.
    WriteRaw(kPath, std::string(100000, 'x'));
    TextFile f;
    f.Rewrite(kPath);
    f.WriteLn("short");
    f.Close();
    EXPECT_EQ(ReadAll(kPath), "short\r\n");
}

TEST(TextFileTest, DestructorWritesEverythingBuffered) {
    std::string expected;
    {
        TextFile f;
        f.Rewrite(kPath);
        // About 580 KB of lines and no Close, so the destructor alone must write whatever is still
        // buffered.
        for (int i = 0; i < 20000; ++i) {
            std::string line = "FIL:       C:\\dest\\file" + std::to_string(i);
            f.WriteLn(line);
            expected += line + "\r\n";
        }
    }
    EXPECT_EQ(ReadAll(kPath), expected);
}

TEST(TextFileTest, MovedFileKeepsWritingToTheSameFile) {
    TextFile a;
    a.Rewrite(kPath);
    a.WriteLn("one");
    // The move carries the open file over, so "two" follows "one" in the same file.
    TextFile b = std::move(a);
    b.WriteLn("two");
    b.Close();
    EXPECT_EQ(ReadAll(kPath), "one\r\ntwo\r\n");
}

TEST(TextFileTest, ErrorsNameTheFile) {
    TextFile f;
    const std::string missing = "no-such-folder/sub/log.txt";
    try {
        // Rewrite is expected to throw an Exception whose message contains the path.
        f.Rewrite(missing);
        FAIL() << "created a file in a missing folder";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find(missing), std::string::npos) << e.Message();
    }
    // After the failed Rewrite nothing is open: WriteLn throws, while Close is expected to be
    // harmless.
    EXPECT_FALSE(f.IsOpen());
    EXPECT_THROW(f.WriteLn("nowhere"), Exception);
    EXPECT_NO_THROW(f.Close());
}

}  // namespace
