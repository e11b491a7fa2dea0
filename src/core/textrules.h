#pragma once

#include "language.h"

#include <QString>

namespace norvel {

// Capitals, one character for one: with Turkish rules i -> İ and ı -> I first.
QString UpCaseTr(const QString &s, Language lang);
// Every letter after the first letter of a word (after a blank or a full stop) in small
// letters; with Turkish rules İ -> i and I -> ı.
QString NameLowerCase(const QString &s, Language lang);
// Without leading and trailing characters whose code is below 33.
QString TrimBlanks(const QString &s);

// Simple one-for-one case mapping of one character (never "ß" -> "SS" or "İ" -> "i̇").
QChar upperChar(QChar c, Language lang);
QChar lowerChar(QChar c, Language lang);

}  // namespace norvel
