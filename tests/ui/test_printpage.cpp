/*
 * Drives the print list page of a real main window through clicks and signals, then checks its
 * rows, ticks, counters, column layout and exported files. Each test builds its window with
 * printWindow, which loads a private copy of a small family file and enters the page. Fakes
 * replace message boxes and dialogs: a test queues an answer or a file choice first, clicks, then
 * reads the questions and proposals the fake recorded. The fakes and the settings file are renewed
 * before each test, while the temporary folder is shared, so files written by one test or data row
 * remain there for the next unless removed.
 */
#include "aboutpage.h"
#include "fakedialogs.h"
#include "fakeexportdialog.h"
#include "langtexts.h"
#include "mainwindow.h"
#include "personcard.h"
#include "printlistmodel.h"
#include "printpage.h"
#include "scriptedmessenger.h"
#include "generationtablepage.h"
#include "testtrees.h"
#include "viewroles.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

using namespace norvel;

namespace {

// The persons of ui_family.ged: Ahmet (1) with his wives Ayşe (2) and Fatma (3), the children
// Ali (4) and Zeynep (5) of Ayşe, Hasan (6) of Fatma, and Ahmet's father Mehmet (7).
constexpr int32_t kAli = 4;

// The result follows the order of the rows shown, not the record order, and a ticked person who
// has no row at the moment is left out. Comparing it with a list therefore checks both order and
// ticks.
QList<int32_t> checkedRows(const PrintPage &p)
{
    QList<int32_t> out;
    const PrintList *l = p.model()->list();
    for (int r = 0; r < l->rowCount(); ++r) {
        if (l->isChecked(l->personAt(r)))
            out << l->personAt(r);
    }
    return out;
}

QList<int32_t> shownRows(const PrintPage &p)
{
    const auto &rows = p.model()->list()->rows();
    return QList<int32_t>(rows.begin(), rows.end());
}

// Qt emits activated only when a user picks an item, so setCurrentIndex alone would not look like
// a choice to the page. The signal is sent by hand afterwards, when the box already shows the new
// index. The value of the scope doubles as the index in the box.
void chooseScope(PrintPage &p, PrintScope scope)
{
    QComboBox *box = p.ComboBox_P_Liste;
    box->setCurrentIndex(int(scope));
    emit box->activated(int(scope));
}

// Clicks the check box of a row as the user does.
void clickCheck(QTreeView *view, int row)
{
    const QModelIndex i = view->model()->index(row, 0);
    // A row outside the viewport would have a rectangle that no click can reach, so scrolling has
    // to come before visualRect.
    view->scrollTo(i);
    // The check box is drawn by the style and is no widget of its own, so its place must be asked
    // from the style. The option needs the row's rectangle and the HasCheckIndicator feature,
    // without which no room is kept for a box.
    QStyleOptionViewItem opt;
    opt.initFrom(view);
    opt.rect = view->visualRect(i);
    opt.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect check = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, check.center());
}

