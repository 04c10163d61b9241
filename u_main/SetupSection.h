// What start-up takes from SETUP.INI, and every rule of the configuration
// that makes it stop with "Could not read setup information !".
//
// The wizard stops at the first such problem; the packaging check must name
// them all, so that a package is refused once with every reason. Both call
// ReadSetupSection, which applies all the rules and reports each problem it
// meets, so a rule added to start-up is a rule of the check as well. How far
// start-up gets before it stops is part of the answer, because the wizard
// names its caption bar and proposes the destination only up to there.
#pragma once

#include <string>
#include <vector>

class TIniFile;

struct SetupSection {
    // The rule a finding breaks, in the order start-up applies them.
    enum class Rule {
        NoAppName,     // AppName missing or empty
        FolderName,    // FolderName is not one plain folder name
        ExtraFiles,    // section Uninstall names more than kMaxExtraFiles
        ProgramFiles,  // the Program Files folder cannot be fetched
    };
    struct Finding {
        Rule rule;
        std::string text;  // ANSI, for the user
    };

    // Section Setup, each value as read (default "").
    std::string AppName, AppVersion, FolderName, MainExe;
    // The count of extra files, 0 when the count is refused.
    int ExtraFiles = 0;
    // The Program Files folder (empty when it cannot be fetched) followed by
    // FolderName, as read.
    std::string Destination;
    // Start-up names the caption bar when FolderName and the count pass, and
    // then proposes Destination when the Program Files folder was fetched.
    bool NamesCaption = false;
    bool ProposesDestination = false;
    // Every problem, in the order of the rules. Start-up goes on only when
    // there is none.
    std::vector<Finding> Findings;

    bool Has(Rule rule) const;
};

// Reads section Setup and the count of section Uninstall from `ini` and
// builds the proposed destination from the registry, applying every rule of
// start-up. Never throws for a problem of the configuration or the registry:
// each is a finding.
SetupSection ReadSetupSection(const TIniFile& ini);
