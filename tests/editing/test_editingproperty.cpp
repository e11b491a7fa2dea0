// Random sequences of the editing operations on generated trees: after every step the numbers
// are dense and every link is in range and mirrored, and at the end the tree saves and loads
// back to the same lists.

#include "addrelative.h"
#include "cardrelatives.h"
#include "deletion.h"
#include "linkremoval.h"
#include "marriage.h"
#include "ordering.h"
#include "personcommit.h"
#include "personpicker.h"
#include "reader.h"
#include "scriptedmessenger.h"
#include "sexchange.h"
#include "testtrees.h"
#include "treedocument.h"
#include "treenotation.h"
#include "writer.h"

#include <QBuffer>
#include <QtTest>

#include <optional>

#include <random>
#include <set>

using namespace norvel;
using namespace norvel::notation;

namespace {

// A messenger that agrees to every question.
class YesMessenger : public ScriptedMessenger {
public:
    int MyMessageDialog(const QString &msg, int kind, int buttons) override
    {
        questions.append({msg, kind, buttons});
        if (buttons & BtnYes)
            return ResYes;
        return ResOk;
    }
};

class Runner {
public:
    Runner(FamilyTree &tree, unsigned seed) : tree_(tree), rng_(seed) {}

    // One random operation; returns its name for the failure message.
    QString step()
    {
        const int32_t c = randomPerson();
        tree_.RecNoMain = c;
        // What a step may change: the families of the person it acts on, of the last person
        // (whose number a deletion reuses), of a picked person and of a sex group, and the new
        // person's; every other family must come through it unchanged.
        touched_.clear();
        touch(c);
        touch(tree_.personCount());
        touched_.insert(tree_.personCount() + 1);
        switch (pick(10)) {
        case 0:
        case 1: return addNew(c);
        case 2:
        case 3: return addPicked(c);
        case 4:
            if (tree_.personCount() > 1)
                DeletePerson(tree_, c);
            return QStringLiteral("delete %1").arg(c);
        case 5:
            RemoveParentLink(tree_, c, pick(2) ? ParentSide::Mother : ParentSide::Father);
            return QStringLiteral("parent link of %1").arg(c);
        case 6: {
            const CardRelatives card = CardRelativesOf(tree_, c);
            const int32_t s = card.spouses.isEmpty() ? 0 : card.spouses.at(pick(int(card.spouses.size())));
            RemoveSpouseLink(tree_, c, s);
            return QStringLiteral("spouse link %1-%2").arg(c).arg(s);
        }
        case 7: {
            const CardRelatives card = CardRelativesOf(tree_, c);
            if (pick(2) && !card.spouses.isEmpty())
                MoveSpouse(tree_, c, card.spouses.at(pick(int(card.spouses.size()))), pick(2) ? 1 : -1, msg_);
            else if (!card.children.isEmpty())
                MoveChild(tree_, c, card.children.at(pick(int(card.children.size()))), pick(2), msg_);
            return QStringLiteral("move at %1").arg(c);
        }
        case 8: {
            const CardRelatives card = CardRelativesOf(tree_, c);
            for (const int32_t g : CollectSpouseGroup(tree_, c).persons)
                touch(g);
            SexButtonClick(tree_, pick(2) ? EditMode::Browsing : EditMode::Editing, c,
                           sexStateOf(tree_.person(c)->Cinsiyet),
                           !card.spouses.isEmpty() || !card.children.isEmpty(), texts_, msg_);
            return QStringLiteral("sex change of %1").arg(c);
        }
        default: {
            const CardRelatives card = CardRelativesOf(tree_, c);
            if (!card.spouses.isEmpty()) {
                if (auto couple = MarriageCoupleOf(tree_, c, card.spouses.first())) {
                    const MarriageFields fields{QStringLiteral(" yer "), QStringLiteral("1 2 1970"), QString(),
                                                QStringLiteral("bad")};
                    StoreMarriage(tree_, couple->family, fields);
                }
            }
            // The card's sex state is the person's own: only the sex button changes it.
            PersonFields f = fieldsFor(sexStateOf(tree_.person(c)->Cinsiyet));
            tree_.RecNoMain = c;
            CommitEdit(tree_, EditMode::Editing, f, nullptr, texts_, msg_);
            return QStringLiteral("edit of %1").arg(c);
        }
        }
    }

