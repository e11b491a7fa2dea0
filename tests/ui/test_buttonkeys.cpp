#include "aboutpage.h"
#include "buttonkeys.h"
#include "cardeditor.h"
#include "fakedialogs.h"
#include "findpage.h"
#include "gallerypage.h"
#include "topbar.h"
#include "language.h"
#include "mainwindow.h"
#include "personcard.h"
#include "printpage.h"
#include "relativelist.h"
#include "scriptedmessenger.h"
#include "pedigreepage.h"
#include "generationtablepage.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace norvel;

namespace {

QString copyFixture(const QString &name, const QString &to)
{
    QFile::remove(to);
    QFile::copy(QStringLiteral(NORVEL_TEST_DATA "/") + name, to);
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    return to;
}

void chooseLanguage(TForm_Main &w, Language lang)
{
    QComboBox *box = w.about()->ComboBox_Lang;
    box->setCurrentIndex(box->findText(languageName(lang)));
    emit box->activated(box->currentIndex());
}

void press(TForm_Main &w, const QKeySequence &key)
{
    QTest::keyClick(&w, Qt::Key(key[0].key()), key[0].keyboardModifiers());
}

// The page a button lives on, shown as the user brings it up.
enum class Page { Card, Tree, Table, Print, Gallery, Find };

void show(TForm_Main &w, Page page)
{
    switch (page) {
    case Page::Card: w.PageControl_Main->setCurrentWidget(w.TabSheet_Main); break;
    case Page::Tree: w.Action_Tree->trigger(); break;
    case Page::Table: w.Action_TView->trigger(); break;
    case Page::Print: w.Action_Yaz->trigger(); break;
    case Page::Gallery: w.card()->SB_ResimList->click(); break;
    case Page::Find: w.topBar()->Action_Find->trigger(); break;
    }
}

QWidget *pageWidget(TForm_Main &w, Page page)
{
    switch (page) {
    case Page::Card: return w.TabSheet_Main;
    case Page::Tree: return w.treePage();
    case Page::Table: return w.tviewPage();
    case Page::Print: return w.printPage();
    case Page::Gallery: return w.images();
    case Page::Find: return w.findPage();
    }
    return nullptr;
}

}  // namespace

Q_DECLARE_METATYPE(Page)

