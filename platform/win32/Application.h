// The application object: owner of the forms, message loop, termination
// request and the standard error box. There is one, `Application`, which
// the program entry creates; it lives until the program ends.
#pragma once

#include "Component.h"

#include <windows.h>

#include <exception>
#include <string>
#include <utility>
#include <vector>

class TForm;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    void Initialize();

    // Creates a form owned by the application; the first one becomes the
    // main form. An exception out of the form's construction is shown in
    // the standard error box and yields nullptr.
    template <class T, class... Args>
    T* CreateForm(Args&&... args) {
        try {
            T* form = MakeComponent<T>(this, std::forward<Args>(args)...);
            if (!mainForm_) mainForm_ = form;
            return form;
        } catch (const std::exception& e) {
            ShowException(e);
            return nullptr;
        }
    }
    TForm* MainForm() const { return mainForm_; }

    // The forms that exist, in the order they were made (every form joins
    // when it is constructed and leaves when it is destroyed).
    int FormCount() const { return static_cast<int>(forms_.size()); }
    TForm* Forms(int index) const { return forms_.at(index); }
    void AddForm(TForm* form);
    void RemoveForm(TForm* form);

    // Shows the main form and handles messages until Terminate is asked for.
    void Run();
    // Handles every message waiting in the queue, then returns.
    void ProcessMessages();
    // Asks the message loop to end; honoured when control returns to it.
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }

    // The program file's name without folder and without anything from its
    // first full stop on, every letter after the first in lower case.
    std::string Title() const;
    static std::string TitleFromFileName(const std::string& path);

    // The program's own icon: the first icon of its resources, or nullptr
    // when it has none. Shared with the system, never destroyed.
    HICON Icon() const;

    // The standard error box: the application's title, a stop icon, OK, and
    // the message (see ErrorBoxText).
    void ShowException(const std::exception& e);
    // The message, with a full stop appended when its last character sorts
    // after "." ("!" and ")" do not).
    static std::string ErrorBoxText(const std::string& message);

private:
    // Handles one waiting message; false when there was none.
    bool ProcessMessage();
    bool IsDialogKey(const MSG& msg);

    TForm* mainForm_ = nullptr;
    std::vector<TForm*> forms_;
    bool terminated_ = false;
};

extern TApplication* Application;

// For callbacks that must not let an exception through: the standard error
// box of the application, or a plain box when there is none.
void ShowUnhandledException(const std::exception& e);
