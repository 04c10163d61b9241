// A text file written line by line, the way the uninstall log is written:
// the bytes of each line go out exactly as given (no code-page conversion),
// every line ends in CR LF, and output is buffered until the buffer fills or
// the file is closed. The file is opened with sharing, so other processes may
// read it while it is open. Errors are Exceptions naming the file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

class TextFile {
public:
    TextFile() = default;
    TextFile(TextFile&&) noexcept = default;
    TextFile& operator=(TextFile&& other) noexcept;
    // Closes the file; an error while flushing is lost here, so callers that
    // care about the last lines call Close themselves.
    ~TextFile();

    // Creates `path`, or empties it when it exists, and opens it for writing.
    // A file already open is closed first.
    void Rewrite(const std::string& path);
    // Appends `line` and CR LF. Throws when the file is not open.
    void WriteLn(const std::string& line);
    // Writes what is buffered and closes the file. Closing a file that is not
    // open does nothing.
    void Close();

    bool IsOpen() const { return static_cast<bool>(file_); }
    const std::string& Path() const { return path_; }

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::string path_;
};
