// TStringList: sorted, duplicate-free by the locale's case-insensitive
// comparison, or plain when not sorted.
#include "StringList.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Names(const TStringList& list) {
    std::vector<std::string> out;
    // Strings is expected to throw std::out_of_range past Count() - 1, so the loop stays inside
    // it.
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
    return out;
}

using V = std::vector<std::string>;

TEST(StringList, SortedListOrdersWithoutCaseAndKeepsTheFirstOfEqualNames) {
    TStringList source;
    for (const char* s : {"Readme.txt", "README.TXT", "a.exe", "B.dll", "readme.txt"}) source.Add(s);
    EXPECT_EQ(Names(source), (V{"Readme.txt", "README.TXT", "a.exe", "B.dll", "readme.txt"}));
    // Unsorted, IndexOf still matches without case: "b.DLL" finds "B.dll" at 3.
    EXPECT_EQ(source.IndexOf("b.DLL"), 3);

    TStringList sorted;
    sorted.SetSorted(true);
    sorted.Add("zeta");
    // Assign drops "zeta" and, with sorting on, keeps the first of each set of equal names:
    // "Readme.txt" stays, "README.TXT" and "readme.txt" go.
    sorted.Assign(source);
    EXPECT_EQ(Names(sorted), (V{"a.exe", "B.dll", "Readme.txt"}));
    // Adding a name already present returns the existing entry's index, 0, and adds nothing.
    EXPECT_EQ(sorted.Add("A.EXE"), 0);
    EXPECT_EQ(sorted.Count(), 3);

    // Turning sorting on for a filled list sorts it and removes duplicates the same way.
    source.SetSorted(true);
    EXPECT_EQ(Names(source), (V{"a.exe", "B.dll", "Readme.txt"}));
}

TEST(StringList, FindGivesThePlaceOfAMissingName) {
    TStringList list;
    list.SetSorted(true);
    for (const char* s : {"c", "A", "e"}) list.Add(s);
    struct Case {
        const char* name;
        bool found;
        int index;
    } cases[] = {{"a", true, 0}, {"C", true, 1}, {"b", false, 1}, {"f", false, 3}, {"", false, 0}};
    for (const Case& c : cases) {
        int index = -1;
        // A missing name gives false and its insertion place: "b" between "A" and "c" is 1, "f"
        // after "e" is 3, "" before all is 0.
        EXPECT_EQ(list.Find(c.name, index), c.found) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
        EXPECT_EQ(list.IndexOf(c.name), c.found ? c.index : -1) << c.name;
    }
    EXPECT_THROW(list.Strings(3), std::out_of_range);
}

TEST(StringList, FoldsLettersBeyondAscii) {
#ifdef _WIN32
    // Code page 1252, the ANSI code page of the test prefix.
    const std::string lower = "caf\xe9", upper = "CAF\xc9";
#else
    // Outside Windows the comparison needs a UTF-8 locale to fold é; 331 restores "C" for later
    // tests.
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    const std::string lower = "caf\xc3\xa9", upper = "CAF\xc3\x89";
#endif
    EXPECT_EQ(TStringList::CompareText(lower, upper), 0);
    EXPECT_LT(TStringList::CompareText("cafe", upper + "s"), 0);
#ifndef _WIN32
    std::setlocale(LC_ALL, "C");
#endif
}

}  // namespace
