// Recovery of unsaved changes a killed window left, and Save As, through the window's controls:
// the recovery question and each of its answers, a file changed on disk since (recovered into a
// copy), Save As by its key and by the save button's menu, a save refused where another name
// helps, and a failed Save As that leaves the tree under its old name. Also the answers that
// keep the user's data: Enter on every question whose Yes destroys or overwrites, a file changed
// by another program read again, a save that replaced letters, a file that cannot be saved
// where it opened.

#include "aboutpage.h"
#include "datafilecontroller.h"
#include "fakedialogs.h"
#include "fixturefile.h"
#include "langtexts.h"
#include "mainwindow.h"
#include "recoveryoffer.h"
#include "scriptedmessenger.h"
#include "topbar.h"
#include "treedocument.h"
#include "fakeexportdialog.h"
#include "deletecommand.h"
#include "linkremoval.h"
#include "messageboxmessenger.h"
#include "optionsform.h"
#include "personcard.h"
#include "picturecommands.h"
#include "tablesaver.h"
#include "typing.h"
#include "unprivileged.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTimer>

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

using namespace norvel;

namespace {

// A process number that no process has now: a child that has ended.
qint64 deadPid()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return qint64(pid);
}

void rename(TForm_Main &w, int32_t n, const QString &name)
{
    w.document().edit([&](FamilyTree &t) {
        t.person(n)->Ad = name;
        return true;
    });
}

QByteArray contentOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeContent(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Another program's version of a data file: the first person is renamed.
QByteArray theirVersion(const QString &file)
{
    QByteArray bytes = contentOf(file);
    bytes.replace("1 NAME AHMET /YILMAZ/", "1 NAME MEHMET /YILMAZ/");
    return bytes;
}

// What the real message box answers when the user presses Enter on the question recorded.
int enterAnswer(const ScriptedMessenger::Question &q)
{
    auto box = BuildMessageBox(LoadLangTexts(Language::English), q.msg, q.kind, q.buttons);
    QTimer::singleShot(0, box.get(), [&box] { QTest::keyClick(box.get(), Qt::Key_Return); });
    box->exec();
    switch (box->standardButton(box->clickedButton())) {
    case QMessageBox::Yes: return ResYes;
    case QMessageBox::No: return ResNo;
    case QMessageBox::Ok: return ResOk;
    default: return ResCancel;
    }
}

// The window comes back into use (a dialog closed over it, the user came back to it).
void activate(TForm_Main &w)
{
    if (!w.isActiveWindow()) {
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        return;
    }
    QEvent e(QEvent::ActivationChange);
    QApplication::sendEvent(&w, &e);
}

}  // namespace

