#pragma once

#include <QByteArray>
#include <QStringList>

namespace norvel {

// The first names of an 8-bit file as they read in a code page, for the user who picks the code
// page by eye: the persons' NAME lines that hold letters above 0x7F (those a code page changes),
// else the first NAME lines at all, at most max of them, "Given /Surname/" shown as
// "Given Surname".
QStringList CodePagePreview(const QByteArray &bytes, int codePage, int max = 12);

}  // namespace norvel
