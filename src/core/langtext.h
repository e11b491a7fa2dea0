#pragma once

#include <QString>
#include <QStringList>

namespace norvel {

// The active language table: entry N is language text N. Filled by the shell's loader.
using LangTextList = QStringList;

// Text number n, or an empty text when the table does not hold it.
inline QString langText(const LangTextList &texts, int n)
{
    return (n >= 0 && n < texts.size()) ? texts.at(n) : QString();
}

// The tables and the hint builders break lines with CR; Qt's hints, labels and message boxes
// break them with LF. The one conversion for every text shown that way.
inline QString HintText(QString s)
{
    s.replace(u'\r', u'\n');
    return s;
}

}  // namespace norvel
