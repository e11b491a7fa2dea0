#pragma once

#include "familytree.h"
#include "langtext.h"
#include "persondetails.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace norvel {

class Messenger;

// A picture of a media record the person links: "1 OBJE @O1@" in the person's record, and
// "0 @O1@ OBJE" with its "1 FILE ..." lines among the file's other records. Other programs
// (Gramps among them) write every picture so; the link line and the record stay in the kept
// lines as read, and this reads them without a copy of the file.
struct LinkedPicture {
    QString reference;  // the link's value as written ("@O1@")
    QString file;       // the FILE line's value as written
    QString path;       // the file to open: "\" read as a separator, relative to the data file
    QString title;      // the FILE line's or the record's TITL, empty when it has none
    friend bool operator==(const LinkedPicture &, const LinkedPicture &) = default;
};

// The person's linked pictures in the order of the link lines; each FILE line of a record is
// one picture (under "1 FILE" or, as GEDCOM 5.5 writes it, beside "1 FORM"). A link naming no
// record, or a record without a FILE line, shows nothing.
// With records (built once from the tree's kept lines), a list of many persons finds each
// record at once instead of by a search through the kept records.
QList<LinkedPicture> LinkedPictures(const FamilyTree &tree, int32_t person,
                                    const KeptRecordIndex *records = nullptr);

// The lines of the kept record "0 @ref@ ..." (the first of that reference), one line each as
// read, without the storage's pointer marks; empty when the file holds none. A reference the
// reader renamed is found under its new name.
QList<QByteArrayView> KeptRecordLines(const KeptLines &kept, QByteArrayView reference);

// A picture of the card's list: the person's own (stored path in Obje) or a linked one.
struct CardPicture {
    QString stored;     // what the picture information names: the stored path or the FILE value
    QString path;       // the file to open
    int linked = -1;    // the place in LinkedPictures, -1 for one of the person's own
    QString reference;  // the media record of a linked picture
};
// The person's own pictures first, in their order, then the linked ones whose file is there
// and of a picture kind.
QList<CardPicture> CardPictureList(const FamilyTree &tree, int32_t person,
                                   const KeptRecordIndex *records = nullptr);

// Removes the person's link to the media record (the link line and its sub-lines), through the
// tree's writable accessors; the record itself stays as read, for the other persons that may
// link it and for the other programs that read the file. True when a link went.
bool RemoveMediaLink(FamilyTree &tree, int32_t person, QByteArrayView reference);

// The remove command for a linked picture: the question names the picture and its record and
// says that the record and the file stay; Yes removes the person's link, No (the default) leaves
// it. True when the link went.
bool RemoveLinkedPictureCommand(FamilyTree &tree, int32_t person, const CardPicture &picture,
                                const QString &info, const LangTextList &texts, Messenger &messenger);

}  // namespace norvel
