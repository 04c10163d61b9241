// The program's error model: an exception carries a message text for the
// user. Whatever is not caught inside the program reaches the application's
// standard error box (see TApplication::ShowException).
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};
