#pragma once

#include <QFontMetrics>
#include <QString>

namespace norvel {

// Fits a name line ("given names surname - years") into width pixels by the rules of
// FitNameLine (namefitting.h): the given names get the room there is, the surname stays whole or
// the line ends in "…".
QString FitNameToWidth(const QString &text, const QFontMetrics &fm, int width);

}  // namespace norvel
