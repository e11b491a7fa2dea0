#pragma once

#include <QString>

namespace norvel {

// A CSV cell: quoted when it holds the separator, a quote or a line break.
inline QString CsvCell(QString t)
{
    if (t.contains(u',') || t.contains(u'"') || t.contains(u'\n') || t.contains(u'\r'))
        t = u'"' + t.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return t;
}

// A TSV cell cannot hold a tab or a line break: each becomes a blank.
inline QString TsvCell(QString text)
{
    for (QChar &c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return text;
}

}  // namespace norvel
