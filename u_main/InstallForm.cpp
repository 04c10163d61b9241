#include "InstallForm.h"

#include "Settings.h"
#include "win32/Application.h"
#include "win32/FolderDialog.h"

#include <windows.h>

namespace {

void ShowCriticalError(const char* text) {
    // No owner window: the box must work before and after the form exists.
    MessageBoxA(nullptr, text, "Critical Error", MB_OK | MB_ICONERROR);
    if (Application) Application->Terminate();
}

const char kNoSetupInformation[] = "Could not read setup information !";

}  // namespace

TInstallForm::TInstallForm(TComponent* owner) : TForm(owner) {
    ReadLayout([this] { ReadInstallLayout(); });
}

// The stored layout, in layout order. Each entry names the component, its
// parent and the properties and events the layout sets.
void TInstallForm::ReadInstallLayout() {
    Name = "InstallForm";
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(11);
    Font().SetColor(clWindowText);
    SetCaption(" Installation");
    SetClientSize(313, 249);
    OnCreate = TNotifyEvent(this, &TInstallForm::FormCreate);

    Bevel1 = Place<TBevel>("Bevel1", this, [](TBevel& c) {
        c.SetBounds(8, 205, 297, 9);
        c.SetShape(bsTopLine);
    });
    Notebook1 = Place<TNotebook>("Notebook1", this, [this](TNotebook& c) {
        c.SetBounds(0, 0, 305, 201);
        c.SetTabOrder(0);
        c.SetPages({"a", "b", "c"});
        c.OnPageChanged = TNotifyEvent(this, &TInstallForm::Notebook1PageChanged);
    });
    Button1 = Place<TButton>("Button1", this, [this](TButton& c) {
        c.SetBounds(8, 216, 75, 25);
        c.SetCaption("Cancel");
        c.SetCancel(true);
        c.SetTabOrder(3);
        c.OnClick = TNotifyEvent(this, &TInstallForm::Button1Click);
    });
    BackButton = Place<TButton>("BackButton", this, [this](TButton& c) {
        c.SetBounds(144, 216, 75, 25);
        c.SetCaption("<< Previous");
        c.SetEnabled(false);
        c.SetTabOrder(1);
        c.OnClick = TNotifyEvent(this, &TInstallForm::BackButtonClick);
    });
    NextButton = Place<TButton>("NextButton", this, [this](TButton& c) {
        c.SetBounds(232, 216, 75, 25);
        c.SetCaption("Next >>");
        c.SetDefault(true);
        c.SetTabOrder(2);
        c.OnClick = TNotifyEvent(this, &TInstallForm::NextButtonClick);
    });

    // Page "a": the notice.
    RichEdit1 = Place<TRichEdit>("RichEdit1", Notebook1->Page(0), [](TRichEdit& c) {
        c.SetBounds(8, 8, 289, 185);
        c.SetReadOnly(true);
        c.SetTabOrder(0);
    });

    // Page "b": the destination.
    Label1 = Place<TLabel>("Label1", Notebook1->Page(1), [](TLabel& c) {
        c.SetBounds(16, 56, 98, 13);
        c.SetCaption("Install into this folder:");
    });
    DestEdit = Place<TEdit>("DestEdit", Notebook1->Page(1), [this](TEdit& c) {
        c.SetBounds(16, 72, 217, 21);
        c.SetTabOrder(0);
        c.OnChange = TNotifyEvent(this, &TInstallForm::DestEditChange);
    });
    SpeedButton1 = Place<TSpeedButton>("SpeedButton1", Notebook1->Page(1), [this](TSpeedButton& c) {
        c.SetBounds(240, 72, 21, 21);
        c.SetCaption("...");
        c.OnClick = TNotifyEvent(this, &TInstallForm::SpeedButton1Click);
    });
    IconCheckBox = Place<TCheckBox>("IconCheckBox", Notebook1->Page(1), [](TCheckBox& c) {
        c.SetBounds(16, 104, 217, 17);
        c.SetCaption("Create Icon in Start Menu");
        c.SetChecked(true);
        c.SetTabOrder(1);
    });

    // Page "c": the extraction.
    Label2 = Place<TLabel>("Label2", Notebook1->Page(2), [](TLabel& c) {
        c.SetBounds(16, 48, 56, 13);
        c.SetCaption("Current File:");
    });
    Label4 = Place<TLabel>("Label4", Notebook1->Page(2), [](TLabel& c) {
        c.SetBounds(16, 96, 71, 13);
        c.SetCaption("Total Progress:");
    });
    Label5 = Place<TLabel>("Label5", Notebook1->Page(2), [](TLabel& c) {
        c.SetBounds(16, 140, 33, 13);
        c.SetCaption("Status:");
    });
    StatusLabel = Place<TLabel>("StatusLabel", Notebook1->Page(2), [](TLabel& c) {
        c.SetBounds(54, 140, 21, 13);
        c.SetCaption("n/a");
        c.Font().SetStyle(fsBold);
    });

    SetActiveControl(NextButton);
}

