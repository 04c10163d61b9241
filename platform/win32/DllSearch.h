// Where the program may load libraries from.
//
// A setup program is started from a downloads folder, next to whatever else
// was downloaded, and often runs elevated: a library planted beside it must
// never be loaded. Call RestrictDllSearchToSystemFolder first thing in
// WinMain, before anything can load a library by name.
#pragma once

// Library loads by bare name search the system folder only from now on:
// SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) where the loader
// has it, and SetDllDirectory("") to take the current folder out of the
// search for loaders that lack it.
void RestrictDllSearchToSystemFolder();
