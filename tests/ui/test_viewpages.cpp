#include "cardrelatives.h"
#include "deletecommand.h"
#include "aboutpage.h"
#include "fakedialogs.h"
#include "generationlimit.h"
#include "generationtablemodel.h"
#include "langtexts.h"
#include "mainwindow.h"
#include "pagepicture.h"
#include "personbuttonwidget.h"
#include "personcard.h"
#include "elidedlabel.h"
#include "personcolors.h"
#include "personlabel.h"
#include "picturepanel.h"
#include "relativelist.h"
#include "scriptedmessenger.h"
#include "pedigreepage.h"
#include "printpage.h"
#include "generationtablepage.h"
#include "viewroles.h"
#include "viewtrees.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

using namespace norvel;

namespace {

// Writes a separator as "-", so that a single list comparison covers the captions, their order and
// the grouping.
QStringList menuCaptions(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// The person numbers of the rows under parent, in order.
QList<int> rowPeople(const QAbstractItemModel *m, const QModelIndex &parent = {})
{
    QList<int> out;
    for (int r = 0; r < m->rowCount(parent); ++r)
        out << m->index(r, 0, parent).data(PersonRole).toInt();
    return out;
}

// Reads the numbers in the order of the list's items, so the comparisons fix the order as well.
QList<int32_t> listPeople(RelativeList *list)
{
    QList<int32_t> out;
    for (int i = 0; i < list->count(); ++i)
        out << list->personAt(i);
    return out;
}

}  // namespace

class TestViewPages : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Gives each test and each data row its own settings file, so that a language chosen in one
    // does not show up in the next.
    int settingsNo_ = 0;
    // Owned here while the window holds a plain pointer. init() replaces the fakes between tests,
    // when the window of the last test no longer exists.
    std::unique_ptr<ScriptedMessenger> messenger_;
    std::unique_ptr<FakeDialogs> dialogs_;
    LangTextList en_ = LoadLangTexts(Language::English);

    // Takes the tree by value: a test that passes its own variable keeps a copy and can compare
    // with it later. The window is not shown; tests that depend on real cell sizes show it
    // themselves.
    std::unique_ptr<TForm_Main> makeWindow(FamilyTree tree = SmallTree())
    {
        MainOptions o;
        o.messenger = messenger_.get();
        o.dialogs = dialogs_.get();
        o.clock = [] { return QDate(2024, 6, 1); };
        o.systemLanguage = QLocale::English;
        auto w = std::make_unique<TForm_Main>(o);
        w->setBackupOption(false);
        w->adoptTree(std::move(tree));
        return w;
    }

    // The page in front, for checking which one a click has opened.
    static QWidget *page(TForm_Main &w) { return w.PageControl_Main->currentWidget(); }

    static void chooseLanguage(TForm_Main &w, const QString &name)
    {
        QComboBox *box = w.about()->ComboBox_Lang;
        box->setCurrentIndex(box->findText(name));
        // Qt emits activated() only for a choice by the user, so a change from code has to send it
        // by hand for the window to switch language.
        emit box->activated(box->currentIndex());
    }

    // Four small pictures beside the test's files; their stored paths.
    QStringList pictures(int n)
    {
        QStringList out;
        for (int i = 1; i <= n; ++i) {
            QImage img(40, 50, QImage::Format_RGB32);
            // The red part grows with the number, 40, 80, 120, so the pictures differ. Colour
            // parts end at 255, which allows at most six pictures.
            img.fill(QColor(40 * i, 90, 200));
            const QString path = dir_.filePath(QStringLiteral("pic%1.png").arg(i));
            img.save(path);
            out << path;
        }
        return out;
    }

private slots:
    void init()
    {
        // The variable is set before a test makes its window, so the window finds the new name.
        qputenv("NORVEL_SETTINGS_FILE", dir_.filePath(QStringLiteral("settings-%1.ini").arg(++settingsNo_)).toUtf8());
        messenger_ = std::make_unique<ScriptedMessenger>();
        dialogs_ = std::make_unique<FakeDialogs>();
    }

    // ------------------------------------------------------------ generation table

