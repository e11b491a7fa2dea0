#include "dates.h"

#include "textrules.h"

#include <algorithm>
#include <array>

namespace norvel {

namespace {

const std::array<const char *, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

bool isDelimiter(QChar c)
{
    return c == u' ' || c == u'.' || c == u'/' || c == u'-';
}

// Cuts the part after the last delimiter off text and returns it; text keeps what stands
// before the delimiter. Without a delimiter the whole text is taken.
QString takeLastPart(QString &text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (isDelimiter(text.at(i))) {
            QString part = text.mid(i + 1);
            text.truncate(i);
            return part;
        }
    }
    QString part = text;
    text.clear();
    return part;
}

// Decimal value of part, 0 when it is empty or not an integer.
long long toNumber(const QString &part)
{
    bool ok = false;
    const long long v = part.toLongLong(&ok, 10);
    return ok ? v : 0;
}

}  // namespace

QString monthAbbreviation(int month)
{
    if (month < 1 || month > 12)
        return {};
    return QString::fromLatin1(kMonths[size_t(month - 1)]);
}

TSpDate TextToSpDate(const QString &input)
{
    QString text = TrimBlanks(input);
    if (text.isEmpty())
        return {};
    const bool hasLetters = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
    if (hasLetters) {
        for (size_t m = 0; m < kMonths.size(); ++m)
            text.replace(QLatin1String(kMonths[m]), QString::number(m + 1), Qt::CaseInsensitive);
    }

    const long long year = toNumber(takeLastPart(text));
    const long long month = toNumber(takeLastPart(text));
    const long long day = toNumber(takeLastPart(text));

    if (year < 0 || year > 9999 || month < 0 || month > 12 || day < 0 || day > 31)
        return {};
    if (day != 0 && month == 0)
        return {};
    if ((month == 4 || month == 6 || month == 9 || month == 11) && day > 30)
        return {};
    if (month == 2 && day > (year % 4 == 0 ? 29 : 28))
        return {};
    TSpDate d;
    d.Year = uint16_t(year);
    d.Month = uint8_t(month);
    d.Day = uint8_t(day);
    return d;
}

QString SpDateToText(TSpDate d, bool monthNumeric)
{
    if (!SpDateDolu(d))
        return {};
    const QString year = QStringLiteral("%1").arg(d.Year, 4, 10, QChar(u'0'));
    if (d.Month == 0)
        return year;
    const QString day = QStringLiteral("%1").arg(d.Day, 2, 10, QChar(u'0'));
    if (monthNumeric)
        return day + u' ' + QStringLiteral("%1").arg(d.Month, 2, 10, QChar(u'0')) + u' ' + year;
    const QString month = monthAbbreviation(d.Month);
    if (d.Day == 0)
        return month + u' ' + year;
    return day + u' ' + month + u' ' + year;
}

bool SpDateDolu(TSpDate d)
{
    return d.Year != 0 || d.Day != 0 || d.Month != 0;
}

Clock systemClock()
{
    return [] { return QDate::currentDate(); };
}

AgeResult AgeInYears(TSpDate birth, TSpDate end, const QString &ageCaption, const Clock &today)
{
    AgeResult r;
    if (!SpDateDolu(birth))
        return r;
    int ey, em, ed;
    if (SpDateDolu(end)) {
        ey = end.Year;
        em = end.Month;
        ed = end.Day;
    } else {
        const QDate t = today();
        ey = t.year();
        em = t.month();
        ed = t.day();
    }
    const int by = birth.Year;
    const int bm = birth.Month == 0 ? 1 : birth.Month;
    const int bd = birth.Day == 0 ? 1 : birth.Day;
    em = em == 0 ? 1 : em;
    ed = ed == 0 ? 1 : ed;

    int age = ey - by;
    if (em < bm || (em == bm && ed < bd))
        --age;
    r.label = ageCaption + QStringLiteral(" : ") +
              (age < 0 ? QStringLiteral("???") : QString::number(age));
    r.age = (age >= 0 && age <= 149) ? age : -1;
    return r;
}

}  // namespace norvel
