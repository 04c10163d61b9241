#include "win32/RichEdit.h"

#include "Exception.h"
#include "win32/FileSystem.h"
#include "win32/KernelHandle.h"
#include "win32/ModuleHandle.h"
#include "win32/Win32Error.h"

#include <richedit.h>

#include <algorithm>
#include <cstring>

namespace {

// The library that registers the control's window class; loaded once and
// kept for the life of the process, like the class itself. Only the system's
// copy will do: the package folder is no place to take code from.
void EnsureRichEditClass() {
    static const ModuleHandle library = ModuleHandle::FromSystemFolder("riched20.dll");
    if (!library) throw Win32Error("Cannot load riched20.dll");
}

struct StreamSource {
    const std::string* content;
    size_t position;
};

DWORD CALLBACK ReadChunk(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* read) {
    auto* source = reinterpret_cast<StreamSource*>(cookie);
    size_t count = std::min(static_cast<size_t>(size), source->content->size() - source->position);
    std::memcpy(buffer, source->content->data() + source->position, count);
    source->position += count;
    *read = static_cast<LONG>(count);
    return 0;
}

}  // namespace

TRichEdit::TRichEdit(TComponent* owner) : TWinControl(owner) {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 185, 89);
}

void TRichEdit::MakeCreateParams(CreateParams& params) {
    EnsureRichEditClass();
    TWinControl::MakeCreateParams(params);
    params.ClassName = "RichEdit20A";
    params.Style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | (readOnly_ ? ES_READONLY : 0);
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TRichEdit::SetReadOnly(bool value) {
    readOnly_ = value;
    if (HandleAllocated()) SendMessageA(Handle(), EM_SETREADONLY, value, 0);
}

void TRichEdit::Clear() { SetText(std::string()); }

void TRichEdit::LoadFromFile(const std::string& fileName) {
    const std::string path = FullPathName(fileName);
    KernelHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw Exception("Cannot open file " + path);
    std::string content;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0) content.append(buffer, read);
    LoadFromString(content);
}

void TRichEdit::LoadFromString(const std::string& content) {
    // Plain text offered as RTF loads nothing and reports an error; then it
    // is offered again as text.
    if (!StreamIn(content, SF_RTF) && !StreamIn(content, SF_TEXT)) throw Exception("Failed to Load Stream");
}

bool TRichEdit::StreamIn(const std::string& content, WPARAM format) {
    StreamSource source{&content, 0};
    EDITSTREAM stream{};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = ReadChunk;
    SendMessageA(Handle(), EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
    return stream.dwError == 0;
}
