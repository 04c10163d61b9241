/*
 * Writes a file line by line through a C stream in binary mode, adding CR LF after each line. The
 * stream sits in a unique_ptr with an fclose deleter. Rewrite opens, WriteLn appends and Close
 * flushes and reports errors. Each error message names the path and, when errno was set, the C
 * library's reason.
 */
#include "TextFile.h"

#include "Exception.h"

#include <cerrno>
#include <cstring>

namespace {

std::string Reason() {
    // errno is cleared before each operation, so a non-zero value here came from that operation.
    return errno ? std::string(": ") + std::strerror(errno) : std::string();
}

}  // namespace

TextFile& TextFile::operator=(TextFile&& other) noexcept {
    if (this != &other) {
        // The old file is closed first; errors from that close are not reported.
        file_.reset();
        file_ = std::move(other.file_);
        path_ = std::move(other.path_);
    }
    return *this;
}

TextFile::~TextFile() = default;

void TextFile::Rewrite(const std::string& path) {
    Close();
    path_ = path;
    errno = 0;
    // Binary mode: the line ends are ours, and no byte may be translated.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw Exception("Cannot create file " + path + Reason());
    file_.reset(f);
}

void TextFile::WriteLn(const std::string& line) {
    if (!file_) throw Exception("File not open: " + path_);
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), file_.get()) != line.size() ||
        std::fwrite("\r\n", 1, 2, file_.get()) != 2)
        throw Exception("Cannot write file " + path_ + Reason());
}

void TextFile::Close() {
    if (!file_) return;
    errno = 0;
    // fclose flushes; the handle is gone whatever it reports.
    int flushed = std::fflush(file_.get());
    // release empties file_ before fclose, so the deleter never closes it a second time, even when
    // an exception follows.
    int closed = std::fclose(file_.release());
    if (flushed != 0 || closed != 0) throw Exception("Cannot write file " + path_ + Reason());
}
