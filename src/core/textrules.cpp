/*
 * Changes case one UTF-16 unit at a time, so a text keeps its length, and trims blanks. The string
 * functions share upperChar and lowerChar, which hold the Turkish rules for dotted and dotless i.
 */
#include "textrules.h"

namespace norvel {

QChar upperChar(QChar c, Language lang)
{
    if (lang == Language::Turkish) {
        if (c == u'i')
            return QChar(0x0130);
        if (c == QChar(0x0131))
            return QChar(u'I');
    }
    // Outside Turkish, ı has the general capital I; QChar::toUpper maps it so too.
    return c.toUpper();
}

QChar lowerChar(QChar c, Language lang)
{
    if (lang == Language::Turkish) {
        if (c == QChar(0x0130))
            return QChar(u'i');
        if (c == u'I')
            return QChar(0x0131);
    }
    // İ has the simple small form i; Qt leaves it unchanged, so map it here.
    if (c == QChar(0x0130))
        return QChar(u'i');
    return c.toLower();
}

QString UpCaseTr(const QString &s, Language lang)
{
    QString out = s;
    QChar *d = out.data();
    for (qsizetype i = 0, n = out.size(); i < n; ++i) {
        const QChar c = d[i];
        // ASCII is mapped here without a call: small and capital letters lie 32 apart, so a (97)
        // becomes A (65).
        if (c.unicode() < 0x80) {
            if (c >= u'a' && c <= u'z')
                d[i] = (lang == Language::Turkish && c == u'i') ? QChar(0x0130)
                                                                : QChar(c.unicode() - 32);
            continue;
        }
        // Half of a surrogate pair is no letter by itself and stays unchanged.
        if (c.isSurrogate())
            continue;
        d[i] = upperChar(c, lang);
    }
    return out;
}

QString NameLowerCase(const QString &s, Language lang)
{
    QString out = s;
    QChar *d = out.data();
    // Starting at 1 leaves the first character as it is: AHMET CAN becomes Ahmet Can.
    for (qsizetype i = 1, n = out.size(); i < n; ++i) {
        const QChar before = s.at(i - 1);
        if (before == u' ' || before == u'.')
            continue;
        if (d[i].isSurrogate())
            continue;
        d[i] = lowerChar(d[i], lang);
    }
    return out;
}

QString TrimBlanks(const QString &s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b).unicode() < 33)
        ++b;
    // For a text of blanks only, b has already reached e, so the result is empty.
    while (e > b && s.at(e - 1).unicode() < 33)
        --e;
    if (b == 0 && e == s.size())
        return s;
    return s.mid(b, e - b);
}

}  // namespace norvel
