/*
 * Drives the print, preview and save commands of the main window by clicking its real buttons,
 * while scripted fakes answer the dialogs and message boxes. A test builds a window with
 * listWindow() or treeWindow(), sets what the fakes will answer, clicks, and then compares what
 * the fakes recorded with what reached the disk. Printed output goes to a PDF, which pdfinfo and
 * pdftotext read back, so page counts and text are judged from the finished file. The fakes are
 * created anew before each run, and answers must be set before the click that needs them.
 */
#include "aboutpage.h"
#include "fakedialogs.h"
#include "fakeexportdialog.h"
#include "fakeprintdialogs.h"
#include "personlabel.h"
#include "langtexts.h"
#include "mainwindow.h"
#include "printlistmodel.h"
#include "printpage.h"
#include "scriptedmessenger.h"
#include "personbuttonwidget.h"
#include "pedigreepage.h"

#include <QApplication>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace norvel;

namespace {

// A tree of n persons numbered 1 to n, named "ŞÜKRÜ /ÖZGÜRk/" so that each row's surname
// tells its record number.
QByteArray numberedTree(int n)
{
    // The header names UTF-8 because the names below contain Turkish letters and are encoded with
    // toUtf8().
    QByteArray g = "0 HEAD\n1 CHAR UTF-8\n";
    for (int k = 1; k <= n; ++k)
        g += QStringLiteral("0 @I%1@ INDI\n1 NAME ŞÜKRÜ /ÖZGÜR%1/\n1 SEX M\n").arg(k).toUtf8();
    return g + "0 TRLR\n";
}

// Blocks until the program ends, or for 30 seconds at most, and returns what it wrote to standard
// output. A program that does not start gives an empty string rather than an error, so callers see
// it as a PDF without pages or text.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the number after "Pages:" in the output of pdfinfo. Without a match the captured text is
// empty and converts to 0, so a missing or unreadable PDF fails any comparison with a real sheet
// count.
int pdfPages(const QString &pdf)
{
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(run(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

// The text of the PDF, or of its sheet page only.
QString pdfText(const QString &pdf, int page = 0)
{
    // Page 0 adds no limits and takes the whole document; any other number is passed as both first
    // and last page. The closing "-" sends the text to standard output, where run() collects it.
    QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return run(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-"));
}

// The record numbers whose surname the text holds.
QList<int> surnames(const QString &text)
{
    // Sorting makes the result independent of the order in which pdftotext emits the rows.
    // Duplicates are kept, so a person printed twice makes the list differ from span(), just as a
    // missing one does.
    static const QRegularExpression surname(QStringLiteral("ÖZGÜR(\\d+)"));
    QList<int> out;
    for (auto it = surname.globalMatch(text); it.hasNext();)
        out << it.next().captured(1).toInt();
    std::sort(out.begin(), out.end());
    return out;
}

// Both ends are included: span(73, 144) gives 72 numbers. It is the expected value for surnames().
QList<int> span(int from, int to)
{
    QList<int> out;
    for (int k = from; k <= to; ++k)
        out << k;
    return out;
}

}  // namespace

// The fixture owns the fakes and lends them to the windows as raw pointers. The windows are locals
// of the test functions, so they are destroyed before init() replaces the fakes for the next run;
// a window kept in a member would outlive them.
class TestPrintingUi : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Counts the runs of init(). It numbers the settings file and the output PDF, so runs sharing
    // the one temporary folder do not find each other's files.
    int settingsNo_ = 0;
    std::unique_ptr<ScriptedMessenger> messenger_;
    std::unique_ptr<FakeDialogs> dialogs_;
    std::unique_ptr<FakeExportDialog> saves_;
    std::unique_ptr<FakePrintDialogs> prints_;
    // Expected messages are looked up here instead of being spelled out. This matches the windows
    // because both builders set the system language to English.
    LangTextList en_ = LoadLangTexts(Language::English);

    QString path(const QString &name) const { return dir_.filePath(name); }

    // A window on a tree of n numbered persons, the print list entered and every person ticked.
    std::unique_ptr<TForm_Main> listWindow(int n)
    {
        MainOptions o;
        o.messenger = messenger_.get();
        o.dialogs = dialogs_.get();
        o.exportDialog = saves_.get();
        o.printDialogs = prints_.get();
        // A fixed date keeps the run independent of the day it is made on.
        o.clock = [] { return QDate(2024, 6, 1); };
        o.systemLanguage = QLocale::English;
        auto w = std::make_unique<TForm_Main>(o);
        w->setBackupOption(false);
        const QString file = path(QStringLiteral("tree%1.ged").arg(n));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qWarning("cannot write the tree");
        // The file has to be closed before the trigger below, since buffered data might otherwise
        // not be on disk when the window reads it.
        f.write(numberedTree(n));
        f.close();
        dialogs_->dataFiles << file;
        w->about()->YeniDosya->trigger();
        if (w->about()->reportVisible())
            w->about()->SB_ErrorClose->click();
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("window not exposed");
        w->SB_Yaz->click();
        QComboBox *box = w->printPage()->ComboBox_P_Liste;
        // Setting the index from code does not emit activated(), which Qt reserves for a choice
        // made by the user. It is therefore emitted by hand, as a real selection would do.
        box->setCurrentIndex(int(PrintScope::Tamami));
        emit box->activated(int(PrintScope::Tamami));
        return w;
    }

    // A window on ui_family.ged with its pedigree page centred on Ali (4), son of Ahmet and Ayşe.
    std::unique_ptr<TForm_Main> treeWindow()
    {
        MainOptions o;
        o.messenger = messenger_.get();
        o.dialogs = dialogs_.get();
        o.exportDialog = saves_.get();
        o.printDialogs = prints_.get();
        o.clock = [] { return QDate(2024, 6, 1); };
        o.systemLanguage = QLocale::English;
        auto w = std::make_unique<TForm_Main>(o);
        w->setBackupOption(false);
        const QString file = path(QStringLiteral("family.ged"));
        // QFile::copy() refuses to overwrite, and family.ged may remain from an earlier test in
        // the same folder. The copy also takes over the permissions of its source, so write access
        // is granted afterwards in case the test data is read-only.
        QFile::remove(file);
        QFile::copy(QStringLiteral(NORVEL_TEST_DATA "/ui_family.ged"), file);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        dialogs_->dataFiles << file;
        w->about()->YeniDosya->trigger();
        if (w->about()->reportVisible())
            w->about()->SB_ErrorClose->click();
        // The current person is set before the tree button is clicked, so the pedigree page opens
        // centred on 4.
        w->document().setCurrentPerson(4);
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("window not exposed");
        w->SB_Tree->click();
        return w;
    }

    // Searches the whole widget tree by object name. An unknown name gives a null pointer, which
    // most callers use without a check, so a renamed button shows up as a crash rather than a
    // failed comparison.
    QPushButton *button(TForm_Main &w, const char *name)
    {
        return w.findChild<QPushButton *>(QString::fromLatin1(name));
    }

private slots:
    // QtTest runs this once before the other tests, and a failure here ends the run. Without
    // pdfinfo every page count would read as 0.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty(), "pdfinfo missing");
    }

    // QtTest calls this before each test function and again before each data row, so recorded
    // questions and counters start afresh for every row. The settings variable is set here because
    // the windows are built later, inside the tests.
    void init()
    {
        qputenv("NORVEL_SETTINGS_FILE", path(QStringLiteral("settings-%1.ini").arg(++settingsNo_)).toUtf8());
        messenger_ = std::make_unique<ScriptedMessenger>();
        dialogs_ = std::make_unique<FakeDialogs>();
        saves_ = std::make_unique<FakeExportDialog>();
        prints_ = std::make_unique<FakePrintDialogs>();
        prints_->pdf = path(QStringLiteral("out%1.pdf").arg(settingsNo_));
    }

    // A from of 0 means that no page range is chosen. The column offered is the last page the
    // dialog lets the user pick, while sheets is what really comes out.
    void listPrints_data()
    {
        QTest::addColumn<int>("persons");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("offered");
        QTest::addColumn<int>("sheets");
        QTest::addColumn<QString>("pageNumber");  // on the first sheet
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("lastRow");
        // These two rows sit on either side of the page break: 72 rows fill one portrait sheet,
        // and the 73rd starts a second.
        QTest::newRow("72: one page") << 72 << 0 << 0 << false << 1 << 1 << "Page : 1/1" << 1 << 72;
        QTest::newRow("73: two pages") << 73 << 0 << 0 << false << 2 << 2 << "Page : 1/2" << 1 << 73;
        // With 72 rows to a sheet, page 2 holds persons 73 to 144. The page label still counts all
        // 3 pages of the list, although a single sheet is printed.
        QTest::newRow("150, pages 2 to 2") << 150 << 2 << 2 << false << 3 << 1 << "Page : 2/3" << 73 << 144;
        // Landscape holds fewer rows per sheet: every person still prints.
        QTest::newRow("150 landscape") << 150 << 0 << 0 << true << 3 << 3 << "Page : 1/3" << 1 << 150;
        QTest::newRow("100 landscape") << 100 << 0 << 0 << true << 2 << 2 << "Page : 1/2" << 1 << 100;
    }

    // Prints once and compares the dialog, the closing message and the PDF with the data row, then
    // clicks again to see that nothing of the first job's choices lingers.
    void listPrints()
    {
        QFETCH(int, persons);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, landscape);
        QFETCH(int, offered);
        QFETCH(int, sheets);
        QFETCH(QString, pageNumber);
        QFETCH(int, firstRow);
        QFETCH(int, lastRow);
        auto w = listWindow(persons);
        QCOMPARE(w->printPage()->model()->list()->checkedCount(), persons);
        if (from)
            prints_->range = std::pair(from, to);
        if (landscape)
            prints_->orientation = QPageLayout::Landscape;
        QPushButton *yaz = button(*w, "BitBtn_Yaz");
        QVERIFY(yaz->isEnabled());
        yaz->click();
        QCOMPARE(prints_->dialogs, 1);
        QCOMPARE(prints_->offered, std::pair(1, offered));
        QCOMPARE(messenger_->questions.size(), 1);
        QCOMPARE(messenger_->questions.at(0).msg, langText(en_, LangRow::PrintingFinished));
        QCOMPARE(messenger_->questions.at(0).kind, int(MsgInformation));
        // Finding the same object again shows that the job did not rebuild the button, so yaz can
        // be clicked once more below.
        QCOMPARE(w->printPage()->findChild<QPushButton *>(QStringLiteral("BitBtn_Yaz")), yaz);
        QCOMPARE(pdfPages(prints_->pdf), sheets);
        const QString text = pdfText(prints_->pdf);
        QVERIFY2(text.contains(pageNumber), qPrintable(text.left(300)));
        // A sheet holds 72 rows in portrait and what fits (fewer) in landscape.
        const qsizetype firstSheet = surnames(pdfText(prints_->pdf, 1)).size();
        // In portrait the first sheet is full or holds all there is: for pages 2 to 2 that is
        // min(72, 144 - 73 + 1) = 72. In landscape the exact count is left open and only bounded.
        if (landscape)
            QVERIFY2(firstSheet > 40 && firstSheet < 72, qPrintable(QString::number(firstSheet)));
        else
            QCOMPARE(firstSheet, qsizetype(std::min(72, lastRow - firstRow + 1)));
        QCOMPARE(surnames(text), span(firstRow, lastRow));
        // The tree spells the name ŞÜKRÜ, so finding Şükrü shows that the given name is printed in
        // mixed case with its Turkish letters intact.
        QVERIFY(text.contains(QStringLiteral("Şükrü")));
        // The dialog's orientation lasts for that job only.
        QCOMPARE(prints_->orientationShown, QPageLayout::Portrait);
        // The second click is the telling one: only now could a landscape choice from the first
        // job have changed what the dialog starts with.
        yaz->click();
        QCOMPARE(prints_->orientationShown, QPageLayout::Portrait);
    }

    // Each row stops the job at a different point, and dialogs tells whether the print dialog was
    // reached. An empty plain and a question of 0 both mean that no such message is expected.
    void listRefusals_data()
    {
        QTest::addColumn<bool>("untick");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<int>("question");
        QTest::newRow("nobody checked") << true << true << false << 0 << "" << int(LangRow::NoCheckedPerson);
        QTest::newRow("nowhere to print") << false << false << false << 0 << "No installed printer was found." << 0;
        QTest::newRow("dialog cancelled") << false << true << true << 1 << "" << 0;
    }

    void listRefusals()
    {
        QFETCH(bool, untick);
        QFETCH(bool, available);
        QFETCH(bool, cancel);
        QFETCH(int, dialogs);
        QFETCH(QString, plain);
        QFETCH(int, question);
        auto w = listWindow(3);
        if (untick) {
            PrintListModel *m = w->printPage()->model();
            // Unticks through the model's check state role, the same path a view takes when the
            // user clicks a box.
            for (int r = 0; r < m->rowCount(); ++r)
                m->setData(m->index(r, 0), Qt::Unchecked, Qt::CheckStateRole);
            QCOMPARE(m->list()->checkedCount(), 0);
        }
        prints_->available = available;
        prints_->cancel = cancel;
        prints_->orientation = QPageLayout::Landscape;
        button(*w, "BitBtn_Yaz")->click();
        QCOMPARE(prints_->dialogs, dialogs);
        QCOMPARE(messenger_->plain, plain.isEmpty() ? QStringList() : QStringList{plain});
        QCOMPARE(messenger_->questions.size(), question ? 1 : 0);
        if (question)
            QCOMPARE(messenger_->questions.at(0).msg, langText(en_, LangRow(question)));
        // The PDF name is numbered per run, so a file found here could only come from this refused
        // job.
        QVERIFY(!QFile::exists(prints_->pdf));
    }

    // A file that cannot be written is an error, never reported as printed; the printer is
    // left in portrait.
    void unwritableFile()
    {
        // The parent folder does not exist, so the file cannot be created.
        prints_->pdf = path(QStringLiteral("no-such-folder/out.pdf"));
        auto w = listWindow(5);
        button(*w, "BitBtn_Yaz")->click();
        auto w2 = treeWindow();
        w2->findChild<QToolButton *>(QStringLiteral("SB_T_Yazdir"))->click();
        // Both windows share the same fakes, so the counts add up: one dialog and one error for
        // the list, and one of each for the chart.
        QCOMPARE(prints_->dialogs, 2);
        QCOMPARE(messenger_->questions.size(), 2);
        for (const auto &q : messenger_->questions) {
            QCOMPARE(q.kind, int(MsgError));
            QVERIFY(q.msg != langText(en_, LangRow::PrintingFinished));
        }
        QCOMPARE(prints_->last->pageLayout().orientation(), QPageLayout::Portrait);
    }

    // The window's writers follow the rule of every writer: a new name, a regular file or a link
    // to one is written; a named pipe, a device (a stand-in node in a temporary folder) or a
    // folder is refused with the reason and keeps its kind.
    void outputTargets_data()
    {
        // Four writers times six kinds of target make 24 rows, with names such as "list save onto
        // pipe".
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("kind");
        for (const char *w : {"list save", "generation table save", "list print", "chart print"}) {
            for (const char *k : {"new", "regular", "link", "pipe", "device", "folder"})
                QTest::addRow("%s onto %s", w, k) << QString::fromLatin1(w) << QString::fromLatin1(k);
        }
    }
    // Prepares the target, runs one writer on it, and compares the file type before and after. A
    // refused target must survive with an error shown; any other must hold new content.
    void outputTargets()
    {
        QFETCH(QString, writer);
        QFETCH(QString, kind);
        // A fresh folder for each row means that the kind "new" really starts without a target.
        QTemporaryDir targets;
        const bool save = writer.endsWith("save");
        // The table save adds the extension of its type, so the target is named with it.
        const QString target = targets.filePath(save ? "out.txt" : "out.pdf");
        const QString real = targets.filePath("real.file");
        const QByteArray t = QFile::encodeName(target);
        const QByteArray old = "old content";
        // The QFile is closed when the lambda returns, so the old content is on disk before a
        // writer runs.
        auto put = [&](const QString &p) {
            QFile f(p);
            return f.open(QIODevice::WriteOnly) && f.write(old) == old.size();
        };
        // The kind "new" matches no branch and leaves the target absent. The mknod() call sits
        // inside its condition, so it runs for "device" only; where the system denies it, the row
        // is skipped instead of failed.
        if (kind == "regular")
            QVERIFY(put(target));
        else if (kind == "link")
            QVERIFY(put(real) && QFile::link(real, target));
        else if (kind == "pipe")
            QCOMPARE(::mkfifo(t.constData(), 0644), 0);
        else if (kind == "device" && ::mknod(t.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("no right to make a device node here");
        else if (kind == "folder")
            QVERIFY(QDir().mkdir(target));
        // lstat() looks at the link itself, not at what it points to, so a link replaced by a
        // regular file would be noticed below.
        struct stat before {};
        const bool existed = ::lstat(t.constData(), &before) == 0;
        const bool refused = kind == "pipe" || kind == "device" || kind == "folder";

        // Both the print fake and the save fake receive the target, whichever of them the writer
        // will ask.
        prints_->pdf = target;
        saves_->choices << ExportChoice{target, ExportFormat::Txt};
        // Only "regular" and "link" get here: they exist and may be written, so the window asks
        // before replacing them.
        if (existed && !refused)
            messenger_->answer(ResYes);  // replace the file
        std::unique_ptr<TForm_Main> w;
        if (writer == "list save") {
            w = listWindow(3);
            button(*w, "BitBtn_P_Kaydet")->click();
        } else if (writer == "list print") {
            w = listWindow(3);
            button(*w, "BitBtn_Yaz")->click();
        } else if (writer == "chart print") {
            w = treeWindow();
            w->findChild<QToolButton *>(QStringLiteral("SB_T_Yazdir"))->click();
        } else {
            w = treeWindow();
            w->SB_TView->click();
            button(*w, "BitBtn_Nesil_Save")->click();
        }

        struct stat after {};
        // Must hold for all kinds: a new file has to have appeared, and a refused node must not
        // have been removed.
        QCOMPARE(::lstat(t.constData(), &after), 0);
        // The S_IFMT mask keeps only the type bits, so a change of permissions does not count as a
        // change of kind.
        if (existed)
            QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        if (refused) {
            QVERIFY(!messenger_->questions.isEmpty());
            const auto &q = messenger_->questions.last();
            QCOMPARE(q.kind, int(MsgError));
            QVERIFY2(q.msg.contains(QStringLiteral("a folder, a device or a pipe")), qPrintable(q.msg));
        } else {
            // For a link the content is read from the file it points to, which shows that the
            // writer followed the link.
            QFile f(kind == "link" ? real : target);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray written = f.readAll();
            QVERIFY(!written.isEmpty() && written != old);
            if (!save)
                QVERIFY(written.startsWith("%PDF"));
            if (kind == "link")
                QCOMPARE(QFileInfo(target).symLinkTarget(), real);
        }
    }

    // Stopping the progress ends the job after the page in hand, with no word of success.
    void listProgressStops()
    {
        auto w = listWindow(300);
        int maximum = 0;
        // The click below does not return until the job is over, so the timer is set first and
        // fires when the job processes events. If no progress dialog is found, maximum stays 0 and
        // the comparison fails.
        QTimer::singleShot(0, w.get(), [&] {
            if (auto *p = w->findChild<QProgressDialog *>()) {
                maximum = p->maximum();
                p->cancel();
            }
        });
        button(*w, "BitBtn_Yaz")->click();
        // 300 persons at 72 to a sheet need 4 full sheets and one of 12 rows, so 5 steps.
        QCOMPARE(maximum, 5);
        const int sheets = pdfPages(prints_->pdf);
        QVERIFY2(sheets >= 1 && sheets < 5, qPrintable(QString::number(sheets)));
        QVERIFY(messenger_->questions.isEmpty());
        QCOMPARE(prints_->last->pageLayout().orientation(), QPageLayout::Portrait);
    }

    // 80 persons fill one sheet of 72 and leave 8 for the second. A preview runs through without
    // the closing message that a print gives.
    void listPreview()
    {
        auto w = listWindow(80);
        button(*w, "BitBtn_P_Preview")->click();
        QCOMPARE(prints_->previews, 1);
        QCOMPARE(pdfPages(prints_->pdf), 2);
        QCOMPARE(prints_->last->pageLayout().orientation(), QPageLayout::Portrait);
        QCOMPARE(surnames(pdfText(prints_->pdf)), span(1, 80));
        QVERIFY(messenger_->questions.isEmpty());
    }

    // The platform's dialog offers the page range and printing to a file; closing it cancels.
    void realPrintDialog()
    {
        QtPrintDialogs real;
        QVERIFY(real.printingAvailable());
        QPrinter printer;
        int minPage = -1, maxPage = -1;
        bool toFile = false, range = false;
        // choosePrinter() blocks in the dialog's own event loop, so the values are read and the
        // dialog is closed from a timer. The limits start at -1, which no comparison below
        // accepts, so a dialog that was never found cannot pass.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            minPage = d->minPage();
            maxPage = d->maxPage();
            toFile = d->testOption(QPrintDialog::PrintToFile);
            range = d->testOption(QPrintDialog::PrintPageRange);
            d->reject();
        });
        QVERIFY(!real.choosePrinter(nullptr, printer, 1, 3));
        QCOMPARE(minPage, 1);
        QCOMPARE(maxPage, 3);
        QVERIFY(toFile);
        QVERIFY(range);
    }

    // Each printout proposes a file named for it (the data file and what is printed), not the
    // last one printed to, and a file that exists is replaced only after a Yes.
    void printoutsProposeTheirOwnFile()
    {
        auto w = treeWindow();
        auto *yazdir = w->findChild<QToolButton *>(QStringLiteral("SB_T_Yazdir"));
        // The first chart goes to a name unlike the proposed one, so the next proposal would
        // differ if it were taken from the last file used.
        prints_->pdf = path(QStringLiteral("chart.pdf"));
        yazdir->click();
        QCOMPARE(prints_->proposedNames, QStringList{QStringLiteral("family-Tbl_4")});
        QVERIFY(QFile::exists(prints_->pdf));

        // From here on the fake accepts the proposed file instead of putting its own path in
        // place.
        prints_->keepProposed = true;
        const QString ali = path(QStringLiteral("family-Tbl_4.pdf"));
        yazdir->click();
        QCOMPARE(prints_->proposedFiles.last(), ali);
        QVERIFY(QFile::exists(ali));
        QVERIFY(messenger_->questions.isEmpty());

        // The same file again: No (the default) keeps it, Yes prints over it.
        QFile::resize(ali, 0);
        // The file has just been emptied, so its size tells the outcome: still 0 after No, above 0
        // after Yes.
        messenger_->answer(ResNo);
        yazdir->click();
        QCOMPARE(messenger_->questions.size(), 1);
        QCOMPARE(messenger_->questions[0].msg,
                 QDir::toNativeSeparators(ali) + QStringLiteral("\r\r") + langText(en_, LangRow::ExportReplaceFile));
        QCOMPARE(messenger_->questions[0].buttons, BtnsYesNo | BtnDefaultNo);
        QCOMPARE(QFileInfo(ali).size(), 0);
        messenger_->answer(ResYes);
        yazdir->click();
        QVERIFY(QFileInfo(ali).size() > 0);

        // Another person's chart proposes its own name; the list its own.
        QTest::mouseClick(w->treePage()->slotLabel(2), Qt::LeftButton);
        // The click recentres the chart, and the expected name is built from the centre read
        // afterwards, so no record number is fixed here.
        const int32_t father = w->treePage()->centre();
        yazdir->click();
        QCOMPARE(prints_->proposedFiles.last(), path(QStringLiteral("family-Tbl_%1.pdf").arg(father)));
        w->SB_Yaz->click();
        QComboBox *box = w->printPage()->ComboBox_P_Liste;
        box->setCurrentIndex(int(PrintScope::Tamami));
        emit box->activated(int(PrintScope::Tamami));
        button(*w, "BitBtn_Yaz")->click();
        QCOMPARE(prints_->proposedFiles.last(), path(QStringLiteral("family-List.pdf")));
    }

    // QtTest pairs this with chartPrints() by name, so the test standing between them does not
    // matter.
    void chartPrints_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("warned");
        QTest::newRow("A4") << int(QPageSize::A4) << false << false;
        // Too small for the chart: text 70, and the chart is printed all the same.
        QTest::newRow("A5") << int(QPageSize::A5) << false << true;
        QTest::newRow("cancelled") << int(QPageSize::A4) << true << false;
    }

