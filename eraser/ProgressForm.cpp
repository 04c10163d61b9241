/*
 * Builds the small removal window and updates it step by step. The constructor runs
 * ReadProgressLayout through ReadLayout, which sets up the form and places the label and the
 * gauge, keeping them in StatusLabel and MyGauge1. ShowStep depends on both pointers being set.
 */
#include "ProgressForm.h"

#include "win32/CodePage.h"

TProgressForm::TProgressForm(TComponent* owner) : TForm(owner) {
    ReadLayout([this] { ReadProgressLayout(); });
}

void TProgressForm::ReadProgressLayout() {
    Name = "ProgressForm";
    SetBorderStyle(bsDialog);
    // No close box: a removal stopped halfway helps nobody.
    SetBorderIcons(0);
    SetPosition(poScreenCenter);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(11);
    Font().SetColor(clWindowText);
    SetCaption("Uninstall");
    SetClientSize(313, 80);

    StatusLabel = Place<TLabel>("StatusLabel", this, [](TLabel& c) {
        // A fixed width: long names are cut at the window's edge.
        c.SetAutoSize(false);
        c.SetBounds(16, 16, 281, 13);
        c.SetCaption("Removing ...");
    });
    MyGauge1 = Place<TMyGauge>("MyGauge1", this, [](TMyGauge& c) {
        c.SetBounds(16, 40, 281, 20);
        c.SetVertical(false);
        c.SetShowText(true);
        c.SetMin(0);
        c.SetMax(100);
        c.SetPosition(0);
        c.SetColor(clBlue);
    });
}

void TProgressForm::ShowStep(int done, int total, const std::wstring& current) {
    MyGauge1->SetMax(total);
    MyGauge1->SetPosition(done);
    // The search starts one character before the end, so a folder path that ends in a backslash
    // shows its own name. For "C:\App\Data\" (12 characters) it starts at index 10, finds the
    // backslash at 6 and shows "Data\".
    const std::size_t slash = current.find_last_of(L'\\', current.size() > 1 ? current.size() - 2 : 0);
    const std::wstring name = slash == std::wstring::npos ? current : current.substr(slash + 1);
    // An empty path marks the final step. The name is converted to the ANSI code page for the
    // label.
    StatusLabel->SetCaption(current.empty() ? "Finishing ..." : "Removing " + WideToAnsi(name));
}
