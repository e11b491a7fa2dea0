#include "personbutton.h"

#include "cardtext.h"
#include "namefitting.h"
#include "personlines.h"

namespace norvel {

QString FitNameText(const QFontMetrics &fm, const QString &text, int width)
{
    return FitNameLine(text, MeasureWith(fm), width);
}

int PaddingBlanks(const QFontMetrics &fm, const QString &text, int width)
{
    // The width of one blank inside a text, from the advance of many of them (a single blank's
    // advance is rounded to whole pixels). A measurement that ignores trailing blanks would never
    // reach the width, so the count is worked out once and then corrected by a few steps at most.
    const int have = fm.horizontalAdvance(text);
    const double blank = fm.horizontalAdvance(QString(64, u' ')) / 64.0;
    if (have >= width || blank <= 0)
        return 0;
    int n = int((width - have) / blank);
    for (int step = 0; step < 4 && fm.horizontalAdvance(text + QString(n, u' ')) < width; ++step)
        ++n;
    return n;
}

PersonButtonText PersonButtonFor(const FamilyTree &tree, int32_t person, const QFontMetrics &fm,
                                 int buttonWidth)
{
    PersonButtonText b;
    const TTreeData *p = tree.person(person);
    if (!p)
        return b;
    const int width = buttonWidth - 20;
    b.person = person;
    b.caption = FitNameText(fm, NameLine(*p, tree.Lang), width);
    b.caption += QString(PaddingBlanks(fm, b.caption, width), u' ');
    b.hint = FillHint(tree, *p);
    b.sex = p->Cinsiyet;
    return b;
}

std::optional<int32_t> PersonFromHint(const QString &hint, int personCount)
{
    const qsizetype blank = hint.indexOf(u' ');
    const QString head = blank < 0 ? hint : hint.left(blank);
    bool ok = false;
    const int n = head.toInt(&ok, 10);
    if (!ok || n < 1 || n > personCount)
        return std::nullopt;
    return n;
}

}  // namespace norvel
