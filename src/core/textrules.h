#pragma once

#include "language.h"

#include <QString>

namespace norvel {

// Capitals, one character for one: with Turkish rules i -> İ and ı -> I first.
QString UpCaseTr(const QString &s, Language lang);
void UpCaseTrInPlace(QString &s, Language lang);
// True when the text has no letter that UpCaseTr would change: a name or place in capitals, as
// this program stores what the user types.
bool IsInCapitals(const QString &s, Language lang);
// Whether two names or places are the same but for case, by the same rules as UpCaseTr: what
// compares, searches and groups names and places uses this (or UpCaseTr of both), so a name
// read from a file as "Victoria" and one typed as "VICTORIA" are the same name.
bool SameCaseless(const QString &a, const QString &b, Language lang);
// Every letter after the first letter of a word (after a blank or a full stop) in small
// letters; with Turkish rules İ -> i and I -> ı.
QString NameLowerCase(const QString &s, Language lang);
// The shown form of a stored given name: a name in capitals through NameLowerCase, a name with
// small letters of its own (read from a file: "McDonald", "de la Cruz") as stored.
QString ShownName(const QString &s, Language lang);
// The shown form of a stored place: a place in capitals keeps the capital of each word (the
// first letter, and each letter after a blank, a comma, a full stop, a hyphen or an opening
// bracket) and has every other letter in small letters ("KENSINGTON,PALACE,LONDON" ->
// "Kensington,Palace,London"); a place with small letters of its own is shown as stored.
QString ShownPlace(const QString &s, Language lang);
// Without leading and trailing characters whose code is below 33.
QString TrimBlanks(const QString &s);

// Simple one-for-one case mapping of one character (never "ß" -> "SS" or "İ" -> "i̇").
QChar upperChar(QChar c, Language lang);
QChar lowerChar(QChar c, Language lang);

}  // namespace norvel