class TestRecoveryUi : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    int no_ = 0;
    std::unique_ptr<ScriptedMessenger> messenger_;
    std::unique_ptr<FakeDialogs> dialogs_;
    LangTextList en_ = LoadLangTexts(Language::English);

    QString path(const QString &name) const { return dir_.filePath(name); }

    std::unique_ptr<TForm_Main> makeWindow(const QString &file)
    {
        MainOptions o;
        o.messenger = messenger_.get();
        o.dialogs = dialogs_.get();
        o.arguments = {file};
        o.systemLanguage = QLocale::English;
        auto w = std::make_unique<TForm_Main>(o);
        w->setBackupOption(false);
        return w;
    }
    void open(TForm_Main &w)
    {
        w.about()->BitBtn_Devam->click();
        QVERIFY(w.document().isOpen());
    }

    // A window that edits the file and is then "killed": its journal is left under the number
    // of a process that no longer runs. Returns the tree it had.
    FamilyTree leaveJournal(const QString &file)
    {
        auto w = makeWindow(file);
        open(*w);
        rename(*w, 1, QStringLiteral("KURTARILAN"));
        rename(*w, 2, QStringLiteral("İKİNCİ"));
        const FamilyTree tree = w->document().tree();
        const QString journal = w->files().recovery().keeper().journalPath();
        const QString left = JournalPathFor(w->files().recovery().keeper().folder(), file, deadPid());
        QFile::copy(journal, left);
        // The window ends without its question; its own journal goes with it.
        w->document().setModified(false);
        w.reset();
        return tree;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        makeOpen(dir_.path(), true);
        qputenv("NORVEL_JOURNAL_DIR", path(QStringLiteral("journals")).toUtf8());
    }
    void init()
    {
        qputenv("NORVEL_SETTINGS_FILE", path(QStringLiteral("settings-%1.ini").arg(++no_)).toUtf8());
        messenger_ = std::make_unique<ScriptedMessenger>();
        dialogs_ = std::make_unique<FakeDialogs>();
    }

    void recoveryQuestion_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("recovered");
        QTest::addColumn<bool>("journalStays");
        QTest::newRow("recover") << QList<int>{ResYes} << true << false;
        QTest::newRow("show the file as saved") << QList<int>{ResNo} << false << true;
        QTest::newRow("discard, confirmed") << QList<int>{ResCancel, ResYes} << false << false;
        QTest::newRow("discard, not confirmed") << QList<int>{ResCancel, ResNo} << false << true;
    }
    void recoveryQuestion()
    {
        QFETCH(QList<int>, answers);
        QFETCH(bool, recovered);
        QFETCH(bool, journalStays);
        const QString file = copyFixture(QStringLiteral("ui_family.ged"), path(QStringLiteral("rec-%1.ged").arg(no_)));
        const FamilyTree before = leaveJournal(file);
        const QString folder = path(QStringLiteral("journals"));
        QCOMPARE(LeftJournals(folder, file).size(), 1);

        auto w = makeWindow(file);
        messenger_->answers = answers;
        messenger_->questions.clear();
        open(*w);
        QVERIFY(!messenger_->questions.isEmpty());
        const auto &q = messenger_->questions.first();
        QVERIFY2(q.msg.startsWith(langText(en_, LangRow::RecoveryFound).arg(file).section(u'%', 0, 0)), qPrintable(q.msg));
        QVERIFY(q.msg.contains(langText(en_, LangRow::RecoveryChoices)));
        QCOMPARE(q.buttons, BtnsYesNoCancel);
        if (answers.first() == ResCancel) {
            // The second question's default is No: Enter keeps the changes.
            QCOMPARE(messenger_->questions.size(), 2);
            QVERIFY(messenger_->questions.at(1).buttons & BtnDefaultNo);
        }
        const TreeDocument &d = w->document();
        QCOMPARE(d.tree().IndiList == before.IndiList, recovered);
        QCOMPARE(d.modified(), recovered);
        QCOMPARE(w->isWindowModified(), recovered);
        QCOMPARE(LeftJournals(folder, file).size(), journalStays ? 1 : 0);
        if (recovered) {
            // Unsaved, and taken back step by step.
            QVERIFY(QFile::exists(w->files().recovery().keeper().journalPath()));
            QCOMPARE(d.stepCount(), 2);
            w->document().undo();
            QVERIFY(d.tree().person(2)->Ad != QStringLiteral("İKİNCİ"));
            QCOMPARE(d.tree().person(1)->Ad, QStringLiteral("KURTARILAN"));
            w->document().undo();
            QVERIFY(!d.modified());
            QVERIFY(w->files().recovery().keeper().journalPath().isEmpty());
        }
        // A save removes the journal.
        if (journalStays)
            QFile::remove(LeftJournals(folder, file).value(0));
    }

    // The file was written by another program after the journal began: the question says so
    // and the changes go into a copy; the changed file stays as it is.
    void changedFileRecoversIntoACopy()
    {
        const QString file = copyFixture(QStringLiteral("ui_family.ged"), path(QStringLiteral("changed.ged")));
        const FamilyTree before = leaveJournal(file);
        const QByteArray onDisk = [&] {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        struct utimbuf times {1000000000, 1000000000};
        QCOMPARE(::utime(QFile::encodeName(file).constData(), &times), 0);
        const QString copy = RecoveryCopyName(file);
        QCOMPARE(copy, path(QStringLiteral("changed-recovered.ged")));
        dialogs_->dataFiles << copy;
        messenger_->answers = {ResYes};
        auto w = makeWindow(file);
        open(*w);
        QVERIFY(messenger_->questions.first().msg.contains(langText(en_, LangRow::RecoveryFileChanged)));
        QCOMPARE(dialogs_->titles.last(), langText(en_, LangRow::SaveAsTitle));
        QCOMPARE(w->document().fileName(), copy);
        QCOMPARE(w->document().tree().IndiList, before.IndiList);
        QVERIFY(!w->document().modified());
        QVERIFY(QFile::exists(copy));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), onDisk);
    }

    // Save As by its key, by the save button's menu, of a file without changes, and cancelled.
    void saveAs_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+Shift+S") << QStringLiteral("key");
        QTest::newRow("no change made") << QStringLiteral("unchanged");
        QTest::newRow("save button menu") << QStringLiteral("menu");
        QTest::newRow("cancelled") << QStringLiteral("cancel");
    }
    void saveAs()
    {
        QFETCH(QString, how);
        const QString file = copyFixture(QStringLiteral("ui_family.ged"), path(QStringLiteral("sa-%1.ged").arg(no_)));
        const QString target = path(QStringLiteral("sa-%1-new.ged").arg(no_));
        auto w = makeWindow(file);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        open(*w);
        if (how != QStringLiteral("unchanged")) {
            rename(*w, 1, QStringLiteral("YENİ AD"));
            QVERIFY(w->windowTitle().endsWith(QStringLiteral("[*]")));
            QVERIFY(w->isWindowModified());
        }
        if (how != QStringLiteral("cancel"))
            dialogs_->dataFiles << target;
        if (how == QStringLiteral("menu")) {
            QMenu *menu = w->topBar()->SB_Save->menu();
            QVERIFY(menu);
            QAction *a = w->findChild<QAction *>(QStringLiteral("Action_SaveAs"));
            QVERIFY(menu->actions().contains(a));
            QCOMPARE(a->text(), langText(en_, LangRow::SaveAs));
            a->trigger();
        } else {
            QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        }
        QCOMPARE(dialogs_->titles.value(0), langText(en_, LangRow::SaveAsTitle));
        if (how == QStringLiteral("cancel")) {
            QCOMPARE(w->document().fileName(), file);
            QVERIFY(w->document().modified());
            return;
        }
        QCOMPARE(w->document().fileName(), target);
        QVERIFY(!w->document().modified());
        QVERIFY(!w->isWindowModified());
        QVERIFY(w->windowTitle().contains(target));
        QCOMPARE(w->files().recentFiles().top().path, target);
        QVERIFY(QFile(target).size() > 0);
        // The new file is this window's: a second window is warned.
        QVERIFY(DataFileLock::holderOf(target) == qint64(::getpid()));
    }

    // Save As offers the GEDCOM version: a GEDCOM 7 file saved as 5.5 is 5.5 from then on (its
    // void pointers under extension tags), and as 7 again when chosen so; a 5.5 file of this
    // program may become GEDCOM 7.
    void saveAsGedcomVersion()
    {
        const QString file = copyFixture(QStringLiteral("gedcom7/gedcom70/voidptr.ged"), path(QStringLiteral("g7.ged")));
        const QString as55 = path(QStringLiteral("g7-as55.ged")), back7 = path(QStringLiteral("g7-back.ged"));
        auto w = makeWindow(file);
        open(*w);
        if (w->PageControl_Main->currentWidget() == w->TabSheet_About)
            w->about()->BitBtn_Devam->click();  // past the load report, to the card
        QCOMPARE(w->document().tree().Gedcom, GedcomVersion::V70);
        auto *saveAs = w->findChild<QAction *>(QStringLiteral("Action_SaveAs"));
        dialogs_->dataFiles << as55;
        dialogs_->chosenVersion = GedcomVersion::V55;
        saveAs->trigger();
        QCOMPARE(dialogs_->offeredVersions, (QList<GedcomVersion>{GedcomVersion::V70, GedcomVersion::V55}));
        QCOMPARE(w->document().fileName(), as55);
        rename(*w, 2, QStringLiteral("JANET"));
        w->topBar()->Action_Save->trigger();  // a later save keeps the version chosen
        QByteArray text = contentOf(as55);
        QVERIFY(text.contains("2 VERS 5.5\r\n"));
        QVERIFY(text.contains("1 _VOID FAMC\r\n2 PEDI ADOPTED\r\n"));
        QVERIFY(text.contains("1 NAME JANET"));
        QVERIFY(!text.contains("@VOID@"));

        dialogs_->dataFiles << back7;
        dialogs_->chosenVersion = GedcomVersion::V70;
        saveAs->trigger();
        QCOMPARE(dialogs_->offeredVersions, (QList<GedcomVersion>{GedcomVersion::V55, GedcomVersion::V70}));
        text = contentOf(back7);
        QVERIFY(text.contains("1 GEDC\r\n2 VERS 7.0\r\n"));
        QVERIFY(text.contains("1 FAMC @VOID@\r\n2 PEDI ADOPTED\r\n"));

        // A file of this program, read as 5.5, is offered GEDCOM 7 too; one that keeps lines of
        // another program's 5.5 file is not (they would make a mix of both).
        for (const QString &fixture : {QStringLiteral("clean_family.ged"), QStringLiteral("ui_family.ged")}) {
            const QString own = copyFixture(fixture, path(QStringLiteral("own-") + fixture));
            auto second = makeWindow(own);
            open(*second);
            if (second->PageControl_Main->currentWidget() == second->TabSheet_About)
                second->about()->BitBtn_Devam->click();
            dialogs_->dataFiles << path(QStringLiteral("own7.ged"));
            dialogs_->chosenVersion.reset();
            second->findChild<QAction *>(QStringLiteral("Action_SaveAs"))->trigger();
            QCOMPARE(dialogs_->offeredVersions.size(), fixture == QLatin1String("clean_family.ged") ? 2 : 1);
            QCOMPARE(dialogs_->offeredVersions.first(), GedcomVersion::V55);
        }
        QVERIFY(contentOf(path(QStringLiteral("own7.ged"))).contains("2 VERS 5.5\r\n"));
    }

    // Every question whose Yes destroys or overwrites something, asked the way the user meets
    // it: Enter on the real box gives the answer that keeps what is there.
    void enterKeepsWhatIsThere_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("safe");
        QTest::newRow("file open in another window") << "lock" << int(ResNo);
        QTest::newRow("file changed on disk, at save") << "changedAtSave" << int(ResNo);
        QTest::newRow("file changed on disk, read again") << "reload" << int(ResNo);
        QTest::newRow("save without a backup") << "noBackup" << int(ResNo);
        QTest::newRow("Save As over a file another window holds") << "saveAsHeld" << int(ResNo);
        QTest::newRow("encoding that loses letters") << "encoding" << int(ResNo);
        QTest::newRow("typed edit thrown away") << "discardEdit" << int(ResNo);
        QTest::newRow("recovered changes discarded") << "discardRecovery" << int(ResNo);
        QTest::newRow("picture file deleted from the disk") << "pictureFile" << int(ResNo);
        QTest::newRow("spouse with children removed") << "spouse" << int(ResNo);
        QTest::newRow("person deleted") << "deletePerson" << int(ResNo);
        QTest::newRow("parent link removed") << "parentLink" << int(ResNo);
        QTest::newRow("exported table replaces a file") << "export" << int(ResNo);
        QTest::newRow("pictures moved away") << "collectMove" << int(ResNo);
        // Where Yes is the keeping answer, Enter gives it.
        QTest::newRow("unsaved changes before leaving: save") << "leave" << int(ResYes);
        QTest::newRow("letters the encoding cannot hold: UTF-8") << "utf8" << int(ResYes);
        QTest::newRow("unsaved changes found: recover") << "recoveryFound" << int(ResYes);
    }
    void enterKeepsWhatIsThere()
    {
        QFETCH(QString, question);
        QFETCH(int, safe);
        const QString file = copyFixture(QStringLiteral("ui_family.ged"), path(QStringLiteral("safe-%1.ged").arg(no_)));
        QString marker;  // a piece of the question's text, to be sure it is the one recorded
        std::unique_ptr<TForm_Main> w, other;
        if (question == "lock") {
            other = makeWindow(file);
            open(*other);
            w = makeWindow(file);
            open(*w);
            marker = langText(en_, kTextFileInUse);
        } else if (question == "changedAtSave" || question == "reload") {
            w = makeWindow(file);
            open(*w);
            rename(*w, 2, QStringLiteral("BENİM"));
            writeContent(file, theirVersion(file));
            if (question == "reload") {
                activate(*w);
                marker = langText(en_, LangRow::ReloadChangedFile);
            } else {
                w->topBar()->Action_Save->trigger();
                marker = langText(en_, kTextChangedOnDisk);
            }
        } else if (question == "noBackup") {
            w = makeWindow(file);
            open(*w);
            w->setBackupOption(true);
            QVERIFY(QDir().mkpath(BackupPathFor(file)));  // a folder where the copy would go
            rename(*w, 2, QStringLiteral("BENİM"));
            w->topBar()->Action_Save->trigger();
            marker = langText(en_, kTextSaveWithoutBackup);
        } else if (question == "saveAsHeld") {
            const QString held = copyFixture(QStringLiteral("ui_family.ged"), path(QStringLiteral("held-%1.ged").arg(no_)));
            other = makeWindow(held);
            open(*other);
            w = makeWindow(file);
            open(*w);
            dialogs_->dataFiles << held;
            w->findChild<QAction *>(QStringLiteral("Action_SaveAs"))->trigger();
            marker = langText(en_, kTextSaveOverFileInUse);
        } else if (question == "encoding" || question == "collectMove") {
            w = makeWindow(file);
            open(*w);
            if (question == "collectMove") {
                QVERIFY(QDir().mkpath(path(QStringLiteral("elsewhere"))));
                writeContent(path(QStringLiteral("elsewhere/foto.png")), "not really a picture");
                w->document().edit([&](FamilyTree &t) {
                    t.person(1)->Obje = QStringList{QStringLiteral("elsewhere/foto.png")};
                    return true;
                }, TreeDocument::Kind::Pictures);
            }
            QTimer::singleShot(0, w.get(), [&] {
                TOptions_Form *d = w->optionsForm();
                if (question == "encoding") {
                    d->ComboBox_Encoding->setCurrentIndex(int(EncodingChoice::ASCII));
                    emit d->ComboBox_Encoding->activated(int(EncodingChoice::ASCII));
                    d->OKBtn->click();
                } else {
                    d->CheckBox_RSil->setChecked(true);
                    d->BitBtn_Resim->click();
                    d->CancelBtn->click();
                }
                if (d->isVisible())
                    d->close();
            });
            w->SB_Options->click();
            marker = question == "encoding" ? langText(en_, LangRow::EncodingLosesLetters).section(u'%', 0, 0)
                                            : langText(en_, LangRow::DeleteAfterCopy);
        } else if (question == "discardEdit") {
            w = makeWindow(file);
            open(*w);
            w->about()->BitBtn_Devam->click();  // from the load report to the card
            w->SB_Duzelt->click();
            QCOMPARE(w->document().mode(), EditMode::Editing);
            typeText(w->card()->Edit_Ad, QStringLiteral("X"));
            w->SB_Iptal->click();
            marker = langText(en_, LangRow::AskDiscardEdit);
        } else if (question == "leave" || question == "utf8") {
            w = makeWindow(file);
            open(*w);
            if (question == "utf8")
                w->document().setEncoding(EncodingChoice::ASCII);
            rename(*w, 1, QStringLiteral("ŞÜKRÜ"));
            if (question == "leave") {
                QVERIFY(!w->close());  // the question's Ok (no answer given) stays
                marker = langText(en_, LangRow::AskSaveBeforeExit);
            } else {
                w->topBar()->Action_Save->trigger();
                marker = langText(en_, kTextSaveAsUtf8);
            }
        } else if (question == "recoveryFound") {
            leaveJournal(file);
            messenger_->answers = {ResNo};
            w = makeWindow(file);
            open(*w);
            marker = langText(en_, LangRow::RecoveryChoices);
        } else if (question == "discardRecovery") {
            leaveJournal(file);
            messenger_->answers = {ResCancel};
            w = makeWindow(file);
            open(*w);
            marker = langText(en_, LangRow::RecoveryDiscardSure);
        } else if (question == "pictureFile" || question == "spouse" || question == "deletePerson" ||
                   question == "parentLink") {
            FamilyTree t;
            LoadContext ctx;
            ctx.texts = &en_;
            t.GedFile = file;
            QVERIFY(LoadGedcom(t, ctx, *messenger_).ok);
            t.FileAccessMode = 2;
            if (question == "pictureFile") {
                t.person(1)->Obje = QStringList{QStringLiteral("foto.png")};
                RemovePictureCommand(t, 1, 1, QStringLiteral("AHMET"), en_, *messenger_);
                marker = langText(en_, LangRow::AskDeleteImageFile);
            } else if (question == "spouse") {
                RemoveSpouseLinkCommand(t, 1, 2, QStringLiteral("AHMET"), QStringLiteral("AYŞE"), en_, *messenger_);
                marker = langText(en_, LangRow::AskDeleteRelationship);
            } else if (question == "deletePerson") {
                t.RecNoMain = 3;
                t.person(3)->Obje.clear();
                DeleteCurrentPerson(t, QStringLiteral("MEHMET"), en_, *messenger_);
                marker = langText(en_, LangRow::AskDeletePerson);
            } else {
                RemoveParentLinkCommand(t, 4, ParentSide::Mother, QStringLiteral("ALİ"), QStringLiteral("AYŞE"),
                                        en_, *messenger_);
                marker = langText(en_, LangRow::AskDeleteRelationship);
            }
        } else if (question == "export") {
            const QString target = path(QStringLiteral("table-%1.html").arg(no_));
            writeContent(target, "<html>mine</html>");
            FakeExportDialog dialog;
            dialog.choices << ExportChoice{target, ExportFormat::Html};
            TableSaver saver(en_, *messenger_, dialog, [] { return 1254; });
            FamilyTree t;
            t.GedFile = file;
            saver.save(nullptr, t, ExportSource{}, QStringLiteral("NORVEL"));
            marker = langText(en_, LangRow::ExportReplaceFile);
        }
        const auto asked = std::find_if(messenger_->questions.cbegin(), messenger_->questions.cend(),
                                        [&](const ScriptedMessenger::Question &q) { return q.msg.contains(marker); });
        QVERIFY2(asked != messenger_->questions.cend(), qPrintable(marker));
        QCOMPARE(enterAnswer(*asked), safe);
        if (w)
            w->document().setModified(false);
    }

    // Another program wrote the open file: coming back to the window offers to read it again.
    // Unsaved changes are saved as a copy first, named in the question; No keeps everything.
    void changedFileReadAgain_data()
    {
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<int>("answer");
        QTest::newRow("nothing unsaved, read again") << false << int(ResYes);
        QTest::newRow("unsaved changes, read again") << true << int(ResYes);
        QTest::newRow("unsaved changes, kept") << true << int(ResNo);
        QTest::newRow("asked at save, read again") << true << int(ResYes);
        QTest::newRow("file emptied, nothing unsaved") << false << int(ResYes);
    }
    void changedFileReadAgain()
    {
        QFETCH(bool, unsaved);
        QFETCH(int, answer);
        const QString file = copyFixture(QStringLiteral("ui_family.ged"), path(QStringLiteral("again-%1.ged").arg(no_)));
        auto w = makeWindow(file);
        open(*w);
        activate(*w);
        w->document().setCurrentPerson(3);
        if (unsaved)
            rename(*w, 2, QStringLiteral("BENİM"));
        const QString copy = RecoveryCopyName(file);
        // Emptied, the file holds nothing to show: the window keeps the only tree left.
        const bool emptied = QByteArray(QTest::currentDataTag()).startsWith("file emptied");
        writeContent(file, emptied ? QByteArray() : theirVersion(file));
        messenger_->questions.clear();
        messenger_->answers = {answer};
        const bool atSave = QByteArray(QTest::currentDataTag()).startsWith("asked at save");
        if (atSave) {
            // The change came while the window was in use: the save offers it first.
            QCOMPARE(w->files().Save(), SaveStatus::Cancelled);
            activate(*w);
        } else {
            activate(*w);
            activate(*w);  // told once
        }
        QCOMPARE(messenger_->questions.size(), emptied ? 2 : 1);
        const auto &q = messenger_->questions.first();
        QVERIFY(q.msg.contains(langText(en_, LangRow::ReloadChangedFile)));
        if (emptied) {
            QCOMPARE(messenger_->questions.last().msg, file + "\r\r" + langText(en_, kTextChangedOutside));
            QCOMPARE(w->document().tree().person(1)->Ad, QStringLiteral("AHMET"));
            QCOMPARE(w->document().tree().personCount(), 7);
            QVERIFY(w->document().isOpen());
            return;
        }
        QCOMPARE(q.buttons, BtnsYesNo | BtnDefaultNo);
        QCOMPARE(q.msg.contains(copy), unsaved);
        const TreeDocument &d = w->document();
        if (answer == ResNo) {
            QCOMPARE(d.tree().person(1)->Ad, QStringLiteral("AHMET"));
            QCOMPARE(d.tree().person(2)->Ad, QStringLiteral("BENİM"));
            QVERIFY(d.modified());
            QVERIFY(!QFile::exists(copy));
            w->document().setModified(false);
            return;
        }
        // The window shows the file as the other program left it, at the same person.
        QCOMPARE(d.tree().person(1)->Ad, QStringLiteral("MEHMET"));
        QCOMPARE(d.tree().person(2)->Ad, QStringLiteral("AYŞE"));
        QCOMPARE(d.currentPerson(), 3);
        QVERIFY(!d.modified());
        QCOMPARE(d.fileName(), file);
        QCOMPARE(QFile::exists(copy), unsaved);
        if (unsaved) {
            // The copy holds the tree as it was shown, unsaved change and all.
            FamilyTree kept;
            kept.GedFile = copy;
            LoadContext ctx;
            ctx.texts = &en_;
            QVERIFY(LoadGedcom(kept, ctx, *messenger_).ok);
            QCOMPARE(kept.person(2)->Ad, QStringLiteral("BENİM"));
            QCOMPARE(kept.person(1)->Ad, QStringLiteral("AHMET"));
            QFile::remove(copy);
        }
    }

    // A save whose letters became "?" (the user chose so): the window shows what the file holds,
    // without the mark, in either kind of save.
    void saveThatReplacedLettersShowsTheFile_data()
    {
        QTest::addColumn<bool>("saveAs");
        QTest::newRow("save") << false;
        QTest::newRow("save as") << true;
    }
    void saveThatReplacedLettersShowsTheFile()
    {
        QFETCH(bool, saveAs);
        const QString file = copyFixture(QStringLiteral("ui_family.ged"), path(QStringLiteral("ascii-%1.ged").arg(no_)));
        // A line the card does not show: the file has a load report each time it is read.
        QByteArray bytes = contentOf(file);
        bytes.replace("1 NAME AHMET /YILMAZ/", "1 NAME AHMET /YILMAZ/\r\n1 OCCU Çiftçi");
        writeContent(file, bytes);
        auto w = makeWindow(file);
        open(*w);
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_About);  // the report
        w->about()->BitBtn_Devam->click();
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);
        w->document().setEncoding(EncodingChoice::ASCII);
        rename(*w, 1, QStringLiteral("ŞÜKRÜ"));
        messenger_->questions.clear();
        messenger_->answers = {ResNo};  // no UTF-8: the letters become "?"
        const QString target = saveAs ? path(QStringLiteral("ascii-%1-as.ged").arg(no_)) : file;
        if (saveAs) {
            dialogs_->dataFiles << target;
            w->findChild<QAction *>(QStringLiteral("Action_SaveAs"))->trigger();
        } else {
            w->topBar()->Action_Save->trigger();
        }
        QCOMPARE(messenger_->questions.first().msg, langText(en_, kTextSaveAsUtf8));
        const TreeDocument &d = w->document();
        QCOMPARE(d.fileName(), target);
        QCOMPARE(d.tree().person(1)->Ad, QStringLiteral("??KR?"));
        QCOMPARE(d.tree().person(2)->Ad, QStringLiteral("AY?E"));
        QVERIFY(!d.modified());
        QVERIFY(!w->isWindowModified());
        QCOMPARE(w->card()->Edit_Ad->text(), QStringLiteral("??KR?"));
        QVERIFY(!d.canUndo());
        // The card stays in view; the kept line went through the save with its letters replaced.
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);
        QVERIFY(contentOf(target).contains("1 OCCU ?ift?i"));
    }

    // A file in a folder that cannot be written, or a file that cannot be written: the open
    // says so and offers to save a copy under another name, which then becomes the open file.
    void cannotBeSavedWhereItIs_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("answer");
        QTest::newRow("folder, copy saved") << true << int(ResYes);
        QTest::newRow("folder, not now") << true << int(ResNo);
        QTest::newRow("file, copy saved") << false << int(ResYes);
    }
    void cannotBeSavedWhereItIs()
    {
        QFETCH(bool, folder);
        QFETCH(int, answer);
        QTemporaryDir locked;
        const QString file = copyFixture(QStringLiteral("ui_family.ged"), locked.filePath(QStringLiteral("family.ged")));
        QTemporaryDir free;
        ::chmod(QFile::encodeName(free.path()).constData(), 0777);
        const QString target = free.filePath(QStringLiteral("copy.ged"));
        if (folder) {
            ::chmod(QFile::encodeName(file).constData(), 0666);
            makeReadOnly(locked.path(), true);
        } else {
            makeOpen(locked.path(), true);
            makeReadOnly(file, false);
        }
        auto w = makeWindow(file);
        messenger_->answers = {answer};
        dialogs_->dataFiles << target;
        {
            Unprivileged guard;
            open(*w);
        }
        makeOpen(locked.path(), true);
        QVERIFY(!messenger_->questions.isEmpty());
        const auto &q = messenger_->questions.first();
        QVERIFY2(q.msg.contains(langText(en_, folder ? LangRow::FolderNotWritable : LangRow::FileNotWritable)),
                 qPrintable(q.msg));
        QVERIFY(q.msg.endsWith(langText(en_, LangRow::SaveAsNow)));
        QCOMPARE(q.buttons, BtnsYesNo | BtnDefaultNo);
        const TreeDocument &d = w->document();
        if (answer == ResNo) {
            QVERIFY(dialogs_->titles.isEmpty());
            QCOMPARE(d.fileName(), file);
            QVERIFY(d.readOnly());
            // A change the card makes to show a read-only file leaves nothing to undo or save.
            rename(*w, 1, QStringLiteral("ONARIM"));
            QVERIFY(!d.canUndo());
            QVERIFY(!d.modified());
            QVERIFY(w->files().recovery().keeper().journalPath().isEmpty());
            return;
        }
        QCOMPARE(dialogs_->titles.value(0), langText(en_, LangRow::SaveAsTitle));
        QCOMPARE(d.fileName(), target);
        QVERIFY(!d.readOnly());
        QVERIFY(QFile(target).size() > 0);
        // The copy is an ordinary file of this window: an edit can be made and saved.
        rename(*w, 1, QStringLiteral("KOPYA"));
        QVERIFY(d.modified());
        QCOMPARE(w->files().Save(), SaveStatus::Saved);
    }

    // Pictures of the recovery question and of the Save As dialog in two languages, as the user
    // sees them (the window's own message box and file dialog), for a person to look at.
    void screenshots_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::newRow("Turkish") << QStringLiteral("Turkish");
        QTest::newRow("German") << QStringLiteral("German");
    }
    void screenshots()
    {
        QFETCH(QString, lang);
        const QString out = qEnvironmentVariable("NORVEL_SCREENSHOT_DIR");
        if (out.isEmpty())
            QSKIP("NORVEL_SCREENSHOT_DIR not set");
        QDir().mkpath(out);
        const QString file = copyFixture(QStringLiteral("ui_family.ged"), path(QStringLiteral("shot-%1.ged").arg(lang)));
        leaveJournal(file);
        MainOptions o;
        o.arguments = {file};
        o.systemLanguage = QLocale::English;  // no messenger, no dialogs: the window's own
        TForm_Main w(o);
        w.setBackupOption(false);
        QComboBox *box = w.about()->ComboBox_Lang;
        box->setCurrentIndex(box->findText(lang));
        emit box->activated(box->currentIndex());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList titles, texts;
        auto shoot = [&](const QString &name, Qt::Key key) {
            QTimer::singleShot(200, &w, [=, &titles, &texts] {
                QWidget *d = QApplication::activeModalWidget();
                QVERIFY(d);
                QVERIFY(d->grab().save(out + u'/' + name + u'-' + lang + QStringLiteral(".png")));
                titles << d->windowTitle();
                if (auto *m = qobject_cast<QMessageBox *>(d))
                    texts << m->text();
                QTest::keyClick(d, key);
            });
        };
        shoot(QStringLiteral("recovery-question"), Qt::Key_Escape);  // Cancel: discard ...
        QTimer::singleShot(400, &w, [&] {
            // ... then No to "lost for good": the journal stays.
            if (QWidget *d = QApplication::activeModalWidget())
                QTest::keyClick(d, Qt::Key_Return);
        });
        w.about()->BitBtn_Devam->click();
        QVERIFY(w.document().isOpen());
        QCOMPARE(LeftJournals(path(QStringLiteral("journals")), file).size(), 1);
        QFile::remove(LeftJournals(path(QStringLiteral("journals")), file).value(0));
        w.showMainPage();
        shoot(QStringLiteral("save-as"), Qt::Key_Escape);
        w.findChild<QAction *>(QStringLiteral("Action_SaveAs"))->trigger();
        QCOMPARE(w.document().fileName(), file);
        // The question on coming back to a file another program changed, with unsaved changes.
        rename(w, 2, QStringLiteral("BENİM"));
        writeContent(file, theirVersion(file));
        shoot(QStringLiteral("read-again"), Qt::Key_Escape);
        w.files().tellOutsideChange();
        QVERIFY(w.document().modified());
        w.document().setModified(false);
        // The options' question before an encoding that loses letters.
        QTimer::singleShot(0, &w, [&] {
            TOptions_Form *d = w.optionsForm();
            d->ComboBox_Encoding->setCurrentIndex(int(EncodingChoice::ASCII));
            emit d->ComboBox_Encoding->activated(int(EncodingChoice::ASCII));
            shoot(QStringLiteral("encoding-question"), Qt::Key_Return);
            d->OKBtn->click();
        });
        w.SB_Options->click();
        QCOMPARE(w.document().encoding(), EncodingChoice::UTF8);
        // The boxes speak the chosen language, the time of the changes included.
        const LangTextList t = LoadLangTexts(*languageFromName(lang));
        QCOMPARE(titles, (QStringList{MessageTitle(t, MsgConfirmation), langText(t, LangRow::SaveAsTitle),
                                       MessageTitle(t, MsgWarning), MessageTitle(t, MsgWarning)}));
        QVERIFY(texts.value(0).contains(TextsLocale(t).toString(QDate::currentDate(), QLocale::ShortFormat)));
    }

    // A save refused in a folder that cannot be written offers another name in its message.
    void refusedSaveOffersSaveAs()
    {
        QTemporaryDir locked;
        makeOpen(locked.path(), true);
        const QString file = copyFixture(QStringLiteral("ui_family.ged"), locked.filePath(QStringLiteral("family.ged")));
        // Another folder the user (here "nobody" when the test runs as root) may write.
        QTemporaryDir free;
        ::chmod(QFile::encodeName(free.path()).constData(), 0777);
        const QString target = free.filePath(QStringLiteral("rescued.ged"));
        auto w = makeWindow(file);
        open(*w);
        rename(*w, 1, QStringLiteral("KURTAR"));
        makeReadOnly(locked.path(), true);
        messenger_->questions.clear();
        messenger_->answers = {ResYes};
        dialogs_->dataFiles << target;
        {
            Unprivileged guard;
            w->topBar()->Action_Save->trigger();
        }
        makeOpen(locked.path(), true);
        QVERIFY(!messenger_->questions.isEmpty());
        const auto &q = messenger_->questions.first();
        QVERIFY2(q.msg.startsWith(langText(en_, LangRow::SaveFailed)), qPrintable(q.msg));
        QVERIFY(q.msg.endsWith(langText(en_, LangRow::SaveAsOffer)));
        QCOMPARE(q.buttons, BtnsYesNo);
        QCOMPARE(w->document().fileName(), target);
        QVERIFY(!w->document().modified());
        QVERIFY(QFile::exists(target));
    }

    // A Save As that fails leaves the tree, the mark and the title under the old name.
    void failedSaveAsKeepsTheOldName()
    {
        const QString file = copyFixture(QStringLiteral("ui_family.ged"), path(QStringLiteral("keep.ged")));
        auto w = makeWindow(file);
        open(*w);
        rename(*w, 1, QStringLiteral("KALIR"));
        dialogs_->dataFiles << path(QStringLiteral("no-such-folder/x.ged"));
        w->findChild<QAction *>(QStringLiteral("Action_SaveAs"))->trigger();
        QCOMPARE(w->document().fileName(), file);
        QVERIFY(w->document().modified());
        QVERIFY(w->windowTitle().contains(file));
        QCOMPARE(DataFileLock::holderOf(file), qint64(::getpid()));
        // The next save writes the old file.
        w->SB_Save->click();
        QVERIFY(!w->document().modified());
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().contains("KALIR"));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("no-such-folder/x.ged"))));
    }
};

QTEST_MAIN(TestRecoveryUi)
#include "test_recovery_ui.moc"
