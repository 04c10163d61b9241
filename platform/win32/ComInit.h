// COM for the calling thread (CoInitialize) for the life of the scope,
// released (CoUninitialize) at its end when the initialisation succeeded.
#pragma once

#include <objbase.h>

class ComInit {
public:
    ComInit() : result_(CoInitialize(nullptr)) {}
    ~ComInit() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComInit(const ComInit&) = delete;
    ComInit& operator=(const ComInit&) = delete;

    HRESULT Result() const { return result_; }

private:
    HRESULT result_;
};
