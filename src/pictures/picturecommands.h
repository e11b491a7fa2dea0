#pragma once

#include "familytree.h"
#include "langtext.h"

namespace norvel {

class Messenger;

// The number (from 1) of the stored path among the person's pictures, compared without regard
// to case as the file systems the paths come from do; 0 when it is not there.
int FindPicture(const TTreeData &p, const QString &stored);

struct AddPictureResult {
    bool ok = false;     // false: refused (the path does not fit on a line), nothing changed
    bool added = false;  // the list changed
    int shown = 0;       // the picture to show now (from 1)
};
// The add command for the stored form of a chosen picture: a path too long for the data file's
// line is refused with an error message; a picture already in the list is shown, not added
// again; otherwise it is appended and shown.
AddPictureResult AddPictureCommand(FamilyTree &tree, int32_t person, const QString &stored,
                                   const LangTextList &texts, Messenger &messenger);

// The remove command for picture number index (from 1) of the person: the question names the
// picture (info is the card's title line); Yes removes it from the list and deletes the file,
// No removes it from the list only, Cancel does nothing. True when the list changed.
bool RemovePictureCommand(FamilyTree &tree, int32_t person, int index, const QString &info,
                          const LangTextList &texts, Messenger &messenger);

}  // namespace norvel
