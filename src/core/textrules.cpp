/*
 * Changes the case of texts by the rules of a language, compares them regardless of case and
 * prepares names and places for display. Whole texts get their capitals from a table filled once
 * through upperChar. One UTF-16 unit always maps to one, so lengths and positions never change
 * with case. The display functions lower only a text that is wholly in capitals; mixed spelling
 * stays as written.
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

namespace {

// The capitals of the Latin, Greek and Cyrillic blocks, looked up rather than asked of Qt's
// tables each time: searching and sorting a large tree upper-cases every name it holds.
constexpr char16_t kTableEnd = 0x0530;
struct UpperTables {
    char16_t table[2][kTableEnd];
    UpperTables()
    {
        for (char16_t c = 0; c < kTableEnd; ++c) {
            table[0][c] = upperChar(QChar(c), Language::English).unicode();
            table[1][c] = upperChar(QChar(c), Language::Turkish).unicode();
        }
    }
};

const char16_t *upperTable(Language lang)
{
    static const UpperTables tables;
    return tables.table[lang == Language::Turkish];
}

// table must be the row of lang, because characters beyond it fall back to upperChar with lang.
inline QChar upperOf(QChar c, const char16_t *table, Language lang)
{
    if (c.unicode() < kTableEnd)
        return QChar(table[c.unicode()]);
    if (c.isSurrogate())
        return c;
    return upperChar(c, lang);
}

}  // namespace

void UpCaseTrInPlace(QString &s, Language lang)
{
    // Only a text that changes is detached from the texts it shares.
    const char16_t *table = upperTable(lang);
    const QChar *b = s.constData();
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && upperOf(b[i], table, lang) == b[i])
        ++i;
    if (i == n)
        return;
    // data() may move the text to a copy of its own, so b is not used from here on. The characters
    // before i are capitals already.
    QChar *d = s.data();
    for (; i < n; ++i)
        d[i] = upperOf(d[i], table, lang);
}

QString UpCaseTr(const QString &s, Language lang)
{
    QString out = s;
    UpCaseTrInPlace(out, lang);
    return out;
}

// Digits, blanks and an empty text count as capitals, since upper-casing leaves them alone.
bool IsInCapitals(const QString &s, Language lang)
{
    const char16_t *table = upperTable(lang);
    for (const QChar c : s) {
        if (upperOf(c, table, lang) != c)
            return false;
    }
    return true;
}

// Differing lengths settle it, so "ß" never equals "SS". "I" equals "i" in English but "ı" in
// Turkish.
bool SameCaseless(const QString &a, const QString &b, Language lang)
{
    const qsizetype n = a.size();
    if (n != b.size())
        return false;
    const char16_t *table = upperTable(lang);
    const QChar *x = a.constData();
    const QChar *y = b.constData();
    for (qsizetype i = 0; i < n; ++i) {
        if (x[i] != y[i] && upperOf(x[i], table, lang) != upperOf(y[i], table, lang))
            return false;
    }
    return true;
}

QString ShownName(const QString &s, Language lang)
{
    return IsInCapitals(s, lang) ? NameLowerCase(s, lang) : s;
}

// More separators keep the next capital than in NameLowerCase: "İZMİR (KONAK)" becomes "İzmir
// (Konak)".
QString ShownPlace(const QString &s, Language lang)
{
    if (!IsInCapitals(s, lang))
        return s;
    QString out = s;
    QChar *d = out.data();
    for (qsizetype i = 1, n = out.size(); i < n; ++i) {
        switch (s.at(i - 1).unicode()) {
        case u' ':
        case u',':
        case u'.':
        case u'-':
        case u'(':
        case u'[':
        case u'{':
            continue;
        default: break;
        }
        if (d[i].isSurrogate())
            continue;
        d[i] = lowerChar(d[i], lang);
    }
    return out;
}

QString NameLowerCase(const QString &s, Language lang)
{
    QString out = s;
    QChar *d = out.data();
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

// Cuts control characters such as tabs and line ends too, but not a no-break space. A text of
// blanks only gives an empty one.
QString TrimBlanks(const QString &s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b).unicode() < 33)
        ++b;
    while (e > b && s.at(e - 1).unicode() < 33)
        --e;
    if (b == 0 && e == s.size())
        return s;
    return s.mid(b, e - b);
}

}  // namespace norvel
