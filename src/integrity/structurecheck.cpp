/*
 * Compares the links that persons and families hold to each other and turns each disagreement into
 * a finding. CheckStructure fills one vector in three passes, persons, then families, then
 * ancestor loops, so the order of the findings is the order of the report. The first two passes
 * read marker tables worked out once beforehand and indexed by list position. A finding carries
 * only a rule and numbers, and CheckFinding::text puts it into words later.
 */
#include "structurecheck.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <deque>
#include <vector>

namespace norvel {

namespace {

// The person's father and mother through the family they are a child of; numbers out of range
// are never followed.
std::array<int32_t, 2> parentsOf(const FamilyTree &tree, const TTreeData &p)
{
    const TFamData *f = tree.family(p.Famc);
    if (!f)
        return {0, 0};
    // Both results are either 0 or a valid person number, so AncestorLoops can use a nonzero one
    // as an index without testing it again.
    return {tree.validPerson(f->Baba) ? f->Baba : 0, tree.validPerson(f->Anne) ? f->Anne : 0};
}

QString loopText(const QList<int32_t> &loop)
{
    QStringList numbers;
    for (int32_t n : loop)
        numbers << QString::number(n);
    return numbers.join(QStringLiteral(" > "));
}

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
        // With 10 families, 0 to 10 pass while -1 and 11 are reported; 0 means no family of
        // origin.
        if (p.Famc < 0 || p.Famc > tree.familyCount())
            out.push_back({CheckRule::P4, p.Famc, no});
        for (const int32_t f : p.Fams) {
            const TFamData *fam = tree.family(f);
            if (!fam) {
                // The finding carries the raw entry, as there is no family record to take an ID
                // from; the tests below need that record, hence the continue.
                out.push_back({CheckRule::P5, f, no});
                continue;
            }
            // A person of undetermined sex passes both tests, and a doubled entry is reported
            // twice.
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
    // The range tests come first because F3 and F4 read IndiList at number - 1 without checking
    // the upper bound again.
    if (f.Anne < 0 || f.Anne > persons)
        return add(CheckRule::F1, f.Anne);
    if (f.Baba < 0 || f.Baba > persons)
        return add(CheckRule::F2, f.Baba);
    // 0 is an empty place and is skipped. A mother of undetermined sex is reported too, since the
    // test asks for a woman, not for the absence of a man.
    if (f.Anne >= 1 && !tree.IndiList[size_t(f.Anne - 1)].isFemale())
        return add(CheckRule::F3, f.Anne);
    if (f.Baba >= 1 && !tree.IndiList[size_t(f.Baba - 1)].isMale())
        return add(CheckRule::F4, f.Baba);
    if (f.Anne >= 1 && !hold.mother[index])
        return add(CheckRule::F5, f.Anne);
    if (f.Baba >= 1 && !hold.father[index])
        return add(CheckRule::F6, f.Baba);
    // F7 must stand before F8: a childless family with neither parent meets both conditions and
    // should be named as having no parents.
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
        // The children of a family with one of these faults are not examined, so their findings
        // can first appear once that fault is mended.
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
            // A Famc of 0 is reported here as well. A child who is also a parent can get both F10
            // and F11.
            if (child->Famc != f.ID)
                out.push_back({CheckRule::F11, f.ID, c});
        }
    }
}

}  // namespace

QString RuleName(CheckRule rule)
{
    // The name is computed from the enum order, P1 = 0 to P7 = 6 and F1 = 7 to F11 = 17: F3 is 9,
    // and 9 - 7 + 1 = 3. L1 is 18 and would come out as F12, so it is caught first. A rule
    // inserted elsewhere shifts these names.
    const int n = int(rule);
    if (rule == CheckRule::L1)
        return QStringLiteral("L1");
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
    case CheckRule::L1:
        // Each value goes to its own marker only. With arg(), a row lacking %1 would get the
        // person's number at %2, since arg() fills the lowest marker present.
        return QString(langText(texts, LangRow::AncestorLoop))
            .replace(QStringLiteral("%1"), QString::number(person))
            .replace(QStringLiteral("%2"), loopText(loop));
    }
    return QString();
}

