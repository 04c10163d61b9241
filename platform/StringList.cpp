/*
 * Keeps a string list, optionally sorted, ordered by a case-blind comparison. CompareText uses the
 * system's locale comparison on Windows and the C locale's collation elsewhere. Sorted lists stay
 * ordered and free of duplicates because every insertion goes through the binary search in Find.
 * Assign and SetSorted rebuild the list through Add.
 */
#include "StringList.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstring>
#include <cctype>
#endif

#ifdef _WIN32

int TStringList::CompareText(const std::string& a, const std::string& b) {
    int r = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                           b.data(), static_cast<int>(b.size()));
    // CompareStringA returns CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN, so subtracting
    // CSTR_EQUAL gives -1, 0 or 1; on failure it returns 0 and a plain byte comparison decides
    // instead.
    return r == 0 ? a.compare(b) : r - CSTR_EQUAL;
}

#else

namespace {

// The text in the current locale's multibyte encoding as wide characters;
// false when it is not valid in that encoding.
bool Widen(const std::string& s, std::wstring& out) {
    std::mbstate_t state{};
    const char* src = s.c_str();
    // A null destination only counts the wide characters, without the terminator; the second call
    // fills exactly that many.
    size_t n = std::mbsrtowcs(nullptr, &src, 0, &state);
    // An embedded NUL would end the conversion early and make different strings compare equal, so
    // such text takes the byte path.
    if (n == static_cast<size_t>(-1) || s.find('\0') != std::string::npos) return false;
    out.assign(n, L'\0');
    src = s.c_str();
    state = std::mbstate_t{};
    std::mbsrtowcs(&out[0], &src, n, &state);
    for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return true;
}

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

int TStringList::CompareText(const std::string& a, const std::string& b) {
    std::wstring wa, wb;
    if (Widen(a, wa) && Widen(b, wb)) {
        int r = Sign(std::wcscoll(wa.c_str(), wb.c_str()));
        // When collation calls two strings equal, comparing the lowered code points breaks the
        // tie, so only strings equal apart from case return 0.
        return r != 0 ? r : Sign(wa.compare(wb));
    }
    // Not text in this locale: compare the bytes, ASCII letters folded.
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int ca = std::tolower(static_cast<unsigned char>(a[i]));
        int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // On a shared prefix the shorter string sorts first, e.g. "ab" before "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

#endif

bool TStringList::Find(const std::string& s, int& index) const {
    index = 0;
    // An unsorted list has no order to search; the index is reset to 0 only for a defined result.
    if (!sorted_) return false;
    int lo = 0, hi = Count() - 1;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        int c = CompareText(items_[mid], s);
        if (c == 0) {
            index = mid;
            return true;
        }
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    // lo is where s would be inserted to keep the order: with items "a", "c" and s "b", the search
    // ends with lo = 1.
    index = lo;
    return false;
}

int TStringList::IndexOf(const std::string& s) const {
    int index;
    if (sorted_) return Find(s, index) ? index : -1;
    for (int i = 0; i < Count(); ++i)
        if (CompareText(items_[i], s) == 0) return i;
    return -1;
}

int TStringList::Add(const std::string& s) {
    if (!sorted_) {
        items_.push_back(s);
        return Count() - 1;
    }
    int index;
    // An equal name already present is not inserted again; its index is returned instead.
    if (!Find(s, index)) items_.insert(items_.begin() + index, s);
    return index;
}

void TStringList::Assign(const TStringList& source) {
    if (&source == this) return;
    // The names are copied first and re-added one by one, so a sorted target sorts them and drops
    // duplicates.
    std::vector<std::string> names = source.items_;
    items_.clear();
    for (const std::string& s : names) Add(s);
}

void TStringList::SetSorted(bool value) {
    if (value == sorted_) return;
    sorted_ = value;
    if (!sorted_) return;
    std::vector<std::string> names;
    names.swap(items_);
    // Insertion keeps the first of equal names, as a sorted Add would.
    for (const std::string& s : names) Add(s);
}
