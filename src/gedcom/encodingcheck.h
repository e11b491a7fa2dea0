#pragma once

#include "encodings.h"
#include "familytree.h"
#include "langtext.h"
#include "writer.h"

namespace norvel {

// Whether the tree, saved in an encoding, would be read back by this program's reader with
// every character unchanged.
struct EncodingCheck {
    bool readsBack = true;
    QString lostCharacters;  // characters the encoding cannot hold, in order of first use
    int32_t firstPerson = 0; // the first person whose lines would change; 0 when none is known
    EncodingChoice readAs = EncodingChoice::UTF8;  // what the reader would take the file for
    // Every person whose record (with the person's note) would not read back unchanged, in the
    // order of the file.
    QList<int32_t> persons;
};

// Encodes the text the writer makes for choice, lets the reader's detection choose how to
// decode those bytes and compares the result with the text. This catches letters the
// encoding cannot hold (ASCII, a code page without Cyrillic) and bytes the reader takes for
// another encoding (8-bit text that happens to read as UTF-8). The Unicode encodings hold
// every character and carry a byte-order mark, so they are not written out to be checked.
EncodingCheck CheckEncoding(const FamilyTree &tree, EncodingChoice choice, const SaveContext &ctx,
                            const EncodingHints &hints = {});

// What the question before a lossy encoding names: the code page (or encoding) with the letters
// it cannot hold, then the number of persons whose letters would be lost and the first
// personsNamed of them by number and name, "..." when there are more.
QString EncodingLossText(const LangTextList &texts, const FamilyTree &tree, const EncodingCheck &check,
                         EncodingChoice choice, int ansiCodePage, int personsNamed = 10);

// The letters of the tree that other programs would show wrong in a file written in choice:
// most of them take any file without a byte-order mark for Western European (Windows-1252),
// whatever its CHAR line says. Empty for UTF-8 and UTF-16, which every program reads right.
QString PeerMisreadLetters(const FamilyTree &tree, EncodingChoice choice, const SaveContext &ctx);

// Whether an encoding changed in the options marks the data file as changed: only when it
// differs from the one in force when the options opened and a writable file is open (a mark
// with no file open would let a later save write an empty tree over the last file).
bool EncodingChangeMarksFile(const FamilyTree &tree, EncodingChoice atOpening, EncodingChoice now);

}  // namespace norvel
