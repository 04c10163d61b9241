// A text as a JSON string for the probes' output: quotes and backslashes
// escaped, every byte outside printable ASCII written as \u00XX (the probes
// report ANSI bytes, and the tests compare them byte for byte).
#pragma once

#include <cstdio>
#include <string>

inline std::string Json(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + '"';
}
