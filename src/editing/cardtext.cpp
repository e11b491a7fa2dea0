/*
 * Builds the short display texts about a person: list line, hint, marriage suffix, heading with
 * row count, and age line. The functions read their arguments and return new strings without
 * changing the tree. Whether a date counts as filled is decided by SpDateDolu throughout, and the
 * two helpers turn an empty date into dashes so that both halves of a date pair keep their place.
 */
#include "cardtext.h"

#include "dates.h"
#include "textrules.h"

namespace norvel {

namespace {

QString yearText(TSpDate d)
{
    if (!SpDateDolu(d))
        return QStringLiteral("----");
    // Pads the year to four digits, so 987 becomes "0987" and years line up in a list.
    return QStringLiteral("%1").arg(int(d.Year), 4, 10, QLatin1Char('0'));
}

QString dateOrDashes(TSpDate d)
{
    return SpDateDolu(d) ? SpDateToText(d, true) : QStringLiteral("----");
}

}  // namespace

QString ListData(const TTreeData &p, Language lang)
{
    QString dates;
    // One filled date is enough to show the pair; yearText puts dashes in for the empty one. With
    // neither filled, the whole part is left out.
    if (SpDateDolu(p.DogTarih) || SpDateDolu(p.OlTarih))
        dates = QStringLiteral(" - ") + yearText(p.DogTarih) + QStringLiteral(" & ") + yearText(p.OlTarih);
    return NameLowerCase(p.Ad, lang) + u' ' + p.Soyad + dates;
}

// Unlike ListData, this lowers the surname too and shows full dates instead of years. Birth place,
// dates and parents each take a line only when there is something to show.
QString FillHint(const FamilyTree &tree, const TTreeData &p)
{
    const Language lang = tree.Lang;
    QStringList lines;
    lines << QString::number(p.ID) + QStringLiteral(" - ") + NameLowerCase(p.Ad, lang) + u' ' +
                 NameLowerCase(p.Soyad, lang);
    if (!p.DogYer.isEmpty())
        lines << QStringLiteral("  ") + NameLowerCase(p.DogYer, lang);
    if (SpDateDolu(p.DogTarih) || SpDateDolu(p.OlTarih))
        lines << QStringLiteral("  ") + dateOrDashes(p.DogTarih) + QStringLiteral(" & ") +
                     dateOrDashes(p.OlTarih);
    if (p.Famc != 0) {
        const TFamData *f = tree.family(p.Famc);
        // The sum is above 0 as soon as one parent is recorded: mother 0 and father 7 still give a
        // line, with dashes for the mother if 0 yields no person.
        if (f && f->Anne + f->Baba > 0) {
            const TTreeData *anne = tree.person(f->Anne);
            const TTreeData *baba = tree.person(f->Baba);
            lines << QStringLiteral("  ") +
                         (anne ? NameLowerCase(anne->Ad, lang) : QStringLiteral("----")) +
                         QStringLiteral(" & ") +
                         (baba ? NameLowerCase(baba->Ad, lang) : QStringLiteral("----"));
        }
    }
    return lines.join(u'\r');
}

QString MarriageSuffix(const FamilyTree &tree, const TTreeData &spouse, int32_t current)
{
    const TFamData *fam = nullptr;
    // The first family in the spouse's own order that names current in either parent place
    // decides; a later shared family is not consulted, even if only that one has a date.
    for (int32_t g : spouse.Fams) {
        const TFamData *f = tree.family(g);
        if (f && (f->Baba == current || f->Anne == current)) {
            fam = f;
            break;
        }
    }
    if (!fam || !SpDateDolu(fam->MarTarih))
        return QString();
    QString text = SpDateToText(fam->MarTarih, true);
    if (!fam->MarPlace.isEmpty())
        text += QStringLiteral(" - ") + NameLowerCase(fam->MarPlace, tree.Lang);
    return QStringLiteral(" (") + text + u')';
}

QString HeadingText(const QString &text, int rows, int minRows)
{
    return rows < minRows ? text : text + QStringLiteral(" - ") + QString::number(rows);
}

QString AgeLine(const TTreeData &p, const QString &ageCaption, const Clock &today)
{
    const AgeResult r = AgeInYears(p.DogTarih, p.OlTarih, ageCaption, today);
    return ageCaption + QStringLiteral(" : ") +
           (r.age >= 0 ? QString::number(r.age) : QStringLiteral("???"));
}

}  // namespace norvel