    // The families of the tree that name none of the persons the last step could touch, each
    // as a text of its parents, children and marriage data, sorted.
    QStringList untouchedFamilies() const
    {
        QStringList out;
        for (const TFamData &f : tree_.FamList) {
            bool named = touched_.count(f.Anne) || touched_.count(f.Baba);
            for (const int32_t k : f.Cocuklari)
                named = named || touched_.count(k);
            if (named)
                continue;
            out << QStringLiteral("%1,%2:%3 %4 %5/%6/%7 %8 %9/%10/%11")
                       .arg(f.Anne)
                       .arg(f.Baba)
                       .arg(joined(f.Cocuklari), f.MarPlace)
                       .arg(f.MarTarih.Day)
                       .arg(f.MarTarih.Month)
                       .arg(f.MarTarih.Year)
                       .arg(f.DivPlace)
                       .arg(f.DivTarih.Day)
                       .arg(f.DivTarih.Month)
                       .arg(f.DivTarih.Year);
        }
        out.sort();
        return out;
    }

private:
    // n and everyone who shares a family with n.
    void touch(int32_t n)
    {
        touched_.insert(n);
        for (const TFamData &f : tree_.FamList) {
            if (f.Anne != n && f.Baba != n && !f.Cocuklari.contains(n))
                continue;
            touched_.insert(f.Anne);
            touched_.insert(f.Baba);
            touched_.insert(f.Cocuklari.begin(), f.Cocuklari.end());
        }
    }

    int pick(int n) { return int(rng_() % unsigned(n)); }
    int32_t randomPerson() { return 1 + pick(tree_.personCount()); }

    PersonFields fieldsFor(int sexState)
    {
        static const QStringList names = {"ali", "ayşe", "ismail", "жанна", "  çağrı "};
        PersonFields f;
        f.ad = names.at(pick(int(names.size())));
        f.soyad = names.at(pick(int(names.size())));
        f.dogTarih = pick(2) ? QStringLiteral("12.3.19%1").arg(10 + pick(80)) : QString();
        f.sexState = sexState;
        return f;
    }

    QString addNew(int32_t c)
    {
        const EditMode mode = EditMode(int(EditMode::AddingMother) + pick(4));
        const CardRelatives card = CardRelativesOf(tree_, c);
        PrepareResult prep = PrepareAddRelative(tree_, mode, c, pick(3) - 1, texts_, msg_);
        if (!prep.ok)
            return QStringLiteral("refused add");
        if (mode == EditMode::AddingChild)
            ChooseOtherParent(tree_, prep.card, pick(int(card.spouses.size()) + 1));
        PersonFields f = fieldsFor(mode == EditMode::AddingChild ? pick(3) : prep.card.sexState);
        CommitEdit(tree_, mode, f, &prep.card, texts_, msg_);
        return QStringLiteral("add %1 to %2").arg(editStateText(mode)).arg(c);
    }

    QString addPicked(int32_t c)
    {
        const EditMode mode = EditMode(int(EditMode::AddingMother) + pick(4));
        picker_.prepare(tree_);
        picker_.filtrele(tree_, mode, c, pick(4) ? QString() : QStringLiteral("a"), rows_);
        if (rows_.empty())
            return QStringLiteral("nothing to pick");
        const int32_t s = rows_.at(size_t(pick(int(rows_.size()))));
        touch(s);
        const CardRelatives card = CardRelativesOf(tree_, c);
        const int32_t other = card.spouses.isEmpty() || pick(3) == 0
                                  ? 0
                                  : card.spouses.at(pick(int(card.spouses.size())));
        LinkExistingPerson(tree_, mode, c, s, other, QStringLiteral("caption"), msg_);
        return QStringLiteral("pick %1 as %2 of %3").arg(s).arg(editStateText(mode)).arg(c);
    }

    FamilyTree &tree_;
    std::mt19937 rng_;
    YesMessenger msg_;
    const QStringList texts_ = fakeTexts();
    PersonPicker picker_;
    std::vector<int32_t> rows_;
    std::set<int32_t> touched_;
};

}  // namespace

class TestEditingProperty : public QObject {
    Q_OBJECT
private slots:
    void randomEditsKeepTheLinks_data();
    void randomEditsKeepTheLinks();
    void damagedTreesAreNeverFollowed();
    void undoAndRedoRestoreEveryStep_data();
    void undoAndRedoRestoreEveryStep();
};

void TestEditingProperty::randomEditsKeepTheLinks_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("persons");
    for (unsigned seed = 1; seed <= 8; ++seed)
        QTest::addRow("seed %u", seed) << seed << int(20 + seed * 40);
}

