/*
 * Checks which signals a TreeDocument sends for each kind of change and in what order, and how its
 * open state, save state, mode and current person follow from those changes. The signal cases are
 * table-driven: a row holds a preparing step, the step under test and the expected signal names.
 * Every row starts from the same small open tree, and the log is connected only after the
 * preparation, so that earlier signals do not count. The remaining tests drive a document directly
 * through opening, editing, failed reading and adopting a tree.
 */
#include "treedocument.h"

#include "testtrees.h"

#include <QtTest>

#include <functional>

using namespace norvel;

using DocStep = std::function<void(TreeDocument &)>;
// Lets a DocStep travel through QVariant as a test column. The macro specialises a Qt template, so
// it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(DocStep)

namespace {

// Records the names of the signals a document sends, in order.
struct SignalLog {
    QStringList names;
    // The lambdas hold this and have no context object, so the log must stay where it was built
    // and be there whenever the document sends a signal.
    explicit SignalLog(TreeDocument &d)
    {
        QObject::connect(&d, &TreeDocument::treeChanged, [this] { names << "tree"; });
        QObject::connect(&d, &TreeDocument::currentPersonChanged, [this] { names << "person"; });
        QObject::connect(&d, &TreeDocument::modifiedChanged, [this](bool on) { names << (on ? "modified" : "saved"); });
        QObject::connect(&d, &TreeDocument::picturesChanged, [this] { names << "pictures"; });
        QObject::connect(&d, &TreeDocument::fileChanged, [this] { names << "file"; });
        QObject::connect(&d, &TreeDocument::modeChanged, [this] { names << "mode"; });
    }
};

// An open, writable five-person tree with nothing to save.
void openFive(TreeDocument &d)
{
    d.reload([](FamilyTree &t) {
        // The assignment replaces the whole tree, so the fields below have to be set after it or
        // they would be lost.
        t = GenerateTree(5);
        t.GedFile = QStringLiteral("/tmp/five.ged");
        t.FileAccessMode = 2;
        t.Modified = false;
        t.RecNoMain = 1;
        return true;
    });
}

}  // namespace

class TestTreeDocument : public QObject {
    Q_OBJECT

private slots:
    void eachChangeSendsItsSignals_data()
    {
        QTest::addColumn<DocStep>("before");
        QTest::addColumn<DocStep>("step");
        QTest::addColumn<QStringList>("expected");
        const DocStep nothing = [](TreeDocument &) {};
        const DocStep marked = [](TreeDocument &d) { d.setModified(true); };
        // Access mode 0 makes the file read-only. A record edit there still sends "tree", but the
        // document gets no unsaved-changes mark and so sends no "modified".
        const DocStep readOnly = [](TreeDocument &d) {
            d.reload([](FamilyTree &t) {
                t = GenerateTree(5);
                t.FileAccessMode = 0;
                return true;
            });
        };
        const DocStep rename = [](TreeDocument &d) {
            d.edit([](FamilyTree &t) {
                t.person(1)->Ad = QStringLiteral("NEW");
                return true;
            });
        };

        QTest::newRow("record edit") << nothing << rename << QStringList{"tree", "modified"};
        QTest::newRow("record edit, already marked") << marked << rename << QStringList{"tree"};
        QTest::newRow("edit that changes nothing") << nothing
                                                   << DocStep([](TreeDocument &d) { d.edit([](FamilyTree &) { return false; }); })
                                                   << QStringList{};
        // The new current person is part of the edit, so "tree" covers it and no separate "person"
        // is expected.
        QTest::newRow("edit that moves the current person")
            << nothing << DocStep([](TreeDocument &d) {
                   d.edit([](FamilyTree &t) {
                       t.RecNoMain = 3;
                       return true;
                   });
               })
            << QStringList{"tree", "modified"};
        QTest::newRow("repair in a read-only file") << readOnly << rename << QStringList{"tree"};
        // Kind::Pictures puts "pictures" in the place of "tree"; the mark is set as for a record
        // edit.
        QTest::newRow("picture list")
            << nothing << DocStep([](TreeDocument &d) {
                   d.edit(
                       [](FamilyTree &t) {
                           t.person(1)->Obje << QStringLiteral("a.png");
                           return true;
                       },
                       TreeDocument::Kind::Pictures);
               })
            << QStringList{"pictures", "modified"};
        QTest::newRow("current person") << nothing << DocStep([](TreeDocument &d) { d.setCurrentPerson(4); })
                                        << QStringList{"person"};
        QTest::newRow("same current person") << nothing << DocStep([](TreeDocument &d) { d.setCurrentPerson(1); })
                                             << QStringList{};
        QTest::newRow("mark") << nothing << marked << QStringList{"modified"};
        QTest::newRow("encoding") << nothing << DocStep([](TreeDocument &d) { d.setEncoding(EncodingChoice::UTF8); })
                                  << QStringList{"file"};
        // The document starts out marked, so clearing Modified inside the update is a real change
        // and sends "saved", after "file".
        QTest::newRow("save that switches the encoding")
            << marked << DocStep([](TreeDocument &d) {
                   d.updateFile([](FamilyTree &t) {
                       t.Encoding = EncodingChoice::UTF8;
                       t.Modified = false;
                       return true;
                   });
               })
            << QStringList{"file", "saved"};
        QTest::newRow("save that fails") << marked << DocStep([](TreeDocument &d) {
            d.updateFile([](FamilyTree &) { return false; });
        }) << QStringList{};
        // Naming a file does not read it, so "person" follows "file" but no "tree" is sent.
        QTest::newRow("another file named")
            << nothing << DocStep([](TreeDocument &d) { d.setFile(QStringLiteral("/tmp/other.ged"), 2); })
            << QStringList{"file", "person"};
        QTest::newRow("file read") << marked << DocStep(openFive) << QStringList{"file", "tree", "saved"};
        QTest::newRow("edit mode") << nothing << DocStep([](TreeDocument &d) { d.setMode(EditMode::Editing); })
                                   << QStringList{"mode"};
    }
    void eachChangeSendsItsSignals()
    {
        QFETCH(DocStep, before);
        QFETCH(DocStep, step);
        QFETCH(QStringList, expected);
        TreeDocument d;
        openFive(d);
        before(d);
        // Connected after openFive() and before(), so the log holds the signals of the step alone.
        // Connecting it earlier would add those of opening the file.
        SignalLog log(d);
        step(d);
        QCOMPARE(log.names, expected);
    }

