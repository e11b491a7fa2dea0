/*
 * Opens the real main window on a copied family file and checks that its controls carry names a
 * screen reader can speak. The page and dialog test walks the window in three languages and
 * gathers each nameless control into one list, which must end up empty. Two further tests cover
 * controls added after the window is shown and the way a name is derived from a tooltip. Dialog
 * answers come from fakes, which must be filled before the action that asks for them.
 */
#include "aboutpage.h"
#include "accessiblenames.h"
#include "cardeditor.h"
#include "fakedialogs.h"
#include "findpage.h"
#include "gallerypage.h"
#include "language.h"
#include "mainwindow.h"
#include "personcard.h"
#include "printpage.h"
#include "relativelist.h"
#include "topbar.h"
#include "scriptedmessenger.h"
#include "pedigreepage.h"
#include "generationtablepage.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace norvel;

namespace {

QString copyFixture(const QString &name, const QString &to)
{
    // QFile::copy refuses to overwrite, and each window opened by these tests uses the same target
    // path, so an earlier copy has to go first.
    QFile::remove(to);
    QFile::copy(QStringLiteral(NORVEL_TEST_DATA "/") + name, to);
    // The copy takes over the source's permissions, so a read-only data file would otherwise give
    // a read-only copy.
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    return to;
}

void chooseLanguage(TForm_Main &w, Language lang)
{
    QComboBox *box = w.about()->ComboBox_Lang;
    box->setCurrentIndex(box->findText(languageName(lang)));
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so it
    // is emitted by hand to reach whatever listens for that choice.
    emit box->activated(box->currentIndex());
}

QString accessibleName(QWidget *w)
{
    // A widget without an accessible interface and one whose name is only blanks both give an
    // empty string, so both count as unnamed.
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(w);
    return i ? i->text(QAccessible::Name).trimmed() : QString();
}

// The controls of a window part that the keyboard reaches (and its buttons) and a screen reader
// would name:
// "objectName (class)" of each one without a name.
QStringList unnamed(QWidget *root)
{
    QStringList missing;
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    for (QWidget *w : all) {
        // Buttons also where the keyboard does not reach them: a pointer reader names them too.
        const bool control = (w->focusPolicy() & Qt::TabFocus) || qobject_cast<QAbstractButton *>(w);
        // Visibility is judged relative to root, so a control hidden inside root is skipped even
        // though root itself need not be on screen. A widget with a focus proxy hands its focus
        // on, and the proxy is examined in its own right.
        if (!w->isVisibleTo(root) || !control || w->focusProxy())
            continue;
        // The parts of a compound control (a combo box's list, a scroll bar) are named by it.
        if (w->parentWidget() && (qobject_cast<QComboBox *>(w->parentWidget()) ||
                                  qobject_cast<QAbstractItemView *>(w->parentWidget()->parentWidget())))
            continue;
        if (accessibleName(w).isEmpty())
            missing << QStringLiteral("%1 (%2)").arg(w->objectName(), QLatin1String(w->metaObject()->className()));
    }
    return missing;
}

}  // namespace

// Lets QVariant hold a Language, as the test data column needs; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(norvel::Language)

