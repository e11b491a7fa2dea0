#pragma once

#include "datafile.h"
#include "encodings.h"

#include <optional>

namespace norvel {

// The code page a save as ANSI writes in: the one asked for (the command line's), else the one
// the file was read in, else the AnsiCodePage setting, else the default. The window and the
// command-line tool both take it from here.
int AnsiSaveCodePage(std::optional<int> asked, std::optional<int> readIn, std::optional<int> setting);

// The state of the open data file beside its tree: the AnsiCodePage setting its reading used,
// the code page its next save as ANSI writes in, its lock and how it stood on disk, and whether
// a save keeps the previous content as a backup copy.
struct OpenFileState {
    std::optional<int> ansiCodePageSetting;  // only when the user set one
    int saveCodePage = kDefaultAnsiCodePage;
    DataFileGuard guard;
    bool backup = true;
    // The GEDCOM version saves write when Save As chose another one than the file was read in.
    std::optional<GedcomVersion> saveGedcom;

    // What a read of the file left: the code page it was read in (or none, when the reader did
    // not get through), which its saves as ANSI keep, unless another one is asked for (the
    // command line's).
    void fileRead(std::optional<int> readIn, std::optional<int> asked = std::nullopt)
    {
        saveCodePage = AnsiSaveCodePage(asked, readIn, ansiCodePageSetting);
        saveGedcom.reset();
    }
};

}  // namespace norvel
