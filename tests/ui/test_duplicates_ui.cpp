// The duplicates page through the window's controls: the top bar's command (and its key) finds
// the pairs off the window's thread, choosing a pair shows both persons side by side with the
// preselected values ticked, a tick changes what the merge keeps, the merge asks about the
// families that became the same couple, and Ctrl+Z gives the file back as it was.

#include "aboutpage.h"
#include "duplicatespage.h"
#include "fakedialogs.h"
#include "langtexts.h"
#include "mainwindow.h"
#include "pairlistmodel.h"
#include "personcard.h"
#include "scriptedmessenger.h"
#include "topbar.h"
#include "treedocument.h"
#include "writer.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

using namespace norvel;

namespace {

const char *kTree = "0 HEAD\n1 SOUR OTHER\n1 CHAR UTF-8\n"
                    "0 @I1@ INDI\n1 NAME Hans /Müller/\n1 SEX M\n1 BIRT\n2 DATE 1900\n1 FAMS @F1@\n1 _UID 1\n"
                    "0 @I2@ INDI\n1 NAME Greta /Weber/\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F2@\n"
                    "0 @I3@ INDI\n1 NAME Hans /Mueller/\n1 SEX M\n1 BIRT\n2 DATE 12 MAR 1900\n2 PLAC Ulm\n"
                    "1 FAMS @F2@\n"
                    "0 @I4@ INDI\n1 NAME Karl /Müller/\n1 SEX M\n1 FAMC @F1@\n"
                    "0 @I5@ INDI\n1 NAME Anna /Schmidt/\n1 SEX F\n1 BIRT\n2 DATE 1850\n"
                    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I4@\n"
                    "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I2@\n1 MARR\n2 DATE 1925\n"
                    "0 TRLR\n";

QString saved(const FamilyTree &t)
{
    SaveContext c;
    c.today = QDate(2026, 1, 1);
    return GedcomText(t, c);
}

}  // namespace

class TestDuplicatesUi : public QObject {
    Q_OBJECT

private slots:
    void findCompareMerge();
};

