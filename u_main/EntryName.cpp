#include "EntryName.h"

#include <cwctype>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using Size = std::wstring_view::size_type;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Rule 1: what the library removes from the front of a name so that the
// rest stays below the destination.
Size StrippedStart(std::wstring_view name) {
    const Size n = name.size();
    Size start = 0;
    for (Size i = 0; i + 3 < n; ++i)
        if (IsSeparator(name[i]) && name[i + 1] == L'.' && name[i + 2] == L'.' && IsSeparator(name[i + 3]))
            start = i + 4;

    while (start < n) {
        Size s = start;
        if (s + 1 < n && name[s + 1] == L':') s += 2;
        if (s + 1 < n && IsSeparator(name[s]) && IsSeparator(name[s + 1])) {
            int separators = 0;
            for (Size t = s + 2; t < n; ++t)
                if (IsSeparator(name[t]) && ++separators == 2) {
                    s = t + 1;
                    break;
                }
        }
        for (Size t = s; t < n; ++t) {
            if (IsSeparator(name[t]))
                s = t + 1;
            else if (name[t] != L'.')
                break;
        }
        if (s == start) break;
        start = s;
    }
    if (name.substr(start) == L"..") start += 2;
    return start;
}

// Rule 2, on a path that follows the destination's backslash.
std::wstring TrimParts(std::wstring_view path) {
    std::wstring out = L"\\";
    for (Size i = 0; i <= path.size(); ++i) {
        const wchar_t c = i < path.size() ? path[i] : L'\0';
        if (c == L'\0' || IsSeparator(c)) {
            for (Size k = out.size() - 1; k > 0 && (out[k] == L' ' || out[k] == L'.'); --k) {
                if (out[k] == L'.' && IsSeparator(out[k - 1])) break;
                out.pop_back();
            }
        }
        if (c != L'\0') out += c;
    }
    return out.substr(1);
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Rule 3 for the part that `s` starts with.
bool IsDeviceName(std::wstring_view s, bool withExtension) {
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"COM#", L"LPT#"};
    for (const wchar_t* device : kDevices) {
        Size k = 0;
        for (; device[k] != L'\0'; ++k) {
            const wchar_t c = k < s.size() ? s[k] : L'\0';
            if (device[k] == L'#' ? !IsDigit(c) : static_cast<wchar_t>(std::towupper(c)) != device[k]) break;
        }
        if (device[k] != L'\0') continue;
        if (k == s.size() || IsSeparator(s[k]) || (s[k] == L'.' && withExtension)) return true;
    }
    return false;
}

std::wstring MarkDevices(const std::wstring& path, bool withExtension) {
    std::wstring out;
    for (Size i = 0; i < path.size(); ++i) {
        if ((i == 0 || IsSeparator(path[i - 1])) && IsDeviceName(std::wstring_view(path).substr(i), withExtension))
            out += L'_';
        out += path[i];
    }
    return out;
}

bool RefusedBySystem(wchar_t c) { return c < 32 || std::wstring_view(L"?*<>|\"").find(c) != std::wstring_view::npos; }

// Rule 4: the system refuses such a name whole, and the library then
// replaces every refused character of it.
std::wstring ReplaceRefused(std::wstring path) {
    for (wchar_t& c : path)
        if (RefusedBySystem(c)) c = L'_';
    return path;
}

bool OnlyDotsAndBlanks(std::wstring_view part) { return part.find_first_not_of(L". ") == std::wstring_view::npos; }

}  // namespace

std::wstring ExtractedEntryName(std::wstring_view fileName, const EntryNameRules& rules) {
    std::wstring name(fileName);
    // The library reports names with ':' already replaced on Windows; the
    // same name read elsewhere may still hold it.
    for (wchar_t& c : name)
        if (c == L':') c = L'_';
    std::wstring_view rest = std::wstring_view(name).substr(StrippedStart(name));
    return ReplaceRefused(MarkDevices(TrimParts(rest), rules.devicesWithExtension));
}

bool EntryStaysInside(std::wstring_view name) {
    if (name.empty() || IsSeparator(name[0]) || name.find(L':') != std::wstring_view::npos) return false;
    int depth = 0;
    Size partStart = 0;
    for (Size i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !IsSeparator(name[i])) continue;
        const std::wstring_view part = name.substr(partStart, i - partStart);
        partStart = i + 1;
        if (part == L"..") {
            if (--depth < 0) return false;
        } else if (part == L"." || part.empty()) {
        } else if (OnlyDotsAndBlanks(part)) {
            return false;
        } else {
            ++depth;
        }
    }
    return depth > 0;
}

EntryLogName LoggedEntryName(std::wstring_view fileName, const EntryNameRules& rules, const ExactAnsi& toAnsi) {
    const std::wstring written = ExtractedEntryName(fileName, rules);
    if (!EntryStaysInside(written)) return {EntryLogVerdict::Outside, {}};
    std::optional<std::string> ansi = toAnsi(written);
    if (!ansi) return {EntryLogVerdict::NotInCodePage, {}};
    if (ansi->size() > kLoggableNameBytes) return {EntryLogVerdict::TooLong, {}};
    return {EntryLogVerdict::Logged, std::move(*ansi)};
}

#ifdef _WIN32
EntryNameRules SystemEntryNameRules() {
    // The library asks GetVersionEx, which answers according to the
    // program's manifest; asking the same way, in the same process, gets the
    // same answer. It cannot change while the program runs, and the listing
    // asks for every entry: asked once.
    static const EntryNameRules rules = [] {
        OSVERSIONINFOA version{};
        version.dwOSVersionInfoSize = sizeof version;
        GetVersionExA(&version);
        const bool windows11 = version.dwMajorVersion > 10 ||
                               (version.dwMajorVersion == 10 && version.dwBuildNumber >= 22000);
        return EntryNameRules{!windows11};
    }();
    return rules;
}
#endif
