#include "aboutpage.h"
#include "cardcommands.h"
#include "cardeditor.h"
#include "codepagedialog.h"
#include "datafile.h"
#include "datafilecontroller.h"
#include "fakedialogs.h"
#include "fixturefile.h"
#include "gallerypage.h"
#include "generationtablepage.h"
#include "imagelistdialog.h"
#include "langtexts.h"
#include "mainwindow.h"
#include "mainwindow_p.h"
#include "marrdlg.h"
#include "namefit.h"
#include "optionsform.h"
#include "pagepicture.h"
#include "pedigreepage.h"
#include "personbuttonwidget.h"
#include "personcard.h"
#include "personlabel.h"
#include "picturelogic.h"
#include "picturepanel.h"
#include "relativelist.h"
#include "topbar.h"
#include "scriptedmessenger.h"
#include "startup.h"
#include "testtrees.h"
#include "unprivileged.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <sys/stat.h>

using namespace norvel;

namespace {

// The title as the title bar shows it: the place of the unsaved-changes mark taken out.
template <class W>
QString shownTitle(const W &w)
{
    QString t = w->windowTitle();
    t.remove(QStringLiteral("[*]"));
    return t;
}

// Changes the open tree in memory through the document, as an edit would.
template <class F>
void change(TForm_Main &w, F f)
{
    // Returning true reports that the tree was changed. The save button and the card follow from
    // that alone, as windowFollowsTheDocument checks, so callers need not set the modified mark
    // themselves.
    w.document().edit([&f](FamilyTree &t) {
        f(t);
        return true;
    });
}

QStringList menuCaptions(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << a->text();
    return out;
}

// Lists the person numbers of the rows from top to bottom, so that a test can check who is listed
// and in which order without depending on names that may be shortened to fit.
QList<int32_t> rowPeople(RelativeList *list)
{
    QList<int32_t> out;
    for (int i = 0; i < list->count(); ++i)
        out << list->personAt(i);
    return out;
}

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Counts the calls of init, giving settings-1.ini, settings-2.ini and so on, so that no test
    // starts with settings written by another.
    int settingsNo_ = 0;
    // Kept so that a test can write settings before it builds a window and read back what the
    // window stored when it closed.
    QString settingsFile_;
    // Plain pointers to the objects owned by ownMessenger_ and ownDialogs_. They are valid until
    // the next init, which replaces the owners and sets these again.
    ScriptedMessenger *messenger_ = nullptr;
    FakeDialogs *dialogs_ = nullptr;
    std::unique_ptr<ScriptedMessenger> ownMessenger_;
    std::unique_ptr<FakeDialogs> ownDialogs_;
    // English texts by row number, for the expected captions. They match a new window because
    // makeWindow gives English as the system language; a language stored in the settings wins over
    // that, as startReadsSettings shows with German.
    LangTextList en_ = LoadLangTexts(Language::English);

    // Only builds a name inside the shared folder; nothing is created, and the file need not
    // exist.
    QString path(const QString &name) const { return dir_.filePath(name); }

    // The user comes back to the window: the first time it is shown and made the active window,
    // later (as when a dialog closes over it) it gets the activation change again.
    static void activate(TForm_Main &w)
    {
        if (!w.isActiveWindow()) {
            w.show();
            w.activateWindow();
            // A failing QVERIFY here returns from this helper only: the calling test is recorded
            // as failed but goes on with its next line.
            QVERIFY(QTest::qWaitForWindowActive(&w));
            return;
        }
        // The window is active already, so the system would send nothing. sendEvent delivers the
        // change directly, and the window's handling of it is finished when this function returns.
        QEvent e(QEvent::ActivationChange);
        QApplication::sendEvent(&w, &e);
    }

    std::unique_ptr<TForm_Main> makeWindow(const QStringList &args = {})
    {
        MainOptions o;
        o.messenger = messenger_;
        o.dialogs = dialogs_;
        o.arguments = args;
        // A fixed day keeps ages constant; with the real date the age of 104 expected by
        // cardOfPersonWithTwoSpouses would change from year to year.
        o.clock = [] { return QDate(2024, 6, 1); };
        o.systemLanguage = QLocale::English;
        auto w = std::make_unique<TForm_Main>(o);
        // Off for tests that save without caring about backups. The first activation sets the
        // option from the settings again: storedSizeRules finds it on after this call, because
        // nothing is stored there.
        w->setBackupOption(false);
        return w;
    }

    // Opens a file as the user does, through "File Open or Create New" with the file chosen in
    // the dialog.
    void choose(TForm_Main &w, const QString &file, int recNo = 0)
    {
        // A file opens at its own remembered person (the first for a new one); recNo (when
        // given) is shown after it.
        dialogs_->dataFiles << file;
        w.about()->YeniDosya->trigger();
        if (recNo > 0 && w.tree().validPerson(recNo))
            w.document().setCurrentPerson(recNo);
        dialogs_->titles.clear();
        dialogs_->folders.clear();
    }

    // The same, leaving any load report.
    void open(TForm_Main &w, const QString &file, int recNo = 0)
    {
        choose(w, file, recNo);
        if (w.about()->reportVisible())
            w.about()->SB_ErrorClose->click();
    }

    // The recent-files menu's entry for path.
    static void triggerRecent(TForm_Main &w, const QString &path)
    {
        for (QAction *a : w.about()->LastFiles->actions())
            if (a->text() == path) {
                // The text is compared with the full path, since the menu shows paths as they are.
                // The loop is left right after the trigger, because opening a file reorders the
                // menu this list of actions came from.
                a->trigger();
                return;
            }
        QFAIL(qPrintable("no recent entry " + path));
    }

    static void chooseLanguage(TForm_Main &w, const QString &name)
    {
        QComboBox *box = w.about()->ComboBox_Lang;
        box->setCurrentIndex(box->findText(name));
        // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex,
        // so the signal is sent by hand to have the language applied at once.
        emit box->activated(box->currentIndex());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // QTemporaryDir makes a folder that only its owner can enter, while some tests open files
        // below it inside an Unprivileged block.
        makeOpen(dir_.path(), true);
    }

    void init()
    {
        // The counter goes up first, so the name is one that no earlier test used and the file
        // does not exist yet: a window starts with no recent files and with defaults. The variable
        // has to be set before a test builds its window, as the constructor already reads the
        // settings.
        settingsFile_ = path(QStringLiteral("settings-%1.ini").arg(++settingsNo_));
        qputenv("NORVEL_SETTINGS_FILE", settingsFile_.toUtf8());
        ownMessenger_ = std::make_unique<ScriptedMessenger>();
        ownDialogs_ = std::make_unique<FakeDialogs>();
        // make_unique has just destroyed the fakes of the test before, so the plain pointers must
        // be set again before makeWindow hands them on.
        messenger_ = ownMessenger_.get();
        dialogs_ = ownDialogs_.get();
    }

    // ------------------------------------------------------------ opening files

