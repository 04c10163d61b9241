// Sets a flag for the duration of a scope and puts back the value it had,
// also when the scope is left by an exception. Guards re-entrant paths
// ("while we are applying X, ignore the notification X causes").
#pragma once

class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag, bool value = true) : flag_(flag), old_(flag) { flag_ = value; }
    ~ScopedFlag() { flag_ = old_; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& flag_;
    bool old_;
};
