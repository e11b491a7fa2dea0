// Single steps of every kind taken back and repeated through the document, and how the
// unsaved-changes mark, saving, reading a file and an open edit bear on the steps.

#include "cardrelatives.h"
#include "deletion.h"
#include "linkremoval.h"
#include "marriage.h"
#include "ordering.h"
#include "scriptedmessenger.h"
#include "sexchange.h"
#include "structurerepair.h"
#include "testtrees.h"
#include "treedocument.h"

#include <QtTest>

#include <functional>

using namespace norvel;

using TreeChange = std::function<bool(FamilyTree &)>;
// Lets a std::function travel through QTest::addColumn and QFETCH, which keep row values by their
// meta type.
Q_DECLARE_METATYPE(TreeChange)

namespace {

// An open, writable generated tree with nothing to save, showing person 1.
void openTree(TreeDocument &d, int persons = 40)
{
    // The count and the seed 3 fix the generated tree, so a test can build the same one again to
    // compare with. eachKindOfStepUndoesAndRedoes does so with GenerateTree(40, 3), which must
    // stay in step with the default count and the seed here.
    d.reload([persons](FamilyTree &t) {
        t = GenerateTree(persons, 3);
        t.GedFile = QStringLiteral("/tmp/undo.ged");
        // Needed for edits to count: with 0, as the read-only row of
        // markStaysOnWhileAChangeIsUnsaved sets it, an edit leaves neither a step nor the mark.
        t.FileAccessMode = 2;
        t.Modified = false;
        t.RecNoMain = 1;
        return true;
    });
}

// A person of the tree with a spouse and at least two children, and one with two spouses.
int32_t withChildren(const FamilyTree &t)
{
    // Person numbers run from 1 to personCount(), so 0 is free to mean that nobody fits. Callers
    // use the result without testing it and thus rely on the generated tree holding such a person.
    for (int32_t n = 1; n <= t.personCount(); ++n)
        if (CardRelativesOf(t, n).children.size() >= 2)
            return n;
    return 0;
}
int32_t withSpouses(const FamilyTree &t, int count)
{
    // Gives the lowest number with at least count spouses, or 0; the rows below all ask for 1.
    for (int32_t n = 1; n <= t.personCount(); ++n)
        if (CardRelativesOf(t, n).spouses.size() >= count)
            return n;
    return 0;
}

}  // namespace