class TestButtonKeys : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    int settingsNo_ = 0;
    std::unique_ptr<ScriptedMessenger> messenger_;
    std::unique_ptr<FakeDialogs> dialogs_;

    QString path(const QString &name) const { return dir_.filePath(name); }

    // A window with the small family open on person 1, shown and active so that its keys act.
    std::unique_ptr<TForm_Main> openWindow(const QString &name)
    {
        MainOptions o;
        o.messenger = messenger_.get();
        o.dialogs = dialogs_.get();
        o.clock = [] { return QDate(2024, 6, 1); };
        o.systemLanguage = QLocale::English;
        auto w = std::make_unique<TForm_Main>(o);
        w->setBackupOption(false);
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            return nullptr;
        dialogs_->dataFiles << copyFixture("ui_family.ged", path(name));
        w->about()->YeniDosya->trigger();
        if (w->about()->reportVisible())
            w->about()->SB_ErrorClose->click();
        return w;
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void init()
    {
        qputenv("NORVEL_SETTINGS_FILE", path(QStringLiteral("settings-%1.ini").arg(++settingsNo_)).toUtf8());
        messenger_ = std::make_unique<ScriptedMessenger>();
        dialogs_ = std::make_unique<FakeDialogs>();
    }

    // Each button's key clicks it on its page while it can be used, and its tooltip names the
    // key, in every language; the key does nothing on another page or while the button is off.
    // The back buttons name Escape, which takes the user back to the card from every page.
    void keyClicksItsButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<Page>("page");
        QTest::addColumn<QKeySequence>("key");
        const auto row = [](const char *button, Page page, QKeySequence key) {
            QTest::newRow(button) << QString::fromLatin1(button) << page << key;
        };
        const auto alt = [](Qt::Key k) { return QKeySequence(Qt::ALT | k); };
        const auto altShift = [](Qt::Key k) { return QKeySequence(Qt::ALT | Qt::SHIFT | k); };
        const auto ctrlShift = [](Qt::Key k) { return QKeySequence(Qt::CTRL | Qt::SHIFT | k); };
        row("SB_AnneEkle", Page::Card, alt(Qt::Key_M));
        row("SB_AnneSil", Page::Card, altShift(Qt::Key_M));
        row("SB_BabaEkle", Page::Card, alt(Qt::Key_F));
        row("SB_BabaSil", Page::Card, altShift(Qt::Key_F));
        row("SB_EsiEkle", Page::Card, alt(Qt::Key_S));
        row("SB_EsiSil", Page::Card, altShift(Qt::Key_S));
        row("SB_Marr", Page::Card, alt(Qt::Key_W));
        row("SB_CocuklariEkle", Page::Card, alt(Qt::Key_C));
        row("SB_Esi_Up", Page::Card, alt(Qt::Key_PageUp));
        row("SB_Esi_Down", Page::Card, alt(Qt::Key_PageDown));
        row("SB_Cocuklari_Up", Page::Card, altShift(Qt::Key_PageUp));
        row("SB_Cocuklari_Down", Page::Card, altShift(Qt::Key_PageDown));
        row("SB_BigNote", Page::Card, alt(Qt::Key_N));
        row("SB_Sex", Page::Card, alt(Qt::Key_X));
        row("SB_ResimPrior", Page::Card, QKeySequence(Qt::CTRL | Qt::Key_PageUp));
        row("SB_ResimNext", Page::Card, QKeySequence(Qt::CTRL | Qt::Key_PageDown));
        row("SB_ResimEkle", Page::Card, alt(Qt::Key_P));
        row("SB_ResimSil", Page::Card, altShift(Qt::Key_P));
        row("SB_ResimNo", Page::Card, alt(Qt::Key_L));
        row("SB_ResimList", Page::Card, alt(Qt::Key_I));
        row("SB_T_New", Page::Tree, alt(Qt::Key_Return));
        row("SB_T_Yazdir", Page::Tree, ctrlShift(Qt::Key_P));
        row("SB_T_Preview", Page::Tree, ctrlShift(Qt::Key_O));
        row("SB_T1_New", Page::Table, alt(Qt::Key_Return));
        row("BitBtn_Nesil", Page::Table, alt(Qt::Key_G));
        row("BitBtn_Nesil_Save", Page::Table, ctrlShift(Qt::Key_S));
        row("BitBtn_Yaz", Page::Print, ctrlShift(Qt::Key_P));
        row("BitBtn_P_Preview", Page::Print, ctrlShift(Qt::Key_O));
        row("BitBtn_P_Kaydet", Page::Print, ctrlShift(Qt::Key_S));
        const QKeySequence esc(Qt::Key_Escape);
        row("SB_T_Back", Page::Tree, esc);
        row("SB_T1_Back", Page::Table, esc);
        row("SB_P_Back", Page::Print, esc);
        row("SB_Img_Back", Page::Gallery, esc);
        row("SB_F_Back", Page::Find, esc);
    }
    void keyClicksItsButton()
    {
        QFETCH(QString, button);
        QFETCH(Page, page);
        QFETCH(QKeySequence, key);
        auto w = openWindow(QStringLiteral("keys.ged"));
        QVERIFY(w);
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);
        auto *b = pageWidget(*w, page)->findChild<QAbstractButton *>(button);
        QVERIFY(b);
        show(*w, page);
        QCOMPARE(w->PageControl_Main->currentWidget(), pageWidget(*w, page));

        auto namesKey = [&] {
            const QString named = ButtonKeys::tipSuffix(key);
            const QString tip = b->toolTip();
            QVERIFY2(tip.endsWith(named) && tip.count(named) == 1 && tip.size() > named.size(), qPrintable(tip));
        };
        namesKey();
        if (key == QKeySequence(Qt::Key_Escape)) {
            press(*w, key);
            QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);
            chooseLanguage(*w, Language::German);
            namesKey();
            return;
        }

        // Only the key is under test: the button's own command stays out. The button is made
        // usable as when its command can be used (a row selected, a second picture).
        disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
        QSignalSpy clicked(b, &QAbstractButton::clicked);
        b->setEnabled(true);
        b->setVisible(true);
        press(*w, key);
        QCOMPARE(clicked.count(), 1);
        // Off, the key leaves it alone.
        b->setEnabled(false);
        press(*w, key);
        QCOMPARE(clicked.count(), 1);
        b->setEnabled(true);
        // On another page too: a card key on the pedigree page, a page's key on the card.
        show(*w, page == Page::Card ? Page::Tree : Page::Card);
        QVERIFY(!b->isVisible());
        press(*w, key);
        QCOMPARE(clicked.count(), 1);
        show(*w, page);
        b->setVisible(true);
        press(*w, key);
        QCOMPARE(clicked.count(), 2);

        // The key's name follows the language, the page's own text with it.
        const QString english = b->toolTip();
        chooseLanguage(*w, Language::German);
        namesKey();
        chooseLanguage(*w, Language::English);
        QCOMPARE(b->toolTip(), english);
    }

    // The keys do the buttons' work as the user meets it: a selected spouse moves down, and
    // the pedigree page's centre button opens the card.
    void keysDoTheWork()
    {
        auto w = openWindow(QStringLiteral("work.ged"));
        QVERIFY(w);
        RelativeList *esi = w->card()->ListBox_Esi;
        QCOMPARE(esi->count(), 2);
        const int32_t first = esi->personAt(0), second = esi->personAt(1);
        press(*w, QKeySequence(Qt::ALT | Qt::Key_PageDown));  // nothing selected: nothing moves
        QCOMPARE(esi->personAt(0), first);
        QTest::mouseClick(esi->viewport(), Qt::LeftButton, {}, esi->visualItemRect(esi->item(0)).center());
        QVERIFY(w->card()->SB_Esi_Down->isEnabled());
        press(*w, QKeySequence(Qt::ALT | Qt::Key_PageDown));
        QCOMPARE(esi->personAt(0), second);
        QCOMPARE(esi->personAt(1), first);

        w->Action_Tree->trigger();
        QCOMPARE(w->PageControl_Main->currentWidget(), w->treePage());
        press(*w, QKeySequence(Qt::ALT | Qt::Key_Return));
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);
        QCOMPARE(w->tree().RecNoMain, 1);
    }

    // During an edit only the buttons the edit leaves on answer their keys: the sex button and
    // the notes window, not the relatives' commands.
    void keysInAnEdit()
    {
        auto w = openWindow(QStringLiteral("edit.ged"));
        QVERIFY(w);
        PersonCard *c = w->card();
        QVERIFY(c->SB_AnneEkle->isVisible() && c->SB_AnneEkle->isEnabled());
        QSignalSpy addMother(c->SB_AnneEkle, &QAbstractButton::clicked);
        w->Action_Duzelt->trigger();
        QVERIFY(w->editOpen());
        QTest::keyClicks(c->Edit_Ad, "X");
        press(*w, QKeySequence(Qt::ALT | Qt::Key_M));
        QCOMPARE(addMother.count(), 0);
        QVERIFY(w->editOpen());
        QCOMPARE(c->Edit_Ad->text(), QString("XAHMET"));
        disconnect(c->SB_Sex, &QAbstractButton::clicked, nullptr, nullptr);
        QSignalSpy sex(c->SB_Sex, &QAbstractButton::clicked);
        press(*w, QKeySequence(Qt::ALT | Qt::Key_X));
        QCOMPARE(sex.count(), 1);
    }
};

QTEST_MAIN(TestButtonKeys)
#include "test_buttonkeys.moc"