    void saveStateFollowsMarkModeAndFile()
    {
        TreeDocument d;
        QVERIFY(!d.canSave());
        openFive(d);
        // An open file alone is not enough to save: the mark must be set too, and the mode must be
        // Browsing, as the next checks show one by one.
        QVERIFY(!d.canSave());
        d.setModified(true);
        QVERIFY(d.canSave());
        // A change made during an edit waits for the edit's end.
        d.setMode(EditMode::Editing);
        QVERIFY(!d.canSave());
        d.setMode(EditMode::Browsing);
        QVERIFY(d.canSave());
        // Naming another file closes the open one until it is read.
        d.setFile(QStringLiteral("/tmp/next.ged"), 1);
        QVERIFY(!d.isOpen());
        QVERIFY(!d.canSave());
    }

    void readingAFileEndsTheEdit()
    {
        TreeDocument d;
        openFive(d);
        d.setMode(EditMode::AddingChild);
        // Starts as true so that the last check fails also when modeChanged is never sent. It
        // passes only if the document was already closed when the mode went back to Browsing.
        bool openAtModeChange = true;
        connect(&d, &TreeDocument::modeChanged, this, [&] { openAtModeChange = d.isOpen(); });
        const bool opened = d.reload([](FamilyTree &t) {
            t.clear();
            return false;
        });
        QVERIFY(!opened);
        QVERIFY(!d.isOpen());
        QCOMPARE(d.mode(), EditMode::Browsing);
        QVERIFY(!openAtModeChange);
    }

    void adoptedTreeKeepsTheLanguageAndAValidPerson()
    {
        TreeDocument d;
        d.setLanguage(Language::Russian);
        FamilyTree t = GenerateTree(3);
        // Number 40 lies beyond the three persons, so adopt() has to fall back to person 1. The
        // tree's own Turkish must likewise give way to the Russian set on the document.
        t.RecNoMain = 40;
        t.Lang = Language::Turkish;
        d.adopt(std::move(t));
        QVERIFY(d.isOpen());
        QCOMPARE(d.currentPerson(), 1);
        QCOMPARE(d.tree().Lang, Language::Russian);
    }
};

QTEST_GUILESS_MAIN(TestTreeDocument)
#include "test_treedocument.moc"