std::string TInstallForm::ApplicationNameText() { return AppName + " " + AppVersion; }

void TInstallForm::FormCreate(TObject*) {
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    WinDir = windows;
    AddBackslash(WinDir);

    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    SetupDir = program;
    SetupDir.erase(SetupDir.find_last_of('\\') + 1);

    RichEdit1->Clear();
    try {
        RichEdit1->LoadFromFile(SetupDir + "SETUP.DAT");
    } catch (const std::exception& e) {
        // Without the notice the configuration is never read, and the run
        // must not start without it: report, then end as for a bad INI.
        Application->ShowException(e);
        AppName.clear();
        ShowCriticalError(kNoSetupInformation);
        return;
    }

    FIni = std::make_unique<TIniFile>(SetupDir + "SETUP.INI");
    try {
        AppName = FIni->ReadString("Setup", "AppName", "");
        AppVersion = FIni->ReadString("Setup", "AppVersion", "");
        FolderName = FIni->ReadString("Setup", "FolderName", "");
        MainExe = FIni->ReadString("Setup", "MainExe", "");
        std::string destination;
        GetProgramFilesDir(destination);
        DestEdit->SetText(destination + FolderName);
    } catch (const std::exception&) {
        AppName.clear();
    }
    if (AppName.empty()) ShowCriticalError(kNoSetupInformation);
}

void TInstallForm::Notebook1PageChanged(TObject*) {
    const int page = Notebook1->PageIndex();
    const int pages = Notebook1->PageCount();
    BackButton->SetEnabled(page > 0);
    NextButton->SetEnabled(page < pages - 1);
    if (page == 1) NextButton->SetEnabled(!DestEdit->Text().empty());
    if (page == 2) RunInstallation();
}

void TInstallForm::BackButtonClick(TObject*) { Notebook1->SetPageIndex(Notebook1->PageIndex() - 1); }

void TInstallForm::NextButtonClick(TObject* Sender) {
    auto* button = dynamic_cast<TComponent*>(Sender);
    if (button && button->Tag > 0) Application->Terminate();
    Notebook1->SetPageIndex(Notebook1->PageIndex() + 1);
}

void TInstallForm::DestEditChange(TObject*) { NextButton->SetEnabled(!DestEdit->Text().empty()); }

void TInstallForm::SpeedButton1Click(TObject*) {
    std::string folder = DestEdit->Text();
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (folder.empty() || attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        GetProgramFilesDir(folder);
    if (SelectDirectory(Handle(), folder)) DestEdit->SetText(folder);
}

void TInstallForm::Button1Click(TObject*) { Application->Terminate(); }

void TInstallForm::RunInstallation() {
    // From here on there is no way back.
    BackButton->SetEnabled(false);
}