    void tableEnteredFromToolbar()
    {
        MainOptions o;
        o.messenger = messenger_.get();
        o.dialogs = dialogs_.get();
        o.systemLanguage = QLocale::English;
        TForm_Main w(o);
        // No file: neither page can be entered.
        QVERIFY(!w.SB_TView->isEnabled());
        QVERIFY(!w.SB_Tree->isEnabled());
        w.adoptTree(SmallTree());
        QVERIFY(w.SB_TView->isEnabled());
        QVERIFY(w.SB_Tree->isEnabled());

        TabSheet_TView *p = w.tviewPage();
        QCOMPARE(p->Lb_VST_Count->text(), GenerationCountPlaceholder(LoadLangTexts(Language::English)));
        QTest::mouseClick(w.SB_TView, Qt::LeftButton);
        QCOMPARE(page(w), p);
        QAbstractItemModelTester tester(p->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Father, mother, the person; the person's row open on his children of both families.
        QCOMPARE(rowPeople(p->model()), (QList<int>{3, 4, 1}));
        const QModelIndex self = p->model()->index(2, 0);
        QVERIFY(p->VST->isExpanded(self));
        QVERIFY(!p->VST->isExpanded(p->model()->index(0, 0)));
        QCOMPARE(rowPeople(p->model(), self), (QList<int>{5, 6, 15}));
        QCOMPARE(p->Lb_VST_Count->text(), langText(en_, LangRow::TableCount) + QString::number(p->model()->table()->totalRows()));
        // Columns in display order, generation first; the record number hidden; the tree in the name column.
        QHeaderView *h = p->VST->header();
        QCOMPARE(h->logicalIndex(0), int(GenColumn::Nesil));
        QCOMPARE(h->logicalIndex(1), int(GenColumn::AdSoyad));
        QVERIFY(p->VST->isColumnHidden(int(GenColumn::RecNo)));
        QCOMPARE(p->VST->treePosition(), int(GenColumn::AdSoyad));
        QCOMPARE(h->sectionSize(int(GenColumn::AdSoyad)), 150);
        QVERIFY(p->VST->uniformRowHeights());
        // The person buttons show the current person.
        QCOMPARE(p->SB_T1_Back->person(), 1);
        QCOMPARE(p->SB_T1_New->person(), 1);
        QVERIFY(p->SB_T1_Back->hint().startsWith("1 "));
    }

    void rowChangeShowsPersonAndMenuOpensCard()
    {
        auto w = makeWindow();
        TabSheet_TView *p = w->tviewPage();
        w->SB_TView->click();
        const QModelIndex father = p->model()->index(0, 1);
        // Focusing a row changes the picture side of the page only: SB_T1_New turns to the father,
        // while SB_T1_Back and the tree stay with person 1.
        p->VST->setCurrentIndex(father);
        QCOMPARE(p->SB_T1_New->person(), 3);
        QCOMPARE(p->SB_T1_Back->person(), 1);
        QCOMPARE(w->tree().RecNoMain, 1);
        // A right click beside the rows leaves "Kişi Bilgileri" off; on a row it is on.
        p->preparePopup({});
        QVERIFY(!p->KisiBilgileri->isEnabled());
        p->preparePopup(father);
        QVERIFY(p->KisiBilgileri->isEnabled());
        p->KisiBilgileri->trigger();
        QCOMPARE(page(*w), w->card());
        // Opening the card is the step that makes the father the tree's current person.
        QCOMPARE(w->tree().RecNoMain, 3);
        // The card shows the name as stored, in capitals; the table writes the same name as
        // "Mehmet".
        QCOMPARE(w->card()->Edit_Ad->text(), QString("MEHMET"));
    }

    void popupMenu()
    {
        auto w = makeWindow();
        TabSheet_TView *p = w->tviewPage();
        w->SB_TView->click();
        QCOMPARE(menuCaptions(p->PMenu_VST),
                 (QStringList{"Expand All", "Collapse All", "Person Details", "-", "Background Picture", "Row Selection",
                              "-", "Generation No", "Birth Place", langText(en_, LangRow::BirthAndDeath), "Father"}));
        QVERIFY(!p->M_ArkadaResim->isChecked());
        QVERIFY(p->M_SatirSecimi->isChecked());
        // The column items hide and show the column each names.
        const QList<std::pair<QAction *, int>> items = {{p->M_NesilNo, 7}, {p->M_DogumYeri, 1}, {p->M_DogumOlum, 2},
                                                        {p->M_Baba, 3}};
        for (const auto &[a, column] : items) {
            QVERIFY(!p->VST->isColumnHidden(column));
            a->trigger();
            QVERIFY(p->VST->isColumnHidden(column));
            a->trigger();
            QVERIFY(!p->VST->isColumnHidden(column));
        }
        p->M_SatirSecimi->trigger();
        QCOMPARE(p->VST->selectionBehavior(), QAbstractItemView::SelectItems);
        p->M_SatirSecimi->trigger();
        QCOMPARE(p->VST->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(p->VST->palette().base().style(), Qt::SolidPattern);
        p->M_ArkadaResim->trigger();
        QCOMPARE(p->VST->palette().base().style(), Qt::TexturePattern);
        p->M_ArkadaResim->trigger();
        QCOMPARE(p->VST->palette().base().style(), Qt::SolidPattern);

        p->HepsiniA1->trigger();
        const QModelIndex father = p->model()->index(0, 0);
        QVERIFY(p->VST->isExpanded(father));
        QVERIFY(p->VST->isExpanded(p->model()->index(0, 0, father)));  // the father's father
        p->HepsiniKapat1->trigger();
        QVERIFY(!p->VST->isExpanded(father));
        QVERIFY(!p->VST->isExpanded(p->model()->index(2, 0)));
        QVERIFY(messenger_->plain.isEmpty());
    }

    void cutCellTextShowsAsTooltip()
    {
        FamilyTree t = SmallTree();
        // The lists count from 0 and the records from 1, so index 2 is person 3, the father in the
        // table's first row.
        t.IndiList[2].Ad = QStringLiteral("MEHMET ABDULLAH MUSTAFA KEMAL");
        auto w = makeWindow(t);
        // Whether a text is cut depends on real column widths, so this test needs a window that is
        // laid out and on screen.
        w->resize(900, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        TabSheet_TView *p = w->tviewPage();
        w->SB_TView->click();
        // Sends the event that resting the mouse over the cell's centre would cause, and returns
        // the tip's text, or an empty string if no tip appears.
        auto tipAt = [&](const QModelIndex &index) {
            const QPoint pos = p->VST->visualRect(index).center();
            QHelpEvent e(QEvent::ToolTip, pos, p->VST->viewport()->mapToGlobal(pos));
            QApplication::sendEvent(p->VST->viewport(), &e);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        // The cell that fits comes first: a tip still showing from the cut cell would be taken for
        // an answer here.
        QCOMPARE(tipAt(p->model()->index(0, int(GenColumn::Baba))), QString());  // "Hasan" fits
        QCOMPARE(tipAt(p->model()->index(0, int(GenColumn::AdSoyad))), QString("Mehmet Abdullah Mustafa Kemal YILMAZ"));
    }

    void limitBox_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("rebuilt");
        // Giving the limit already in force is accepted but must not build the table anew.
        QTest::newRow("same") << "15" << 15 << false << false;
        // 0 and 100 are the first values outside the range of 1 to 99.
        QTest::newRow("zero") << "0" << 15 << true << false;
        QTest::newRow("too big") << "100" << 15 << true << false;
        QTest::newRow("not a number") << "abc" << 15 << true << false;
        QTest::newRow("one") << "1" << 1 << false << true;
    }

    void limitBox()
    {
        QFETCH(QString, answer);
        QFETCH(int, limit);
        QFETCH(bool, refused);
        QFETCH(bool, rebuilt);
        auto w = makeWindow();
        TabSheet_TView *p = w->tviewPage();
        w->SB_TView->click();
        const GenerationTable *before = p->model()->table();
        QStringList asked;
        p->askText = [&](const QString &title, const QString &prompt, const QString &preset) {
            asked << title << prompt << preset;
            return answer;
        };
        QTest::mouseClick(p->BitBtn_Nesil, Qt::LeftButton);
        QCOMPARE(asked, (QStringList{langText(en_, LangRow::AppTitle), langText(en_, LangRow::GenerationLimitPrompt), "15"}));
        QCOMPARE(p->limit(), limit);
        QCOMPARE(messenger_->questions.size(), refused ? 1 : 0);
        if (refused)
            QCOMPARE(messenger_->questions[0].msg, langText(en_, LangRow::GenerationNumberRange));
        QCOMPARE(p->model()->table() != before, rebuilt);
        if (!rebuilt)
            return;
        QCOMPARE(p->BitBtn_Nesil->text(), QString("Max/Min 1 Generation"));
        // Limit 1: parents without their parents, children without theirs.
        QVERIFY(!p->model()->hasChildren(p->model()->index(0, 0)));
        const QModelIndex self = p->model()->index(2, 0);
        QCOMPARE(rowPeople(p->model(), self), (QList<int>{5, 6, 15}));
        QVERIFY(!p->model()->hasChildren(p->model()->index(0, 0, self)));
        // A language switch keeps the chosen limit on the button.
        chooseLanguage(*w, "German");
        QVERIFY(p->BitBtn_Nesil->text().contains(" 1 "));
        QVERIFY(!p->BitBtn_Nesil->text().contains("15"));
    }

    void expandAllStopsAtItsBound()
    {
        // Cousin marriages over 20 generations: a million ancestor lines, more than the bound.
        FamilyTree t = CollapseTree(20);
        auto w = makeWindow(t);
        TabSheet_TView *p = w->tviewPage();
        p->askText = [](const QString &, const QString &, const QString &) { return QStringLiteral("99"); };
        w->SB_TView->click();
        p->BitBtn_Nesil->click();
        const uint64_t total = p->model()->table()->totalRows();
        QVERIFY(total > uint64_t(kExpandAllBound));
        QCOMPARE(p->Lb_VST_Count->text(), langText(en_, LangRow::TableCount) + QString::number(total));
        QVERIFY(p->model()->table()->createdRows() < 10);  // counted, not made
        p->HepsiniA1->trigger();
        QCOMPARE(messenger_->plain.size(), 1);
        const ExpandAllResult r = p->model()->table()->expandAll();
        QVERIFY(r.stopped);
        QVERIFY(r.rows <= kExpandAllBound);
        QVERIFY(r.rows > kExpandAllBound - 3);
        // Made: the rows shown plus the two parents of the branch that no longer fitted.
        QVERIFY(p->model()->table()->createdRows() <= kExpandAllBound + 2);
        QVERIFY(p->VST->isExpanded(p->model()->indexOfRow(r.expanded.back())));
        QCOMPARE(messenger_->plain[0], ExpandAllStoppedText(LoadLangTexts(Language::English), r.rows, total));
    }

    // Twelve generations opened: the deepest row's name has as much room as a top row's, at
    // the window's first size and large (where the indentation is capped instead).
    void deepRowsKeepTheirNames_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("644x442") << QSize(644, 442);
        QTest::newRow("1600x1000") << QSize(1600, 1000);
    }

    void deepRowsKeepTheirNames()
    {
        QFETCH(QSize, size);
        auto w = makeWindow(CollapseTree(12));
        TabSheet_TView *p = w->tviewPage();
        p->askText = [](const QString &, const QString &, const QString &) { return QStringLiteral("12"); };
        w->resize(size);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->SB_TView->click();
        p->BitBtn_Nesil->click();
        const int column = int(GenColumn::AdSoyad);
        const QModelIndex top = p->model()->indexOfRow(p->model()->table()->personRow()).siblingAtColumn(column);
        // The room of a parent's name when only the person's row is open.
        QVERIFY(p->VST->isExpanded(top));
        const int firstRoom = p->VST->visualRect(p->model()->index(0, 0, top.siblingAtColumn(0)).siblingAtColumn(column)).width();
        p->HepsiniA1->trigger();
        QVERIFY(p->VST->deepestShown() >= 11);
        QModelIndex deepest;
        int most = -1;
        for (QModelIndex i = p->model()->index(0, column); i.isValid(); i = p->VST->indexBelow(i)) {
            int depth = 0;
            for (QModelIndex a = i.parent(); a.isValid(); a = a.parent())
                ++depth;
            if (depth > most) {
                most = depth;
                deepest = i;
            }
        }
        QCOMPARE(most, p->VST->deepestShown());
        QVERIFY(deepest.parent().isValid());
        const QRect room = p->VST->visualRect(deepest);
        const int name = p->VST->fontMetrics().horizontalAdvance(deepest.data().toString());
        QVERIFY2(room.width() >= name, qPrintable(QStringLiteral("%1 < %2").arg(room.width()).arg(name)));
        QVERIFY2(room.width() >= firstRoom, qPrintable(QStringLiteral("%1 < %2").arg(room.width()).arg(firstRoom)));
    }

    void tableFollowsEditsElsewhere()
    {
        auto w = makeWindow();
        TabSheet_TView *p = w->tviewPage();
        w->SB_TView->click();
        // An edit made while the page is shown (a repair, another command) is shown at once.
        w->document().edit([](FamilyTree &t) {
            t.person(3)->Ad = QStringLiteral("MAHMUT");
            return true;
        });
        // Stored as MAHMUT, shown with only the first letter large; the surname stays in capitals.
        QCOMPARE(p->model()->index(0, int(GenColumn::AdSoyad)).data().toString(), QString("Mahmut YILMAZ"));
        // Hidden, the page holds no rows of an older tree.
        w->showMainPage();
        w->document().edit([](FamilyTree &t) {
            t.removeLastPerson();
            return true;
        });
        // The edit came while another page was in front, so the rows are dropped instead of being
        // built anew.
        QCOMPARE(p->model()->rowCount(), 0);
    }

    // ------------------------------------------------------------ person buttons and pictures

    void personButtonsJumpToTheCard_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("table new") << "SB_T1_New";
        QTest::newRow("table picture") << "Image_T1";
        QTest::newRow("pedigree new") << "SB_T_New";
        QTest::newRow("pedigree picture") << "Image_T";
    }

    void personButtonsJumpToTheCard()
    {
        QFETCH(QString, button);
        auto w = makeWindow();
        // The names with T1 belong to the generation table, the others to the pedigree; each page
        // is led to the mother, person 4, in its own way.
        const bool table = button.contains("T1");
        if (table) {
            w->SB_TView->click();
            w->tviewPage()->VST->setCurrentIndex(w->tviewPage()->model()->index(1, 0));  // the mother
        } else {
            w->SB_Tree->click();
            QTest::mouseClick(w->treePage()->slotLabel(3), Qt::LeftButton);  // centred on the mother
            QCOMPARE(w->treePage()->centre(), 4);
        }
        // Neither way of showing the mother may change the current person, so the change seen at
        // the end comes from the click alone.
        QCOMPARE(w->tree().RecNoMain, 1);
        // Looked up in the page in front and as a plain QWidget, since the rows name buttons as
        // well as picture panels.
        auto *control = page(*w)->findChild<QWidget *>(button);
        QVERIFY(control);
        QTest::mouseClick(control, Qt::LeftButton);
        QCOMPARE(page(*w), w->card());
        QCOMPARE(w->tree().RecNoMain, 4);
    }

    void staleHintDoesNothing()
    {
        auto w = makeWindow();
        w->SB_Tree->click();
        // The page's button announces the hint it shows; one left from before a deletion names
        // nobody any more.
        for (const QString &hint : {QString("99 GONE"), QString("0 X"), QString("abc"), QString()})
            emit w->treePage()->SB_T_New->jumpRequested(hint);
        QCOMPARE(page(*w), w->treePage());
        QCOMPARE(w->tree().RecNoMain, 1);
    }

    void pagesShowFirstPictureAndLeaveTheCardAlone()
    {
        FamilyTree t = SmallTree();
        t.IndiList[0].Obje = pictures(3);
        auto w = makeWindow(t);
        PersonCard *c = w->card();
        // Two steps from the first picture lead to the third, so that the card and the other pages
        // have different pictures to show.
        c->SB_ResimNext->click();
        c->SB_ResimNext->click();
        QCOMPARE(w->currentPicture(), 3);
        const QString counter = c->SB_ResimNo->text();
        QVERIFY(counter.startsWith("3"));

        w->SB_TView->click();
        PagePicture *tp = w->tviewPage()->picture();
        // Both pages start with the person's first picture, whatever the card has reached.
        QCOMPARE(tp->entry(), t.IndiList[0].Obje[0]);
        tp->waitForDone();
        // The picture is loaded apart from the click. After the wait the event loop still has to
        // run for the panel to receive it, which QTRY_VERIFY does while it repeats the check.
        QTRY_VERIFY(w->tviewPage()->Panel_T1->hasPicture());
        QCOMPARE(w->tviewPage()->Panel_T1->source(), t.IndiList[0].Obje[0]);
        w->SB_Tree->click();
        w->treePage()->picture()->waitForDone();
        QTRY_VERIFY(w->treePage()->Panel_T->hasPicture());
        QCOMPARE(w->treePage()->Panel_T->source(), t.IndiList[0].Obje[0]);
        // The card still shows its third picture with its own counter; deleting would take the third.
        QCOMPARE(w->currentPicture(), 3);
        QCOMPARE(c->SB_ResimNo->text(), counter);
        QTest::mouseClick(w->treePage()->SB_T_Back, Qt::LeftButton);
        QCOMPARE(page(*w), w->card());
        // The card must come back with the third picture still in front, not with the one that the
        // pages showed.
        QCOMPARE(w->currentPicture(), 3);
    }

    // ------------------------------------------------------------ pedigree

    void pedigreeSlots()
    {
        auto w = makeWindow();
        QTest::mouseClick(w->SB_Tree, Qt::LeftButton);
        TabSheet_Tree *p = w->treePage();
        QCOMPARE(page(*w), p);
        QCOMPARE(p->findChild<PersonLabel *>("Lb_T_B11")->personNumber(), 3);
        QCOMPARE(p->findChild<PersonLabel *>("Lb_T_A11")->text(), QString("Fatma YILMAZ"));
        QCOMPARE(p->findChild<PersonLabel *>("Lb_T_B21")->personNumber(), 7);
        QCOMPARE(p->findChild<PersonLabel *>("Lb_T_B31")->personNumber(), 13);
        QCOMPARE(p->findChild<PersonLabel *>("Lb_T_B41")->personNumber(), 14);
        QCOMPARE(p->findChild<PersonLabel *>("Lb_T_A31")->text(), QString("< ?? >"));
        QCOMPARE(p->findChild<PersonLabel *>("Lb_T_A31")->personNumber(), 0);
        // The slots stand at their places, gen 1 father at 226, 124 in a 200 x 22 box.
        QCOMPARE(p->findChild<PersonLabel *>("Lb_T_B11")->geometry(), QRect(226, 124, 200, 22));
        QCOMPARE(p->findChild<PersonLabel *>("Lb_T_A48")->geometry(), QRect(506, 382, 120, 14));
        QCOMPARE(p->findChild<PersonLabel *>("Lb_T_B22")->geometry().left(), 321);
        QCOMPARE(listPeople(p->ListBox_T_Esi), (QList<int32_t>{2}));
        QCOMPARE(listPeople(p->ListBox_T_Cocuklari), (QList<int32_t>{5, 6, 15}));
        QCOMPARE(p->Lb_T_Esi->text(), langText(en_, LangRow::Spouses) + " :");
        QCOMPARE(p->SB_T_New->person(), 1);
        QCOMPARE(p->SB_T_Back->person(), 1);
    }

    void slotClickCentresWithoutChangingTheCurrentPerson()
    {
        auto w = makeWindow();
        w->SB_Tree->click();
        TabSheet_Tree *p = w->treePage();
        QTest::mouseClick(p->findChild<PersonLabel *>("Lb_T_B21"), Qt::LeftButton);
        QCOMPARE(p->centre(), 7);
        QCOMPARE(p->SB_T_New->person(), 7);
        QCOMPARE(p->findChild<PersonLabel *>("Lb_T_B11")->personNumber(), 13);
        QCOMPARE(w->tree().RecNoMain, 1);
        QCOMPARE(p->SB_T_Back->person(), 1);
        // An empty slot tells so and changes nothing.
        QTest::mouseClick(p->findChild<PersonLabel *>("Lb_T_A11"), Qt::LeftButton);
        QCOMPARE(messenger_->questions.size(), 1);
        QCOMPARE(messenger_->questions[0].msg, langText(en_, LangRow::RecordNotFilled));
        QCOMPARE(p->centre(), 7);
        // A double click on a child centres on the child.
        RelativeList *children = p->ListBox_T_Cocuklari;
        QCOMPARE(listPeople(children), (QList<int32_t>{3}));
        const QRect r = children->visualItemRect(children->item(0));
        QTest::mouseClick(children->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(children->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(p->centre(), 3);
        // Back: the card of the current person, not of the centred one.
        QTest::mouseClick(p->SB_T_Back, Qt::LeftButton);
        QCOMPARE(page(*w), w->card());
        QCOMPARE(w->tree().RecNoMain, 1);
        // Entering again centres on the current person.
        w->SB_Tree->click();
        QCOMPARE(p->centre(), 1);
    }

    // Forty children: each row of the side list shows the given name where there is room (the
    // list fits its rows to its real width, not to the width it had while hidden). A slot of
    // the fourth generation that the page's edge cuts ends in "…" inside what is seen.
    void pedigreeNamesUseTheRoom()
    {
        FamilyTree t = SmallTree();
        t.IndiList[13].Ad = QStringLiteral("Mustafa Abdurrahman");  // Kemal, in B41
        t.IndiList[13].Soyad = QStringLiteral("KARAOSMANOĞLU");
        const int first = t.personCount() + 1;
        for (int i = 0; i < 40; ++i) {
            TTreeData c;
            c.Ad = QStringLiteral("Child%1").arg(i + 1);
            c.Soyad = QStringLiteral("PATRIARCH");
            c.Cinsiyet = u'E';
            c.Famc = 2;
            c.DogTarih = {1920, 0, 0};
            t.IndiList.push_back(c);
            t.FamList[1].Cocuklari.append(first + i);
        }
        auto w = makeWindow(t);
        w->resize(644, 442);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->SB_Tree->click();
        TabSheet_Tree *p = w->treePage();
        RelativeList *children = p->ListBox_T_Cocuklari;
        QCOMPARE(children->count(), 43);
        const QFontMetrics fm = children->fontMetrics();
        for (int i = 0; i < children->count(); ++i) {
            const QString shown = children->item(i)->text();
            const QString whole = children->item(i)->data(RelativeList::FullTextRole).toString();
            QVERIFY2(fm.horizontalAdvance(shown) <= children->textWidth(), qPrintable(shown));
            if (whole.startsWith(QLatin1String("Child")))
                QVERIFY2(shown.startsWith(whole.section(u' ', 0, 1)), qPrintable(shown));
        }
        PersonLabel *b41 = p->findChild<PersonLabel *>("Lb_T_B41");
        QCOMPARE(b41->personNumber(), 14);
        const int seen = p->width() - b41->x();
        QVERIFY2(b41->caption() == b41->text() || b41->text().endsWith(u'…') || b41->text() == "M. KARAOSMANOĞLU",
                 qPrintable(b41->text()));
        QVERIFY2(b41->fontMetrics().horizontalAdvance(b41->text()) <= qMin(seen, b41->width()),
                 qPrintable(QStringLiteral("%1 in %2").arg(b41->text()).arg(seen)));
        QVERIFY(b41->text().startsWith(QLatin1String("M")));
    }

    // A dark window palette: the names' blue and red keep their contrast on the card's title,
    // its parent labels, the relative lists and the pedigree's slots.
    void colorsKeepTheirContrastOnADarkPalette()
    {
        const QPalette before = QApplication::palette();
        QPalette dark = before;
        for (auto role : {QPalette::Window, QPalette::Button})
            dark.setColor(role, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::Base, QColor(0x10, 0x10, 0x10));
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            dark.setColor(role, QColor(0xee, 0xee, 0xee));
        QApplication::setPalette(dark);
        {
            auto w = makeWindow();
            PersonCard *c = w->card();
            const QPalette info = c->Lb_Info->palette();
            QVERIFY(Contrast(info.color(QPalette::WindowText), info.color(QPalette::Window)) >= 3.0);
            const QPalette father = c->Lb_Baba->palette();
            QVERIFY(Contrast(father.color(QPalette::WindowText), father.color(QPalette::Window)) >= 3.0);
            for (QChar sex : {u'E', u'K'})
                QVERIFY(Contrast(PersonColor(sex, QColor()), dark.color(QPalette::Base)) >= 3.0);
            w->SB_Tree->click();
            PersonLabel *b11 = w->treePage()->findChild<PersonLabel *>("Lb_T_B11");
            QVERIFY(Contrast(b11->palette().color(QPalette::WindowText), dark.color(QPalette::Window)) >= 3.0);
        }
        QApplication::setPalette(before);
        // On the light palette the colours are the plain blue and red.
        QCOMPARE(PersonColor(u'E', QColor()), QColor(0, 0, 255));
        QCOMPARE(PersonColor(u'K', QColor()), QColor(255, 0, 0));
    }

    // The About page's bottom strip (language, file and continue) and the card's record line
    // are whole at the smallest size in every language.
    void bottomStripWhole_data()
    {
        QTest::addColumn<QString>("language");
        for (const char *l : {"Turkish", "English", "German", "Russian", "Ukrainian"})
            QTest::newRow(l) << QString(l);
    }
    void bottomStripWhole()
    {
        QFETCH(QString, language);
        auto w = makeWindow();
        chooseLanguage(*w, language);
        w->resize(644, 442);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->size(), QSize(644, 442));
        auto whole = [&](QWidget *c) {
            const QRect r(c->mapTo(w.get(), QPoint(0, 0)), c->size());
            return c->width() >= c->minimumSizeHint().width() && w->rect().contains(r);
        };
        w->SB_About->click();
        AboutPage *a = w->about();
        for (QWidget *c : {static_cast<QWidget *>(a->Lb_Lang), static_cast<QWidget *>(a->ComboBox_Lang),
                           static_cast<QWidget *>(a->BitBtn_Dosya), static_cast<QWidget *>(a->BitBtn_Devam)})
            QVERIFY2(whole(c), qPrintable(c->objectName()));
        w->SB_About->click();
        PersonCard *c = w->card();
        for (QWidget *l : {static_cast<QWidget *>(c->Lb_RecNoMain), static_cast<QWidget *>(c->Lb_RecAdet)})
            QVERIFY2(whole(l), qPrintable(l->objectName()));
    }

    // A name of 195 letters in the card's title: its start stays, it ends in "…" inside the
    // title, and the window keeps its smallest size.
    void longNameInTheCardTitle()
    {
        FamilyTree t = SmallTree();
        t.IndiList[0].Ad = QStringLiteral("Abdurrahman ") + QString(183, u'x');
        auto w = makeWindow(t);
        w->resize(644, 442);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *title = qobject_cast<ElidedLabel *>(w->card()->Lb_Info);
        QVERIFY(title);
        QVERIFY(title->text().startsWith(QLatin1String("Abdurrahman xxx")));
        const QString shown = title->shownText();
        QVERIFY2(shown.startsWith(QLatin1String("Abdurrahman")) && shown.endsWith(u'…'), qPrintable(shown));
        QVERIFY(title->fontMetrics().horizontalAdvance(shown) <= title->contentsRect().width());
        QVERIFY2(w->minimumSizeHint().width() <= 644, qPrintable(QString::number(w->minimumSizeHint().width())));
        QCOMPARE(w->width(), 644);
    }

    void longNamesAndColours()
    {
        FamilyTree t = SmallTree();
        t.IndiList[0].Ad = QStringLiteral("ABDURRAHMANGAZİ MUSTAFAKEMAL");
        t.IndiList[0].Soyad = QStringLiteral("KARAOSMANOĞLUGİLLERDENBİRİ");
        t.IndiList[14].Famc = 0;  // Deniz, undetermined sex, becomes the father of Mehmet
        t.FamList[7].Cocuklari.clear();
        t.FamList[2].Baba = 15;
        t.IndiList[6].Fams.clear();
        t.IndiList[14].Fams = {3};
        auto w = makeWindow(t);
        w->SB_Tree->click();
        TabSheet_Tree *p = w->treePage();
        // Too long for the button: the first name shrinks to its initial, the second goes, the
        // surname stays whole or ends in "…".
        const QString caption = p->SB_T_New->text().trimmed();
        QVERIFY2(caption.startsWith("A. K") && (caption.endsWith(u'…') || caption.endsWith("BİRİ")),
                 qPrintable(caption));
        QVERIFY(p->SB_T_New->fontMetrics().horizontalAdvance(p->SB_T_New->text()) <= p->SB_T_New->width() - 20);
        QCOMPARE(p->SB_T_New->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
        // A slot that showed a man keeps his blue for a person of undetermined sex.
        PersonLabel *b21 = p->findChild<PersonLabel *>("Lb_T_B21");
        QCOMPARE(b21->personNumber(), 15);
        QCOMPARE(b21->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0x80));  // navy at start
        p->ShowPedigree(5);  // Ali: his grandfather Mehmet in B21
        QCOMPARE(b21->personNumber(), 3);
        QCOMPARE(b21->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QTest::mouseClick(p->findChild<PersonLabel *>("Lb_T_B11"), Qt::LeftButton);  // Ahmet: Deniz in B21
        QCOMPARE(b21->personNumber(), 15);
        QCOMPARE(b21->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    }

    void pedigreeFollowsEdits()
    {
        auto w = makeWindow();
        w->SB_Tree->click();
        TabSheet_Tree *p = w->treePage();
        w->document().edit([](FamilyTree &t) {
            // The name also tests the Turkish letters: the capital İ has to become a plain i.
            t.person(7)->Ad = QStringLiteral("HÜSEYİN");
            return true;
        });
        // The page was in front during the edit, so the slot is up to date without entering again.
        QCOMPARE(p->findChild<PersonLabel *>("Lb_T_B21")->text(), QString("Hüseyin YILMAZ"));
    }

    // After its centred person is deleted the pedigree shows the document's current person (not
    // the last record, renumbered into the freed place), and again after undo and redo; an edit
    // that renumbers nobody keeps the centre the user chose on the page.
    void pedigreeFollowsTheCurrentPersonAfterDeletion()
    {
        auto w = makeWindow();
        w->document().setCurrentPerson(5);  // ALİ: mother AYŞE, father AHMET
        w->SB_Tree->click();
        TabSheet_Tree *p = w->treePage();
        QCOMPARE(p->centre(), 5);
        auto shown = [&] {
            return std::pair(p->centre(), p->SB_T_New->person());
        };
        messenger_->answer(ResYes);
        QVERIFY(w->document().edit([&](FamilyTree &t) {
            return DeleteCurrentPerson(t, QStringLiteral("ALİ"), en_, *messenger_);
        }));
        const int32_t current = w->tree().RecNoMain;
        QCOMPARE(current, 2);  // his mother
        QCOMPARE(shown(), std::pair(current, current));
        QCOMPARE(p->slotLabel(3)->personNumber(), MotherOf(w->tree(), *w->tree().person(2)));

        QVERIFY(w->document().undo());
        QCOMPARE(w->tree().RecNoMain, 5);
        QCOMPARE(shown(), std::pair(5, 5));
        QCOMPARE(p->slotLabel(2)->personNumber(), 1);
        QVERIFY(w->document().redo());
        QCOMPARE(shown(), std::pair(2, 2));

        // A centre chosen on the page stays through an edit of a name.
        QVERIFY(w->document().undo());
        QTest::mouseClick(p->slotLabel(2), Qt::LeftButton);
        const int32_t chosen = p->centre();
        QVERIFY(chosen != w->tree().RecNoMain);
        w->document().edit([](FamilyTree &t) {
            t.person(1)->Ad = QStringLiteral("AHMET ALİ");
            return true;
        });
        QCOMPARE(p->centre(), chosen);
    }

    // A person who is their own ancestor: both pages show the loop once, marked, and the
    // generation table counts the rows it shows.
    void loopOfFamiliesIsMarked()
    {
        FamilyTree t = SmallTree();
        t.IndiList[2].Famc = 2;  // Mehmet, Ahmet's father, made Ahmet's son
        t.FamList[1].Cocuklari.append(3);
        t.FamList[2].Cocuklari.clear();
        auto w = makeWindow(t);
        w->SB_Tree->click();
        const QString mark = langText(en_, LangRow::AlreadyShown);
        // The slot holds the whole caption and shows it fitted: the name stays whole.
        QCOMPARE(w->treePage()->slotLabel(4)->caption(), QStringLiteral("Ahmet YILMAZ ") + mark);
        QVERIFY2(w->treePage()->slotLabel(4)->text().startsWith(QStringLiteral("Ahmet YILMAZ")),
                 qPrintable(w->treePage()->slotLabel(4)->text()));
        QVERIFY(!w->treePage()->slotLabel(2)->caption().contains(mark));
        w->SB_TView->click();
        QCOMPARE(w->tviewPage()->Lb_VST_Count->text(), GenerationCountText(en_, 13));
        const QModelIndex father = w->tviewPage()->model()->index(0, 0);
        QCOMPARE(w->tviewPage()->model()->index(0, 0, father).data().toString(), QStringLiteral("Ahmet YILMAZ ") + mark);
    }

    // Not a check: writes the pages' pictures for a person to look at.
    // Every page in every language at the smallest size and at a large one, for looking at.
    void screenshots()
    {
        const QByteArray out = qgetenv("NORVEL_SHOTS");
        if (out.isEmpty())
            QSKIP("NORVEL_SHOTS names no folder");
        for (const QString &lang :
             {QString("Turkish"), QString("English"), QString("German"), QString("Russian"), QString("Ukrainian")}) {
            FamilyTree t = SmallTree();
            t.IndiList[0].Obje = pictures(1);
            t.IndiList[12].Ad = QStringLiteral("Abdurrahman Mustafa");
            t.IndiList[12].Soyad = QStringLiteral("KARAOSMANOĞLU");
            auto w = makeWindow(t);
            chooseLanguage(*w, lang);
            w->show();
            for (bool max : {false, true}) {
                w->resize(max ? QSize(1600, 1000) : QSize(644, 442));
                QTest::qWait(100);
                auto shot = [&](const char *name) {
                    QTest::qWait(60);
                    w->grab().save(QString("%1/%2-%3-%4.png").arg(out, name, lang, max ? "max" : "def"));
                };
                w->SB_About->click();
                shot("about");
                w->SB_About->click();
                shot("card");
                w->SB_TView->click();
                w->tviewPage()->HepsiniA1->trigger();
                w->tviewPage()->VST->setCurrentIndex(w->tviewPage()->model()->index(0, 1));
                w->tviewPage()->picture()->waitForDone();
                shot("tview");
                w->SB_Tree->click();
                w->treePage()->picture()->waitForDone();
                shot("tree");
                w->treePage()->SB_T_Back->click();
                w->SB_Yaz->click();
                shot("print");
                w->printPage()->SB_P_Back->click();
            }
        }
    }
};

QTEST_MAIN(TestViewPages)
#include "test_viewpages.moc"
