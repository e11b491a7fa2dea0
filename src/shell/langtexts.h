#pragma once

#include "langtext.h"
#include "language.h"

#include <QByteArray>
#include <QString>

namespace norvel {

// Number of rows in every language table; loaded as lines a table gives one entry more (the
// empty line after the last row).
inline constexpr int kLangTableRows = 370;

// Resource path of the table whose name matches name (compared without regard to case), or an
// empty string when the program carries no such table.
QString langTablePath(const QString &name);

// Turns the bytes of a language table into the text list: one entry per line, every entry with
// its label cut off (everything up to and including the first "-" and the one character after
// it; an entry without "-" loses its first character) and every "|" turned into one CR.
LangTextList parseLangTable(const QByteArray &data);

// Loads the table named by the language chooser's text. Empty when no table has that name.
LangTextList LoadLangTexts(const QString &chooserText);
// Loads the table of lang: 250 entries, entry N is text number N.
LangTextList LoadLangTexts(Language lang);

// The About page's content as rich text (HTML for a QTextEdit): the heading T6 centred, T7 and
// T8 as bullets, an empty line, the heading T10 centred, T11 as a bullet, an empty line, then the
// maker's lines T13, T14 and T15 with a first-line indent of 10 points.
QString AboutText(const LangTextList &texts);

}  // namespace norvel
