#include "namefitting.h"

#include <QFontMetrics>

namespace norvel {

namespace {

const QString &ellipsis()
{
    static const QString e = QStringLiteral("…");
    return e;
}

// The length of text cut so that it ends before a whole character (never inside a pair).
qsizetype cutAt(const QString &text, qsizetype n)
{
    if (n > 0 && n < text.size() && text.at(n).isLowSurrogate() && text.at(n - 1).isHighSurrogate())
        return n - 1;
    return n;
}

// The name part of a line and what follows it (" - ..."), the latter empty for a bare name.
std::pair<QString, QString> splitLine(const QString &text)
{
    qsizetype cut = text.indexOf(QLatin1String(" - "));
    // A remark in parentheses after the name ("(already shown)") goes before the name too.
    const qsizetype open = text.indexOf(QLatin1String(" ("));
    if (open > 0 && text.endsWith(u')') && (cut < 0 || open < cut))
        cut = open;
    if (cut < 0)
        return {text, QString()};
    return {text.left(cut), text.mid(cut)};
}

// The first given name shrunk to its initial, the rest from its first blank on; empty when the
// name has no blank with something after it.
QString withInitial(const QString &name)
{
    const QString trimmed = name.trimmed();
    const qsizetype blank = trimmed.indexOf(u' ');
    if (blank <= 0 || trimmed.mid(blank).trimmed().isEmpty())
        return QString();
    const qsizetype first = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    return trimmed.left(first) + u'.' + trimmed.mid(blank);
}

// name whole and tail ended in "…" when that fits; empty when the name alone with "…" does not.
QString nameWithElidedTail(const QString &name, const QString &tail, const TextMeasure &measure, int width)
{
    if (tail.isEmpty() || measure(name + ellipsis()) > width)
        return QString();
    const QString whole = ElidedEnd(name + tail, measure, width);
    // Cut inside the blank and dash after the name: the name and "…" read better.
    return whole.size() <= name.size() + 3 ? name + ellipsis() : whole;
}

// The first given name's initial and the surname alone: the surname is given, or the name's last
// word; empty when there is nothing between them to drop.
QString initialAndSurname(const QString &name, const QString &surname)
{
    const QString trimmed = name.trimmed();
    QString last = surname.trimmed();
    if (last.isEmpty() || !trimmed.endsWith(last))
        last = trimmed.mid(trimmed.lastIndexOf(u' ') + 1);
    const qsizetype blank = trimmed.indexOf(u' ');
    if (blank <= 0 || trimmed.size() - last.size() <= blank + 1)
        return QString();
    const qsizetype first = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    return trimmed.left(first) + QStringLiteral(". ") + last;
}

}  // namespace

TextMeasure MeasureWith(const QFontMetrics &fm)
{
    return [fm](const QString &s) { return fm.horizontalAdvance(s); };
}

QString ElidedEnd(const QString &text, const TextMeasure &measure, int width)
{
    if (measure(text) <= width)
        return text;
    // The longest start that fits with "…": the widths grow with the length, so halve.
    qsizetype lo = 0, hi = text.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (measure(text.left(cutAt(text, mid)) + ellipsis()) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    QString start = text.left(cutAt(text, lo));
    while (start.endsWith(u' '))
        start.chop(1);
    return start + ellipsis();
}

QString FitNameLine(const QString &text, const TextMeasure &measure, int width, const QString &surname)
{
    if (measure(text) <= width)
        return text;
    const auto [name, tail] = splitLine(text);
    QString fitted = nameWithElidedTail(name, tail, measure, width);
    if (!fitted.isEmpty())
        return fitted;
    const QString initial = withInitial(name);
    if (!initial.isEmpty()) {
        if (measure(initial + tail) <= width)
            return initial + tail;
        if (tail.isEmpty() && measure(initial) <= width)
            return initial;
        fitted = nameWithElidedTail(initial, tail, measure, width);
        if (!fitted.isEmpty())
            return fitted;
        // The further given names go before the surname is cut.
        const QString bare = initialAndSurname(name, surname);
        if (!bare.isEmpty()) {
            if (measure(bare + tail) <= width)
                return bare + tail;
            fitted = nameWithElidedTail(bare, tail, measure, width);
            if (!fitted.isEmpty())
                return fitted;
            if (tail.isEmpty() && measure(bare) <= width)
                return bare;
            return ElidedEnd(bare + tail, measure, width);
        }
        return ElidedEnd(initial + tail, measure, width);
    }
    return ElidedEnd(text.trimmed(), measure, width);
}

}  // namespace norvel