namespace {

// The tree written in UTF-8 and read back; nothing when the save or the load fails.
std::optional<FamilyTree> SavedAndLoaded(FamilyTree tree)
{
    tree.Encoding = EncodingChoice::UTF8;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    if (!SaveGedcom(tree, out, SaveContext{}))
        return std::nullopt;
    FamilyTree loaded;
    loaded.Lang = tree.Lang;
    loaded.GedFile = QStringLiteral("edited.ged");
    ScriptedMessenger msg;
    const QStringList texts = fakeTexts();
    LoadContext ctx;
    ctx.texts = &texts;
    if (!LoadGedcomBytes(loaded, out.data(), ctx, msg).ok)
        return std::nullopt;
    return loaded;
}

// The tree written and read back gives the same lists.
QString saveLoadFault(const FamilyTree &tree)
{
    const std::optional<FamilyTree> loaded = SavedAndLoaded(tree);
    if (!loaded)
        return QStringLiteral("save or load failed");
    if (describe(*loaded) != describe(tree))
        return QStringLiteral("lists differ after loading");
    return {};
}

// Everything a step must give back: both lists whole, the kept lines of every record by the
// record's kept identity, and the current person.
struct Picture {
    std::vector<TTreeData> persons;
    std::vector<TFamData> families;
    QList<QByteArray> keptPersons, keptFamilies;
    int32_t current;
    explicit Picture(const FamilyTree &t) : persons(t.IndiList), families(t.FamList), current(t.RecNoMain)
    {
        for (int32_t k = 1; k <= 2 * int32_t(t.IndiList.size()) + 8; ++k)
            keptPersons << t.Kept.person(k).toByteArray();
        for (int32_t k = 1; k <= 2 * int32_t(t.FamList.size()) + 8; ++k)
            keptFamilies << t.Kept.family(k).toByteArray();
    }
    bool operator==(const Picture &o) const = default;
};

}  // namespace

void TestEditingProperty::undoAndRedoRestoreEveryStep_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("persons");
    for (unsigned seed = 1; seed <= 6; ++seed)
        QTest::addRow("seed %u", seed) << seed << int(15 + seed * 30);
}

