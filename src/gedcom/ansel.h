#pragma once

#include <QByteArray>
#include <QString>

namespace norvel {

// Decodes GEDCOM's 8-bit ANSEL character set. Its combining marks stand before the letter
// they belong to; in the result they follow it, and the text is composed (NFC).
QString decodeAnsel(const QByteArray &bytes);

}  // namespace norvel