class TestAccessibility : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The window receives raw pointers to both fakes, so they must outlive it. Each test keeps its
    // window in a local variable, which is gone before init() replaces them.
    std::unique_ptr<ScriptedMessenger> messenger_;
    std::unique_ptr<FakeDialogs> dialogs_;

    // Returns null when the window does not become active in time, so callers verify the result
    // before using it.
    std::unique_ptr<TForm_Main> openWindow()
    {
        MainOptions o;
        o.messenger = messenger_.get();
        o.dialogs = dialogs_.get();
        // A fixed date keeps the run independent of the day it takes place.
        o.clock = [] { return QDate(2024, 6, 1); };
        o.systemLanguage = QLocale::English;
        auto w = std::make_unique<TForm_Main>(o);
        w->setBackupOption(false);
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            return nullptr;
        // Queued before the trigger, because the fake dialog answers an empty queue as if the user
        // had cancelled.
        dialogs_->dataFiles << copyFixture("ui_family.ged", dir_.filePath("a11y.ged"));
        w->about()->YeniDosya->trigger();
        if (w->about()->reportVisible())
            w->about()->SB_ErrorClose->click();
        w->document().setCurrentPerson(1);
        return w;
    }

    // Opens a dialog with open() and lists its unnamed controls while it is shown.
    QStringList unnamedInDialog(const std::function<void()> &open)
    {
        QStringList missing;
        bool seen = false;
        // Scheduled before open(), which blocks in the dialog's own event loop; the timer fires
        // inside that loop, while the dialog is the active modal widget.
        QTimer::singleShot(0, this, [&] {
            QWidget *d = QApplication::activeModalWidget();
            if (!d)
                return;
            seen = true;
            missing = unnamed(d);
            for (QString &m : missing)
                m.prepend(d->objectName() + u'/');
            // Ends the modal loop so that open() can return.
            d->close();
        });
        open();
        // Without this entry a dialog that did not appear would look the same as one with every
        // control named.
        if (!seen)
            missing << QStringLiteral("(no dialog)");
        return missing;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // Set once before the first window is built, with a path in the temporary folder.
        qputenv("NORVEL_SETTINGS_FILE", dir_.filePath("settings.ini").toUtf8());
    }
    void init()
    {
        // Runs before each test and each data row, so leftover answers and records do not carry
        // over.
        messenger_ = std::make_unique<ScriptedMessenger>();
        dialogs_ = std::make_unique<FakeDialogs>();
    }

    // Every control the keyboard reaches on the About page, the card (also while editing), the
    // other pages and the dialogs has a name, in every language.
    void everyFocusableControlHasAName_data()
    {
        QTest::addColumn<Language>("language");
        QTest::newRow("English") << Language::English;
        QTest::newRow("Turkish") << Language::Turkish;
        QTest::newRow("Russian") << Language::Russian;
    }
    void everyFocusableControlHasAName()
    {
        QFETCH(Language, language);
        auto w = openWindow();
        QVERIFY(w);
        chooseLanguage(*w, language);
        QStringList missing;
        // Prefixes each entry with its page, since the same control can be listed for both "card"
        // and "card editing".
        auto page = [&](QWidget *p, const QString &name) {
            for (const QString &m : unnamed(p))
                missing << name + u'/' + m;
        };
        page(w->about(), "about");
        w->PageControl_Main->setCurrentWidget(w->TabSheet_Main);
        // Passes the whole window rather than the card alone, so the visible controls around the
        // page are checked too.
        page(w.get(), "card");
        w->Action_Duzelt->trigger();
        page(w.get(), "card editing");
        w->Action_Iptal->trigger();
        w->Action_Tree->trigger();
        page(w->treePage(), "pedigree");
        w->Action_TView->trigger();
        page(w->tviewPage(), "generations");
        w->Action_Yaz->trigger();
        page(w->printPage(), "print");
        w->PageControl_Main->setCurrentWidget(w->TabSheet_Main);
        w->card()->SB_ResimList->click();
        page(w->images(), "gallery");
        w->topBar()->Action_Find->trigger();
        page(w->findPage(), "find");
        w->PageControl_Main->setCurrentWidget(w->TabSheet_Main);
        missing << unnamedInDialog([&] { w->SB_Options->click(); });
        missing << unnamedInDialog([&] { w->card()->SB_BigNote->click(); });
        missing << unnamedInDialog([&] { w->Action_Liste->trigger(); });
        w->card()->ListBox_Esi->setCurrentRow(0);
        missing << unnamedInDialog([&] { w->card()->SB_Marr->click(); });
        // Checked once at the end, so a single failure lists the nameless controls of all pages
        // and dialogs.
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
    }

    // Controls built inside the window after it was shown are named, and follow their tooltip;
    // a window of its own outside the program's window is left as it is.
    void controlsBuiltLaterFollowTheirTooltip()
    {
        auto w = openWindow();
        QVERIFY(w);
        w->PageControl_Main->setCurrentWidget(w->TabSheet_Main);
        auto *inside = new QWidget;
        auto *later = new QToolButton(inside);
        later->setToolTip(QStringLiteral("Later <Alt+L>"));
        inside->setParent(w->card());  // a part built first, then put into the page
        inside->show();
        QCOMPARE(accessibleName(later), QStringLiteral("Later"));
        later->setToolTip(QStringLiteral("Afterwards <Alt+L>"));
        QCOMPARE(accessibleName(later), QStringLiteral("Afterwards"));

        // Has no parent, so it is a top-level window of its own; its tooltip must not become its
        // name.
        QToolButton outside;
        outside.setToolTip(QStringLiteral("Elsewhere"));
        outside.show();
        QVERIFY(accessibleName(&outside).isEmpty());
    }

    void nameFromTooltip_data()
    {
        // The rows fix the rules: a trailing key in angle brackets is dropped, a line break
        // becomes a blank, rich text is reduced to plain text before the key is cut, and a tooltip
        // holding only a key yields an empty name.
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("name");
        QTest::newRow("key") << "Add mother <Alt+M>"
                             << "Add mother";
        QTest::newRow("no key") << "Gallery"
                                << "Gallery";
        QTest::newRow("two lines") << "Ahmet YILMAZ\n1950 <F2>"
                                   << "Ahmet YILMAZ 1950";
        QTest::newRow("rich text") << "<b>Options</b> &lt;F9&gt;"
                                   << "Options";
        QTest::newRow("only a key") << "<Ctrl+S>"
                                    << "";
    }
    void nameFromTooltip()
    {
        QFETCH(QString, tip);
        QFETCH(QString, name);
        QCOMPARE(AccessibleNames::nameFromTip(tip), name);
    }
};

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
