/*
 * Builds the short texts that tell one person from another, from the name parts and the years of
 * birth and death, leaving out or marking what is not filled.
 */
#include "personlines.h"

#include "dates.h"
#include "textrules.h"

namespace norvel {

namespace {
QString yearText(TSpDate d)
{
    // Zeros pad the year to four digits, so 987 becomes "0987"; an unfilled date gives four dashes
    // of the same width.
    return SpDateDolu(d) ? QStringLiteral("%1").arg(int(d.Year), 4, 10, QLatin1Char('0'))
                         : QStringLiteral("----");
}
}  // namespace

QString NameLine(const TTreeData &p, Language lang)
{
    // A name without a surname (or without a given name) has no blank at its end or start.
    const QString given = ShownName(p.Ad, lang);
    if (p.Soyad.isEmpty())
        return given;
    return given.isEmpty() ? p.Soyad : given + u' ' + p.Soyad;
}

QString LifeYears(const TTreeData &p)
{
    const bool born = SpDateDolu(p.DogTarih), died = SpDateDolu(p.OlTarih);
    if (!born && !died)
        return QString();
    QString out;
    if (born)
        out += yearText(p.DogTarih) + u' ';
    out += u'–';
    if (died)
        out += u' ' + yearText(p.OlTarih);
    return out;
}

QString ListDataText(const TTreeData &p, Language lang)
{
    QString line = NameLine(p, lang);
    // One filled date is enough to show both places; yearText() marks the other with dashes.
    if (SpDateDolu(p.DogTarih) || SpDateDolu(p.OlTarih))
        line += QStringLiteral(" - ") + yearText(p.DogTarih) + QStringLiteral(" & ") +
                yearText(p.OlTarih);
    return line;
}

}  // namespace norvel
