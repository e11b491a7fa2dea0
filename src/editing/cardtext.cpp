/*
 * Composes the short texts of the card and its hints: hint lines, the marriage part of a spouse
 * row, list headings and the age line. Each function works from its arguments alone and returns a
 * new string, leaving the tree as it was. Unknown dates and parents become dashes and an unknown
 * age becomes question marks.
 */
#include "cardtext.h"

#include "dates.h"
#include "marriage.h"
#include "textrules.h"

namespace norvel {

namespace {

QString dateOrDashes(TSpDate d)
{
    return SpDateDolu(d) ? SpDateToText(d, true) : QStringLiteral("----");
}

}  // namespace

QString FillHint(const FamilyTree &tree, const TTreeData &p)
{
    const Language lang = tree.Lang;
    QStringList lines;
    lines << QString::number(p.ID) + QStringLiteral(" - ") + ShownName(p.Ad, lang) + u' ' +
                 ShownName(p.Soyad, lang);
    if (!p.DogYer.isEmpty())
        lines << QStringLiteral("  ") + ShownPlace(p.DogYer, lang);
    // One known date is enough for the line, and dashes take the place of the other. With neither
    // known the line is left out.
    if (SpDateDolu(p.DogTarih) || SpDateDolu(p.OlTarih))
        lines << QStringLiteral("  ") + dateOrDashes(p.DogTarih) + QStringLiteral(" & ") +
                     dateOrDashes(p.OlTarih);
    if (p.Famc != 0) {
        const TFamData *f = tree.family(p.Famc);
        // A family with both places at 0 adds no line. With one parent known the sum is above 0,
        // and the other shows as "----".
        if (f && f->Anne + f->Baba > 0) {
            const TTreeData *anne = tree.person(f->Anne);
            const TTreeData *baba = tree.person(f->Baba);
            lines << QStringLiteral("  ") +
                         (anne ? ShownName(anne->Ad, lang) : QStringLiteral("----")) +
                         QStringLiteral(" & ") +
                         (baba ? ShownName(baba->Ad, lang) : QStringLiteral("----"));
        }
    }
    return lines.join(u'\r');
}

QString MarriageSuffix(const FamilyTree &tree, const TTreeData &spouse, int32_t current)
{
    // The first family in the spouse's Fams order that names the current person decides. A couple
    // joined in two families therefore shows the marriage of the first one only, even when just
    // the second has a date.
    for (int32_t g : spouse.Fams) {
        const TFamData *f = tree.family(g);
        if (f && (f->Baba == current || f->Anne == current))
            return SpouseRowMarriageText(*f, tree.Lang);
    }
    return QString();
}

QString HeadingText(const QString &text, int rows, int minRows)
{
    // With minRows 2, one row gives the bare text and two rows give the text followed by " - 2".
    return rows < minRows ? text : text + QStringLiteral(" - ") + QString::number(rows);
}

QString AgeLine(const TTreeData &p, const QString &ageCaption, const Clock &today)
{
    const AgeResult r = AgeInYears(p.DogTarih, p.OlTarih, ageCaption, today);
    // A negative age means it could not be told. 0 is a real age and is printed as such.
    return ageCaption + QStringLiteral(" : ") +
           (r.age >= 0 ? QString::number(r.age) : QStringLiteral("???"));
}

}  // namespace norvel
