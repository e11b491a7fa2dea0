#include "structurecheck.h"

#include <vector>

namespace norvel {

namespace {

void CheckPersons(const FamilyTree &tree, std::vector<CheckFinding> &out)
{
    const std::vector<char> listed = ListedInOwnFamc(tree);
    for (int32_t pos = 0; pos < tree.personCount(); ++pos) {
        const TTreeData &p = tree.IndiList[size_t(pos)];
        const int32_t no = p.ID;
        if (p.Famc == 0 && p.Fams.isEmpty())
            out.push_back({CheckRule::P1, 0, no});
        if (const TFamData *origin = tree.family(p.Famc)) {
            // The marker answers for the number at this position; a person whose number is not
            // its position is looked up in the child list itself.
            const bool amongChildren =
                no == pos + 1 ? listed[size_t(pos)] != 0 : origin->Cocuklari.contains(no);
            if (!amongChildren)
                out.push_back({CheckRule::P2, p.Famc, no});
        }
        if (no != pos + 1)
            out.push_back({CheckRule::P3, 0, no, pos});
        if (p.Famc < 0 || p.Famc > tree.familyCount())
            out.push_back({CheckRule::P4, p.Famc, no});
        for (const int32_t f : p.Fams) {
            const TFamData *fam = tree.family(f);
            if (!fam) {
                out.push_back({CheckRule::P5, f, no});
                continue;
            }
            if (p.isMale() && fam->Baba != no)
                out.push_back({CheckRule::P6, fam->ID, no});
            if (p.isFemale() && fam->Anne != no)
                out.push_back({CheckRule::P7, fam->ID, no});
        }
    }
}

// The first of F1-F8 that holds for family j, if any.
bool FirstFamilyFault(const FamilyTree &tree, const TFamData &f, size_t index, const ParentsHold &hold,
                      std::vector<CheckFinding> &out)
{
    const int32_t persons = tree.personCount();
    auto add = [&](CheckRule rule, int32_t person) {
        out.push_back({rule, f.ID, person});
        return true;
    };
    if (f.Anne < 0 || f.Anne > persons)
        return add(CheckRule::F1, f.Anne);
    if (f.Baba < 0 || f.Baba > persons)
        return add(CheckRule::F2, f.Baba);
    if (f.Anne >= 1 && !tree.IndiList[size_t(f.Anne - 1)].isFemale())
        return add(CheckRule::F3, f.Anne);
    if (f.Baba >= 1 && !tree.IndiList[size_t(f.Baba - 1)].isMale())
        return add(CheckRule::F4, f.Baba);
    if (f.Anne >= 1 && !hold.mother[index])
        return add(CheckRule::F5, f.Anne);
    if (f.Baba >= 1 && !hold.father[index])
        return add(CheckRule::F6, f.Baba);
    if (f.Anne == 0 && f.Baba == 0)
        return add(CheckRule::F7, 0);
    if (f.Cocuklari.isEmpty() && (f.Anne == 0 || f.Baba == 0))
        return add(CheckRule::F8, 0);
    return false;
}

void CheckFamilies(const FamilyTree &tree, std::vector<CheckFinding> &out)
{
    const ParentsHold hold = ParentsHoldingTheirFamily(tree);
    for (size_t index = 0; index < tree.FamList.size(); ++index) {
        const TFamData &f = tree.FamList[index];
        if (FirstFamilyFault(tree, f, index, hold, out))
            continue;
        for (const int32_t c : f.Cocuklari) {
            const TTreeData *child = tree.person(c);
            if (!child) {
                out.push_back({CheckRule::F9, f.ID, c});
                continue;
            }
            if (c == f.Anne || c == f.Baba)
                out.push_back({CheckRule::F10, f.ID, c});
            if (child->Famc != f.ID)
                out.push_back({CheckRule::F11, f.ID, c});
        }
    }
}

}  // namespace

QString RuleName(CheckRule rule)
{
    const int n = int(rule);
    return n <= int(CheckRule::P7) ? QStringLiteral("P%1").arg(n + 1)
                                   : QStringLiteral("F%1").arg(n - int(CheckRule::F1) + 1);
}

QString CheckFinding::text(const LangTextList &texts) const
{
    // Lines naming a family and a person share one frame; only their ending differs.
    auto famIndi = [this, &texts](LangRow ending) {
        return QStringLiteral("Fam:%1 - Indi:%2 - ").arg(family).arg(person) + langText(texts, ending);
    };
    switch (rule) {
    case CheckRule::P1: return langText(texts, LangRow::CheckNoFamily).arg(person);
    case CheckRule::P2: return famIndi(LangRow::CheckNotInFamc);
    case CheckRule::P3: return langText(texts, LangRow::CheckOutOfOrder).arg(position).arg(person);
    case CheckRule::P4:
    case CheckRule::P5:
    case CheckRule::F1:
    case CheckRule::F2:
    case CheckRule::F9: return famIndi(LangRow::CheckNotAccepted);
    case CheckRule::P6: return famIndi(LangRow::CheckFatherNoFamc);
    case CheckRule::P7: return famIndi(LangRow::CheckMotherNoFamc);
    case CheckRule::F3: return famIndi(LangRow::CheckMotherSex);
    case CheckRule::F4: return famIndi(LangRow::CheckFatherSex);
    case CheckRule::F5: return famIndi(LangRow::CheckMotherMissing);
    case CheckRule::F6: return famIndi(LangRow::CheckFatherMissing);
    case CheckRule::F7: return langText(texts, LangRow::CheckNoParents).arg(family);
    case CheckRule::F8: return langText(texts, LangRow::CheckOneParent).arg(family);
    case CheckRule::F10: return famIndi(LangRow::CheckSameAsParent);
    case CheckRule::F11: return famIndi(LangRow::CheckOtherFamily);
    }
    return QString();
}

std::vector<CheckFinding> CheckStructure(const FamilyTree &tree)
{
    std::vector<CheckFinding> out;
    CheckPersons(tree, out);
    CheckFamilies(tree, out);
    return out;
}

QStringList ReportLines(const std::vector<CheckFinding> &findings, const LangTextList &texts)
{
    QStringList lines;
    lines.reserve(qsizetype(findings.size()));
    for (const CheckFinding &f : findings)
        lines << f.text(texts);
    return lines;
}

}  // namespace norvel
