#pragma once

#include <cstdint>

namespace norvel {

// The GEDCOM version a file is read and written in. 5.5 is the program's own form; a file whose
// header says 7.0 or 7.1 is read by GEDCOM 7's rules and saved in that version again unless the
// user asks for another.
enum class GedcomVersion : uint8_t { V55, V70, V71 };

inline bool isGedcom7(GedcomVersion v)
{
    return v != GedcomVersion::V55;
}

// "5.5", "7.0", "7.1": the GEDC VERS value written for the version.
inline const char *gedcomVersionText(GedcomVersion v)
{
    switch (v) {
    case GedcomVersion::V70: return "7.0";
    case GedcomVersion::V71: return "7.1";
    default: return "5.5";
    }
}

}  // namespace norvel
