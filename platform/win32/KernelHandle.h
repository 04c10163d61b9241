// Owner of a kernel object handle (file, event, semaphore, process),
// closed with CloseHandle. Both "no handle" values of the system, null and
// INVALID_HANDLE_VALUE, count as empty. Move-only.
#pragma once

#include <windows.h>

#include <utility>

class KernelHandle {
public:
    KernelHandle() = default;
    explicit KernelHandle(HANDLE handle) : handle_(handle) {}
    ~KernelHandle() { Close(); }
    KernelHandle(KernelHandle&& other) noexcept : handle_(other.Detach()) {}
    KernelHandle& operator=(KernelHandle&& other) noexcept {
        if (this != &other) {
            Close();
            handle_ = other.Detach();
        }
        return *this;
    }
    KernelHandle(const KernelHandle&) = delete;
    KernelHandle& operator=(const KernelHandle&) = delete;

    HANDLE Get() const { return handle_; }
    bool Valid() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }
    explicit operator bool() const { return Valid(); }

    void Close() {
        if (Valid()) CloseHandle(handle_);
        handle_ = nullptr;
    }
    // Gives up ownership; the caller closes the handle.
    HANDLE Detach() { return std::exchange(handle_, nullptr); }

private:
    HANDLE handle_ = nullptr;
};
