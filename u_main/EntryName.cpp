#include "EntryName.h"

#include <vector>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The library's path conversion before extraction: what it removes from the
// front of a stored name so that the rest stays below the destination.
std::string::size_type StrippedStart(const std::string& name) {
    const std::string::size_type n = name.size();
    std::string::size_type start = 0;
    for (std::string::size_type i = 0; i + 3 < n; ++i)
        if (IsSeparator(name[i]) && name[i + 1] == '.' && name[i + 2] == '.' && IsSeparator(name[i + 3]))
            start = i + 4;

    while (start < n) {
        std::string::size_type s = start;
        if (s + 1 < n && name[s + 1] == ':') s += 2;
        if (s + 1 < n && IsSeparator(name[s]) && IsSeparator(name[s + 1])) {
            int separators = 0;
            for (std::string::size_type t = s + 2; t < n; ++t)
                if (IsSeparator(name[t]) && ++separators == 2) {
                    s = t + 1;
                    break;
                }
        }
        for (std::string::size_type t = s; t < n; ++t) {
            if (IsSeparator(name[t]))
                s = t + 1;
            else if (name[t] != '.')
                break;
        }
        if (s == start) break;
        start = s;
    }
    if (name.compare(start, std::string::npos, "..") == 0) start += 2;
    return start;
}

// Trailing dots and blanks go from every part, except that a part "." or a
// leading ".." keeps its dots; `path` follows the destination's backslash.
std::string TrimParts(const std::string& path) {
    std::string out = "\\";
    for (std::string::size_type i = 0; i <= path.size(); ++i) {
        char c = i < path.size() ? path[i] : '\0';
        if (c == '\0' || IsSeparator(c)) {
            for (std::string::size_type k = out.size() - 1; k > 0 && (out[k] == ' ' || out[k] == '.'); --k) {
                if (out[k] == '.' && IsSeparator(out[k - 1])) break;
                out.pop_back();
            }
        }
        if (c != '\0') out += c;
    }
    return out.substr(1);
}

bool OnlyDotsAndBlanks(const std::string& part) {
    return part.find_first_not_of(". ") == std::string::npos;
}

}  // namespace

std::string ExtractedEntryName(const std::string& fileName) {
    return TrimParts(fileName.substr(StrippedStart(fileName)));
}

bool EntryStaysInside(const std::string& name) {
    if (name.empty() || IsSeparator(name[0]) || name.find(':') != std::string::npos) return false;
    int depth = 0;
    std::string part;
    for (std::string::size_type i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !IsSeparator(name[i])) {
            part += name[i];
            continue;
        }
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (part == "." || part.empty()) {
        } else if (OnlyDotsAndBlanks(part)) {
            return false;
        } else {
            ++depth;
        }
        part.clear();
    }
    return depth > 0;
}
