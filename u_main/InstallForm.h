// The wizard form: a notice page, a destination page and an extraction
// page above Cancel, Previous and Next. All of its behaviour lies in the
// event handlers that its stored layout binds.
#pragma once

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

class TInstallForm : public TForm {
public:
    // Reads the stored layout, then runs FormCreate.
    explicit TInstallForm(TComponent* owner);

    // Layout components; the form owns them all.
    TNotebook* Notebook1 = nullptr;
    TRichEdit* RichEdit1 = nullptr;
    TEdit* DestEdit = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TCheckBox* IconCheckBox = nullptr;
    TLabel* Label1 = nullptr;
    TBevel* Bevel1 = nullptr;
    TButton* BackButton = nullptr;
    TButton* NextButton = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* StatusLabel = nullptr;
    TLabel* Label4 = nullptr;
    TButton* Button1 = nullptr;

    // Event handlers.
    void Notebook1PageChanged(TObject* Sender);
    void BackButtonClick(TObject* Sender);
    void NextButtonClick(TObject* Sender);
    void FormCreate(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void DestEditChange(TObject* Sender);
    void Button1Click(TObject* Sender);

    // The caption bar's application name: name and version joined by one
    // blank.
    static std::string ApplicationNameText();

private:
    void ReadInstallLayout();
    void RunInstallation();

    std::unique_ptr<TIniFile> FIni;
};
