#pragma once

#include "encodingchoice.h"
#include "familytree.h"

#include <QByteArray>
#include <QString>

namespace norvel {

// Reads bytes as a data file with the English texts and case rules, quietly. A tree that was
// read must have dense numbers and a refused file must leave no data; otherwise fault says
// what went wrong. The result says whether the file was read.
bool loadForCheck(FamilyTree &tree, const QByteArray &bytes, QString *fault);

// Checks that what the reader made of a file survives the writer: the tree saved in encoding
// loads again and gives the same lists (apart from what a save is known to drop: notes of
// blanks, one line break at the end of a note, numbers below 1 as a single parent or parent
// family, a number that stands twice in a list after renumbering), a second round drops only
// those again, and once nothing of that kind is left a save and a load change nothing, down
// to the bytes (from the first save on when it dropped nothing). Records are compared without
// their KeptId, which only says where their kept text lies. Empty when all holds, else a
// description of the first difference.
QString roundTripFault(const FamilyTree &tree, EncodingChoice encoding);

// Checks that the reader, spreading the records over threads in parts of partRecords records,
// reads bytes as it does in one part: the same report, messages, encoding, lists, kept lines
// and saved file. Empty when all holds, else what differs first.
QString partsFault(const QByteArray &bytes, int partRecords);

}  // namespace norvel