// Random changes through the document, then all taken back one by one and repeated: each undo
// gives exactly the lists (numbers, order, kept lines, current person) from before that step,
// each redo the ones after it.
void TestEditingProperty::undoAndRedoRestoreEveryStep()
{
    QFETCH(unsigned, seed);
    QFETCH(int, persons);
    TreeDocument doc;
    doc.reload([&](FamilyTree &t) {
        t = GenerateTree(persons, seed);
        // Every record has lines kept from the file, so deletions drop some.
        for (TTreeData &p : t.IndiList) {
            p.KeptId = p.ID;
            KeptBuilder b;
            b.begin(KeptAnchor::Record);
            b.line(QByteArray("1 EVEN person ") + QByteArray::number(p.ID));
            t.Kept.setPerson(p.ID, t.IndiList.size(), b.finish());
        }
        for (TFamData &f : t.FamList) {
            f.KeptId = f.ID;
            KeptBuilder b;
            b.begin(KeptAnchor::Record);
            b.line(QByteArray("1 EVEN family ") + QByteArray::number(f.ID));
            t.Kept.setFamily(f.ID, t.FamList.size(), b.finish());
        }
        t.FileAccessMode = 2;
        t.Modified = false;
        return true;
    });
    // The runner works on the document's own tree, inside each edit.
    Runner runner(const_cast<FamilyTree &>(doc.tree()), seed);
    std::vector<Picture> states{Picture(doc.tree())};
    // The card before each step and after it: a change that alters no record is no step, so
    // the card may have moved between two steps.
    std::vector<int32_t> cardBefore, cardAfter{doc.currentPerson()};
    QStringList ops{QString()};
    for (int k = 0; k < 150; ++k) {
        const int32_t card = doc.currentPerson();
        QString op;
        doc.edit([&](FamilyTree &) {
            op = runner.step();
            return true;
        });
        if (doc.stepCount() == int(states.size())) {
            states.emplace_back(doc.tree());
            cardBefore.push_back(card);
            cardAfter.push_back(doc.currentPerson());
            ops << op;
        }
    }
    QVERIFY(doc.stepCount() > 100);
    QVERIFY(doc.modified());
    QCOMPARE(doc.stepCount() + 1, int(states.size()));

    auto check = [&](size_t at, const char *what) {
        const QString fault = linkFault(doc.tree());
        if (!fault.isEmpty() || !NumberingHolds(doc.tree()))
            QFAIL(qPrintable(QStringLiteral("%1 to %2: %3").arg(what).arg(at).arg(fault)));
        Picture now(doc.tree());
        now.current = states[at].current;
        if (!(now == states[at]))
            QFAIL(qPrintable(QStringLiteral("%1 to %2 (%3) differs").arg(what).arg(at).arg(ops.value(int(at)))));
        const int32_t card = std::string_view(what) == "undo" ? cardBefore[at] : cardAfter[at];
        if (doc.currentPerson() != card)
            QFAIL(qPrintable(QStringLiteral("%1 to %2: card %3, not %4").arg(what).arg(at).arg(doc.currentPerson()).arg(card)));
        if (at % 20 == 0) {
            const QString f = saveLoadFault(doc.tree());
            if (!f.isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1 to %2: %3").arg(what).arg(at).arg(f)));
        }
    };
    for (size_t at = states.size() - 1; at-- > 0;) {
        QVERIFY(doc.undo());
        check(at, "undo");
    }
    QVERIFY(!doc.canUndo());
    QVERIFY(!doc.modified());  // back where the file was read
    for (size_t at = 1; at < states.size(); ++at) {
        QVERIFY(doc.redo());
        check(at, "redo");
    }
    QVERIFY(!doc.canRedo());
    QVERIFY(doc.modified());
}

void TestEditingProperty::randomEditsKeepTheLinks()
{
    QFETCH(unsigned, seed);
    QFETCH(int, persons);
    FamilyTree tree = GenerateTree(persons, seed);
    QCOMPARE(linkFault(tree), QString());
    Runner runner(tree, seed);
    for (int k = 0; k < 400; ++k) {
        const FamilyTree before = tree;
        const QString op = runner.step();
        const QString fault = linkFault(tree);
        if (!fault.isEmpty())
            QFAIL(qPrintable(QStringLiteral("step %1 (%2): %3").arg(k).arg(op, fault)));
        // No step changes a family it did not name.
        const QStringList after = runner.untouchedFamilies();
        FamilyTree now = tree;
        tree = before;
        const QStringList was = runner.untouchedFamilies();
        tree = std::move(now);
        if (after != was)
            QFAIL(qPrintable(QStringLiteral("step %1 (%2) changed families it did not name").arg(k).arg(op)));
    }

    // The edited tree is written and read back unchanged.
    const std::optional<FamilyTree> read = SavedAndLoaded(tree);
    QVERIFY(read);
    const FamilyTree &loaded = *read;
    // Spouses of undetermined sex, which the picker offers, come back with their families too.
    const FamilyTree &expected = tree;
    QCOMPARE(describe(loaded), describe(expected));
    QCOMPARE(loaded.IndiList.size(), expected.IndiList.size());
    for (size_t k = 0; k < expected.IndiList.size(); ++k) {
        if (!(loaded.IndiList[k] == expected.IndiList[k]))
            QFAIL(qPrintable(QStringLiteral("person %1 differs after loading").arg(k + 1)));
    }
    QVERIFY(loaded.FamList == expected.FamList);
}

// Numbers outside the lists, as a damaged file may hold them, are never followed: every
// operation keeps the numbering dense and leaves such numbers where they are.
void TestEditingProperty::damagedTreesAreNeverFollowed()
{
    for (unsigned seed = 11; seed <= 14; ++seed) {
        FamilyTree tree = GenerateTree(120, seed);
        std::mt19937 rng(seed);
        for (int k = 0; k < 15; ++k) {
            TTreeData &p = tree.IndiList[rng() % tree.IndiList.size()];
            TFamData &f = tree.FamList[rng() % tree.FamList.size()];
            switch (k % 5) {
            case 0: p.Famc = 5000 + k; break;
            case 1: p.Fams.append(-3); break;
            case 2: f.Cocuklari.append(7000 + k); break;
            case 3: f.Anne = 9000 + k; break;
            default: p.Fams.append(tree.familyCount() + 1); break;
            }
        }
        Runner runner(tree, seed);
        for (int k = 0; k < 300; ++k) {
            const QString op = runner.step();
            if (!NumberingHolds(tree))
                QFAIL(qPrintable(QStringLiteral("seed %1 step %2 (%3)").arg(seed).arg(k).arg(op)));
        }
    }
}

QTEST_GUILESS_MAIN(TestEditingProperty)
#include "test_editingproperty.moc"