// Each test builds its own TreeDocument, so the order in which the tests run does not matter.
class TestUndo : public QObject {
    Q_OBJECT

private slots:
    void eachKindOfStepUndoesAndRedoes_data()
    {
        // The changes are only stored here and run later, inside edit(). They look up their
        // persons in the tree they are handed, after the first step of the test has been made.
        QTest::addColumn<TreeChange>("change");
        QTest::addColumn<bool>("pictures");
        // Static because the child order row uses it after this function has returned; it also
        // lets that lambda name it without a capture.
        static ScriptedMessenger msg;
        QTest::newRow("edit of a person") << TreeChange([](FamilyTree &t) {
            t.person(5)->Ad = QStringLiteral("YENİ");
            t.person(5)->DogTarih = {1950, 3, 4};
            return true;
        }) << false;
        QTest::newRow("new person added as a child") << TreeChange([](FamilyTree &t) {
            const int32_t c = withChildren(t);
            TTreeData p;
            // Numbers have no gaps, so the next free one is the count plus one: 41 in a tree of
            // 40. The link is set on both sides, Famc in the child and Cocuklari in the family.
            p.ID = t.personCount() + 1;
            p.Ad = QStringLiteral("YENİ");
            p.Famc = t.person(c)->Fams.first();
            t.family(p.Famc)->Cocuklari.append(p.ID);
            t.addPerson(p);
            t.RecNoMain = p.ID;
            return true;
        }) << false;
        QTest::newRow("delete the first person") << TreeChange([](FamilyTree &t) {
            // Moves the current person off the one being deleted, and also away from 10, so undo
            // has a current person to bring back as well.
            t.RecNoMain = 2;
            return DeletePerson(t, 1);
        }) << false;
        QTest::newRow("delete a parent, removing families") << TreeChange([](FamilyTree &t) {
            return DeletePerson(t, withChildren(t));
        }) << false;
        QTest::newRow("delete the last person") << TreeChange([](FamilyTree &t) {
            return DeletePerson(t, t.personCount());
        }) << false;
        QTest::newRow("parent link") << TreeChange([](FamilyTree &t) {
            const int32_t c = CardRelativesOf(t, withChildren(t)).children.first();
            return RemoveParentLink(t, c, ParentSide::Mother);
        }) << false;
        QTest::newRow("spouse link") << TreeChange([](FamilyTree &t) {
            const int32_t c = withSpouses(t, 1);
            return RemoveSpouseLink(t, c, CardRelativesOf(t, c).spouses.first());
        }) << false;
        QTest::newRow("child order") << TreeChange([](FamilyTree &t) {
            const int32_t c = withChildren(t);
            // withChildren() promises two children or more, so the last one has another place to
            // go to.
            return MoveChild(t, c, CardRelativesOf(t, c).children.last(), true, msg);
        }) << false;
        QTest::newRow("sex of a spouse group") << TreeChange([](FamilyTree &t) {
            ApplySexChange(t, CollectSpouseGroup(t, withSpouses(t, 1)));
            return true;
        }) << false;
        QTest::newRow("marriage data") << TreeChange([](FamilyTree &t) {
            const int32_t c = withSpouses(t, 1);
            // Without a couple the change returns false, and the QVERIFY around edit() fails
            // instead of the row passing with nothing stored.
            const auto couple = MarriageCoupleOf(t, c, CardRelativesOf(t, c).spouses.first());
            const MarriageFields f{QStringLiteral("İZMİR"), QStringLiteral("1.2.1970"), QString(), QString()};
            return couple && StoreMarriage(t, couple->family, f);
        }) << false;
        // Damage and repair are made within one change and so form one step: undo leads to the
        // tree before the damage, not to the damaged one.
        QTest::newRow("structure repair") << TreeChange([](FamilyTree &t) {
            // Half-links and numbers out of range, as a damaged file holds them.
            t.person(3)->Famc = 9999;
            t.person(6)->Fams.append(t.familyCount());
            t.family(2)->Cocuklari.append(7);
            return RepairStructure(t) > 0;
        }) << false;
        QTest::newRow("picture link added") << TreeChange([](FamilyTree &t) {
            t.person(1)->Obje << QStringLiteral("a.jpg");
            return true;
        }) << true;
    }
    void eachKindOfStepUndoesAndRedoes()
    {
        QFETCH(TreeChange, change);
        QFETCH(bool, pictures);
        TreeDocument d;
        openTree(d);
        // One step already taken, so the one under test is not the first.
        d.edit([](FamilyTree &t) {
            t.person(10)->Soyad = QStringLiteral("ÖNCE");
            // Undo must bring this number back too; the test looks for 10 after it, even where the
            // change picked another current person.
            t.RecNoMain = 10;
            return true;
        });
        const FamilyTree start = d.tree();
        QVERIFY(d.edit(change, pictures ? TreeDocument::Kind::Pictures : TreeDocument::Kind::Records));
        const FamilyTree end = d.tree();
        QCOMPARE(d.stepCount(), 2);
        // Guards the row itself: a change that altered nothing would make the comparisons after
        // undo pass without proving anything.
        QVERIFY(!(start.IndiList == end.IndiList && start.FamList == end.FamList));

        // Made after both edits, so the counts hold the signals of the undo alone.
        QSignalSpy tree(&d, &TreeDocument::treeChanged), pics(&d, &TreeDocument::picturesChanged);
        QVERIFY(d.undo());
        QCOMPARE(d.tree().IndiList, start.IndiList);
        QCOMPARE(d.tree().FamList, start.FamList);
        QCOMPARE(d.currentPerson(), 10);
        QVERIFY(NumberingHolds(d.tree()));
        // Undo announces itself by the kind the step was made with: one picturesChanged for the
        // picture row, one treeChanged for the others.
        QCOMPARE(pictures ? pics.count() : tree.count(), 1);
        QVERIFY(d.modified());  // the first step is still done

        QVERIFY(d.redo());
        QCOMPARE(d.tree().IndiList, end.IndiList);
        QCOMPARE(d.tree().FamList, end.FamList);
        // Redo restores the current person along with the records: 41 for the row that adds a
        // child.
        QCOMPARE(d.currentPerson(), end.RecNoMain);

        // Back to the file as read: the mark goes off.
        QVERIFY(d.undo());
        QVERIFY(d.undo());
        QVERIFY(!d.canUndo());
        QVERIFY(!d.modified());
        QVERIFY(d.tree().IndiList == GenerateTree(40, 3).IndiList);
    }

