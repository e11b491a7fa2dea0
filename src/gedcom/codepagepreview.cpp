/*
 * Picks the sample names while they are still raw bytes and decodes them only afterwards, so the
 * choice of lines does not depend on the code page being tried.
 */
#include "codepagepreview.h"

#include "encodings.h"

#include <algorithm>

namespace norvel {

namespace {

// The values of the level-1 NAME lines of the file, as bytes, in file order.
QList<QByteArray> nameValues(const QByteArray &bytes, bool highOnly, int max)
{
    QList<QByteArray> values;
    qsizetype pos = 0;
    while (pos < bytes.size() && values.size() < max) {
        qsizetype end = pos;
        while (end < bytes.size() && bytes.at(end) != '\n' && bytes.at(end) != '\r')
            ++end;
        const QByteArray line = bytes.mid(pos, end - pos).trimmed();
        // After CR LF the next round starts at the LF and gives an empty line, which the prefix
        // test drops.
        pos = end + 1;
        if (!line.startsWith("1 NAME ") || line.size() <= 7)
            continue;
        const QByteArray value = line.mid(7).trimmed();
        const bool high = std::any_of(value.begin(), value.end(), [](char c) { return uchar(c) >= 0x80; });
        if (!highOnly || high)
            values.append(value);
    }
    return values;
}

}  // namespace

QStringList CodePagePreview(const QByteArray &bytes, int codePage, int max)
{
    QList<QByteArray> values = nameValues(bytes, true, max);
    // One name with a high byte is enough to skip this scan, even if fewer than max were found.
    if (values.isEmpty())
        values = nameValues(bytes, false, max);
    QStringList names;
    for (const QByteArray &v : values) {
        QString name = decodeText(v, TextCodec::Ansi, codePage);
        name.replace(u'/', u' ');
        // "Anna /Berg/" is now "Anna  Berg "; the doubled and trailing spaces go here.
        names.append(name.simplified());
    }
    return names;
}

}  // namespace norvel
