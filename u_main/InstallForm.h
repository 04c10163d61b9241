// The wizard form: a notice page, a destination page and an extraction
// page above Cancel, Previous and Next. All of its behaviour lies in the
// event handlers that its stored layout binds.
#pragma once

#include "Cyclop.h"
#include "EntryProgress.h"
#include "MyGauge.h"
#include "NetGradient.h"
#include "RAR.h"
#include "UninstallLog.h"
#include "VegaCaption.h"
#include "win32/Bevel.h"
#include "win32/Button.h"
#include "win32/CheckBox.h"
#include "win32/Edit.h"
#include "win32/Form.h"
#include "win32/IniFile.h"
#include "win32/Label.h"
#include "win32/Notebook.h"
#include "win32/RichEdit.h"
#include "win32/SpeedButton.h"

#include <memory>
#include <string>
#include <vector>

class TInstallForm : public TForm {
public:
    // Reads the stored layout, then runs FormCreate.
    explicit TInstallForm(TComponent* owner);

    // Layout components; the form owns them all.
    TRAR* RAR1 = nullptr;
    TNotebook* Notebook1 = nullptr;
    TVegaCaption* VegaCaption1 = nullptr;
    TRichEdit* RichEdit1 = nullptr;
    TEdit* DestEdit = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TCheckBox* IconCheckBox = nullptr;
    TLabel* Label1 = nullptr;
    TBevel* Bevel1 = nullptr;
    TButton* BackButton = nullptr;
    TButton* NextButton = nullptr;
    TMyGauge* MyGauge1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* StatusLabel = nullptr;
    TLabel* Label4 = nullptr;
    TMyGauge* MyGauge2 = nullptr;
    TCyclop* Cyclop1 = nullptr;
    TNetGradient* NetGradient1 = nullptr;
    TNetGradient* NetGradient2 = nullptr;
    TButton* Button1 = nullptr;

    // Event handlers.
    void Notebook1PageChanged(TObject* Sender);
    void BackButtonClick(TObject* Sender);
    void NextButtonClick(TObject* Sender);
    void FormCreate(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void DestEditChange(TObject* Sender);
    void RAR1Error(TObject* Sender, int Error);
    void RAR1Extracting(TObject* Sender, const RARHeaderData& eFile);
    int RAR1ProcessData(TObject* Sender, unsigned char* Addr, int BlockSize, int Position);
    void RAR1ListFile(TObject* Sender, const RARHeaderData& ListedFile);
    void RAR1Extract(TObject* Sender, const RARHeaderData& eFile, bool Result);
    void Button1Click(TObject* Sender);

    // The caption bar's application name: name and version joined by one
    // blank.
    static std::string ApplicationNameText();

    // The program's exit code, which tells a caller how the installation
    // ended. A run that stopped outweighs an archive error, and either
    // outweighs a cancel.
    static constexpr int ExitSuccess = 0;       // completed, or never started
    static constexpr int ExitCancelled = 1;     // Cancel during the run
    static constexpr int ExitArchiveError = 2;  // the archive reported an error
    static constexpr int ExitStopped = 3;       // an error stopped the run
    int ExitCode() const;

private:
    void ReadInstallLayout();
    void RunInstallation();
    void LogDir(const std::string& path);
    void LogFile(const std::string& path);
    void DropMissingEntries();
    void CreateShellIcon();
    void RegisterUninstall();

    int FFileCount = 0;
    // The "Current File" gauge's scale for the entry being extracted.
    EntryProgress FEntryProgress;
    // The listing's log lines for the entries, until the extraction has
    // shown which of them exist.
    struct EntryLine {
        std::size_t number;  // in the log
        bool folder;
        std::string path;
    };
    std::vector<EntryLine> FEntryLines;
    UninstallLog FLog;
    bool FRunStarted = false;
    bool FRunCompleted = false;
    bool FArchiveFailed = false;
    bool FCancelled = false;
    std::unique_ptr<TIniFile> FIni;
};
