#include "personlines.h"

#include "dates.h"
#include "textrules.h"

namespace norvel {

namespace {
QString yearText(TSpDate d)
{
    return SpDateDolu(d) ? QStringLiteral("%1").arg(int(d.Year), 4, 10, QLatin1Char('0'))
                         : QStringLiteral("----");
}
}  // namespace

QString NameLine(const TTreeData &p, Language lang)
{
    return ShownName(p.Ad, lang) + u' ' + p.Soyad;
}

QString ListDataText(const TTreeData &p, Language lang)
{
    QString line = NameLine(p, lang);
    if (SpDateDolu(p.DogTarih) || SpDateDolu(p.OlTarih))
        line += QStringLiteral(" - ") + yearText(p.DogTarih) + QStringLiteral(" & ") +
                yearText(p.OlTarih);
    return line;
}

}  // namespace norvel
