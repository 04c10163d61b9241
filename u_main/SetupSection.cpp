#include "SetupSection.h"

#include "Destination.h"
#include "Settings.h"
#include "win32/IniFile.h"

#include <algorithm>
#include <exception>

bool SetupSection::Has(Rule rule) const {
    return std::any_of(Findings.begin(), Findings.end(), [rule](const Finding& f) { return f.rule == rule; });
}

SetupSection ReadSetupSection(const TIniFile& ini) {
    SetupSection s;
    s.AppName = ini.ReadString("Setup", "AppName", "");
    s.AppVersion = ini.ReadString("Setup", "AppVersion", "");
    s.FolderName = ini.ReadString("Setup", "FolderName", "");
    s.MainExe = ini.ReadString("Setup", "MainExe", "");
    if (s.AppName.empty())
        s.Findings.push_back({SetupSection::Rule::NoAppName, "AppName in section Setup is missing or empty"});

    // The destination and the shortcut are named after FolderName, and the
    // uninstaller is pointed at the extra files: a configuration that would
    // lead either out of its place is not read.
    try {
        CheckFolderName(s.FolderName);
    } catch (const std::exception& e) {
        s.Findings.push_back({SetupSection::Rule::FolderName, e.what()});
    }
    try {
        s.ExtraFiles = ReadExtraFileCount(ini);
    } catch (const std::exception& e) {
        s.Findings.push_back({SetupSection::Rule::ExtraFiles, e.what()});
    }
    s.NamesCaption = !s.Has(SetupSection::Rule::FolderName) && !s.Has(SetupSection::Rule::ExtraFiles);

    std::string programFiles;
    try {
        GetProgramFilesDir(programFiles);
        s.ProposesDestination = s.NamesCaption;
    } catch (const std::exception& e) {
        s.Findings.push_back({SetupSection::Rule::ProgramFiles, e.what()});
    }
    s.Destination = programFiles + s.FolderName;
    return s;
}
