/*
 * Carries a couple's marriage and divorce data between the family record and text fields.
 * MarriageCoupleOf finds the family, MarriageFieldsOf fills the fields, CheckMarriageDates tests
 * them and StoreMarriage writes them back. The check has to come before storing, since
 * StoreMarriage parses the dates without reporting unreadable ones.
 */
#include "marriage.h"

#include "dates.h"
#include "textrules.h"

namespace norvel {

std::optional<MarriageCouple> MarriageCoupleOf(const FamilyTree &tree, int32_t c, int32_t s)
{
    const TTreeData *cp = tree.person(c);
    if (!cp || !tree.validPerson(s) || !(cp->isMale() || cp->isFemale()))
        return std::nullopt;
    MarriageCouple couple;
    // The sex of c alone settles the places; that of s is not looked at. For a man 4 and spouse 9,
    // anne is 9 and baba 4, and both must match the family exactly.
    couple.anne = cp->isMale() ? s : c;
    couple.baba = cp->isMale() ? c : s;
    for (int32_t fn : cp->Fams) {
        const TFamData *f = tree.family(fn);
        if (f && f->Anne == couple.anne && f->Baba == couple.baba) {
            couple.family = fn;
            return couple;
        }
    }
    return std::nullopt;
}

MarriageFields MarriageFieldsOf(const TFamData &f)
{
    return {f.MarPlace, SpDateToText(f.MarTarih, true), f.DivPlace, SpDateToText(f.DivTarih, true)};
}

MarriageField CheckMarriageDates(const MarriageFields &fields)
{
    // An empty field passes, as a date may be missing. When both dates are unreadable, the
    // marriage date is reported first.
    auto unreadable = [](const QString &t) { return !t.isEmpty() && !SpDateDolu(TextToSpDate(t)); };
    if (unreadable(fields.marTarih))
        return MarriageField::MarTarih;
    if (unreadable(fields.divTarih))
        return MarriageField::DivTarih;
    return MarriageField::None;
}

bool StoreMarriage(FamilyTree &tree, int32_t f, const MarriageFields &fields)
{
    TFamData *fam = tree.family(f);
    if (!fam || tree.readOnly())
        return false;
    // A place field still holding the stored place keeps it as stored (a place read from a
    // file keeps its own letters); what the user typed is trimmed and in capitals.
    auto place = [&](const QString &typed, const QString &stored) {
        return typed == stored ? stored : UpCaseTr(TrimBlanks(typed), tree.Lang);
    };
    fam->MarPlace = place(fields.marPlace, fam->MarPlace);
    // Unlike the places, dates are parsed again even when their text was left unchanged.
    fam->MarTarih = TextToSpDate(fields.marTarih);
    fam->DivPlace = place(fields.divPlace, fam->DivPlace);
    fam->DivTarih = TextToSpDate(fields.divTarih);
    return true;
}

QString SpouseRowMarriageText(const TFamData &f, Language lang)
{
    // A place without a marriage date is not shown.
    if (!SpDateDolu(f.MarTarih))
        return QString();
    QString text = QStringLiteral(" (") + SpDateToText(f.MarTarih, true);
    if (!f.MarPlace.isEmpty())
        text += QStringLiteral(" - ") + ShownPlace(f.MarPlace, lang);
    return text + u')';
}

}  // namespace norvel
