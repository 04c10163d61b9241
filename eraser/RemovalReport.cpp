/*
 * Builds the text of the closing summary box and picks the program's exit code, both from the
 * removal plan and what the removal did. SummaryText first asks ExitCodeOf for the code to choose
 * its opening sentence. It then adds one capped section each for what stayed to retry, what stayed
 * for good and which log lines were refused, and finally a note on the uninstall entry.
 */
#include "RemovalReport.h"

#include "win32/CodePage.h"

namespace {

// A box taller than the screen hides its OK button.
constexpr std::size_t kItemsShown = 12;

// Adds nothing for an empty list. After kItemsShown lines it stops with a count of the rest: 15
// items give 12 lines, then "... and 3 more".
template <class Items, class Line>
void Section(std::wstring& text, const wchar_t* heading, const Items& items, Line line) {
    if (items.empty()) return;
    text += L"\r\n\r\n";
    text += heading;
    std::size_t shown = 0;
    for (const auto& item : items) {
        if (shown++ == kItemsShown) {
            text += L"\r\n    ... and " + std::to_wstring(items.size() - kItemsShown) + L" more";
            break;
        }
        text += L"\r\n    " + line(item);
    }
}

}  // namespace

// Anything left takes precedence, so a run that both left files and refused lines gives
// kExitRunAgain. An entry that is NotOurs or Missing does not make the result partial.
EraserExitCode ExitCodeOf(const RemovalPlan& plan, const RemovalOutcome& outcome) {
    if (!outcome.left.empty()) return kExitRunAgain;
    if (!outcome.kept.empty() || !plan.refused.empty() || outcome.entry == UninstallEntryResult::Failed)
        return kExitPartly;
    return kExitRemoved;
}

std::wstring SummaryText(const RemovalPlan& plan, const RemovalOutcome& outcome) {
    const std::wstring app = AnsiToWide(plan.appName);
    const EraserExitCode code = ExitCodeOf(plan, outcome);
    // Both kExitRunAgain and kExitPartly get the "except" sentence.
    std::wstring text = code == kExitRemoved ? app + L" was removed from your computer."
                                             : app + L" was removed, except for what is listed below.";
    Section(text, L"Still there (in use or not accessible). Close the programs that use them and run the "
                  L"uninstaller again:",
            outcome.left, [](const LeftItem& item) { return item.path + L": " + AnsiToWide(item.reason); });
    if (!outcome.left.empty())
        text += L"\r\n    The uninstall log and the entry in the list of installed software were kept for that.";
    Section(text, L"Kept:", outcome.kept,
            [](const LeftItem& item) { return item.path + L" (" + AnsiToWide(item.reason) + L")"; });
    Section(text, L"Not touched, because the uninstall log has no right to name them:", plan.refused,
            [](const RefusedLine& line) {
                return L"line " + std::to_wstring(line.line) + L": " + line.path + L" (" + AnsiToWide(line.reason) +
                       L")";
            });
    if (outcome.entry == UninstallEntryResult::NotOurs)
        text += L"\r\n\r\nThe entry \"" + app +
                L"\" in the list of installed software was left: it belongs to another installation.";
    if (outcome.entry == UninstallEntryResult::Failed)
        text += L"\r\n\r\nThe entry \"" + app + L"\" in the list of installed software could not be removed: " +
                AnsiToWide(outcome.entryProblem);
    return text;
}