    void deletionGivesBackTheKeptLines()
    {
        TreeDocument d;
        d.reload([](FamilyTree &t) {
            t = GenerateTree(10, 2);
            for (TTreeData &p : t.IndiList) {
                // Ties each record to its own kept lines, so the test can tell after a deletion
                // which record stands at a number.
                p.KeptId = p.ID;
                KeptBuilder b;
                b.begin(KeptAnchor::Record);
                b.line(QByteArray("1 EVEN kept ") + QByteArray::number(p.ID));
                t.Kept.setPerson(p.ID, 10, b.finish());
            }
            return true;
        });
        const QByteArray kept3 = d.tree().Kept.person(3).toByteArray();
        d.edit([](FamilyTree &t) { return DeletePerson(t, 3); });
        QVERIFY(d.tree().Kept.person(3).isEmpty());
        // Kept lines go by KeptId, not by the present number. The moved record still carries 10,
        // so entry 3 stays empty although a person 3 exists again.
        QCOMPARE(d.tree().IndiList[2].KeptId, 10);  // the last person moved into number 3
        QVERIFY(d.undo());
        QCOMPARE(d.tree().Kept.person(3).toByteArray(), kept3);
        QCOMPARE(d.tree().IndiList[2].KeptId, 3);
        QVERIFY(d.redo());
        QVERIFY(d.tree().Kept.person(3).isEmpty());
    }

    void markFollowsTheSavedStep()
    {
        TreeDocument d;
        openTree(d);
        // Counts changes of the mark, not edits: the second rename finds it already on and adds no
        // signal.
        QSignalSpy mark(&d, &TreeDocument::modifiedChanged);
        auto rename = [&d](const char *name) {
            d.edit([name](FamilyTree &t) {
                t.person(1)->Ad = QString::fromLatin1(name);
                return true;
            });
        };
        rename("A");
        rename("B");
        // Saving marks the clean state at the second step.
        d.updateFile([](FamilyTree &t) {
            t.Modified = false;
            return true;
        });
        QVERIFY(d.undo());
        QVERIFY(d.modified());
        QVERIFY(d.redo());
        QVERIFY(!d.modified());
        QCOMPARE(mark.count(), 4);  // on, off (save), on, off
        // A new step after an undo drops the saved one: no position is clean any more.
        QVERIFY(d.undo());
        // The undo went back to one step, and C now becomes the second in place of B. The file
        // still holds B, so the mark stays on even with no step left to undo.
        rename("C");
        QVERIFY(!d.canRedo());
        QVERIFY(d.undo());
        QVERIFY(d.undo());
        QVERIFY(d.modified());
    }

