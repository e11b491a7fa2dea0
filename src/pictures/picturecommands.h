#pragma once

#include "familytree.h"
#include "langtext.h"

namespace norvel {

class Messenger;

// The folder a tree's stored picture paths are relative to: the data file's folder, else the
// current folder.
QString PictureFolderOf(const FamilyTree &tree);
// Whether two stored picture paths name the same file: by the identity (device and inode) of
// the files they reach, relative paths taken from dataFolder and "\" read as a folder
// separator, so "wedding.jpg", "./wedding.jpg", "sub/../wedding.jpg", the absolute path and a
// link to the file are one file; two paths that reach no file are compared as resolved paths
// (upper and lower case differ, as on this file system).
bool SamePictureFile(const QString &a, const QString &b, const QString &dataFolder);
// The number (from 1) of the stored path among the person's pictures; 0 when it is not there.
int FindPicture(const TTreeData &p, const QString &stored, const QString &dataFolder);
// The persons other than person whose picture lists hold the same file, and the persons (person
// among them) who link a media record of that file, in number order.
NumberList OtherPictureHolders(const FamilyTree &tree, int32_t person, const QString &stored);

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
// No (the default) removes it from the list only, Cancel does nothing. When other persons show the same file,
// the question lists them ("  = " and their list line each), ends with the first sentence of
// text 101 only and offers OK (off this list, the file stays) and Cancel. True when the list
// changed.
bool RemovePictureCommand(FamilyTree &tree, int32_t person, int index, const QString &info,
                          const LangTextList &texts, Messenger &messenger);

}  // namespace norvel
