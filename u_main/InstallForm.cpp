#include "InstallForm.h"

#include "Destination.h"
#include "EntryName.h"
#include "Exception.h"
#include "Settings.h"
#include "SetupSection.h"
#include "SystemRegistration.h"
#include "win32/Application.h"
#include "win32/CodePage.h"
#include "win32/FileSystem.h"
#include "win32/FolderDialog.h"

#include <windows.h>

namespace {

void ShowCriticalError(const char* text) {
    // No owner window: the box must work before and after the form exists.
    MessageBoxA(nullptr, text, "Critical Error", MB_OK | MB_ICONERROR);
    if (Application) Application->Terminate();
}

const char kNoSetupInformation[] = "Could not read setup information !";

// The settings as the registration steps take them.
RegistrationSettings InstallerSettings() {
    return {WinDir, SetupDir, DestDir, AppName, AppVersion, FolderName, MainExe};
}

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

    // The non-visual components. The guard comes first, so that a second
    // instance ends before any other component finishes loading.
    Cyclop1 = Place<TCyclop>("Cyclop1", nullptr, [](TCyclop& c) {
        c.SetSemaphoreName("Cyclop1");
        c.SetShowMessage(false);
    });
    RAR1 = Place<TRAR>("RAR1", nullptr, [this](TRAR& c) {
        c.OnProcessData = TProcessDataProcN(this, &TInstallForm::RAR1ProcessData);
        c.OnError = TErrorProc(this, &TInstallForm::RAR1Error);
        c.OnListFile = TListFileProc(this, &TInstallForm::RAR1ListFile);
        c.OnExtracting = TFileBeingExtracted(this, &TInstallForm::RAR1Extracting);
        c.OnExtract = TFileExtracted(this, &TInstallForm::RAR1Extract);
    });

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
    VegaCaption1 = Place<TVegaCaption>("VegaCaption1", nullptr, [](TVegaCaption& c) {
        c.SetActiveBeginColor(clBlue);
        c.SetActiveEndColor(clBlack);
        c.SetActiveFontColor(clWhite);
        c.SetInactiveBeginColor(clGray);
        c.SetInactiveEndColor(clSilver);
        c.SetInactiveFontColor(clSilver);
        c.ApplicationNameFont().SetName("MS Sans Serif");
        c.ApplicationNameFont().SetHeight(11);
        c.ApplicationNameFont().SetStyle(fsBold);
        c.ApplicationNameFont().SetColor(clWindowText);
        c.CaptionFont().SetName("MS Sans Serif");
        c.CaptionFont().SetHeight(11);
        c.CaptionFont().SetStyle(0);
        c.CaptionFont().SetColor(clBlack);
        c.SetNumColors(64);
        c.SetAutoSize(false);
        c.SetAutoDisable(false);
        c.SetEnableCustomButton(false);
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
    // The two page banners differ only in width and caption.
    const auto banner = [](TNetGradient& c, int width, const char* caption) {
        c.SetBounds(16, 16, width, 25);
        c.SetCaption(caption);
        c.SetBeginColor(clGray);
        c.SetEndColor(clBtnFace);
        c.SetNumberOfColors(48);
        c.SetTextTop(5);
        c.SetTextLeft(12);
        // The banner's font is its own: the form's face and size, bold.
        c.Font().SetName("MS Sans Serif");
        c.Font().SetHeight(11);
        c.Font().SetColor(clWindowText);
        c.Font().SetStyle(fsBold);
    };
    NetGradient1 = Place<TNetGradient>("NetGradient1", Notebook1->Page(1),
                                       [&banner](TNetGradient& c) { banner(c, 257, "Destination"); });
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
    NetGradient2 = Place<TNetGradient>("NetGradient2", Notebook1->Page(2),
                                       [&banner](TNetGradient& c) { banner(c, 273, "Extracting  Files"); });
    const auto gauge = [](TMyGauge& c) {
        c.SetVertical(false);
        c.SetShowText(true);
        c.SetMin(0);
        c.SetMax(100);
        c.SetPosition(0);
        c.SetColor(clBlue);
    };
    Label2 = Place<TLabel>("Label2", Notebook1->Page(2), [](TLabel& c) {
        c.SetBounds(16, 48, 56, 13);
        c.SetCaption("Current File:");
    });
    MyGauge1 = Place<TMyGauge>("MyGauge1", Notebook1->Page(2), [&gauge](TMyGauge& c) {
        c.SetBounds(16, 64, 273, 20);
        gauge(c);
    });
    Label4 = Place<TLabel>("Label4", Notebook1->Page(2), [](TLabel& c) {
        c.SetBounds(16, 96, 71, 13);
        c.SetCaption("Total Progress:");
    });
    MyGauge2 = Place<TMyGauge>("MyGauge2", Notebook1->Page(2), [&gauge](TMyGauge& c) {
        c.SetBounds(16, 112, 273, 20);
        gauge(c);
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

    // Few colours cannot show a gradient; one band looks clean there.
    if (GetColorDepth() < 16) {
        NetGradient1->SetNumberOfColors(1);
        NetGradient2->SetNumberOfColors(1);
    }

    SetupDir = ProgramFolder();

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
        const SetupSection setup = ReadSetupSection(*FIni);
        AppName = setup.AppName;
        AppVersion = setup.AppVersion;
        FolderName = setup.FolderName;
        MainExe = setup.MainExe;
        if (setup.NamesCaption) VegaCaption1->SetApplicationName(ApplicationNameText());
        if (setup.ProposesDestination) DestEdit->SetText(setup.Destination);
        // The run must not start on a configuration that breaks any rule.
        if (!setup.Findings.empty()) AppName.clear();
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
    // The run starts on the next page: a destination it cannot work with is
    // refused here, while the user can still change it.
    if (Notebook1->PageIndex() == 1) CheckDestination(DestEdit->Text());
    Notebook1->SetPageIndex(Notebook1->PageIndex() + 1);
}

void TInstallForm::DestEditChange(TObject*) { NextButton->SetEnabled(!DestEdit->Text().empty()); }

void TInstallForm::SpeedButton1Click(TObject*) {
    std::string folder = DestEdit->Text();
    if (!FolderExists(folder)) GetProgramFilesDir(folder);
    if (SelectDirectory(Handle(), folder)) DestEdit->SetText(folder);
}

void TInstallForm::Button1Click(TObject*) {
    // The archive operation stops before its next entry; the run then does
    // its remaining steps and the program ends back in the message loop.
    RAR1->Stop = true;
    FCancelled = true;
    Application->Terminate();
}

// The installation, in one pass on this thread. The archive handlers let
// pending messages through, so the window repaints and Cancel is heard.
void TInstallForm::RunInstallation() {
    FRunStarted = true;
    // From here on there is no way back.
    BackButton->SetEnabled(false);
    try {
        DestDir = DestEdit->Text();
        CheckDestination(DestDir);
        ForceDirectories(DestDir);
        AddBackslash(DestDir);
        RAR1->ArchiveName = SetupDir + "SETUP.RAR";
        RAR1->TargetDir = DestDir;

        FLog.Open(DestDir);
        FLog.WriteTargetDir(DestDir);
        FLog.WriteAppName(AppName);
        const int extraFiles = ReadExtraFileCount(*FIni);
        for (int k = 1; k <= extraFiles; ++k) {
            // The uninstaller deletes what the log names: a name that is
            // empty or leads out of the destination is no file of this
            // installation.
            const std::string name = FIni->ReadString("Uninstall", "file" + std::to_string(k), "");
            if (EntryStaysInside(AnsiToWide(name))) LogFile(DestDir + name);
        }
        FIni.reset();

        FFileCount = 0;
        FEntryLines.clear();
        RAR1->ListArchive();
        // The log must be on the disk before anything is extracted.
        FLog.Flush();
        MyGauge2->SetMax(FFileCount);
        RAR1->ExtractArchive();
        DropMissingEntries();

        if (IconCheckBox->Checked()) {
            StatusLabel->SetCaption("Creating Shell Icon ...");
            Application->ProcessMessages();
            CreateShellIcon();
        }
        StatusLabel->SetCaption("Saving Uninstall Info ...");
        Application->ProcessMessages();
        // Only a log that is whole on the disk may be registered.
        FLog.Close();
        RegisterUninstall();
    } catch (...) {
        // The run stops here, but the lines logged so far must reach the
        // disk: the uninstaller needs them to remove what was installed.
        try {
            FLog.Close();
        } catch (const std::exception&) {
        }
        throw;
    }
    FLog.Hide();
    FRunCompleted = true;

    StatusLabel->SetCaption("Installation completed!");
    NextButton->SetCaption("Finished");
    NextButton->Tag = 1;
    NextButton->SetEnabled(true);
    NextButton->SetFocus();
    BackButton->SetEnabled(false);
    Button1->SetEnabled(false);
}

int TInstallForm::ExitCode() const {
    if (!FRunStarted) return ExitSuccess;
    if (!FRunCompleted) return ExitStopped;
    if (FArchiveFailed) return ExitArchiveError;
    if (FCancelled) return ExitCancelled;
    return ExitSuccess;
}

void TInstallForm::LogDir(const std::string& path) { FLog.LogDir(path); }

void TInstallForm::LogFile(const std::string& path) { FLog.LogFile(path); }

void TInstallForm::CreateShellIcon() {
    ::CreateShellIcon(Handle(), InstallerSettings(),
                      LogFileEvent([this](const std::string& path) { LogFile(path); }));
}

void TInstallForm::RegisterUninstall() {
    ::RegisterUninstall(InstallerSettings());
}

// The listing pass: at most one log line per entry, in archive order.
void TInstallForm::RAR1ListFile(TObject*, const RARHeaderData& ListedFile) {
    // The log names what the library really writes, which for a crafted or
    // reserved name ("..\x", "aux.txt", "a?b") is not the stored name, and
    // only when the ANSI log can hold it exactly: the uninstaller deletes
    // what the log names. The library's own UTF-16 name is the one it
    // writes; the record's ANSI name may hold best-fit letters.
    const RARHeaderDataEx* full = RAR1->CurrentHeaderEx();
    const std::wstring fileName = full ? EntryNameW(*full) : AnsiToWide(EntryName(ListedFile));
    const EntryLogName logged = LoggedEntryName(fileName, SystemEntryNameRules(), WideToAnsiExact);
    if (logged.verdict == EntryLogVerdict::Logged) {
        const bool folder = IsFolderEntry(ListedFile);
        FEntryLines.push_back({FLog.LineCount(), folder, DestDir + logged.name});
        if (folder)
            LogDir(DestDir + logged.name);
        else
            LogFile(DestDir + logged.name);
    }
    ++FFileCount;
}

// The listing logs every entry before anything is extracted, so that an
// interrupted run can still be undone. Afterwards the log keeps only what
// the extraction left on disk: an entry that failed its check, was cut off
// or was never reached (Cancel, an archive error) is not there, and a line
// for it could delete something that later takes its place.
void TInstallForm::DropMissingEntries() {
    std::vector<std::size_t> missing;
    for (const EntryLine& line : FEntryLines) {
        const DWORD attributes = GetFileAttributesA(line.path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != line.folder)
            missing.push_back(line.number);
    }
    FEntryLines.clear();
    FLog.Drop(missing);
}

void TInstallForm::RAR1Extracting(TObject*, const RARHeaderData& eFile) {
    StatusLabel->SetCaption("Extracting " + EntryName(eFile));
    const RARHeaderDataEx* full = RAR1->CurrentHeaderEx();
    FEntryProgress = EntryProgress(eFile.UnpSize, full ? full->UnpSizeHigh : 0);
    MyGauge1->SetMax(FEntryProgress.Max());
    Application->ProcessMessages();
}

int TInstallForm::RAR1ProcessData(TObject*, unsigned char*, int BlockSize, int) {
    // Position counts in 32 bits and passes 2^31 in an entry of 2 GiB; the
    // gauge gets the 64-bit count of the same blocks, scaled like its Max.
    MyGauge1->SetPosition(FEntryProgress.Add(BlockSize));
    Application->ProcessMessages();
    return 1;
}

void TInstallForm::RAR1Extract(TObject*, const RARHeaderData&, bool) {
    MyGauge2->SetPosition(MyGauge2->Position() + 1);
}

void TInstallForm::RAR1Error(TObject*, int Error) {
    // No owner window: the form stays usable behind the box, so Cancel is
    // still heard while it is open.
    MessageBoxA(nullptr, ("Archive Error: " + TRAR::ErrorText(Error)).c_str(), "Critical Error",
                MB_OK | MB_ICONERROR);
    FArchiveFailed = true;
    Application->Terminate();
}