    // Steps by name: "edit" renames person 1, "save" stores the file, "encoding" takes an
    // encoding the file must be saved for, "undo" and "redo"; marks holds the mark after each.
    void markStaysOnWhileAChangeIsUnsaved_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<int>("kept");  // the steps undo and redo move between at the end
        QTest::newRow("saved at step 2, undo, a new change, undo and redo")
            << false << "edit edit save undo edit undo redo" << "1 1 0 1 1 1 1" << 2;
        QTest::newRow("encoding change, then an edit and its undo")
            << false << "encoding edit undo" << "1 1 1" << 1;
        QTest::newRow("a change to a read-only file") << true << "edit" << "0" << 0;
    }
    void markStaysOnWhileAChangeIsUnsaved()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, steps);
        QFETCH(QString, marks);
        QFETCH(int, kept);
        TreeDocument d;
        openTree(d);
        if (readOnly)
            d.updateFile([](FamilyTree &t) {
                // Set through updateFile, which adds no step, so the expected count of 0 speaks
                // for the edit alone.
                t.FileAccessMode = 0;
                return true;
            });
        int renames = 0;
        QStringList seen;
        for (const QString &step : steps.split(u' ')) {
            if (step == "edit") {
                // A fresh name each time, since an edit that alters no record would not become a
                // step.
                const QString name = QStringLiteral("N%1").arg(++renames);
                d.edit([&name](FamilyTree &t) {
                    t.person(1)->Ad = name;
                    return true;
                });
            } else if (step == "save") {
                d.updateFile([](FamilyTree &t) {
                    t.Modified = false;
                    return true;
                });
            } else if (step == "encoding") {
                d.setEncoding(EncodingChoice::UTF8, true);
            } else if (step == "undo") {
                QVERIFY(d.undo());
            } else if (step == "redo") {
                QVERIFY(d.redo());
            }
            seen << (d.modified() ? "1" : "0");
        }
        QCOMPARE(seen.join(u' '), marks);
        // Undone steps that can still be repeated count too: the encoding row ends with its one
        // edit taken back and still expects 1.
        QCOMPARE(d.stepCount(), kept);
    }

    void noStepWhileAnEditIsOpenOrAfterAFileIsRead()
    {
        TreeDocument d;
        openTree(d);
        QVERIFY(!d.canUndo());
        d.edit([](FamilyTree &t) { return DeletePerson(t, 2); });
        QVERIFY(d.canUndo());
        // An open edit only blocks the steps; it does not drop them. The refused undo leaves 39 of
        // 40 persons, and the same step can be taken back once browsing again.
        d.setMode(EditMode::Editing);
        QVERIFY(!d.canUndo());
        QVERIFY(!d.undo());
        QCOMPARE(d.tree().personCount(), 39);
        d.setMode(EditMode::Browsing);
        QVERIFY(d.undo());
        QVERIFY(d.canRedo());
        // At this point one undone step waits for redo. Reading a file must drop it and report
        // that with a single signal.
        QSignalSpy steps(&d, &TreeDocument::stepsChanged);
        openTree(d);
        QCOMPARE(steps.count(), 1);
        QVERIFY(!d.canUndo());
        QVERIFY(!d.canRedo());
        // A change that alters no record is no step.
        d.edit([](FamilyTree &) { return true; });
        QCOMPARE(d.stepCount(), 0);
        // A change that reports none is still a step, so later undos set the right records.
        const QString name = d.tree().IndiList[0].Ad;
        d.edit([](FamilyTree &t) {
            t.person(1)->Ad = QStringLiteral("X");
            // The return value does not decide whether a step is kept; the altered records do. If
            // this change went unrecorded, an earlier step would be undone on records it does not
            // match.
            return false;
        });
        QCOMPARE(d.stepCount(), 1);
        QVERIFY(d.undo());
        QCOMPARE(d.tree().IndiList[0].Ad, name);
    }
};

QTEST_GUILESS_MAIN(TestUndo)
#include "test_undo.moc"
