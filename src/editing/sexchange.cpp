#include "sexchange.h"

#include "cardrelatives.h"
#include "messenger.h"
#include "personlines.h"

#include <vector>

namespace norvel {

SpouseGroup CollectSpouseGroup(const FamilyTree &tree, int32_t person)
{
    SpouseGroup group;
    if (!tree.validPerson(person))
        return group;
    std::vector<bool> personSeen(size_t(tree.personCount()) + 1, false);
    std::vector<bool> familySeen(size_t(tree.familyCount()) + 1, false);
    // An explicit stack of (person, next position in its Fams) keeps the depth-first order
    // without recursion, so long chains of remarriages cannot exhaust the call stack.
    std::vector<std::pair<int32_t, qsizetype>> stack;
    personSeen[size_t(person)] = true;
    group.persons.append(person);
    stack.push_back({person, 0});
    while (!stack.empty()) {
        auto &[p, next] = stack.back();
        const TTreeData &pd = *tree.person(p);
        if (next >= pd.Fams.size()) {
            stack.pop_back();
            continue;
        }
        const int32_t fn = pd.Fams.at(next++);
        const TFamData *f = tree.family(fn);
        if (!f || familySeen[size_t(fn)])
            continue;
        familySeen[size_t(fn)] = true;
        group.families.append(fn);
        const int32_t s = SpouseIn(tree, pd, *f);
        if (s && !personSeen[size_t(s)]) {
            personSeen[size_t(s)] = true;
            group.persons.append(s);
            stack.push_back({s, 0});
        }
    }
    return group;
}

QString SpouseGroupText(const FamilyTree &tree, const SpouseGroup &group, const LangTextList &texts)
{
    QString text = langText(texts, LangRow::SexChangePersons).arg(group.persons.size());
    int k = 0;
    for (int32_t p : group.persons) {
        text += QStringLiteral("\n  ") + QString::number(++k) + QStringLiteral("- ") +
                ListDataText(*tree.person(p), tree.Lang);
    }
    text += QStringLiteral("\n\n") + langText(texts, LangRow::SexChangeFamilies).arg(group.families.size());
    return text;
}

void ApplySexChange(FamilyTree &tree, const SpouseGroup &group)
{
    for (int32_t p : group.persons) {
        if (TTreeData *pd = tree.person(p))
            pd->Cinsiyet = pd->isMale() ? u'K' : (pd->isFemale() ? u'E' : u'-');
    }
    for (int32_t fn : group.families) {
        if (TFamData *f = tree.family(fn))
            std::swap(f->Anne, f->Baba);
    }
}

int NextSexState(int sexState, bool cardHasRows)
{
    switch (sexState) {
    case SexUndetermined: return SexMale;
    case SexMale: return SexFemale;
    default: return cardHasRows ? SexMale : SexUndetermined;
    }
}

SexClickResult SexButtonClick(FamilyTree &tree, EditMode mode, int32_t current, int sexState,
                              bool cardHasRows, const LangTextList &texts, Messenger &messenger)
{
    SexClickResult r;
    r.sexState = sexState;
    if (tree.readOnly() || mode == EditMode::AddingMother || mode == EditMode::AddingFather ||
        mode == EditMode::AddingSpouse)
        return r;
    const TTreeData *person = tree.person(current);
    const bool undetermined = person && !person->isMale() && !person->isFemale();
    if ((mode == EditMode::Browsing || mode == EditMode::Editing) && undetermined) {
        // A person of undetermined sex holds no known side in its families: exchanging their
        // mother and father would put the spouse on the wrong side. Only the chosen sex is
        // stored, at once when the card lists rows (the change is then in the data).
        r.handled = true;
        r.sexState = NextSexState(sexState, cardHasRows);
        r.enableSave = cardHasRows;
        r.startEdit = !cardHasRows;
        if (cardHasRows) {
            tree.person(current)->Cinsiyet = r.sexState == SexMale ? u'E' : (r.sexState == SexFemale ? u'K' : u'-');
            r.groupChanged = true;
        }
        return r;
    }
    if (mode == EditMode::Browsing || mode == EditMode::Editing) {
        const SpouseGroup group = CollectSpouseGroup(tree, current);
        if (group.size() > 1) {
            const QString question = SpouseGroupText(tree, group, texts) + QStringLiteral("\n\n") +
                                     langText(texts, LangRow::AskApplyChanges);
            if (messenger.MyMessageDialog(question, MsgWarning, BtnsOkCancel) != ResOk)
                return r;
            ApplySexChange(tree, group);
            // The change is in the data at once, a step of its own that a cancelled edit
            // leaves standing (the caller's document marks the file for it).
            r.groupChanged = true;
        }
    }
    r.handled = true;
    r.sexState = NextSexState(sexState, cardHasRows);
    r.enableSave = cardHasRows;
    r.startEdit = !cardHasRows;
    return r;
}

}  // namespace norvel
