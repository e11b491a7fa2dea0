// Recovery of unsaved changes a killed window left, and Save As, through the window's controls:
// the recovery question and each of its answers, a file changed on disk since (recovered into a
// copy), Save As by its key and by the save button's menu, a save refused where another name
// helps, and a failed Save As that leaves the tree under its old name.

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
#include "unprivileged.h"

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

    // Save As by its key, by the save button's menu, and cancelled.
    void saveAs_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+Shift+S") << QStringLiteral("key");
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
        rename(*w, 1, QStringLiteral("YENİ AD"));
        QVERIFY(w->windowTitle().endsWith(QStringLiteral("[*]")));
        QVERIFY(w->isWindowModified());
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
