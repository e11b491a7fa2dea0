#pragma once

#include <QByteArray>
#include <QString>

namespace norvel {

// Decodes GEDCOM's 8-bit ANSEL character set. Its combining marks stand before the letter
// they belong to; in the result they follow it, and the text is composed (NFC).
QString decodeAnsel(const QByteArray &bytes);

// How well bytes fit ANSEL: the uses of its 8-bit codes that are sound (a defined character, or
// combining marks followed by the letter they belong to), the flaws (a code ANSEL leaves
// undefined, or a mark before a space, a line end or the end of the text) and where the first
// flaw lies.
struct AnselCheck {
    qsizetype sound = 0;
    qsizetype flaws = 0;
    qsizetype firstFlaw = -1;
};
AnselCheck checkAnsel(const QByteArray &bytes);

// ANSEL is believed when the bytes have no flaw, or so few beside their sound uses that they
// are damage in an ANSEL file rather than text of another character set (8-bit code-page text
// labelled ANSEL has a flaw at nearly every letter).
inline bool isBelievableAnsel(const AnselCheck &c)
{
    return c.flaws * 50 <= c.sound;
}

}  // namespace norvel