void TestDuplicatesUi::findCompareMerge()
{
    QTemporaryDir dir;
    qputenv("NORVEL_SETTINGS_FILE", dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("NORVEL_JOURNAL_DIR", dir.filePath(QStringLiteral("journals")).toUtf8());
    const QString file = dir.filePath(QStringLiteral("dupes.ged"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kTree);
    }
    ScriptedMessenger messenger;
    FakeDialogs dialogs;
    MainOptions o;
    o.messenger = &messenger;
    o.dialogs = &dialogs;
    o.arguments = {file};
    o.systemLanguage = QLocale::English;
    TForm_Main w(o);
    w.setBackupOption(false);
    w.show();
    w.about()->BitBtn_Devam->click();
    QVERIFY(w.document().isOpen());
    const QString before = saved(w.document().tree());

    auto *action = w.findChild<QAction *>(QStringLiteral("Action_Duplicates"));
    QVERIFY(action);
    QVERIFY(w.findChild<QToolButton *>(QStringLiteral("SB_Duplicates")));
    QVERIFY(action->isEnabled());
    QVERIFY(action->toolTip().contains(QStringLiteral("Duplicates")));
    auto *page = w.findChild<DuplicatesPage *>();
    QSignalSpy finished(page, &DuplicatesPage::searchFinished);
    QTest::keyClick(&w, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(w.findChild<QStackedWidget *>(QStringLiteral("PageControl_Main"))->currentWidget(), page);
    QVERIFY(finished.wait(10000));

    // One pair: the two records of Hans; the comparison ticks the more precise birth date and
    // the place that is given (the second's), and the first's name.
    auto *list = page->findChild<QTreeView *>(QStringLiteral("List_Pairs"));
    QAbstractItemModel *pairs = list->model();
    QCOMPARE(pairs->rowCount(), 1);
    QVERIFY(pairs->index(0, 3).data().toString().contains(QStringLiteral("surnames alike")));
    QVERIFY(pairs->index(0, 1).data().toString().contains(QStringLiteral("Hans Müller")));
    QVERIFY(pairs->index(0, 2).data().toString().contains(QStringLiteral("Hans Mueller")));
    QCOMPARE(pairs->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Score"));
    QCOMPARE(list->currentIndex().row(), 0);
    auto *table = page->findChild<QTableWidget *>(QStringLiteral("Table_Compare"));
    QVERIFY(table->rowCount() >= 5);
    QCOMPARE(table->item(0, 0)->checkState(), Qt::Checked);     // name
    QCOMPARE(table->item(2, 1)->checkState(), Qt::Checked);     // birth date
    QCOMPARE(table->item(3, 1)->checkState(), Qt::Checked);     // birth place
    QVERIFY(table->item(2, 0)->font().bold());                  // the dates differ
    // The page in English and Turkish (the language chosen on the About page);
    // NORVEL_SHOT_DIR=<folder> saves both.
    {
        const QString shots = qEnvironmentVariable("NORVEL_SHOT_DIR");
        w.resize(1000, 700);
        QTest::qWait(50);
        if (!shots.isEmpty())
            QVERIFY(w.grab().save(shots + QStringLiteral("/duplicates-English.png")));
        QComboBox *languages = w.about()->ComboBox_Lang;
        languages->setCurrentIndex(int(Language::Turkish));
        emit languages->activated(languages->currentIndex());
        QCOMPARE(page->findChild<QPushButton *>(QStringLiteral("BitBtn_Merge"))->text(), QStringLiteral("Birleştir"));
        QCOMPARE(pairs->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Puan"));
        QVERIFY(pairs->index(0, 3).data().toString().contains(QStringLiteral("benzer soyad")));
        QCOMPARE(list->currentIndex().row(), 0);
        QCOMPARE(table->verticalHeaderItem(0)->text(), QStringLiteral("Adı"));
        QTest::qWait(50);
        if (!shots.isEmpty())
            QVERIFY(w.grab().save(shots + QStringLiteral("/duplicates-Turkish.png")));
        languages->setCurrentIndex(int(Language::English));
        emit languages->activated(languages->currentIndex());
        QVERIFY(finished.count() >= 1);
    }
    // The user keeps the second's name instead.
    table->item(0, 1)->setCheckState(Qt::Checked);
    QCOMPARE(table->item(0, 0)->checkState(), Qt::Unchecked);

    // The merge: the two families of Hans and Greta are one couple now, and joining them is asked.
    messenger.answer(ResYes);
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("BitBtn_Merge")), Qt::LeftButton);
    const FamilyTree &t = w.document().tree();
    QCOMPARE(t.personCount(), 4);
    QCOMPARE(t.familyCount(), 1);
    QCOMPARE(t.IndiList[0].Soyad, QStringLiteral("Mueller"));
    QCOMPARE(t.IndiList[0].DogYer, QStringLiteral("Ulm"));
    QCOMPARE(messenger.questions.size(), 1);
    QVERIFY(messenger.questions[0].msg.contains(QStringLiteral("Greta Weber")));
    const QString merged = saved(t);
    QVERIFY(merged.contains(QStringLiteral("1 NAME Hans /Müller/\r\n")));
    QVERIFY(merged.contains(QStringLiteral("1 _UID 1\r\n")));
    QVERIFY(merged.contains(QStringLiteral("1 _MERGED I3\r\n")));
    // The page searched again: no pair is left.
    QVERIFY(finished.wait(10000) || page->pairs().empty());
    QVERIFY(page->pairs().empty());

    // Ctrl+Z twice: the family merge, then the person merge; the file as it was.
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(saved(w.document().tree()), before);

    // From the card: only the current person's pairs (none for Karl, one for Hans), by the
    // card's button and by its key, which the button's tooltip names.
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("BitBtn_Back")), Qt::LeftButton);
    QToolButton *cardButton = w.card()->SB_PersonDuplicates;
    QVERIFY(cardButton->isVisible());
    QVERIFY(cardButton->isEnabled());
    QCOMPARE(cardButton->toolTip(), QStringLiteral("Possible duplicates of this person <Ctrl+Shift+D>"));
    w.document().setCurrentPerson(4);
    QTest::mouseClick(cardButton, Qt::LeftButton);
    QCOMPARE(w.findChild<QStackedWidget *>(QStringLiteral("PageControl_Main"))->currentWidget(), page);
    QTRY_VERIFY(!page->searching());
    QCOMPARE(pairs->rowCount(), 0);
    QVERIFY(!page->findChild<QPushButton *>(QStringLiteral("BitBtn_Merge"))->isEnabled());
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("BitBtn_Back")), Qt::LeftButton);
    w.document().setCurrentPerson(3);
    QTest::mouseClick(cardButton, Qt::LeftButton);
    QTRY_VERIFY(!page->searching());
    QCOMPARE(pairs->rowCount(), 1);
    QCOMPARE(page->pairs()[0].second, 3);
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("BitBtn_Back")), Qt::LeftButton);
    w.document().setCurrentPerson(5);
    QTest::keyClick(&w, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.findChild<QStackedWidget *>(QStringLiteral("PageControl_Main"))->currentWidget(), page);
    QTRY_VERIFY(!page->searching());
    QCOMPARE(pairs->rowCount(), 0);
    // The top bar's command shows every pair again.
    QTest::keyClick(&w, Qt::Key_D, Qt::ControlModifier);
    QTRY_VERIFY(!page->searching());
    QCOMPARE(pairs->rowCount(), 1);

    // While the card is edited the button cannot be used.
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("BitBtn_Back")), Qt::LeftButton);
    QTest::mouseClick(w.findChild<QToolButton *>(QStringLiteral("SB_Duzelt")), Qt::LeftButton);
    QVERIFY(!cardButton->isEnabled());
    QTest::mouseClick(w.findChild<QToolButton *>(QStringLiteral("SB_Iptal")), Qt::LeftButton);
    QVERIFY(cardButton->isEnabled());
    QTest::mouseClick(cardButton, Qt::LeftButton);
    QTRY_VERIFY(!page->searching());

    // Back to the card.
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("BitBtn_Back")), Qt::LeftButton);
    QVERIFY(w.findChild<QStackedWidget *>(QStringLiteral("PageControl_Main"))->currentWidget() != page);
}

QTEST_MAIN(TestDuplicatesUi)
#include "test_duplicates_ui.moc"