std::vector<QList<int32_t>> AncestorLoops(const FamilyTree &tree)
{
    // Strongly connected groups of the graph person -> father, mother (Tarjan's method, walked
    // with a stack of its own so that long lines of descent do not exhaust the call stack).
    const int32_t count = tree.personCount();
    // The size is count + 1 so that person numbers index directly and slot 0 stays unused. An
    // index of -1 means not visited yet; low is the earliest index known to be reachable within
    // the open groups.
    std::vector<int32_t> index(size_t(count) + 1, -1), low(size_t(count) + 1, 0), group(size_t(count) + 1, -1);
    std::vector<char> onStack(size_t(count) + 1, 0);
    std::vector<int32_t> stack;
    int32_t next = 0, groups = 0;
    struct Frame {
        int32_t person;
        int edge;
    };
    std::vector<Frame> walk;
    std::vector<std::vector<int32_t>> members;
    for (int32_t start = 1; start <= count; ++start) {
        if (index[size_t(start)] >= 0)
            continue;
        walk.push_back({start, 0});
        index[size_t(start)] = low[size_t(start)] = next++;
        stack.push_back(start);
        onStack[size_t(start)] = 1;
        while (!walk.empty()) {
            // This reference dies when walk grows, so nothing may use f after the push_back below;
            // the continue ends the round at once.
            Frame &f = walk.back();
            const auto parents = parentsOf(tree, *tree.person(f.person));
            if (f.edge < 2) {
                const int32_t q = parents[size_t(f.edge++)];
                if (!q)
                    continue;
                if (index[size_t(q)] < 0) {
                    index[size_t(q)] = low[size_t(q)] = next++;
                    stack.push_back(q);
                    onStack[size_t(q)] = 1;
                    walk.push_back({q, 0});
                } else if (onStack[size_t(q)]) {
                    // Only persons still on the stack count. One already taken off belongs to a
                    // finished group and must not pull this person into it.
                    low[size_t(f.person)] = std::min(low[size_t(f.person)], index[size_t(q)]);
                }
                continue;
            }
            const int32_t v = f.person;
            walk.pop_back();
            if (!walk.empty())
                low[size_t(walk.back().person)] = std::min(low[size_t(walk.back().person)], low[size_t(v)]);
            // Equal values mark v as the first visited of its group, which is everything from v to
            // the top of the stack. If 1 and 2 are each other's father, they get index 0 and 1;
            // low of 2 drops to 0, so 2 stays open until 1 closes both.
            if (low[size_t(v)] != index[size_t(v)])
                continue;
            std::vector<int32_t> m;
            int32_t w;
            do {
                w = stack.back();
                stack.pop_back();
                onStack[size_t(w)] = 0;
                group[size_t(w)] = groups;
                m.push_back(w);
            } while (w != v);
            ++groups;
            members.push_back(std::move(m));
        }
    }

    std::vector<QList<int32_t>> loops;
    for (std::vector<int32_t> &m : members) {
        const int32_t first = *std::min_element(m.begin(), m.end());
        const auto ownParents = parentsOf(tree, *tree.person(first));
        // A group of one is the normal case and no loop, unless that person is their own parent.
        const bool selfLoop = ownParents[0] == first || ownParents[1] == first;
        if (m.size() == 1 && !selfLoop)
            continue;
        // The shortest way from the lowest number back to it, within its group.
        QHash<int32_t, int32_t> cameFrom;
        std::deque<int32_t> queue{first};
        int32_t last = 0;
        while (!queue.empty() && !last) {
            const int32_t v = queue.front();
            queue.pop_front();
            for (int32_t q : parentsOf(tree, *tree.person(v))) {
                if (!q || group[size_t(q)] != group[size_t(first)])
                    continue;
                // The search goes breadth first, so the first return to the start is a shortest
                // one. Testing before cameFrom is filled also keeps the start out of that map.
                if (q == first) {
                    last = v;
                    break;
                }
                if (!cameFrom.contains(q)) {
                    cameFrom.insert(q, v);
                    queue.push_back(q);
                }
            }
        }
        QList<int32_t> path{first};
        // The walk runs from last back to first, so inserting at 1 restores the order. For 3 > 9 >
        // 4 > 3, last is 4 and the path grows from 3 to 3, 4 and then 3, 9, 4. For a person who is
        // their own parent, last equals first and the path is that number twice.
        for (int32_t v = last; v && v != first; v = cameFrom.value(v))
            path.insert(1, v);
        path.append(first);
        loops.push_back(std::move(path));
    }
    // Groups are finished in walk order, not by number. They share no person, so no two first
    // numbers are equal.
    std::sort(loops.begin(), loops.end(), [](const QList<int32_t> &a, const QList<int32_t> &b) { return a.front() < b.front(); });
    return loops;
}

std::vector<CheckFinding> CheckStructure(const FamilyTree &tree)
{
    std::vector<CheckFinding> out;
    CheckPersons(tree, out);
    CheckFamilies(tree, out);
    for (QList<int32_t> &loop : AncestorLoops(tree)) {
        // The lowest number is read before the loop is moved into the finding.
        CheckFinding f{CheckRule::L1, 0, loop.front()};
        f.loop = std::move(loop);
        out.push_back(std::move(f));
    }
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
