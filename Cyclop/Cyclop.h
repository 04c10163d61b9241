// Single-instance guard.
//
// A TCyclop placed on a form keeps a second copy of the program from running.
// It acts once, in Loaded, after the form's stored layout has been read: if
// a semaphore named SemaphoreName already exists, another instance is running
// and this process ends at once with exit code 0, after an optional
// information box; otherwise this process creates the semaphore and keeps it
// until it ends. A guard created in code never reaches Loaded and so never
// checks anything.
#pragma once

#include "Component.h"

#include <string>

class TCyclop : public TComponent {
public:
    using TComponent::TComponent;

    // Empty stands for the component's Name; Loaded stores that name back.
    const std::string& SemaphoreName() const { return FSemaphoreName; }
    void SetSemaphoreName(const std::string& value) { FSemaphoreName = value; }

    // Whether a second instance shows MessageText before it ends.
    bool ShowMessage() const { return FShowMessage; }
    void SetShowMessage(bool value) { FShowMessage = value; }

    const std::string& MessageText() const { return FMessageText; }
    void SetMessageText(const std::string& value) { FMessageText = value; }

    void Loaded() override;

protected:
    // Ends the program on the spot with exit code 0; never returns. Tests
    // override it to observe the decision without losing their process.
    virtual void EndProgram();

private:
    std::string FSemaphoreName;
    bool FShowMessage = false;
    std::string FMessageText;
};
