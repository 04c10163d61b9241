// A rich-text viewer over the system's rich edit control: read-only by
// default, with a vertical scroll bar. LoadFromFile takes Rich Text Format
// and falls back to plain text when the content is not RTF.
#pragma once

#include "win32/WinControl.h"

#include <string>

class TRichEdit : public TWinControl {
public:
    explicit TRichEdit(TComponent* owner);

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);

    void Clear();
    // Replaces the content with the file's. Errors: "Cannot open file
    // <full path>" when the file cannot be opened; "Failed to Load Stream"
    // when the control takes the content neither as RTF nor as text.
    void LoadFromFile(const std::string& fileName);
    void LoadFromString(const std::string& content);
    // The content as plain text.
    std::string Text() const { return GetText(); }

    bool WantReturns() const override { return true; }

protected:
    void MakeCreateParams(CreateParams& params) override;

private:
    bool StreamIn(const std::string& content, WPARAM format);

    bool readOnly_ = true;
};
