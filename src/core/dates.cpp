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

namespace {

// The checks on the converted values; the empty date when one fails.
TSpDate validDate(long long year, long long month, long long day)
{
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

char16_t asciiUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

// The month whose abbreviation starts at p (three characters, any case), 0 when none.
int monthAt(const char16_t *p)
{
    const char16_t a = asciiUpper(p[0]), b = asciiUpper(p[1]), c = asciiUpper(p[2]);
    for (size_t m = 0; m < kMonths.size(); ++m) {
        const char *k = kMonths[m];
        if (a == k[0] && b == k[1] && c == k[2])
            return int(m + 1);
    }
    return 0;
}

// Value of the part [b, e) as the general conversion reads it; plain digit runs are read here.
long long partValue(const char16_t *b, const char16_t *e)
{
    if (b == e)
        return 0;
    if (e - b <= 9 && std::all_of(b, e, [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
        long long v = 0;
        for (const char16_t *p = b; p < e; ++p)
            v = v * 10 + (*p - u'0');
        return v;
    }
    return toNumber(QString(reinterpret_cast<const QChar *>(b), e - b));
}

// Takes the part after the last delimiter of [b, *e) and moves *e before that delimiter.
long long takeLastValue(const char16_t *b, const char16_t **e)
{
    const char16_t *p = *e;
    while (p > b && !isDelimiter(QChar(p[-1])))
        --p;
    const long long v = partValue(p, *e);
    *e = p > b ? p - 1 : b;
    return v;
}

}  // namespace

// Dates are parsed for every person of a file, so the usual short ASCII text is handled in a
// buffer on the stack; anything else takes the general way with the same result.
TSpDate TextToSpDate(const QString &input)
{
    const auto *src = reinterpret_cast<const char16_t *>(input.constData());
    qsizetype b = 0, e = input.size();
    while (b < e && src[b] < 33)
        ++b;
    while (e > b && src[e - 1] < 33)
        --e;
    if (b == e)
        return {};
    constexpr qsizetype kBuffer = 64;
    if (e - b > kBuffer)
        return detail::TextToSpDateGeneral(input);
    char16_t buf[kBuffer];
    qsizetype n = 0;
    for (qsizetype i = b; i < e;) {
        const char16_t c = src[i];
        if (c >= 0x80)
            return detail::TextToSpDateGeneral(input);
        // Month names become their numbers; digits never join letters into a new name, so
        // one pass from the left gives what replacing the names one by one would.
        if (((c | 0x20) >= u'a' && (c | 0x20) <= u'z') && e - i >= 3) {
            if (const int m = monthAt(src + i)) {
                if (m >= 10)
                    buf[n++] = u'1';
                buf[n++] = char16_t(u'0' + m % 10);
                i += 3;
                continue;
            }
        }
        buf[n++] = c;
        ++i;
    }
    const char16_t *end = buf + n;
    const long long year = takeLastValue(buf, &end);
    const long long month = takeLastValue(buf, &end);
    const long long day = takeLastValue(buf, &end);
    return validDate(year, month, day);
}

TSpDate detail::TextToSpDateGeneral(const QString &input)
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

    return validDate(year, month, day);
}

QString SpDateToText(TSpDate d, bool monthNumeric)
{
    if (!SpDateDolu(d))
        return {};
    // Built in place: the writer calls this for every date of a file.
    char16_t buf[24];
    qsizetype n = 0;
    auto twoDigits = [&](int v) {
        if (v >= 100)
            buf[n++] = char16_t(u'0' + v / 100);
        buf[n++] = char16_t(u'0' + v / 10 % 10);
        buf[n++] = char16_t(u'0' + v % 10);
    };
    if (d.Month != 0) {
        if (monthNumeric || d.Day != 0) {
            twoDigits(d.Day);
            buf[n++] = u' ';
        }
        if (monthNumeric) {
            twoDigits(d.Month);
        } else {
            const char *m = d.Month <= 12 ? kMonths[size_t(d.Month - 1)] : nullptr;
            if (m) {
                for (int i = 0; i < 3; ++i)
                    buf[n++] = char16_t(m[i]);
            }
        }
        buf[n++] = u' ';
    }
    const int year = d.Year;
    const int digits = year >= 10000 ? 5 : 4;
    for (int i = digits - 1, y = year; i >= 0; --i, y /= 10)
        buf[n + i] = char16_t(u'0' + y % 10);
    n += digits;
    return QString(reinterpret_cast<const QChar *>(buf), n);
}

bool SpDateDolu(TSpDate d)
{
    return d.Year != 0 || d.Day != 0 || d.Month != 0;
}

Clock systemClock()
{
    return [] { return QDate::currentDate(); };
}

bool SurelyBefore(TSpDate a, TSpDate b)
{
    if (a.Year == 0 || b.Year == 0)
        return false;
    if (a.Year != b.Year)
        return a.Year < b.Year;
    if (a.Month == 0 || b.Month == 0)
        return false;
    if (a.Month != b.Month)
        return a.Month < b.Month;
    if (a.Day == 0 || b.Day == 0)
        return false;
    return a.Day < b.Day;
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