// A double click by the user begins with a plain click, which makes the row current. The plain
// click is sent first here as well, so that handlers relying on the current row find it set.
void doubleClick(QTreeView *view, int row, int column)
{
    const QModelIndex i = view->model()->index(row, column);
    view->scrollTo(i);
    const QRect r = view->visualRect(i);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

// A file that cannot be opened gives an empty array, the same as an empty file. Where the
// difference matters, a test has to ask QFile::exists too.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestPrintPage : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Incremented before use, so the first test gets settings-1.ini, the next settings-2.ini, and
    // no test starts with the settings another one stored.
    int settingsNo_ = 0;
    // The three fakes are owned here and lent to the window as raw pointers. They must outlive it,
    // which holds because each window is a local of its test and init replaces the fakes only
    // before the next test.
    std::unique_ptr<ScriptedMessenger> messenger_;
    std::unique_ptr<FakeDialogs> dialogs_;
    std::unique_ptr<FakeExportDialog> saves_;
    // The expected captions. They match the window because printWindow sets the system language to
    // English and the settings file is new.
    LangTextList en_ = LoadLangTexts(Language::English);
    // The working copy opened by the latest printWindow call. Tests read it again to prove that an
    // export left the data file unchanged.
    QString file_;

    QString path(const QString &name) const { return dir_.filePath(name); }

    // A window with ui_family.ged open on person recNo, its print list entered through SB_Yaz.
    std::unique_ptr<TForm_Main> printWindow(int32_t recNo = kAli)
    {
        MainOptions o;
        o.messenger = messenger_.get();
        o.dialogs = dialogs_.get();
        o.exportDialog = saves_.get();
        // A fixed date keeps anything the window derives from today the same on every run.
        o.clock = [] { return QDate(2024, 6, 1); };
        o.systemLanguage = QLocale::English;
        auto w = std::make_unique<TForm_Main>(o);
        w->setBackupOption(false);
        file_ = path(QStringLiteral("family.ged"));
        // QFile::copy does not overwrite, so the copy left by an earlier test must go first.
        // Otherwise a changed file could be opened again.
        QFile::remove(file_);
        QFile::copy(QStringLiteral(NORVEL_TEST_DATA "/ui_family.ged"), file_);
        // The copy takes over the permissions of its source, which may be read-only in a source
        // tree. The owner's rights are set so that the file can be written and removed.
        QFile::setPermissions(file_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The file name has to be queued before the action is triggered, because the action asks
        // the fake for it while it runs.
        dialogs_->dataFiles << file_;
        w->about()->YeniDosya->trigger();
        if (w->tree().validPerson(recNo))
            w->document().setCurrentPerson(recNo);
        // Loading can leave the report open; it is closed so that each test starts from the same
        // state.
        if (w->about()->reportVisible())
            w->about()->SB_ErrorClose->click();
        // Mouse events are aimed at positions in the views, so the window must be shown and laid
        // out before a test clicks. A failed wait only warns, since the tests that need no
        // geometry can still go on.
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("window not exposed");
        w->SB_Yaz->click();
        return w;
    }

    // Builds the whole label: the caption in English, a line break, then the number, so that 7
    // gives a second line "7 Persons".
    QString counter(LangRow row, int n) const
    {
        return langText(en_, row) + u'\n' + QString::number(n) + QStringLiteral(" Persons");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // Makes the temporary folder the current one. savesTheVisibleTable relies on this when it
        // expects the save dialog to be given QDir::currentPath().
        QDir::setCurrent(dir_.path());
    }

    void init()
    {
        // Must be set before a window is constructed, since the tests build theirs after init has
        // returned.
        qputenv("NORVEL_SETTINGS_FILE", path(QStringLiteral("settings-%1.ini").arg(++settingsNo_)).toUtf8());
        messenger_ = std::make_unique<ScriptedMessenger>();
        dialogs_ = std::make_unique<FakeDialogs>();
        saves_ = std::make_unique<FakeExportDialog>();
    }

    void enteringMarksTheFamily()
    {
        auto w = printWindow();
        PrintPage *p = w->printPage();
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Print);
        QCOMPARE(w->TabSheet_Print->objectName(), QStringLiteral("TabSheet_Print"));
        // Ali, his father and his mother; not his sister.
        QCOMPARE(checkedRows(*p), (QList<int32_t>{1, 2, 4}));
        QCOMPARE(p->ComboBox_P_Liste->currentIndex(), int(PrintScope::Ailesi));
        QVERIFY(p->RB_P_Goster->isChecked() && !p->RB_P_Gizle->isChecked());
        QCOMPARE(p->Lb_P_Tplm->text(), counter(LangRow::CountAll, 7));
        QCOMPARE(p->Lb_P_Visible->text(), counter(LangRow::CountVisible, 7));
        QCOMPARE(p->Lb_P_Checked->text(), counter(LangRow::CountSelected, 3));
        // Rows start in record order without gaps, so person n stands in row n - 1: Ali, record 4,
        // is in row 3. Other tests use the same rule for their row numbers.
        QCOMPARE(p->VST_Print->currentIndex().row(), kAli - 1);
        QVERIFY(p->SB_P_Back->text().contains(QStringLiteral("Ali")));
        // Columns at start: No, Ad, Soyad, Dogum Yeri, Dogum Tarihi.
        for (int c = 0; c < 9; ++c)
            QCOMPARE(p->VST_Print->isColumnHidden(c), c >= 5);
        QCOMPARE(p->BitBtn_P_Kaydet->text(), langText(en_, LangRow::Save) + QStringLiteral(" ...."));
    }

    // Each row names a scope and the persons it must tick, in record order, with Ali current. The
    // men (1, 4, 6, 7) and the women (2, 3, 5) together make up the seven of the whole list.
    void scopes_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QList<int32_t>>("checked");
        QTest::newRow("Soyadi") << int(PrintScope::Soyadi) << QList<int32_t>{1, 4, 5, 6, 7};
        QTest::newRow("Baylar") << int(PrintScope::Baylar) << QList<int32_t>{1, 4, 6, 7};
        QTest::newRow("Bayanlar") << int(PrintScope::Bayanlar) << QList<int32_t>{2, 3, 5};
        QTest::newRow("Tamami") << int(PrintScope::Tamami) << QList<int32_t>{1, 2, 3, 4, 5, 6, 7};
    }

    void scopes()
    {
        QFETCH(int, scope);
        QFETCH(QList<int32_t>, checked);
        auto w = printWindow();
        PrintPage *p = w->printPage();
        chooseScope(*p, PrintScope(scope));
        QCOMPARE(checkedRows(*p), checked);
        QCOMPARE(p->Lb_P_Checked->text(), counter(LangRow::CountSelected, int(checked.size())));
        // The number is also kept in the label's "tag" property, apart from the translated text,
        // and the two must agree.
        QCOMPARE(p->Lb_P_Checked->property("tag").toInt(), int(checked.size()));
        // "Gizle" keeps the marked rows only, "Göster" brings the others back unmarked.
        p->RB_P_Gizle->click();
        // The expected list serves twice: the ticked persons in record order are exactly the rows
        // that remain after hiding.
        QCOMPARE(shownRows(*p), checked);
        QCOMPARE(p->Lb_P_Visible->text(), counter(LangRow::CountVisible, int(checked.size())));
        QCOMPARE(p->Lb_P_Checked->text(), counter(LangRow::CountSelected, int(checked.size())));
        p->RB_P_Goster->click();
        QCOMPARE(p->model()->rowCount(), 7);
        QCOMPARE(checkedRows(*p), checked);
    }

    void userTicks()
    {
        auto w = printWindow();
        PrintPage *p = w->printPage();
        // A tick of Zeynep (row 5) by the user: the scope loses its selection, the count grows.
        clickCheck(p->VST_Print, 4);
        // Entering ticked 1, 2 and 4; the click adds 5 in its place in row order, which makes
        // four. The choice no longer matches a scope, hence index -1 in the box.
        QCOMPARE(checkedRows(*p), (QList<int32_t>{1, 2, 4, 5}));
        QCOMPARE(p->ComboBox_P_Liste->currentIndex(), -1);
        QCOMPARE(p->Lb_P_Checked->text(), counter(LangRow::CountSelected, 4));
        // Unticking in a reduced list: the row stays, unticked, and neither item is marked.
        p->RB_P_Gizle->click();
        QCOMPARE(shownRows(*p), (QList<int32_t>{1, 2, 4, 5}));
        // Row 0 of the reduced list is still Ahmet (1). Hiding is done once, at the click on the
        // button, so the untick changes the marks from {1, 2, 4, 5} to {2, 4, 5} but not the rows.
        clickCheck(p->VST_Print, 0);
        QCOMPARE(shownRows(*p), (QList<int32_t>{1, 2, 4, 5}));
        QCOMPARE(checkedRows(*p), (QList<int32_t>{2, 4, 5}));
        QVERIFY(!p->RB_P_Gizle->isChecked() && !p->RB_P_Goster->isChecked());
        QCOMPARE(p->Lb_P_Checked->text(), counter(LangRow::CountSelected, 3));
        // A scope afterwards counts each row once and shows every person again.
        chooseScope(*p, PrintScope::Bayanlar);
        // The women are 2, 3 and 5. Two of them were already ticked and person 3 had no row, so a
        // count merely added to the old one would not come out as three.
        QCOMPARE(p->Lb_P_Checked->text(), counter(LangRow::CountSelected, 3));
        QCOMPARE(p->model()->rowCount(), 7);
        QVERIFY(p->RB_P_Goster->isChecked());
    }

    void doubleClicks()
    {
        auto w = printWindow();
        PrintPage *p = w->printPage();
        p->CB_Anne->click();
        // Column 5 is hidden on entering and has no rectangle to click until the box turns it on.
        QVERIFY(!p->VST_Print->isColumnHidden(5));
        // In the "Anne" column the mother's card opens.
        doubleClick(p->VST_Print, kAli - 1, 5);
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);
        QCOMPARE(w->document().currentPerson(), 2);
        // A person without a mother: her own card.
        w->SB_Yaz->click();
        // Row 2 is Fatma (3). With no mother to open, her own card is taken, so the current person
        // becomes 3, which the steps below build on.
        doubleClick(p->VST_Print, 2, 5);
        QCOMPARE(w->document().currentPerson(), 3);
        // "Gizle" without the current person leaves no focused row: a double click does nothing.
        w->SB_Yaz->click();
        // The men are 1, 4, 6 and 7, while the current person is 3, so hiding the unticked rows
        // removes hers.
        chooseScope(*p, PrintScope::Baylar);
        p->RB_P_Gizle->click();
        QVERIFY(!p->VST_Print->currentIndex().isValid());
        // The signal is emitted directly because a real double click would first make the row
        // current, and the case without a current row could not arise.
        emit p->VST_Print->doubleClicked(p->model()->index(0, 1));
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Print);
        QCOMPARE(w->document().currentPerson(), 3);
        // The person button opens the current person's card.
        p->SB_P_Back->click();
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);
        QCOMPARE(w->document().currentPerson(), 3);
    }

    void followsTheDocument()
    {
        auto w = printWindow();
        PrintPage *p = w->printPage();
        w->document().setCurrentPerson(5);
        QVERIFY(p->SB_P_Back->text().contains(QStringLiteral("Zeynep")));
        // The tool tip begins with the record number, so its first word is compared.
        QCOMPARE(p->SB_P_Back->toolTip().section(u' ', 0, 0), QStringLiteral("5"));
        // A change of the tree while the page is away empties the list; entering builds it anew.
        w->showMainPage();
        // Person 7 is the last of seven, so six are left. The father entry of family 3 is cleared
        // in the same edit, before the list is built again.
        w->document().edit([](FamilyTree &t) {
            t.removeLastPerson();
            t.family(3)->Baba = 0;
            return true;
        });
        QCOMPARE(p->model()->rowCount(), 0);
        w->SB_Yaz->click();
        QCOMPARE(p->model()->rowCount(), 6);
        QCOMPARE(p->Lb_P_Tplm->text(), counter(LangRow::CountAll, 6));
    }

    // A click on a header sorts (equal keys in record order), a second click reverses; the
    // focused row stays the current person's.
    void headerSorts()
    {
        auto w = printWindow();
        PrintPage *p = w->printPage();
        QHeaderView *h = p->VST_Print->header();
        // Aims at the middle of the section, away from its edges, where a press would start
        // resizing the column instead of sorting. The position comes from the logical column, so
        // it holds for moved columns too.
        auto clickHeader = [&](int column) {
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                              QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
        };
        clickHeader(2);
        // Column 2 is the surname. Persons 1, 4, 5, 6 and 7 share one, and their record order
        // shows that equal keys are not shuffled.
        QCOMPARE(shownRows(*p), (QList<int32_t>{3, 2, 1, 4, 5, 6, 7}));
        clickHeader(2);
        // Reversing swaps the groups but not the equal keys: the shared surname comes first, still
        // as 1, 4, 5, 6, 7. Turning the finished list round would give 7, 6, 5, 4, 1 instead.
        QCOMPARE(shownRows(*p), (QList<int32_t>{1, 4, 5, 6, 7, 2, 3}));
        // The row number has changed with the sort, so the focused row is identified by the person
        // it carries.
        QCOMPARE(p->model()->data(p->VST_Print->currentIndex().siblingAtColumn(0), PersonRole).toInt(), kAli);
        // Entering again starts in record order.
        w->showMainPage();
        w->SB_Yaz->click();
        QCOMPARE(shownRows(*p), (QList<int32_t>{1, 2, 3, 4, 5, 6, 7}));
    }

    // In a long list the current person's row is the tenth from the top.
    void focusedRowIsTenth()
    {
        auto w = printWindow();
        FamilyTree big = GenerateTree(400, 3);
        big.RecNoMain = 200;
        // The tree is moved into the window, so big must not be used after this line. The page is
        // entered again to build its list from the new tree.
        w->adoptTree(std::move(big));
        w->SB_Yaz->click();
        QTreeView *v = w->printPage()->VST_Print;
        QCOMPARE(v->currentIndex().row(), 199);
        // The point lies just inside the top row. Record 200 is in row 199, and with row 190 at
        // the top it is the tenth row shown.
        QCOMPARE(v->indexAt(QPoint(5, 2)).row(), 190);
    }

    void savesTheVisibleTable()
    {
        auto w = printWindow();
        PrintPage *p = w->printPage();
        // This click takes the birth date column away, and the next one adds the father's, which
        // explains the five titles expected below.
        p->CB_DogOl->click();
        p->CB_Baba->click();
        // The header's order is the file's order.
        p->VST_Print->header()->moveSection(p->VST_Print->header()->visualIndex(6), 1);
        // Leaves the family ticked on entering, 1, 2 and 4. These are the three rows of the file,
        // with Ali in the last one.
        p->RB_P_Gizle->click();
        saves_->choices << ExportChoice{path(QStringLiteral("list")), ExportFormat::Txt};
        p->BitBtn_P_Kaydet->click();
        // The proposed name is that of the data file without its extension: family.ged gives
        // "family".
        QCOMPARE(saves_->proposed, QStringList{QStringLiteral("family")});
        QCOMPARE(saves_->folders, QStringList{QDir::currentPath()});
        const QByteArray txt = readAll(path(QStringLiteral("list.txt")));
        const QList<QByteArray> lines = txt.split('\n');
        QCOMPARE(lines.size(), 5);  // title, three rows, and the empty rest after the last CR LF
        // Splitting at the line feed leaves the carriage return at the end of each line, so it
        // belongs to the expected text.
        QCOMPARE(lines.at(0), "No\t" + langText(en_, LangRow::Father).toLatin1() + "\tName\tSurname\tBirth Place\r");
        QVERIFY(lines.at(3).startsWith("4\tAhmet (1)\tAli\tYILMAZ"));
        QVERIFY(messenger_->questions.isEmpty());
    }

    // "Tabloyu Kaydet" of the generation table: the rows the view shows, open branches with
    // their rows, through the same saver (the data file stays refused).
    void generationTableSaves()
    {
        auto w = printWindow(1);
        w->SB_TView->click();
        TabSheet_TView *t = w->tviewPage();
        auto *save = w->findChild<QPushButton *>(QStringLiteral("BitBtn_Nesil_Save"));
        QVERIFY(save && save->isEnabled());
        QCOMPARE(save->text(), langText(en_, LangRow::Save));
        // indexBelow steps to the next row on display and skips what lies inside closed branches.
        // The count is thus what the user sees, not the size of the model.
        auto visibleRows = [t] {
            int n = 0;
            for (QModelIndex i = t->VST->model()->index(0, 0); i.isValid(); i = t->VST->indexBelow(i))
                ++n;
            return n;
        };
        // Queues the choice, saves, and reads the file back without its empty lines. What remains
        // is the title line and one line for each row.
        auto savedLines = [&](const QString &name) {
            saves_->choices << ExportChoice{path(name), ExportFormat::Txt};
            save->click();
            QList<QByteArray> lines = readAll(path(name + QStringLiteral(".txt"))).split('\n');
            lines.removeAll(QByteArray());
            return lines;
        };
        t->VST->collapseAll();
        const int closed = visibleRows();
        const QList<QByteArray> before = savedLines(QStringLiteral("closed"));
        QCOMPARE(before.size(), 1 + closed);
        t->HepsiniA1->trigger();
        const int open = visibleRows();
        QVERIFY(open > closed);
        const QList<QByteArray> after = savedLines(QStringLiteral("open"));
        QCOMPARE(after.size(), 1 + open);
        // Zeynep is inside a branch, so she may appear in the file only when the branches are
        // open.
        QVERIFY(after.join().contains("Zeynep") && !before.join().contains("Zeynep"));
        QVERIFY(messenger_->questions.isEmpty());

        const QByteArray dataFile = readAll(file_);
        // The chosen path is the open data file itself. The refusal must bring one message and
        // leave every byte as it was.
        saves_->choices << ExportChoice{file_, ExportFormat::Html};
        save->click();
        QCOMPARE(messenger_->questions.size(), 1);
        QCOMPARE(readAll(file_), dataFile);

        // A table that cannot be written says why in the interface's words.
        saves_->choices << ExportChoice{path(QStringLiteral("no-such-folder/table")), ExportFormat::Txt};
        save->click();
        // The messenger keeps its messages for the whole test, so this is the refusal above plus
        // the new one.
        QCOMPARE(messenger_->questions.size(), 2);
        QCOMPARE(messenger_->questions.last().msg, langText(en_, LangRow::SaveFailed) + "The file's folder does not exist.");
    }

    // The save dialog's answers: the name rule first, then the targets refused, the existing
    // final file asked about, and the file written.
    void saveDialog_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("existing");  // a file there before, relative to the folder
        // The button the user presses when asked, or 0 when no answer is to be queued.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("written");   // the file that must hold the export, or none
        QTest::addColumn<QString>("asked");     // the name a question names, or none
        QTest::newRow("new name gets .csv") << "Norvel" << int(ExportFormat::Csv) << "" << 0 << "Norvel.csv" << "";
        QTest::newRow("final name exists: asked, yes")
            << "Norvel" << int(ExportFormat::Csv) << "Norvel.csv" << int(ResYes) << "Norvel.csv" << "Norvel.csv";
        QTest::newRow("final name exists: asked, no")
            << "Norvel" << int(ExportFormat::Csv) << "Norvel.csv" << int(ResNo) << "" << "Norvel.csv";
        // Only the final name counts for the question. Norvel.txt becomes Norvel.csv, which does
        // not exist, so nothing is asked and the old Norvel.txt must survive.
        QTest::newRow("chosen name exists, final does not")
            << "Norvel.txt" << int(ExportFormat::Csv) << "Norvel.txt" << 0 << "Norvel.csv" << "";
        QTest::newRow("html keeps .htm") << "page.htm" << int(ExportFormat::Html) << "" << 0 << "page.htm" << "";
        QTest::newRow("data file refused") << "family.ged" << int(ExportFormat::Html) << "" << 0 << "" << "family.ged";
        QTest::newRow("backup refused") << "family.bak" << int(ExportFormat::Html) << "" << 0 << "" << "family.bak";
        // The extension .ged is replaced, not extended, giving x.uni. Having that extension is no
        // reason for refusal, since x.ged is not the open file.
        QTest::newRow("utf16 replaces the extension") << "x.ged" << int(ExportFormat::Utf16) << "" << 0 << "x.uni" << "";
    }

    void saveDialog()
    {
        QFETCH(QString, chosen);
        QFETCH(int, format);
        QFETCH(QString, existing);
        QFETCH(int, answer);
        QFETCH(QString, written);
        QFETCH(QString, asked);
        auto w = printWindow();
        const QByteArray before("before");
        const QByteArray dataFile = readAll(file_);
        // The backup is created for each data row, so that its refusal and its unchanged content
        // can both be checked. An empty name is skipped because it would not name a file in the
        // folder.
        for (const QString &name : {existing, QStringLiteral("family.bak")}) {
            if (name.isEmpty())
                continue;
            QFile f(path(name));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(before);
        }
        const QString target = path(chosen);
        if (answer)
            messenger_->answer(answer);
        saves_->choices << ExportChoice{target, ExportFormat(format)};
        w->printPage()->BitBtn_P_Kaydet->click();
        if (!asked.isEmpty()) {
            QCOMPARE(messenger_->questions.size(), 1);
            // The message must open with the full path followed by a carriage return, which shows
            // that it names the final file and not just the one typed.
            QVERIFY2(messenger_->questions.at(0).msg.startsWith(path(asked) + u'\r'),
                     qPrintable(messenger_->questions.at(0).msg));
        } else {
            QVERIFY(messenger_->questions.isEmpty());
        }
        QCOMPARE(readAll(file_), dataFile);
        QCOMPARE(readAll(path(QStringLiteral("family.bak"))), before);
        if (!existing.isEmpty() && existing != written)
            QCOMPARE(readAll(path(existing)), before);
        if (written.isEmpty()) {
            if (!existing.isEmpty())
                QCOMPARE(readAll(path(existing)), before);
        } else {
            const QByteArray out = readAll(path(written));
            // Files placed beforehand hold the six bytes "before", so the size proves that a real
            // export took their place.
            QVERIFY(out.size() > 100);
            // The second pattern is the surname in UTF-16 with the low byte first. Its length is
            // given because the text contains zero bytes, and a plain literal would end at the
            // first of them.
            QVERIFY(out.contains("YILMAZ") || out.contains(QByteArray("Y\0I\0L\0M\0A\0Z\0", 12)));
        }
        // The folder outlives the data row. A Norvel.csv left behind would make the next row ask a
        // question it does not expect.
        for (const QString &name : {existing, written, QStringLiteral("family.bak")})
            if (!name.isEmpty())
                QFile::remove(path(name));
    }

    void unencodableLetters_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("expectedStart");  // empty: no file
        // The UTF-8 file must begin with the byte order mark, the other one directly with the
        // first title.
        QTest::newRow("utf-8") << int(ResYes) << QByteArray("\xEF\xBB\xBF" "No\t");
        QTest::newRow("go on") << int(ResNo) << QByteArray("No\t");
        QTest::newRow("cancel") << int(ResCancel) << QByteArray();
    }

    void unencodableLetters()
    {
        QFETCH(int, answer);
        QFETCH(QByteArray, expectedStart);
        auto w = printWindow();
        // A letter the Turkish code page cannot hold, in Hasan's (6) surname.
        w->document().edit([](FamilyTree &t) {
            t.person(6)->Soyad = QStringLiteral("ЖУК");
            return true;
        });
        w->SB_Yaz->click();
        chooseScope(*w->printPage(), PrintScope::Tamami);
        messenger_->answer(answer);
        const QString out = path(QStringLiteral("letters.txt"));
        // The data rows share this name. A leftover file would break the check that cancelling
        // writes none, and could bring a second question about overwriting.
        QFile::remove(out);
        saves_->choices << ExportChoice{out, ExportFormat::Txt};
        w->printPage()->BitBtn_P_Kaydet->click();
        QCOMPARE(messenger_->questions.size(), 1);
        const QString q = messenger_->questions.at(0).msg;
        QVERIFY(q.startsWith(langText(en_, LangRow::SaveAsUtf8)));
        // The question has to show the letter that cannot be written and where it occurs, as
        // record number and full name.
        QVERIFY2(q.contains(QStringLiteral("Ж")) && q.contains(QStringLiteral("6 - Hasan ЖУК")), qPrintable(q));
        QCOMPARE(messenger_->questions.at(0).buttons, BtnsYesNoCancel);
        const QByteArray bytes = readAll(out);
        if (expectedStart.isEmpty()) {
            QVERIFY(!QFile::exists(out));
            return;
        }
        QVERIFY(bytes.startsWith(expectedStart));
        QCOMPARE(bytes.contains("\xD0\x96\xD0\xA3\xD0\x9A"), answer == ResYes);
        QCOMPARE(bytes.contains("\t???\t"), answer == ResNo);
    }

    void cancelledDialogWritesNothing()
    {
        auto w = printWindow();
        w->printPage()->BitBtn_P_Kaydet->click();
        // No choice was queued, which stands for a cancelled dialog: it is asked once, and no
        // message follows.
        QCOMPARE(saves_->proposed.size(), 1);
        QVERIFY(messenger_->questions.isEmpty());
    }

    // The platform's dialog: the five types listed as written, the first one chosen, the
    // proposed name filled in; the chosen type gives the format.
    void realSaveDialog()
    {
        QFileDialog *seen = nullptr;
        QStringList shownTypes;
        QString firstFilter, proposed;
        const QString target = path(QStringLiteral("chosen"));
        // chooseExportFile blocks until the dialog closes, so the timer is set before the call and
        // fires in the dialog's own event loop. The captured locals are still alive then, because
        // the call has not returned.
        QTimer::singleShot(0, [&] {
            seen = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!seen)
                return;
            // fileTypeCombo and fileNameEdit are the names of the inner widgets of Qt's own file
            // dialog, not of a native one.
            if (auto *types = seen->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))) {
                for (int i = 0; i < types->count(); ++i)
                    shownTypes << types->itemText(i);
            }
            firstFilter = seen->selectedNameFilter();
            if (auto *name = seen->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                proposed = name->text();
            // Counting from 0, filter 3 is the comma separated one, which is why the format must
            // come back as Csv. The first filter and the proposed name were read before this
            // changes them.
            seen->selectNameFilter(ExportDialogFilters().at(3));
            seen->selectFile(target);
            // accept is protected in QFileDialog but public in QDialog. The cast makes it
            // callable, and as it is virtual, the file dialog's version still runs.
            static_cast<QDialog *>(seen)->accept();
        });
        QtExportDialog dialog;
        const std::optional<ExportChoice> choice = dialog.chooseExportFile(nullptr, dir_.path(), QStringLiteral("Norvel"));
        QVERIFY(seen);
        QCOMPARE(shownTypes, (QStringList{"HTML file in UTF-8 (*.htm; *.html)", "Unicode UTF-16 text file (*.uni)",
                                          "Rich text UTF-16 file (*.rtf)",
                                          "Comma separated values ANSI text file (*.csv)",
                                          "Plain ANSI text file (*.txt)"}));
        QCOMPARE(firstFilter, shownTypes.value(0));
        QCOMPARE(proposed, QStringLiteral("Norvel"));
        QVERIFY(choice);
        // The dialog returns the path as chosen, without an extension; that is added later, by the
        // saving code tested in saveDialog.
        QCOMPARE(choice->path, target);
        QCOMPARE(choice->format, ExportFormat::Csv);
    }

    // In every language, at the window's first size and large: the explanations are whole
    // (their column scrolls when the page is shorter), each shown column of the grid is as wide
    // as its title and rows need (a third of the grid at most), and the last one fills the grid.
    void layoutFits_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        for (const char *l : {"Turkish", "English", "German", "Russian", "Ukrainian"}) {
            QTest::addRow("%s 644x442", l) << QString(l) << QSize(644, 442);
            QTest::addRow("%s 1600x1000", l) << QString(l) << QSize(1600, 1000);
        }
    }

    void layoutFits()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        auto w = printWindow();
        QComboBox *box = w->about()->ComboBox_Lang;
        box->setCurrentIndex(box->findText(language));
        emit box->activated(box->currentIndex());
        // The language and the size are set before the page is entered, so that it is laid out
        // with both. The short wait lets pending layout events run before anything is measured.
        w->resize(size);
        w->SB_Yaz->click();
        QTest::qWait(20);
        PrintPage *p = w->printPage();
        for (QLabel *l : {p->Lb_P_Info, p->Lb_P_Save}) {
            // The labels wrap their text, so the height they need depends on the width they were
            // given.
            QVERIFY2(l->height() >= l->heightForWidth(l->width()),
                     qPrintable(QStringLiteral("%1: %2 < %3").arg(l->objectName()).arg(l->height()).arg(l->heightForWidth(l->width()))));
        }
        // The list mixes widget classes, and the casts give its elements the single type the loop
        // needs.
        for (QWidget *c : {static_cast<QWidget *>(p->CB_DogYer), static_cast<QWidget *>(p->CB_DogOl),
                           static_cast<QWidget *>(p->CB_Esi), static_cast<QWidget *>(p->CB_Cocuk),
                           static_cast<QWidget *>(p->Lb_P_Checked), static_cast<QWidget *>(p->BitBtn_P_Kaydet)}) {
            QVERIFY2(c->width() >= c->minimumSizeHint().width(),
                     qPrintable(QStringLiteral("%1 %2 < %3").arg(c->objectName()).arg(c->width()).arg(c->minimumSizeHint().width())));
        }
        QTreeView *v = p->VST_Print;
        const QFontMetrics fm = v->fontMetrics();
        int lastShown = -1;
        for (int c = 0; c < 9; ++c) {
            if (v->isColumnHidden(c))
                continue;
            lastShown = c;
            // "Abdurrahman Mustafa" is not in this file; the longest name of the rows is.
            int widest = 0;
            for (int r = 0; r < p->model()->rowCount(); ++r)
                widest = std::max(widest, fm.horizontalAdvance(p->model()->index(r, c).data().toString()));
            // A long text need not fit entirely: with a viewport of 600 and a widest text of 250,
            // a width of 200 is enough, while a widest text of 120 needs its full 120.
            QVERIFY2(v->columnWidth(c) >= std::min(widest, v->viewport()->width() / 3),
                     qPrintable(QStringLiteral("column %1: %2 < %3").arg(c).arg(v->columnWidth(c)).arg(widest)));
        }
        int sum = 0;
        for (int c = 0; c < 9; ++c)
            sum += v->isColumnHidden(c) ? 0 : v->columnWidth(c);
        // The shown columns must fill the viewport; one pixel less is allowed.
        QVERIFY2(sum >= v->viewport()->width() - 1, qPrintable(QStringLiteral("%1 of %2").arg(sum).arg(v->viewport()->width())));
        QVERIFY(lastShown >= 0);
    }

    void relabelsInGerman()
    {
        auto w = printWindow();
        QComboBox *box = w->about()->ComboBox_Lang;
        box->setCurrentIndex(box->findText(QStringLiteral("German")));
        emit box->activated(box->currentIndex());
        const LangTextList de = LoadLangTexts(Language::German);
        PrintPage *p = w->printPage();
        QCOMPARE(p->BitBtn_Yaz->text(), langText(de, LangRow::PrintCaption));
        QCOMPARE(p->ComboBox_P_Liste->itemText(4), langText(de, LangRow::ScopeAll));
        // Both captions come from one language text, "hide" and "show" separated by a carriage
        // return, so they are joined again for the comparison.
        QCOMPARE(p->RB_P_Gizle->text() + u'\r' + p->RB_P_Goster->text(), langText(de, LangRow::HideShow));
        // Qt takes a single ampersand in a button's text as the mark of a shortcut key. It must be
        // doubled to appear, so the expected text is doubled too.
        QCOMPARE(p->CB_DogOl->text(), langText(de, LangRow::BirthAndDeath).replace(u'&', QStringLiteral("&&")));
        QCOMPARE(p->model()->headerData(1, Qt::Horizontal).toString(), langText(de, LangRow::Name));
        QCOMPARE(p->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("No"));
        // The counters count persons in the language: "Personen", not the Turkish "Kişi".
        QVERIFY2(p->Lb_P_Checked->text().endsWith(QStringLiteral(" Personen")), qPrintable(p->Lb_P_Checked->text()));
        // Pictures are taken only when the variable names a folder. This part checks nothing, and
        // it comes last because it changes the size, the columns and the language.
        if (qEnvironmentVariableIsSet("NORVEL_SHOT_DIR")) {
            w->resize(1000, 640);
            p->CB_Anne->click();
            QTest::qWait(50);
            w->grab().save(qEnvironmentVariable("NORVEL_SHOT_DIR") + "/print_de.png");
            box->setCurrentIndex(box->findText(QStringLiteral("Turkish")));
            emit box->activated(box->currentIndex());
            w->SB_Yaz->click();
            QTest::qWait(50);
            w->grab().save(qEnvironmentVariable("NORVEL_SHOT_DIR") + "/print_tr.png");
        }
    }
};

QTEST_MAIN(TestPrintPage)
#include "test_printpage.moc"