    // The print preview opens large enough to read a page on small and large screens.
    void previewSize()
    {
        // The first two screens give 85% of the width and 90% of the height: 1920 x 0.85 = 1632
        // and 1040 x 0.9 = 936, with 870.4 cut to 870. On the third those shares would be only 680
        // by 504, and the whole screen is used instead.
        QCOMPARE(PreviewSize(QSize(1920, 1040)), QSize(1632, 936));
        QCOMPARE(PreviewSize(QSize(1024, 740)), QSize(870, 666));
        QCOMPARE(PreviewSize(QSize(800, 560)), QSize(800, 560));
    }

    // Prints the chart, then previews it in the same window. The preview part runs for the
    // cancelled row too, so it also shows that a cancelled print leaves the page usable.
    void chartPrints()
    {
        QFETCH(int, paper);
        QFETCH(bool, cancel);
        QFETCH(bool, warned);
        auto w = treeWindow();
        QCOMPARE(w->treePage()->centre(), 4);
        prints_->paper = QPageSize::PageSizeId(paper);
        prints_->cancel = cancel;
        auto *yazdir = w->findChild<QToolButton *>(QStringLiteral("SB_T_Yazdir"));
        QVERIFY(yazdir && yazdir->isEnabled());
        QCOMPARE(yazdir->text(), QStringLiteral("A4"));
        yazdir->click();
        QCOMPARE(prints_->dialogs, 1);
        QCOMPARE(prints_->orientationShown, QPageLayout::Landscape);
        QCOMPARE(w->treePage()->SB_T_New->property("tag").toInt(), cancel ? 0 : 4);
        QStringList plain;
        // The stored text marks its line breaks with | and \r, while the message is recorded with
        // real newlines, so the expected text is converted first.
        if (warned)
            plain << langText(en_, LangRow::PaperTooSmall).replace(u'|', u'\n').replace(u'\r', u'\n');
        QCOMPARE(messenger_->plain, plain);
        QVERIFY(messenger_->questions.isEmpty());
        QCOMPARE(QFile::exists(prints_->pdf), !cancel);
        if (!cancel) {
            QCOMPARE(pdfPages(prints_->pdf), 1);
            const QString info = run(QStringLiteral("pdfinfo"), {prints_->pdf});
            QVERIFY2(info.contains(QStringLiteral("Title:           Tbl_4")), qPrintable(info));
            const QString text = pdfText(prints_->pdf);
            // On A5 the lower part of the chart falls off the sheet; the parents stay on it.
            QStringList names{QStringLiteral("Ahmet"), QStringLiteral("Ayşe")};
            if (!warned)
                names << QStringLiteral("Ali") << QStringLiteral("Zeynep");
            for (const QString &name : names)
                QVERIFY2(text.contains(name), qPrintable(name));
        }
        // Portrait again for whatever prints next; the preview draws the same chart in landscape.
        QCOMPARE(prints_->last->pageLayout().orientation(), QPageLayout::Portrait);
        // Removes the printed file so that the page count and text below can only come from the
        // preview.
        QFile::remove(prints_->pdf);
        w->findChild<QToolButton *>(QStringLiteral("SB_T_Preview"))->click();
        QCOMPARE(prints_->previews, 1);
        QCOMPARE(prints_->orientationShown, QPageLayout::Landscape);
        QCOMPARE(prints_->last->pageLayout().orientation(), QPageLayout::Portrait);
        QCOMPARE(pdfPages(prints_->pdf), 1);
        QVERIFY(pdfText(prints_->pdf).contains(QStringLiteral("Ahmet")));
    }
};

// Supplies a main() with a QApplication, which the widgets need. The moc file is included because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPrintingUi)
#include "test_printing_ui.moc"
