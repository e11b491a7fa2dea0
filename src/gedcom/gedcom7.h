#pragma once

#include "gedcomversion.h"
#include "language.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace norvel {

// The GEDCOM version the header of a file's bytes names ("1 GEDC" / "2 VERS 7.0"): 7.0 for
// 7.0 and its patch versions, 7.1 for 7.1 and later 7 versions, 5.5 for anything else (other
// versions, no such line, text that is not ASCII-compatible).
GedcomVersion GedcomVersionOfHeader(QByteArrayView bytes);

// The language tag GEDCOM 7 writes in HEAD.LANG ("tr", "en", "de", "ru", "uk").
QLatin1String gedcom7LanguageTag(Language lang);
// The media type of a picture file by its extension ("image/jpeg"), as GEDCOM 7's FORM names it.
QLatin1String pictureMediaType(const QString &path);

// The reference the writer gives the media record of a person's picture in GEDCOM 7 form:
// "OB" + person number + "_" + picture position from 1 ("OB12_1").
QByteArray pictureRecordReference(int32_t person, int index);
// True for references of that form: a kept record carrying one is renamed.
bool isPictureRecordReference(QByteArrayView text);

// A picture path as a GEDCOM 7 FILE value (a URI reference: an absolute path as a file: URL,
// other characters than letters, digits and -._~/ percent-encoded), and back.
QString pictureFileValue(const QString &path);
QString pictureFromFileValue(const QString &value);

// Turns the text of a GEDCOM 7 file (UTF-8, lines ending in CR LF) into GEDCOM 5.5: every
// structure GEDCOM 5.5 does not have becomes an extension of the same tag with its sub-lines
// kept under it ("SCHMA" -> "_SCHMA", "EXID" -> "_EXID"), shared notes become note records and
// their pointers note pointers, a void pointer line becomes "_VOID" + its tag with its
// sub-lines, "SEX X" becomes "_SEX X", the header's language tag "_LANG", a media type becomes the file kind ("image/jpeg" ->
// "jpeg") and calendar names in dates become GEDCOM 5.5's escapes. Lines GEDCOM 5.5 has stay as
// they are, and so does everything under an extension tag.
QByteArray Gedcom7TextTo55(QByteArrayView text);

}  // namespace norvel
