#pragma once

#include "familytree.h"

namespace norvel {

// True when every text the writer puts into the file (the file's name in the header, the
// persons' names, places, picture paths and notes, the families' places, the lines kept from
// the file) can be written in
// choice unchanged. The Unicode encodings hold every character, so only ANSI and ASCII look at
// the records; they walk the strings one by one and never build the file's text.
bool TreeFitsEncoding(const FamilyTree &tree, EncodingChoice choice, int ansiCodePage);

}  // namespace norvel