    void openWritableFile()
    {
        auto w = makeWindow();
        const QString file = copyFixture("ui_family.ged", path("family.ged"));
        dialogs_->dataFiles << file;
        w->about()->YeniDosya->trigger();
        if (w->about()->reportVisible())
            w->about()->SB_ErrorClose->click();
        QCOMPARE(dialogs_->titles, QStringList{langText(en_, LangRow::OpenOrCreateFile)});
        QCOMPARE(shownTitle(w), langText(en_, LangRow::AppTitle) + " - " + file);
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);
        PersonCard *c = w->card();
        QVERIFY(w->SB_Duzelt->isEnabled());
        QVERIFY(!c->Edit_Ad->isReadOnly());
        QVERIFY(c->SB_ResimEkle->isVisibleTo(c));
        QVERIFY(c->SB_EsiEkle->isEnabled());
        QVERIFY(!w->SB_Save->isEnabled());
        QCOMPARE(c->Edit_Ad->text(), QString("AHMET"));
        QCOMPARE(c->Lb_RecNoMain->text(), langText(en_, LangRow::RecNo) + "1");
        QCOMPARE(w->recentFiles().top().path, file);
        QCOMPARE(QDir::currentPath(), QDir(dir_.path()).canonicalPath());
    }

    void openReadOnlyFile()
    {
        auto w = makeWindow();
        const QString file = copyFixture("ui_family.ged", path("locked.ged"));
        makeReadOnly(file, false);
        {
            Unprivileged guard;
            open(*w, file);
        }
        QVERIFY(shownTitle(w).endsWith(" - Read Only !!!!!"));
        PersonCard *c = w->card();
        QVERIFY(!w->SB_Duzelt->isEnabled());
        QVERIFY(!w->SB_Sil->isEnabled());
        for (QToolButton *b : {c->SB_AnneEkle, c->SB_BabaSil, c->SB_EsiEkle, c->SB_EsiSil, c->SB_Marr,
                               c->SB_CocuklariEkle})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        for (QLineEdit *e : {c->Edit_Ad, c->Edit_Soyad, c->Edit_DogYer, c->Edit_DogTarih, c->Edit_OlTarih})
            QVERIFY(e->isReadOnly());
        QVERIFY(c->Memo_Notlar->isReadOnly());
        QVERIFY(!c->SB_ResimEkle->isVisibleTo(c));
        QVERIFY(!c->SB_ResimSil->isVisibleTo(c));
        QCOMPARE(c->Edit_Ad->text(), QString("AHMET"));
        // Picture commands do nothing on a read-only file.
        w->card()->SB_ResimEkle->click();
        QVERIFY(dialogs_->titles.isEmpty());
    }

    void openEmptyFiles()
    {
        auto w = makeWindow();
        // A new name in the dialog creates the file and starts the first person.
        dialogs_->dataFiles << path("new-tree.ged");
        w->about()->BitBtn_Dosya->click();  // no recent files yet: acts as "open or create"
        QVERIFY(QFileInfo::exists(path("new-tree.ged")));
        QCOMPARE(w->document().mode(), EditMode::AddingFirst);
        QCOMPARE(w->card()->Lb_Info->text(), langText(en_, LangRow::FirstRecordAdding));
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);
        QCOMPARE(shownTitle(w), langText(en_, LangRow::AppTitle) + " - " + path("new-tree.ged"));

        // A read-only empty file is refused with a plain message; the title stays.
        auto w2 = makeWindow();
        const QString locked = copyFixture("ui_empty.ged", path("empty-locked.ged"));
        makeReadOnly(locked, false);
        const QString before = shownTitle(w2);
        {
            Unprivileged guard;
            choose(*w2, locked);
        }
        QCOMPARE(messenger_->plain.last(), QString("No Records find in File and it can not open !!!"));
        QCOMPARE(shownTitle(w2), before);
        QCOMPARE(w2->PageControl_Main->currentWidget(), w2->TabSheet_About);

        // A file that cannot be created: the message, the old title, and nothing to edit.
        const QString title = shownTitle(w);
        QFile blocker(path("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        w->document().setMode(EditMode::Browsing);
        dialogs_->dataFiles << path("blocker/x.ged");
        w->about()->YeniDosya->trigger();
        QCOMPARE(messenger_->plain.last(), QString("InAccessible Area !!!"));
        QCOMPARE(shownTitle(w), title);
        QVERIFY(!w->SB_Duzelt->isEnabled());
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_About);
    }

    void continueButton()
    {
        // First start: the documents folder is preset and DEVAM creates Norvel.ged there.
        qputenv("HOME", dir_.path().toUtf8());
        qputenv("XDG_DOCUMENTS_DIR", path("Docs").toUtf8());
        auto w = makeWindow();
        // Only a folder is preset, with no file name yet; the closing slash tells the two apart.
        // DEVAM then adds the name and creates the file.
        QVERIFY(w->tree().GedFile.endsWith(u'/'));
        w->about()->BitBtn_Devam->click();
        QVERIFY(w->tree().GedFile.endsWith("/Norvel.ged"));
        QVERIFY(QFileInfo::exists(w->tree().GedFile));
        QCOMPARE(w->document().mode(), EditMode::AddingFirst);

        // After a load report DEVAM goes on to the card without reading the file again.
        auto w2 = makeWindow();
        const QString file = copyFixture("ui_family.ged", path("devam.ged"));
        // choose and not open, because the load report has to stay in front for DEVAM to leave it.
        choose(*w2, file, 4);
        w2->showNormal();
        // The change exists only in memory. If DEVAM read the file again, the name from the
        // fixture would be back. Person numbers start at 1 and the list at 0, so person 4 is
        // IndiList[3].
        change(*w2, [](FamilyTree &t) { t.person(4)->Ad = "CHANGED IN MEMORY"; });
        w2->about()->BitBtn_Devam->click();
        QCOMPARE(w2->PageControl_Main->currentWidget(), w2->TabSheet_Main);
        QCOMPARE(w2->tree().IndiList[3].Ad, QString("CHANGED IN MEMORY"));
    }

    void busyWhileLoading()
    {
        auto w = makeWindow();
        const QString file = path("willis.ged");
        // QFile::copy never overwrites, so a file left from before has to go first.
        QFile::remove(file);
        QVERIFY(QFile::copy(QStringLiteral(NORVEL_SAMPLES "/g4j_willis.ged"), file));
        bool checked = false;
        // Queued before the load starts, this runs when the load lets events through, while choose
        // is still on the stack. The checks inside see the window in the middle of the load, and
        // checked proves that they ran at all.
        QTimer::singleShot(0, w.get(), [&] {
            AboutPage *a = w->about();
            QVERIFY(a->ProgressBar_Load->isVisibleTo(a));
            QCOMPARE(a->ProgressBar_Load->height(), 12);
            QVERIFY(!a->BitBtn_Devam->isEnabled());
            QVERIFY(!a->BitBtn_Dosya->isEnabled());
            QVERIFY(!a->ComboBox_Lang->isEnabled());
            // Tested for null first, since there is no override cursor outside a load and the next
            // line reads its shape.
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            QVERIFY(!w->close());  // no closing under the reader
            checked = true;
        });
        choose(*w, file, 3);
        QVERIFY(checked);
        // The whole busy state has to be undone, not only the page changed: a cursor left on the
        // stack would stay for the entire program.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!w->about()->ProgressBar_Load->isVisibleTo(w->about()));
        QCOMPARE(w->tree().personCount(), 761);
    }

    // What the user clicks or types while a file loads is thrown away, not carried out on the
    // new file afterwards; the old file's commands are drawn disabled meanwhile.
    void inputDuringLoadIsDropped()
    {
        auto w = makeWindow();
        w->show();
        open(*w, copyFixture("ui_family.ged", path("before-load.ged")), 2);
        QVERIFY(w->SB_Sil->isEnabled());
        const QString file = path("willis-input.ged");
        QFile::remove(file);
        QVERIFY(QFile::copy(QStringLiteral(NORVEL_SAMPLES "/g4j_willis.ged"), file));
        int tries = 0;
        bool drawnEnabled = false, closed = false;
        // With an interval of 0 this fires each time the load lets events through, so the clicks
        // and keys arrive at many points of the load and not just at its start.
        QTimer poke;
        connect(&poke, &QTimer::timeout, w.get(), [&] {
            // A tick before the load begins or after it ends must not click, because there the
            // same input would be carried out for real.
            if (!w->files().loading())
                return;
            ++tries;
            // Collected with |= and checked afterwards, so that a single tick with an enabled
            // button is enough to fail.
            drawnEnabled |= w->SB_Sil->isEnabled() || w->SB_Duzelt->isEnabled() || w->card()->SB_EsiEkle->isEnabled();
            QTest::mouseClick(w->SB_Sil, Qt::LeftButton);
            QTest::mouseClick(w->card()->SB_EsiSil, Qt::LeftButton);
            QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
            QTest::keyClick(w.get(), Qt::Key_F6);
            QTest::keyClick(w.get(), Qt::Key_Escape);
            closed |= w->close();
        });
        poke.start(0);
        choose(*w, file, 3);
        poke.stop();
        // Without a tick during the load the two checks below would pass without having tested
        // anything.
        QVERIFY(tries > 0);
        QVERIFY(!drawnEnabled);
        QVERIFY(!closed);
        // Nothing was asked or changed, and the new file stands as read.
        QVERIFY(messenger_->questions.isEmpty());
        QVERIFY(w->isVisible());
        QCOMPARE(w->tree().personCount(), 761);
        QVERIFY(!w->document().canSave());
        QCOMPARE(w->document().mode(), EditMode::Browsing);
        QVERIFY(w->about()->reportVisible() || w->PageControl_Main->currentWidget() == w->TabSheet_Main);
        // Afterwards the commands act again.
        QVERIFY(w->SB_Sil->isEnabled());
        QVERIFY(w->SB_Duzelt->isEnabled());
    }

    void loadReportAndStructureCheck()
    {
        auto w = makeWindow();
        const QString file = copyFixture("ui_report.ged", path("report.ged"));
        choose(*w, file);
        AboutPage *a = w->about();
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_About);
        QVERIFY(a->reportVisible());
        QVERIFY(a->Memo_Errors->toPlainText().contains("Resorted"));
        // The report ends with the persons and families read, and shows one continue button.
        const QString counts = langText(en_, LangRow::PersonsFamiliesRead)
                                   .arg(w->tree().personCount())
                                   .arg(w->tree().familyCount());
        QVERIFY2(a->Memo_Errors->toPlainText().endsWith(counts), qPrintable(a->Memo_Errors->toPlainText()));
        QVERIFY(a->SB_ErrorClose->isVisibleTo(a));
        QVERIFY(!a->BitBtn_Devam->isVisibleTo(a));
        QVERIFY(!a->SB_FixErrors->isVisibleTo(a));
        QVERIFY(!a->ProgressBar_Load->isVisibleTo(a));
        QVERIFY(a->BitBtn_Dosya->isEnabled() && a->ComboBox_Lang->isEnabled());
        QCOMPARE(a->Memo_Errors->palette().color(QPalette::Base), w->palette().color(QPalette::Base));

        // Leaving the load report of a writable file checks it; looking changed nothing, so
        // the file is not marked.
        a->SB_ErrorClose->click();
        QVERIFY(!w->document().modified());
        QVERIFY(!w->SB_Save->isEnabled());
        QVERIFY(a->reportVisible());
        QVERIFY(a->SB_FixErrors->isVisibleTo(a));
        QVERIFY(a->Memo_Errors->toPlainText().contains("has no family link at all."));  // in the window's English
        QCOMPARE(a->Memo_Errors->palette().color(QPalette::Base), QColor(0xff, 0xff, 0xe1));

        // A repair that changed something marks it.
        a->SB_FixErrors->click();
        QVERIFY(messenger_->plain.last().endsWith("errors repaired."));
        QVERIFY(w->document().modified());
        QVERIFY(w->SB_Save->isEnabled());
        QVERIFY(!a->reportVisible());
        QVERIFY(a->BitBtn_Devam->isVisibleTo(a));
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);

        // The child listed by the family without a Famc of its own got the family back, so
        // the title line's check finds nothing left.
        QCOMPARE(w->tree().family(1)->Cocuklari.size(), 2);
        for (const int32_t c : w->tree().family(1)->Cocuklari)
            QCOMPARE(w->tree().person(c)->Famc, 1);
        w->card()->Lb_Info->setFocus();
        QTest::mouseClick(w->card()->Lb_Info, Qt::LeftButton);
        QVERIFY(!a->reportVisible() || !a->Memo_Errors->toPlainText().contains("Hiç aile bağı yok."));
    }

    // ------------------------------------------------------------ recent files

    void recentFilesMenu()
    {
        auto w = makeWindow();
        const QString a = copyFixture("ui_family.ged", path("ra.ged"));
        const QString b = copyFixture("ui_family.ged", path("rb.ged"));
        open(*w, a, 2);
        open(*w, b, 3);
        // Each file opens at its own remembered person, never at the one of the file left.
        open(*w, a);
        QCOMPARE(w->tree().RecNoMain, 2);
        QCOMPARE(w->recentFiles().recNoOf(b), 3);
        triggerRecent(*w, b);
        QCOMPARE(w->tree().RecNoMain, 3);
        open(*w, a, 4);
        QCOMPARE(menuCaptions(w->about()->LastFiles), (QStringList{a, b}));
        QCOMPARE(w->recentFiles().top().recNo, 2);
        QCOMPARE(w->tree().RecNoMain, 4);
        // A file not in the list starts at its first person.
        const QString c = copyFixture("ui_family.ged", path("rc.ged"));
        dialogs_->dataFiles << c;
        w->about()->YeniDosya->trigger();
        QCOMPARE(w->tree().RecNoMain, 1);
        QCOMPARE(w->recentFiles().recNoOf(a), 4);
        open(*w, a);
        QCOMPARE(w->tree().RecNoMain, 4);
        QCOMPARE(w->about()->LastFiles->title(), langText(en_, LangRow::OldFilesList));
        QCOMPARE(w->about()->YeniDosya->text(), langText(en_, LangRow::OpenOrCreateFile));

        // Unsaved changes: Cancel keeps the open file.
        w->document().setModified(true);
        messenger_->answer(ResCancel);
        triggerRecent(*w, b);
        QCOMPARE(w->tree().GedFile, a);
        QCOMPARE(messenger_->questions.last().msg, langText(en_, LangRow::AskSaveBeforeExit));
        QVERIFY(w->SB_Save->isEnabled());

        // A recent entry whose file was deleted is created again, opened empty and moved up.
        messenger_->answer(ResNo);
        QFile::remove(b);
        triggerRecent(*w, b);
        QVERIFY(QFileInfo::exists(b));
        QCOMPARE(w->recentFiles().top().path, b);
        QCOMPARE(w->document().mode(), EditMode::AddingFirst);

        // The menu's items open their file.
        w->document().setMode(EditMode::Browsing);
        w->about()->LastFiles->actions().at(1)->trigger();
        QCOMPARE(w->tree().GedFile, a);
    }

    void newFileAsksAboutChanges()
    {
        auto w = makeWindow();
        const QString a = copyFixture("ui_family.ged", path("nf.ged"));
        open(*w, a);
        w->document().setModified(true);
        messenger_->answer(ResCancel);
        w->about()->YeniDosya->trigger();
        QCOMPARE(messenger_->questions.last().msg, a + "\r\r" + langText(en_, LangRow::AskSaveChanged));
        QVERIFY(dialogs_->titles.isEmpty());
    }

    // ------------------------------------------------------------ the card

    void cardOfPersonWithTwoSpouses()
    {
        auto w = makeWindow();
        w->resize(900, 620);
        w->show();
        open(*w, copyFixture("ui_family.ged", path("card.ged")), 1);
        PersonCard *c = w->card();
        // Declared after the window, so they go before it.
        std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
        for (RelativeList *l : {c->ListBox_Esi, c->ListBox_Cocuklari, c->ListBox_Kardesleri})
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                l->model(), QAbstractItemModelTester::FailureReportingMode::QtTest));

        QCOMPARE(c->Lb_Info->text(), QString("Ahmet YILMAZ"));
        QCOMPARE(rowPeople(c->ListBox_Esi), (QList<int32_t>{2, 3}));
        QCOMPARE(c->ListBox_Esi->item(0)->text(), QString("Ayşe KAYA (05 05 1945 - İzmir)"));
        QCOMPARE(c->ListBox_Esi->item(1)->text(), QString("Fatma DEMİR"));
        QCOMPARE(c->Lb_Esi->text(), langText(en_, LangRow::Spouses) + " - 2");
        QCOMPARE(rowPeople(c->ListBox_Cocuklari), (QList<int32_t>{4, 5, 6}));
        QCOMPARE(c->Lb_Cocuklari->text(), langText(en_, LangRow::Children) + " - 3");
        QCOMPARE(c->Lb_Baba->personNumber(), 7);
        QCOMPARE(c->Lb_Anne->personNumber(), 0);
        QVERIFY(c->SB_AnneEkle->isVisibleTo(c) && !c->SB_AnneSil->isVisibleTo(c));
        QVERIFY(!c->SB_BabaEkle->isVisibleTo(c) && c->SB_BabaSil->isVisibleTo(c));
        QVERIFY(c->ListBox_Esi->item(0)->toolTip().startsWith("2 - Ayşe Kaya"));
        QCOMPARE(c->Lb_Age->text(), langText(en_, LangRow::Age) + " : 104");
        QCOMPARE(c->sexState(), 1);
        QVERIFY(c->Lb_Baba->toolTip().startsWith("7 - Mehmet Yilmaz"));
        QCOMPARE(c->Lb_Info->toolTip(), QString("Famc: 3 - Fams: 2 -> 1, 2"));

        // Rows are drawn in their person's colour: two wives in red, sons in blue.
        auto countColour = [](QWidget *view, auto pred) {
            QApplication::processEvents();  // the views lay their rows out late
            const QImage img = view->grab().toImage();
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    n += pred(QColor(img.pixel(x, y))) ? 1 : 0;
            return n;
        };
        auto red = [](const QColor &k) { return k.red() > 180 && k.green() < 90 && k.blue() < 90; };
        auto blue = [](const QColor &k) { return k.blue() > 180 && k.red() < 90 && k.green() < 90; };
        QVERIFY(countColour(c->ListBox_Esi->viewport(), red) > 20);
        QCOMPARE(countColour(c->ListBox_Esi->viewport(), blue), 0);
        QVERIFY(countColour(c->ListBox_Cocuklari->viewport(), blue) > 20);

        // Selecting a spouse puts bullets on that spouse's children only.
        QVERIFY(!c->ListBox_Cocuklari->hasBullet(4));
        const QRect row1 = c->ListBox_Esi->visualItemRect(c->ListBox_Esi->item(1));
        QTest::mouseClick(c->ListBox_Esi->viewport(), Qt::LeftButton, {}, row1.center());
        QCOMPARE(c->ListBox_Esi->selectedPerson(), 3);
        QVERIFY(!c->ListBox_Cocuklari->hasBullet(4) && !c->ListBox_Cocuklari->hasBullet(5));
        QVERIFY(c->ListBox_Cocuklari->hasBullet(6));
        QVERIFY(c->SB_Esi_Up->isEnabled() && !c->SB_Esi_Down->isEnabled());
        // A press below the rows drops the selection and the move buttons.
        QTest::mouseClick(c->ListBox_Esi->viewport(), Qt::LeftButton, {},
                          QPoint(5, c->ListBox_Esi->viewport()->height() - 2));
        QCOMPARE(c->ListBox_Esi->selectedPerson(), 0);
        QVERIFY(!c->SB_Esi_Up->isEnabled() && !c->SB_Esi_Down->isEnabled());

        // Hover marker follows the mouse.
        const QRect row0 = c->ListBox_Cocuklari->visualItemRect(c->ListBox_Cocuklari->item(0));
        QTest::mouseMove(c->ListBox_Cocuklari->viewport(), row0.center());
        QCOMPARE(c->ListBox_Cocuklari->hoverMarker(), 1);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(c->ListBox_Cocuklari, &leave);
        QCOMPARE(c->ListBox_Cocuklari->hoverMarker(), 0);
    }

    void navigationByDoubleClick()
    {
        auto w = makeWindow();
        w->resize(900, 620);
        w->show();
        open(*w, copyFixture("ui_family.ged", path("nav.ged")), 1);
        PersonCard *c = w->card();
        // The empty mother label does nothing.
        QTest::mouseDClick(c->Lb_Anne, Qt::LeftButton);
        QCOMPARE(w->tree().RecNoMain, 1);
        // The father's label goes to the father.
        QTest::mouseDClick(c->Lb_Baba, Qt::LeftButton);
        QCOMPARE(w->tree().RecNoMain, 7);
        QCOMPARE(c->Lb_Info->text(), QString("Mehmet YILMAZ"));
        // A list without a selected row only selects its first row.
        QTest::mouseDClick(c->ListBox_Cocuklari->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(w->tree().RecNoMain, 7);
        QCOMPARE(c->ListBox_Cocuklari->currentRow(), 0);
        QTest::mouseDClick(c->ListBox_Cocuklari->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(w->tree().RecNoMain, 1);
        // An open edit detaches navigation.
        w->document().setMode(EditMode::Editing);
        QTest::mouseDClick(c->Lb_Baba, Qt::LeftButton);
        QCOMPARE(w->tree().RecNoMain, 1);
    }

    // The parents and the relative lists are Tab stops with a visible focus; Enter goes to the
    // person, as a double click does.
    void navigationByKeyboard()
    {
        auto w = makeWindow();
        w->resize(900, 620);
        activate(*w);
        open(*w, copyFixture("ui_family.ged", path("keys-nav.ged")), 1);
        PersonCard *c = w->card();
        QCOMPARE(c->Lb_Anne->focusPolicy(), Qt::NoFocus);  // no mother shown: no stop
        QVERIFY(c->Lb_Baba->focusPolicy() & Qt::TabFocus);
        const QImage unfocused = c->Lb_Baba->grab().toImage();
        c->Lb_Baba->setFocus(Qt::TabFocusReason);
        QVERIFY(c->Lb_Baba->hasFocus());
        QVERIFY(c->Lb_Baba->grab().toImage() != unfocused);
        // Tab goes on to the lists, each showing where the keyboard stands.
        QList<QWidget *> stops;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            stops << QApplication::focusWidget();
        }
        QCOMPARE(stops, (QList<QWidget *>{c->ListBox_Kardesleri, c->ListBox_Esi, c->ListBox_Cocuklari}));
        const QImage focusedList = c->ListBox_Cocuklari->grab().toImage();
        QCOMPARE(c->ListBox_Cocuklari->currentRow(), 0);
        c->Lb_Baba->setFocus(Qt::TabFocusReason);
        QVERIFY(c->ListBox_Cocuklari->grab().toImage() != focusedList);
        // Enter on the father's label: his card.
        QTest::keyClick(c->Lb_Baba, Qt::Key_Return);
        QCOMPARE(w->tree().RecNoMain, 7);
        // Enter on his children's list: the row the keyboard stands on.
        c->ListBox_Cocuklari->setFocus(Qt::TabFocusReason);
        QTest::keyClick(c->ListBox_Cocuklari, Qt::Key_Return);
        QVERIFY(c->ListBox_Cocuklari->count() > 0);
        QCOMPARE(w->tree().RecNoMain, 1);
    }

    // Enter presses the CONTINUE of the load report and of the check report, with the focus
    // still on the file button that opened the file; without a report, the About page's.
    void enterContinues()
    {
        auto w = makeWindow();
        activate(*w);
        AboutPage *a = w->about();
        a->BitBtn_Dosya->setFocus();
        choose(*w, copyFixture("ui_report.ged", path("enter.ged")));
        QVERIFY(a->reportVisible());
        QVERIFY(!a->SB_FixErrors->isVisible());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_Return);
        // The load report's CONTINUE ran the check, whose report now shows.
        QVERIFY(a->reportVisible());
        QVERIFY(a->SB_FixErrors->isVisible());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_Return);
        QVERIFY(!a->reportVisible());
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);
        // On the About page without a report Enter is CONTINUE too, unless a button has the focus.
        w->Action_About->trigger();
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_About);
        a->BitBtn_Dosya->setFocus();
        QTest::keyClick(a->BitBtn_Dosya, Qt::Key_Return);
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_About);
        a->RichEdit_About->setFocus();
        w->setFocus();
        QTest::keyClick(w.get(), Qt::Key_Return);
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);
    }

    // The top bar's keys work on every page where their buttons do: F8 deletes the current
    // person from the generation table and the pedigree as the Delete button does.
    void topBarKeysOnEveryPage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("card") << "TabSheet_Main";
        QTest::newRow("generation table") << "TabSheet_TView";
        QTest::newRow("pedigree") << "TabSheet_Tree";
    }
    void topBarKeysOnEveryPage()
    {
        QFETCH(QString, page);
        auto w = makeWindow();
        activate(*w);
        open(*w, copyFixture("ui_family.ged", path("f8.ged")), 3);
        if (page == "TabSheet_TView")
            w->SB_TView->click();
        else if (page == "TabSheet_Tree")
            w->SB_Tree->click();
        QCOMPARE(w->PageControl_Main->currentWidget()->objectName(), page);
        QVERIFY(w->SB_Sil->isEnabled());
        const int before = w->tree().personCount();
        messenger_->answer(ResNo);
        QTest::keyClick(w.get(), Qt::Key_F8);
        QCOMPARE(messenger_->questions.size(), 1);
        QCOMPARE(w->tree().personCount(), before);
        // The button asks the same question.
        messenger_->answer(ResNo);
        w->SB_Sil->click();
        QCOMPARE(messenger_->questions.size(), 2);
        QCOMPARE(messenger_->questions[0].msg, messenger_->questions[1].msg);
    }

    // The card's rows keep the name before the years, then shorten the first given name; the
    // surname stays or the row ends in "…".
    void namesFitTheirList()
    {
        const QFontMetrics fm(QFont("DejaVu Sans", 9));
        const QString text = "Mehmet Ali YILMAZ - 1920 & 1990";
        QCOMPARE(FitNameToWidth(text, fm, 10000), text);
        QCOMPARE(FitNameToWidth(text, fm, fm.horizontalAdvance(text)), text);
        const QString nameOnly = QStringLiteral("Mehmet Ali YILMAZ…");
        QCOMPARE(FitNameToWidth(text, fm, fm.horizontalAdvance(nameOnly)), nameOnly);
        QCOMPARE(FitNameToWidth(text, fm, fm.horizontalAdvance("M. Ali YILMAZ…")), QString("M. Ali YILMAZ…"));
        const QString narrow = FitNameToWidth(text, fm, 50);
        QVERIFY2(narrow.startsWith("M. ") && narrow.endsWith(u'…') && fm.horizontalAdvance(narrow) <= 50,
                 qPrintable(narrow));
    }

    void halfSiblingsAndBrokenParent()
    {
        auto w = makeWindow();
        open(*w, copyFixture("ui_family.ged", path("sib.ged")), 4);
        PersonCard *c = w->card();
        QCOMPARE(rowPeople(c->ListBox_Kardesleri), (QList<int32_t>{5, 6}));
        QCOMPARE(c->Lb_Kardesleri->text(), langText(en_, LangRow::Siblings) + " - 2");
        QCOMPARE(c->Lb_Anne->text(), QString("Ayşe KAYA"));

        // A family whose mother number points past the list is repaired while shown.
        FamilyTree t = w->tree();
        t.FamList[0].Anne = 77;
        t.RecNoMain = 4;
        messenger_->plain.clear();
        w->adoptTree(t);
        QCOMPARE(messenger_->plain, QStringList{"Database Error repaired.\nID: 77"});
        QCOMPARE(w->tree().FamList[0].Anne, 0);
        QCOMPARE(c->Lb_Anne->personNumber(), 0);
        QVERIFY(c->SB_AnneEkle->isVisibleTo(c));
        QCOMPARE(rowPeople(c->ListBox_Kardesleri), (QList<int32_t>{5, 6}));  // through the father
        // The repair is an edit: the file is marked to be saved.
        QVERIFY(w->tree().Modified);
        QVERIFY(w->SB_Save->isEnabled());
    }

    void activationDoesNotRepeatCardMessages()
    {
        auto w = makeWindow();
        open(*w, copyFixture("ui_family.ged", path("act.ged")), 1);
        FamilyTree t = w->tree();
        t.FamList[0].Anne = 50;  // a spouse number out of range is reported, not repaired
        messenger_->plain.clear();
        w->adoptTree(t);
        QCOMPARE(messenger_->plain.size(), 1);
        activate(*w);
        activate(*w);
        QCOMPARE(messenger_->plain.size(), 1);
        // A language chosen meanwhile is picked up at the next activation.
        w->about()->ComboBox_Lang->setCurrentText("German");
        activate(*w);
        QCOMPARE(w->SB_Duzelt->text(), langText(LoadLangTexts(Language::German), LangRow::Edit));
    }

    void rescaleWithTheWindow()
    {
        {
            // Written before the window is built, and in a block of its own, so that QSettings has
            // put the value into the file before the window reads it.
            QSettings s(settingsFile_, QSettings::IniFormat);
            s.setValue("Last Values/FontName", "DejaVu Serif");
        }
        auto w = makeWindow();
        w->show();  // a hidden window gets its resize events only when shown
        open(*w, copyFixture("ui_family.ged", path("scale.ged")), 1);
        PersonCard *c = w->card();
        const double base = c->Lb_Ad->font().pointSizeF();
        const int baseRow = c->ListBox_Esi->rowHeight();
        QCOMPARE(c->Lb_Ad->font().family(), QString("DejaVu Serif"));
        QCOMPARE(c->Panel_Resim->size(), QSize(111, 136));
        QImage(216, 100, QImage::Format_RGB32).save(path("scale.png"));
        change(*w, [](FamilyTree &t) { t.person(1)->Obje = QStringList{"scale.png"}; });
        // Half the picture's size, 108 x 50, fits the 111 x 136 box, and it is centred: (111 -
        // 108) / 2 gives 1 and (136 - 50) / 2 gives 43, both rounded down. The check waits because
        // pictures are decoded in the background.
        QTRY_COMPARE(c->Panel_Resim->image()->geometry(), QRect(1, 43, 108, 50));
        // 1288 x 884 is twice the reference size.
        w->resize(1288, 884);
        QCOMPARE(c->Lb_Ad->font().pointSizeF(), 2 * base);
        // The bigger panel holds the picture at its natural size.
        QCOMPARE(c->Panel_Resim->image()->geometry(), QRect(3, 86, 216, 100));
        QCOMPARE(c->Lb_Ad->font().family(), QString("DejaVu Serif"));
        QCOMPARE(c->Panel_Resim->size(), QSize(222, 272));
        QVERIFY(c->ListBox_Esi->rowHeight() >= 28);
        QVERIFY(c->ListBox_Esi->rowHeight() >= c->ListBox_Esi->fontMetrics().height());
        QVERIFY(c->ListBox_Esi->rowHeight() > baseRow);
        // A wider window than the proportions allow scales by its height.
        w->resize(2000, 884);
        QCOMPARE(c->Lb_Ad->font().pointSizeF(), 2 * base);
        // Back to the reference size.
        w->resize(w->referenceSize());
        // Sizes are worked out from the reference and not from the size before, so going up and
        // back ends on exactly the first values without rounding errors adding up.
        QCOMPARE(c->Lb_Ad->font().pointSizeF(), base);
        QCOMPARE(c->ListBox_Esi->rowHeight(), baseRow);
    }

    void topBarCommandsAreActions()
    {
        auto w = makeWindow();
        open(*w, copyFixture("ui_family.ged", path("actions.ged")), 1);
        const QStringList names{"Duzelt", "Tamam", "Iptal", "Sil", "Liste", "Yaz",
                                "Save", "Tree", "TView", "Options", "About", "Exit"};
        for (const QString &n : names) {
            auto *b = w->findChild<QToolButton *>("SB_" + n);
            QVERIFY2(b && b->defaultAction(), qPrintable(n));
            QCOMPARE(b->defaultAction()->objectName(), "Action_" + n);
            QCOMPARE(b->isEnabled(), b->defaultAction()->isEnabled());
        }
        QCOMPARE(w->Action_Liste->shortcut(), QKeySequence(Qt::Key_F6));
        QCOMPARE(w->Action_Options->shortcut(), QKeySequence(Qt::Key_F9));
        QCOMPARE(w->SB_Liste->toolTip(), w->Action_Liste->toolTip());
        // The keys stay with their buttons on every page, as the buttons are shown there.
        w->PageControl_Main->setCurrentWidget(w->TabSheet_About);
        QCOMPARE(w->Action_Liste->shortcut(), QKeySequence(Qt::Key_F6));
        QCOMPARE(w->Action_Options->shortcut(), QKeySequence(Qt::Key_F9));
    }

    // Every command of the top bar and the file commands have a key, and the tooltip names it.
    void commandKeys_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QKeySequence>("key");
        const auto row = [](const char *action, QKeySequence key) { QTest::newRow(action) << QString(action) << key; };
        row("Action_Duzelt", QKeySequence(Qt::Key_F2));
        row("Action_Tamam", QKeySequence(Qt::CTRL | Qt::Key_Return));
        row("Action_Iptal", QKeySequence(Qt::Key_Escape));
        row("Action_Sil", QKeySequence(Qt::Key_F8));
        row("Action_Liste", QKeySequence(Qt::Key_F6));
        row("Action_Yaz", QKeySequence(Qt::CTRL | Qt::Key_P));
        row("Action_Save", QKeySequence(Qt::CTRL | Qt::Key_S));
        row("Action_Tree", QKeySequence(Qt::CTRL | Qt::Key_G));
        row("Action_TView", QKeySequence(Qt::CTRL | Qt::Key_T));
        row("Action_Find", QKeySequence(Qt::CTRL | Qt::Key_F));
        row("Action_Options", QKeySequence(Qt::Key_F9));
        row("Action_About", QKeySequence(Qt::Key_F1));
        row("Action_Exit", QKeySequence(Qt::CTRL | Qt::Key_Q));
        row("Action_Open", QKeySequence(Qt::CTRL | Qt::Key_O));
        row("Action_New", QKeySequence(Qt::CTRL | Qt::Key_N));
        row("Action_Devam", QKeySequence(Qt::Key_F5));
        row("Action_FixErrors", QKeySequence(Qt::CTRL | Qt::Key_R));
    }
    void commandKeys()
    {
        QFETCH(QString, action);
        QFETCH(QKeySequence, key);
        auto w = makeWindow();
        activate(*w);
        open(*w, copyFixture("ui_family.ged", path("keys.ged")), 1);
        auto *a = w->findChild<QAction *>(action);
        QVERIFY(a);
        a->setEnabled(true);  // as when its command can be used
        // Only the key is under test here: the command's own work stays out.
        disconnect(a, &QAction::triggered, nullptr, nullptr);
        QSignalSpy spy(a, &QAction::triggered);
        QTest::keyClick(w.get(), Qt::Key(key[0].key()), key[0].keyboardModifiers());
        QCOMPARE(spy.count(), 1);
        const QString named = " <" + key.toString(QKeySequence::NativeText) + ">";
        const QHash<QString, QString> aboutButtons{{"Action_Open", "BitBtn_Dosya"}, {"Action_New", "BitBtn_Dosya"},
                                                   {"Action_Devam", "BitBtn_Devam"}, {"Action_FixErrors", "SB_FixErrors"}};
        QAbstractButton *b = aboutButtons.contains(action)
                                 ? w->about()->findChild<QAbstractButton *>(aboutButtons[action])
                                 : w->topBar()->findChild<QAbstractButton *>("SB_" + action.mid(7));
        QVERIFY(b);
        // Ctrl+N opens the same dialog as Ctrl+O, which the button's tooltip names.
        if (action != "Action_New")
            QVERIFY2(b->toolTip().endsWith(named), qPrintable(b->toolTip()));
    }

    void fieldChangesReachTheEditingCycle()
    {
        auto w = makeWindow();
        w->show();
        open(*w, copyFixture("ui_family.ged", path("fields.ged")), 1);
        PersonCard *c = w->card();
        QSignalSpy spy(c, &PersonCard::fieldEdited);
        // Changing the person rewrites all the fields after the spy is connected. If that counted
        // as editing, merely browsing would open an edit.
        w->document().setCurrentPerson(4);
        QCOMPARE(spy.count(), 0);  // the card's own filling starts nothing
        QTest::keyClicks(c->Edit_Ad, "X");
        QCOMPARE(spy.count(), 1);
        // The signal carries the field that was changed, so whoever handles it can tell the name
        // from the notes.
        QCOMPARE(spy.last().at(0).value<QWidget *>(), static_cast<QWidget *>(c->Edit_Ad));
        QTest::keyClicks(c->Memo_Notlar, "n");
        QCOMPARE(spy.last().at(0).value<QWidget *>(), static_cast<QWidget *>(c->Memo_Notlar));
    }

    // A page's picture is the page's own: the pedigree page of another person shows that
    // person's picture and leaves the card's box and counter as they were; showing pictures
    // asks for no new gallery, a picture added on the card does.
    void pagePictureLeavesTheCardAlone()
    {
        QImage(60, 40, QImage::Format_RGB32).save(path("target.png"));
        auto w = makeWindow();
        w->show();
        open(*w, copyFixture("ui_family.ged", path("target.ged")), 1);
        change(*w, [](FamilyTree &t) { t.person(7)->Obje = QStringList{"target.png"}; });
        w->clearGalleryFlag();
        const QString counter = w->card()->SB_ResimNo->text();
        w->SB_Tree->click();
        QTest::mouseClick(w->treePage()->slotLabel(2), Qt::LeftButton);  // centred on the father
        QCOMPARE(w->treePage()->centre(), 7);
        w->treePage()->picture()->waitForDone();
        QTRY_VERIFY(w->treePage()->Panel_T->hasPicture());
        QCOMPARE(w->treePage()->Panel_T->image()->size(), QSize(60, 40));
        QVERIFY(!w->card()->Panel_Resim->hasPicture());
        QCOMPARE(w->card()->SB_ResimNo->text(), counter);
        QVERIFY(!w->galleryNeedsRebuild());
        QTest::mouseClick(w->treePage()->SB_T_Back, Qt::LeftButton);
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);
        dialogs_->pictures << path("target.png");
        w->card()->SB_ResimEkle->click();
        QVERIFY(w->galleryNeedsRebuild());
    }

    // ------------------------------------------------------------ languages

    void languageSwitching_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString &name : languageNames())
            QTest::newRow(qPrintable(name)) << name;
    }
    void languageSwitching()
    {
        QFETCH(QString, language);
        auto w = makeWindow();
        open(*w, copyFixture("ui_family.ged", path("lang.ged")), 1);
        chooseLanguage(*w, language);
        const LangTextList t = LoadLangTexts(language);
        PersonCard *c = w->card();
        QCOMPARE(w->about()->BitBtn_Devam->text(), langText(t, LangRow::Continue));
        QCOMPARE(w->about()->BitBtn_Dosya->text(), langText(t, LangRow::OpenOrCreateFile));
        QCOMPARE(w->about()->Lb_Lang->text(), langText(t, LangRow::LanguageName));
        QCOMPARE(w->SB_Duzelt->text(), langText(t, LangRow::Edit));
        QCOMPARE(w->SB_Save->toolTip(), QString(langText(t, LangRow::SaveHint)).replace('\r', '\n') + " <" +
                                            QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText) + ">");
        QCOMPARE(c->Lb_Ad->text(), langText(t, LangRow::Name));
        QCOMPARE(c->Lb_AnneX->text(), langText(t, LangRow::Mother));
        QCOMPARE(c->SB_EsiEkle->text(), langText(t, LangRow::Add));
        QCOMPARE(c->SB_ResimList->toolTip(), langText(t, LangRow::Images) + " <Alt+I>");  // the gallery, with its key
        // Texts the card builds are redone in the new language.
        QCOMPARE(c->Lb_Esi->text(), langText(t, LangRow::Spouses) + " - 2");
        QCOMPARE(c->Lb_Age->text(), langText(t, LangRow::Age) + " : 104");
        QCOMPARE(c->Lb_RecAdet->text(), langText(t, LangRow::TotalRecords) + "7");
        QCOMPARE(shownTitle(w), langText(t, LangRow::AppTitle) + " - " + path("lang.ged"));
        QCOMPARE(w->tree().Lang, *languageFromName(language));
        QVERIFY(w->about()->RichEdit_About->toPlainText().contains(langText(t, LangRow::AboutNotesTitle)));
        // The About page's tooltips name the page's keys in the new language.
        QCOMPARE(w->about()->BitBtn_Devam->toolTip(), langText(t, LangRow::Continue) + " <F5>");
        // The options dialog follows the language before it is opened again.
        QCOMPARE(w->optionsForm()->OKBtn->text(), langText(t, LangRow::Ok));
        QCOMPARE(w->optionsForm()->CheckBox_BackUp->text(), langText(t, LangRow::BackupBox));
        // The top bar keeps the icons of Edit and Delete at the smallest size, and fits.
        for (QToolButton *b : {w->SB_Duzelt, w->SB_Sil})
            QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        QVERIFY(w->topBar()->sizeHint().width() <= w->width());
        // The pages' own texts follow too.
        QVERIFY(w->about()->Lb_Version->text().startsWith(langText(t, LangRow::Version) + " 3."));
        QCOMPARE(w->about()->SB_FixErrors->text(), langText(t, LangRow::FixErrors));
        QCOMPARE(w->tviewPage()->HepsiniA1->text(), langText(t, LangRow::ExpandAll));
        QCOMPARE(w->tviewPage()->M_Baba->text(), langText(t, LangRow::ParentFather));
        QCOMPARE(w->tviewPage()->Lb_VST_Count->text(), langText(t, LangRow::TableCount) + "----");
        const TabSheet_Images *g = w->findChild<TabSheet_Images *>();
        QCOMPARE(g->Label2->text(), langText(t, LangRow::PictureOrder));
        QCOMPARE(g->Label1->text(), langText(t, LangRow::SelectAll));
        QCOMPARE(g->ComboBox_ImgSort->itemText(3), langText(t, LangRow::OrderFileSize));
        QCOMPARE(g->Menu_ImgFullData->text(), langText(t, LangRow::FilesInformation));
        // Qt's default locale is the language's: sizes and kinds Qt writes read in it.
        QCOMPARE(QLocale().language(), InterfaceLocale(*languageFromName(language)).language());
    }

    // NORVEL_SHOT_DIR=<folder> saves the pages and dialogs whose texts follow the language, in
    // every language at the smallest size: the About page with the check report, the
    // generation table and its menu, the gallery, the print list and the options dialog.
    void languageShots_data() { languageSwitching_data(); }
    void languageShots()
    {
        QFETCH(QString, language);
        const QString out = qEnvironmentVariable("NORVEL_SHOT_DIR");
        if (out.isEmpty())
            QSKIP("NORVEL_SHOT_DIR not set");
        auto w = makeWindow();
        activate(*w);
        chooseLanguage(*w, language);
        choose(*w, copyFixture("ui_report.ged", path("shots.ged")));
        w->about()->SB_ErrorClose->click();  // the check report
        const QString tag = language.toLower();
        auto shot = [&](QWidget *wgt, const QString &name) {
            QCoreApplication::processEvents();
            QVERIFY(wgt->grab().save(QDir(out).filePath(name + '_' + tag + ".png")));
        };
        shot(w.get(), "about_check");
        w->about()->SB_ErrorClose->click();
        w->SB_TView->click();
        shot(w.get(), "generation_table");
        w->tviewPage()->PMenu_VST->popup(w->mapToGlobal(QPoint(300, 200)));
        shot(w->tviewPage()->PMenu_VST, "generation_menu");
        w->tviewPage()->PMenu_VST->close();
        w->Action_About->trigger();
        w->showMainPage();
        w->card()->SB_ResimList->click();
        shot(w.get(), "gallery");
        w->showMainPage();
        w->SB_Yaz->click();
        shot(w.get(), "print_list");
        w->showMainPage();
        QTimer::singleShot(0, w.get(), [&] {
            QWidget *d = QApplication::activeModalWidget();
            QVERIFY(d);
            shot(d, "options");
            d->close();
        });
        w->Action_Options->trigger();
    }

    // Qt's own texts (the file dialog, the fields' context menus) speak the interface language
    // and follow it when it changes.
    void qtOwnTexts_data() { languageSwitching_data(); }
    void qtOwnTexts()
    {
        QFETCH(QString, language);
        auto w = makeWindow();
        auto look = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
        auto undo = [] { return QCoreApplication::translate("QLineEdit", "&Undo"); };
        chooseLanguage(*w, language);
        // English is the language Qt's texts are written in, so without a translator the lookup
        // returns the source text itself.
        if (language == "English") {
            QCOMPARE(look(), QString("Look in:"));
            QCOMPARE(undo(), QString("&Undo"));
            return;
        }
        QVERIFY2(look() != "Look in:", "Qt's translations (qt6-translations-l10n) are not installed");
        QVERIFY(undo() != "&Undo");
        const QString here = look();
        // Picks a language certain to differ from the one under test: Turkish when that is German,
        // German for the rest.
        chooseLanguage(*w, language == "German" ? "Turkish" : "German");
        QVERIFY(look() != here);
        chooseLanguage(*w, "English");
        // The way back to English has to take the other translator away, or the last language
        // would go on speaking in the dialogs.
        QCOMPARE(look(), QString("Look in:"));
    }

    // The title is the program's title, " - " and the file's path, with " - Read Only !!!!!"
    // for a read-only file, and nothing appended; in a narrow window the path gives way in its
    // middle and the rest stays whole.
    void titles_data() { languageSwitching_data(); }
    void titles()
    {
        QFETCH(QString, language);
        auto w = makeWindow();
        w->show();
        const QString folder = path("a-folder-with-a-long-name/and-another-one-below-it");
        QVERIFY(QDir().mkpath(folder));
        const QString file = copyFixture("ui_family.ged", folder + "/family-tree.ged");
        makeReadOnly(file, false);
        {
            Unprivileged guard;
            open(*w, file);
        }
        chooseLanguage(*w, language);
        const LangTextList t = LoadLangTexts(language);
        const QString head = langText(t, LangRow::AppTitle) + " - ";
        const QString full = head + file + " - Read Only !!!!!";
        const QFontMetrics fm(detail::TitleBarFont());
        w->resize(fm.horizontalAdvance(full) + detail::kMainTitleButtons + 40, w->height());
        QTRY_COMPARE(shownTitle(w), full);

        w->resize(w->minimumWidth(), w->height());
        QTRY_VERIFY(shownTitle(w) != full);
        const QString title = shownTitle(w);
        QVERIFY2(title.startsWith(head + "/"), qPrintable(title));
        QVERIFY2(title.endsWith("family-tree.ged - Read Only !!!!!"), qPrintable(title));
        QVERIFY(title.contains(QChar(0x2026)));
        QVERIFY(fm.horizontalAdvance(title) <= w->frameGeometry().width() - detail::kMainTitleButtons);
    }

    // Each dialog opens wide enough for its whole title, in every language.
    void dialogTitlesFit_data() { languageSwitching_data(); }
    void dialogTitlesFit()
    {
        QFETCH(QString, language);
        auto w = makeWindow();
        chooseLanguage(*w, language);
        const QFontMetrics fm(detail::TitleBarFont());
        auto fits = [&fm](QWidget *d) {
            return d->width() >= fm.horizontalAdvance(d->windowTitle()) + detail::kDialogTitleButtons;
        };
        bool seen = false;
        QTimer::singleShot(0, w.get(), [&] {
            QWidget *d = QApplication::activeModalWidget();
            QVERIFY(d);
            QVERIFY2(fits(d), qPrintable(d->windowTitle()));
            seen = true;
            d->close();
        });
        w->Action_Options->trigger();
        QVERIFY(seen);
        // A small dialog with a long title: the marriage dialog made small.
        QDialog &small = *w->card()->editor()->commands()->marriageDialog();
        small.setWindowTitle(langText(LoadLangTexts(language), LangRow::MarriagePlaceAndDate) + " - " + langText(LoadLangTexts(language), LangRow::AppTitle));
        small.setMinimumSize(0, 0);
        small.resize(160, 100);
        small.show();
        QVERIFY2(fits(&small), qPrintable(small.windowTitle()));
        small.close();
    }

    // ------------------------------------------------------------ saving

    void saveCommand()
    {
        auto w = makeWindow();
        const QString file = copyFixture("ui_family.ged", path("save.ged"));
        open(*w, file);
        change(*w, [](FamilyTree &t) { t.person(1)->Notlar = "note"; });
        w->document().setEncoding(EncodingChoice::UTF8);
        w->document().setModified(true);
        // makeWindow switched backups off; here the copy save.bak next to the file is part of what
        // is tested.
        w->setBackupOption(true);
        w->SB_Save->click();
        QVERIFY(!w->SB_Save->isEnabled());
        QVERIFY(QFileInfo::exists(path("save.bak")));

        // A folder that refuses the write: the mark stays and the user is told why.
        QTemporaryDir locked;
        makeOpen(locked.path(), true);
        const QString lockedFile = copyFixture("ui_family.ged", locked.filePath("f.ged"));
        open(*w, lockedFile);
        w->document().setEncoding(EncodingChoice::UTF8);
        w->document().setModified(true);
        // The folder is closed and not the file, so the file still counts as writable when it is
        // opened and the failure comes only with the save.
        makeReadOnly(locked.path(), true);
        {
            Unprivileged guard;
            w->SB_Save->click();
        }
        // The rights come back before the checks, because a failing check returns at once and
        // QTemporaryDir could not remove a closed folder.
        makeOpen(locked.path(), true);
        QVERIFY(w->SB_Save->isEnabled());
        QVERIFY(messenger_->questions.last().msg.startsWith(langText(en_, kTextSaveFailed)));
        QCOMPARE(messenger_->questions.last().kind, int(MsgError));
    }

    void saveKeepsCodePage()
    {
        // A Russian file of another program in Windows-1251 (ИВАН ПЕТРОВ): saved again as ANSI,
        // its names keep their letters and their code page.
        const QString file = path("ru1251.ged");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The names are given as single bytes, and the header says ANSI, which by itself names
            // no code page, together with Russian as the language.
            f.write("0 HEAD\r\n1 SOUR OTHER\r\n1 CHAR ANSI\r\n1 LANG Russian\r\n0 @I1@ INDI\r\n"
                    "1 NAME \xC8\xC2\xC0\xCD /\xCF\xC5\xD2\xD0\xCE\xC2/\r\n1 SEX M\r\n0 TRLR\r\n");
        }
        auto w = makeWindow();
        open(*w, file);
        // First the reading: with the wrong code page the name would already be different letters,
        // and saving could not bring the right ones back.
        QCOMPARE(w->tree().IndiList.at(0).Ad, QString("ИВАН"));
        QCOMPARE(w->tree().Encoding, EncodingChoice::ANSI);
        w->document().setModified(true);
        w->SB_Save->click();
        QVERIFY(!w->SB_Save->isEnabled());
        // Every letter can be written in the file's own encoding, so saving has nothing to ask.
        QVERIFY(messenger_->questions.isEmpty());
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Compares bytes instead of text, so a file saved in another encoding fails even if it
        // would read the same.
        QVERIFY(saved.readAll().contains("\xC8\xC2\xC0\xCD /\xCF\xC5\xD2\xD0\xCE\xC2/"));
    }

    // A file too short to guess from is read in the fallback code page; the load report's
    // code-page button reads it again in the one whose names the user recognises, and the save
    // keeps that code page.
    void reopenInAnotherCodePage()
    {
        const QString file = path("short1251.ged");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("0 HEAD\r\n1 SOUR OTHER\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n"
                    "1 NAME \xC8\xE2\xE0\xED /\xCF\xE5\xF2\xF0\xEE\xE2/\r\n1 SEX M\r\n0 TRLR\r\n");
        }
        auto w = makeWindow();
        choose(*w, file);
        QVERIFY(w->about()->reportVisible());
        QVERIFY(!w->about()->SB_CodePage->isHidden());
        QCOMPARE(w->files().fileCodePage(), 1254);
        QVERIFY(w->tree().IndiList.at(0).Ad != QString("Иван"));

        QStringList preview1254, preview1251;
        bool okEnabledAtFirst = true;
        QTimer::singleShot(0, w.get(), [&] {
            auto *d = qobject_cast<CodePageDialog *>(QApplication::activeModalWidget());
            QVERIFY(d);
            auto names = [d] {
                QStringList l;
                for (int i = 0; i < d->ListBox_Preview->count(); ++i)
                    l << d->ListBox_Preview->item(i)->text();
                return l;
            };
            preview1254 = names();
            okEnabledAtFirst = d->OKBtn->isEnabled();
            for (int i = 0; i < d->ListBox_CodePage->count(); ++i) {
                if (d->ListBox_CodePage->item(i)->data(Qt::UserRole).toInt() == 1251)
                    d->ListBox_CodePage->setCurrentRow(i);
            }
            preview1251 = names();
            d->OKBtn->click();
        });
        w->about()->SB_CodePage->click();
        QVERIFY(!okEnabledAtFirst);  // the code page the file was read in is no change
        QCOMPARE(preview1251, QStringList{"Иван Петров"});
        QCOMPARE(preview1254.size(), 1);
        QVERIFY(preview1254.at(0) != preview1251.at(0));
        QCOMPARE(w->tree().IndiList.at(0).Ad, QString("Иван"));
        QCOMPARE(w->tree().IndiList.at(0).Soyad, QString("Петров"));
        QCOMPARE(w->files().fileCodePage(), 1251);
        QVERIFY(w->about()->Memo_Errors->toPlainText().contains("Encoding : ANSI (1251)"));

        w->about()->SB_ErrorClose->click();
        w->document().setModified(true);
        w->SB_Save->click();
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        QVERIFY(bytes.contains("1 CHAR WINDOWS-1251\r\n"));
        QVERIFY(bytes.contains("\xC8\xE2\xE0\xED /\xCF\xE5\xF2\xF0\xEE\xE2/"));
    }

    // ------------------------------------------------------------ settings and closing

    void startReadsSettings()
    {
        const QString a = copyFixture("ui_family.ged", path("sa.ged"));
        const QString b = copyFixture("ui_family.ged", path("sb.ged"));
        {
            QSettings s(settingsFile_, QSettings::IniFormat);
            s.beginGroup("Last Values");
            s.setValue("GedFile", a);
            s.setValue("RecNoMain", 5);
            s.setValue("GedFile1", b);
            s.setValue("RecNoMain1", 2);
            s.setValue("GedFile2", path("gone.ged"));  // no longer there: dropped
            s.setValue("RecNoMain2", 3);
            s.setValue("GedFile3", b);  // without its number: skipped
            s.setValue("GedFile4", path("unmounted/medium/away.ged"));  // medium absent: kept
            s.setValue("RecNoMain4", 4);
            s.setValue("Lang", "German");
            s.setValue("BackupFile", 0);
            s.setValue("ClientWidth", 700);
            s.setValue("ClientHeight", 500);
        }
        auto w = makeWindow();
        QCOMPARE(menuCaptions(w->about()->LastFiles), (QStringList{a, b, path("unmounted/medium/away.ged")}));
        QCOMPARE(w->tree().GedFile, a);
        QCOMPARE(w->tree().RecNoMain, 5);
        QCOMPARE(w->about()->ComboBox_Lang->currentText(), QString("German"));
        QCOMPARE(w->about()->BitBtn_Devam->text(), langText(LoadLangTexts(Language::German), LangRow::Continue));
        QVERIFY(!w->SB_Save->isEnabled());
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_About);
        activate(*w);
        QVERIFY(!w->backupOption());
        QCOMPARE(w->size(), QSize(700, 500));
        QCOMPARE(QDir::currentPath(), QDir(dir_.path()).canonicalPath());
    }

    void storedSizeRules()
    {
        {
            QSettings s(settingsFile_, QSettings::IniFormat);
            s.beginGroup("Last Values");
            // The height of 700 would be allowed, but one side that is too small is enough:
            // neither value is used and the window gets its reference size of 644 x 442.
            s.setValue("ClientWidth", 600);  // smaller than the reference
            s.setValue("ClientHeight", 700);
        }
        auto w = makeWindow();
        activate(*w);
        QCOMPARE(w->size(), w->referenceSize());
        QVERIFY(w->backupOption());  // on when absent
    }

    void commandLine()
    {
        // The extension is in capitals on purpose; it has to be accepted as a data file just the
        // same.
        const QString file = copyFixture("ui_family.ged", path("Cmd.GED"));
        auto w = makeWindow({file, "7"});
        QCOMPARE(w->tree().GedFile, file);
        QCOMPARE(w->tree().RecNoMain, 7);
        QCOMPARE(w->recentFiles().top().path, file);
        // The command line names the file and the person, and the card is reached with DEVAM, as
        // with a file remembered from the last time.
        w->about()->BitBtn_Devam->click();
        if (w->about()->reportVisible())
            w->about()->SB_ErrorClose->click();
        QCOMPARE(w->card()->Lb_Info->text(), QString("Mehmet YILMAZ"));

        auto w2 = makeWindow({file, "x"});
        // An argument that is no number falls back to the first person, while a file that does not
        // exist is passed over altogether, below.
        QCOMPARE(w2->tree().RecNoMain, 1);
        auto w3 = makeWindow({path("missing.ged"), "3"});
        QVERIFY(w3->tree().GedFile != path("missing.ged"));
    }

    // A refused open leaves the last file that opened as the one stored at close.
    void closeAfterARefusedOpen()
    {
        const QString a = copyFixture("ui_family.ged", path("ra.ged"));
        const QString bad = path("refused.ged");
        {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a data file\r\n");
        }
        auto w = makeWindow();
        w->show();
        open(*w, a, 3);
        // choose also sets the current person, to 1 as none is given, so the 3 stored at close has
        // to come from the last file that opened, just as the path does.
        choose(*w, bad);
        QVERIFY(!w->document().isOpen());
        QVERIFY(w->close());
        QSettings s(settingsFile_, QSettings::IniFormat);
        s.beginGroup("Last Values");
        QCOMPARE(s.value("GedFile").toString(), a);
        QCOMPARE(s.value("RecNoMain").toInt(), 3);
    }

    // Un-maximising gives back the place and size the window had, and a window closed
    // maximised stores that size, which the next start can use.
    void maximiseAndRestore()
    {
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QRect normal(60, 50, 760, 520);
        w->setGeometry(normal);
        // The window system moves and maximises windows in its own time, so each step waits for
        // its result before the next one starts.
        QTRY_COMPARE(w->geometry(), normal);
        w->showMaximized();
        QTRY_VERIFY(w->width() > normal.width());
        w->showNormal();
        QTRY_COMPARE(w->geometry(), normal);
        // Maximised a second time so that the window is closed in this state; storing the visible
        // size here would make the next start open a screen-filling window that is not maximised.
        w->showMaximized();
        QTRY_VERIFY(w->width() > normal.width());
        QVERIFY(w->close());
        QSettings s(settingsFile_, QSettings::IniFormat);
        s.beginGroup("Last Values");
        QCOMPARE(s.value("ClientWidth").toInt(), normal.width());
        QCOMPARE(s.value("ClientHeight").toInt(), normal.height());
    }

    void closeWritesSettings()
    {
        const QString a = copyFixture("ui_family.ged", path("ca.ged"));
        const QString b = copyFixture("ui_family.ged", path("cb.ged"));
        const QString c = copyFixture("ui_family.ged", path("cc.ged"));
        auto w = makeWindow();
        w->show();
        // Opened in the order c, b, a, so the recent list reads a, b, c from the top. Each entry
        // keeps the person it was opened with.
        open(*w, c, 1);
        open(*w, b, 2);
        open(*w, a, 3);
        // The open file was entered at person 3 and is left at 6; the number stored has to be the
        // one shown at the end.
        w->document().setCurrentPerson(6);
        chooseLanguage(*w, "Ukrainian");
        w->setBackupOption(false);
        QVERIFY(w->close());
        QSettings s(settingsFile_, QSettings::IniFormat);
        s.beginGroup("Last Values");
        QCOMPARE(s.value("GedFile").toString(), a);
        QCOMPARE(s.value("RecNoMain").toInt(), 6);
        QCOMPARE(s.value("GedFile1").toString(), b);
        QCOMPARE(s.value("RecNoMain1").toInt(), 2);
        QCOMPARE(s.value("GedFile2").toString(), c);
        QVERIFY(!s.contains("GedFile3"));
        QCOMPARE(s.value("Lang").toString(), QString("Ukrainian"));
        QCOMPARE(s.value("BackupFile").toInt(), 0);
        QCOMPARE(s.value("ClientWidth").toInt(), w->width());
        QCOMPARE(s.value("ClientHeight").toInt(), w->height());
        QVERIFY(s.contains("Top") && s.contains("Left"));
        // Ends the group so that this object is done with the section; the second window below
        // reads the same file afresh.
        s.endGroup();

        // ... and the next start finds them.
        auto again = makeWindow();
        QCOMPARE(again->tree().GedFile, a);
        QCOMPARE(again->tree().RecNoMain, 6);
        QCOMPARE(menuCaptions(again->about()->LastFiles), (QStringList{a, b, c}));
        QCOMPARE(again->about()->ComboBox_Lang->currentText(), QString("Ukrainian"));
    }

    void closeQuestions()
    {
        auto w = makeWindow();
        w->show();
        open(*w, copyFixture("ui_family.ged", path("q.ged")));
        // An open edit keeps the window open.
        w->document().setMode(EditMode::Editing);
        QVERIFY(!w->close());
        QCOMPARE(messenger_->questions.last().msg, langText(en_, LangRow::EditNotFinished));
        QCOMPARE(messenger_->questions.last().kind, int(MsgInformation));
        w->document().setMode(EditMode::Browsing);
        // Unsaved changes and Cancel: still open, nothing written.
        w->document().setModified(true);
        messenger_->answer(ResCancel);
        QVERIFY(!w->close());
        QCOMPARE(messenger_->questions.last().msg, langText(en_, LangRow::AskSaveBeforeExit));
        QCOMPARE(messenger_->questions.last().buttons, BtnsYesNoCancel);
        QVERIFY(!QFileInfo::exists(settingsFile_) ||
                !QSettings(settingsFile_, QSettings::IniFormat).contains("Last Values/Lang"));
        // Yes saves, then closes.
        w->document().setEncoding(EncodingChoice::UTF8);
        messenger_->answer(ResYes);
        QVERIFY(w->close());
        QVERIFY(!w->tree().Modified);
        QVERIFY(QSettings(settingsFile_, QSettings::IniFormat).contains("Last Values/Lang"));
    }

    // Another program writes the open file: the window says so once when it becomes active,
    // and the save button asks before overwriting; "No" saves under a name from the dialog and
    // leaves the other program's file as it is.
    void fileChangedOnDisk()
    {
        auto w = makeWindow();
        const QString file = copyFixture("ui_family.ged", path("outside.ged"));
        open(*w, file);
        const QByteArray theirs = "0 HEAD\r\n1 SOUR Other\r\n0 TRLR\r\n";
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(theirs);
        }
        const qsizetype before = messenger_->questions.size();
        activate(*w);
        activate(*w);
        QCOMPARE(messenger_->questions.size(), before + 1);
        QVERIFY(messenger_->questions.last().msg.contains(langText(en_, kTextChangedOutside)));

        w->document().setEncoding(EncodingChoice::UTF8);
        w->document().setModified(true);
        const QString other = path("outside-mine.ged");
        QFile::remove(other);
        dialogs_->dataFiles << other;
        messenger_->answer(ResNo);
        w->SB_Save->click();
        QVERIFY(messenger_->questions.last().msg.contains(langText(en_, kTextChangedOnDisk)));
        QCOMPARE(messenger_->questions.last().buttons, BtnsYesNoCancel | BtnDefaultNo);
        QVERIFY(!w->SB_Save->isEnabled());
        QFile mine(other);
        QVERIFY(mine.open(QIODevice::ReadOnly));
        QVERIFY(mine.readAll().contains("AHMET"));
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), theirs);
        QCOMPARE(shownTitle(w), langText(en_, LangRow::AppTitle) + " - " + other);
        QCOMPARE(w->recentFiles().top().path, other);
    }

    // A second window opening a file that the first holds is told so and shows it read-only
    // unless the user insists; once the first closes, the file opens for editing.
    void secondWindowOpensReadOnly()
    {
        const QString file = copyFixture("ui_family.ged", path("shared.ged"));
        auto first = makeWindow();
        open(*first, file);
        QVERIFY(first->SB_Duzelt->isEnabled());

        auto second = makeWindow();
        messenger_->answer(ResNo);
        open(*second, file);
        QVERIFY(messenger_->questions.last().msg.contains(langText(en_, kTextFileInUse)));
        QVERIFY(shownTitle(second).endsWith(" - Read Only !!!!!"));
        QVERIFY(!second->SB_Duzelt->isEnabled());
        QVERIFY(second->card()->Edit_Ad->isReadOnly());

        messenger_->answer(ResYes);
        open(*second, file);
        QVERIFY(second->SB_Duzelt->isEnabled());

        first.reset();
        const qsizetype asked = messenger_->questions.size();
        auto third = makeWindow();
        second.reset();
        open(*third, file);
        QCOMPARE(messenger_->questions.size(), asked);
        QVERIFY(third->SB_Duzelt->isEnabled());
    }

    // Every way of leaving the file asks the one question; Yes with a save that fails keeps the
    // file open with its edits and the mark, and says why.
    void failedSaveKeepsTheFile_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("close") << "close";
        QTest::newRow("open") << "open";
        QTest::newRow("new file") << "new";
        QTest::newRow("recent file") << "recent";
        QTest::newRow("command line") << "command line";
    }
    void failedSaveKeepsTheFile()
    {
        QFETCH(QString, way);
        QTemporaryDir locked;
        makeOpen(locked.path(), true);
        const QString other = copyFixture("ui_family.ged", path("leave-other.ged"));
        const QString file = copyFixture("ui_family.ged", locked.filePath("f.ged"));
        auto w = makeWindow();
        w->show();
        open(*w, other);
        open(*w, file);
        w->document().setEncoding(EncodingChoice::UTF8);
        change(*w, [](FamilyTree &t) { t.person(1)->Ad = "EDITED"; });
        QVERIFY(w->SB_Save->isEnabled());
        makeReadOnly(locked.path(), true);
        messenger_->answer(ResYes);  // save before leaving
        bool closed = false;
        {
            Unprivileged guard;
            if (way == "close") {
                closed = w->close();
            } else if (way == "open") {
                dialogs_->dataFiles << other;
                w->about()->YeniDosya->trigger();
            } else if (way == "new") {
                dialogs_->dataFiles << path("leave-new.ged");
                w->about()->YeniDosya->trigger();
            } else if (way == "recent") {
                QCOMPARE(w->about()->LastFiles->actions().at(1)->text(), other);
                w->about()->LastFiles->actions().at(1)->trigger();
            } else {
                QVERIFY(!w->files().takeCommandLine({other, "2"}));
            }
        }
        makeOpen(locked.path(), true);
        QVERIFY(!closed);
        QCOMPARE(w->tree().GedFile, file);
        QCOMPARE(w->tree().IndiList[0].Ad, QString("EDITED"));
        QVERIFY(w->tree().Modified);
        QVERIFY(w->SB_Save->isEnabled());
        QCOMPARE(shownTitle(w), langText(en_, LangRow::AppTitle) + " - " + file);
        QVERIFY(messenger_->questions.last().msg.startsWith(langText(en_, kTextSaveFailed)));
        QVERIFY(!QFileInfo::exists(path("leave-new.ged")));
        QVERIFY(!QSettings(settingsFile_, QSettings::IniFormat).contains("Last Values/Lang"));
    }

    // The save button, the title and the card follow the document, whoever changes it.
    void windowFollowsTheDocument()
    {
        auto w = makeWindow();
        const QString file = copyFixture("ui_family.ged", path("follow.ged"));
        open(*w, file);
        QVERIFY(!w->SB_Save->isEnabled());
        change(*w, [](FamilyTree &t) { t.person(1)->Ad = "CHANGED"; });
        QCOMPARE(w->card()->Edit_Ad->text(), QString("CHANGED"));
        QVERIFY(w->SB_Save->isEnabled());
        // An open edit holds the save button off until it ends.
        w->document().setMode(EditMode::Editing);
        QVERIFY(!w->SB_Save->isEnabled());
        w->document().setMode(EditMode::Browsing);
        QVERIFY(w->SB_Save->isEnabled());
        w->document().setCurrentPerson(4);
        QCOMPARE(w->card()->Lb_RecNoMain->text(), langText(en_, LangRow::RecNo) + "4");
        w->SB_Save->click();
        QVERIFY(!w->SB_Save->isEnabled());
        QVERIFY(!w->tree().Modified);
        QCOMPARE(shownTitle(w), langText(en_, LangRow::AppTitle) + " - " + file);
    }

    // ------------------------------------------------------------ pictures

    void pictures()
    {
        QDir(dir_.path()).mkpath("Resimler");
        const QString p1 = path("Resimler/wide.png");
        const QString p2 = path("Resimler/small.jpg");
        QImage(216, 100, QImage::Format_RGB32).save(p1);
        QImage(100, 50, QImage::Format_RGB32).save(p2);
        auto w = makeWindow();
        w->show();
        open(*w, copyFixture("ui_family.ged", path("pic.ged")), 1);
        PersonCard *c = w->card();
        QCOMPARE(c->Panel_Resim->caption(), langText(en_, LangRow::ImageCaption));
        QVERIFY(!c->SB_ResimNo->isEnabled());

        // Nothing while an edit is open.
        w->document().setMode(EditMode::Editing);
        w->card()->SB_ResimEkle->click();
        QVERIFY(dialogs_->titles.isEmpty());
        w->document().setMode(EditMode::Browsing);

        // A click on the empty box adds a picture.
        dialogs_->pictures << p1;
        QTest::mouseClick(w->card()->Panel_Resim->image(), Qt::LeftButton);
        QCOMPARE(dialogs_->titles.last(), langText(en_, LangRow::SelectImageFile));
        QCOMPARE(w->tree().IndiList[0].Obje, QStringList{"Resimler/wide.png"});
        QVERIFY(w->SB_Save->isEnabled());
        QCOMPARE(c->SB_ResimNo->text(), QString("1"));
        QVERIFY(!c->SB_ResimPrior->isEnabled() && !c->SB_ResimNext->isEnabled());
        QTRY_VERIFY(c->Panel_Resim->hasPicture());
        QVERIFY(c->Panel_Resim->caption().isEmpty());
        QVERIFY(w->pictureInfo().contains("W x H : 216 x 100 Pixels"));

        // The same file again is not added twice; the next dialog starts in its folder.
        w->document().setModified(false);
        dialogs_->pictures << p1;
        w->card()->SB_ResimEkle->click();
        QCOMPARE(dialogs_->folders.last(), QFileInfo(p1).absolutePath());
        QCOMPARE(w->tree().IndiList[0].Obje.size(), 1);
        QVERIFY(!w->SB_Save->isEnabled());

        dialogs_->pictures << p2;
        w->card()->SB_ResimEkle->click();
        QCOMPARE(c->SB_ResimNo->text(), QString("2/2"));
        QVERIFY(c->SB_ResimPrior->isEnabled() && !c->SB_ResimNext->isEnabled());
        w->card()->SB_ResimPrior->click();
        QCOMPARE(c->SB_ResimNo->text(), QString("1/2"));

        // The image list dialog: a click on a row shows that picture.
        QTimer::singleShot(0, [w = w.get()] {
            ImageListDialog *d = w->imageList();
            QCOMPARE(d->SrcList->count(), 2);
            QCOMPARE(d->SrcList->currentRow(), 0);
            QCOMPARE(d->windowTitle(), langText(LoadLangTexts(Language::English), LangRow::ImageList));
            QVERIFY(d->Memo_Info->toPlainText().contains("216 x 100"));
            QTest::mouseClick(d->SrcList->viewport(), Qt::LeftButton, {},
                              d->SrcList->visualItemRect(d->SrcList->item(1)).center());
            QVERIFY(d->Memo_Info->toPlainText().contains("100 x 50"));
            QTest::keyClick(d, Qt::Key_Escape);
        });
        w->card()->SB_ResimNo->click();
        QCOMPARE(w->currentPicture(), 2);

        // The picture window shows the picture at its size.
        QTRY_VERIFY(c->Panel_Resim->hasPicture());
        QTest::mouseClick(w->card()->Panel_Resim->image(), Qt::LeftButton);
        auto *pw = w->findChild<PictureWindow *>();
        QVERIFY(pw);
        QCOMPARE(pw->windowTitle(), QString("100x50"));
        pw->close();

        // Removing: No keeps the file, Yes deletes it.
        messenger_->answer(ResNo);
        w->card()->SB_ResimSil->click();
        QVERIFY(messenger_->questions.last().msg.contains("Resimler/small.jpg"));
        QCOMPARE(messenger_->questions.last().buttons, BtnsYesNoCancel | BtnDefaultNo);
        QVERIFY(QFileInfo::exists(p2));
        QCOMPARE(w->tree().IndiList[0].Obje, QStringList{"Resimler/wide.png"});
        messenger_->answer(ResCancel);
        w->card()->SB_ResimSil->click();
        QCOMPARE(w->tree().IndiList[0].Obje.size(), 1);
        messenger_->answer(ResYes);
        w->card()->SB_ResimSil->click();
        QVERIFY(!QFileInfo::exists(p1));
        QVERIFY(w->tree().IndiList[0].Obje.isEmpty());
        QVERIFY(!c->SB_ResimNo->isEnabled());
        QCOMPARE(c->Panel_Resim->caption(), langText(en_, LangRow::ImageCaption));
    }

    // A picture path naming a pipe and a 49-megapixel photo: neither stops the window. The pipe
    // is never opened; the photo is decoded off the window's thread at the size the card shows
    // it, and whole only for the picture window.
    void picturesNeverStopTheWindow()
    {
        QVERIFY(::mkfifo(QFile::encodeName(path("pipe.jpg")).constData(), 0644) == 0);
        {
            QImage big(7000, 7000, QImage::Format_RGB32);
            big.fill(Qt::darkBlue);
            QVERIFY(big.save(path("photo.png")));
        }
        auto w = makeWindow();
        w->show();
        open(*w, copyFixture("ui_family.ged", path("freeze.ged")), 1);
        FamilyTree t = w->tree();
        t.IndiList[0].Obje = QStringList{"pipe.jpg"};
        t.IndiList[1].Obje = QStringList{"photo.png"};
        const qsizetype plainBefore = messenger_->plain.size();
        w->adoptTree(t);
        PersonCard *c = w->card();
        QVERIFY(!c->Panel_Resim->hasPicture());
        QVERIFY(!w->pictureBeingDecoded(c->Panel_Resim));
        QCOMPARE(w->pictureInfo(), PictureInvitation(en_));
        QCOMPARE(c->SB_ResimNo->text(), QString("1"));

        w->document().setCurrentPerson(2);
        // The size comes from the header at once; the pixels follow while the window runs on.
        QVERIFY(w->pictureInfo().contains("W x H : 7000 x 7000 Pixels"));
        QVERIFY(w->pictureBeingDecoded(c->Panel_Resim));
        bool tickedWhileDecoding = false;
        QTimer::singleShot(0, w.get(), [&] { tickedWhileDecoding = w->pictureBeingDecoded(c->Panel_Resim); });
        QTRY_VERIFY_WITH_TIMEOUT(c->Panel_Resim->hasPicture(), 30000);
        QVERIFY(tickedWhileDecoding);
        QCOMPARE(c->Panel_Resim->naturalSize(), QSize(7000, 7000));
        QCOMPARE(c->Panel_Resim->image()->geometry(), FitPicture(QSize(7000, 7000), c->Panel_Resim->size()));
        QVERIFY(c->Panel_Resim->picture().width() <= 2 * c->Panel_Resim->width());
        QCOMPARE(messenger_->plain.size(), plainBefore);

        QTest::mouseClick(c->Panel_Resim->image(), Qt::LeftButton);
        auto *pw = w->findChild<PictureWindow *>();
        QVERIFY(pw);
        QCOMPARE(pw->windowTitle(), QString("7000x7000"));
        QTRY_VERIFY_WITH_TIMEOUT(pw->showsFullPicture(), 30000);
        QCOMPARE(pw->findChild<QLabel *>("Image_Big")->pixmap().size(), QSize(7000, 7000));
        pw->close();
        QCOMPARE(messenger_->plain.size(), plainBefore);
    }

    void tooLongPicturePathIsRefused()
    {
        QString deep = path("d");
        // Each turn adds 24 characters, so the folder ends up between 300 and 323 long, while each
        // single name stays short enough for the file system.
        while (deep.size() < 300)
            deep += "/folder_with_a_long_name";
        QVERIFY(QDir().mkpath(deep));
        const QString pic = deep + "/p.png";
        QImage(10, 10, QImage::Format_RGB32).save(pic);
        auto w = makeWindow();
        open(*w, copyFixture("ui_family.ged", path("long.ged")), 1);
        dialogs_->pictures << pic;
        w->card()->SB_ResimEkle->click();
        // The picture exists and can be read, so its length alone is the reason to refuse it:
        // nothing is added and the file is not marked.
        QVERIFY(w->tree().IndiList[0].Obje.isEmpty());
        QVERIFY(!w->SB_Save->isEnabled());
        QVERIFY(messenger_->questions.last().msg.startsWith(langText(en_, kTextPicturePathTooLong)));
    }

    void storedWindowsPathShowsItsPicture()
    {
        QDir(dir_.path()).mkpath("Foto");
        QImage(40, 30, QImage::Format_RGB32).save(path("Foto/x.png"));
        auto w = makeWindow();
        open(*w, copyFixture("ui_family.ged", path("win.ged")), 1);
        FamilyTree t = w->tree();
        // The string holds a single backslash. On Linux that is an ordinary character in a file
        // name, so the stored path finds Foto/x.png only once it is read as a separator.
        t.IndiList[0].Obje = QStringList{"Foto\\x.png"};
        w->adoptTree(t);
        QTRY_VERIFY(w->card()->Panel_Resim->hasPicture());
        QVERIFY(w->pictureInfo().contains("40 x 30"));
    }
};

// Provides main with an application object and runs the private slots in the order they are
// declared. The moc file is included below because a class with Q_OBJECT that lives in a source
// file has its generated code compiled together with it.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
