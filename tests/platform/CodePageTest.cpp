// The conversions as the program uses them, on the Western European ANSI
// code page that the test prefix runs with.
#include "win32/CodePage.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

class CodePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (GetACP() != 1252) GTEST_SKIP() << "the cases are written for code page 1252, not " << GetACP();
    }
};

TEST_F(CodePageTest, EveryAnsiTextComesBackUnchanged) {
    std::string every;
    for (int c = 1; c < 256; ++c) every += static_cast<char>(c);
    for (const std::string& text : {std::string(), std::string("caf\xe9 M\xfcller"), std::string("a\0b", 3), every}) {
        const std::wstring wide = AnsiToWide(text);
        EXPECT_EQ(WideToAnsi(wide), text);
        EXPECT_EQ(WideToAnsiExact(wide), text);
    }
    EXPECT_EQ(AnsiToWide("caf\xe9"), L"caf\u00e9");
}

TEST_F(CodePageTest, ALetterOutsideTheCodePageIsNoExactText) {
    // U+0141 has a best fit ("L") in 1252, U+4E2D has none: neither may
    // pass as exact, while both still give a text to show.
    for (const std::wstring& text : {std::wstring(L"\u0141\u00f3d\u017a.txt"), std::wstring(L"\u4e2d.txt")}) {
        EXPECT_EQ(WideToAnsiExact(text), std::nullopt);
        EXPECT_EQ(WideToAnsi(text).size(), text.size());
    }
    EXPECT_EQ(WideToAnsi(L"\u0141"), "L");
}

}  // namespace
