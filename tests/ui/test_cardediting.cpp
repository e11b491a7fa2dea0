#include "typing.h"
#include "reader.h"
#include "aboutpage.h"
#include "cardeditor.h"
#include "datafile.h"
#include "dates.h"
#include "fakedialogs.h"
#include "langtexts.h"
#include "personpickerdialog.h"
#include "mainwindow.h"
#include "marrdlg.h"
#include "personcard.h"
#include "personlabel.h"
#include "personpickermodel.h"
#include "relativelist.h"
#include "scriptedmessenger.h"
#include "testtrees.h"

#include <QComboBox>
#include <QLabel>
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <QTextBrowser>
#include <QtTest>

using namespace norvel;

namespace {

QList<int32_t> rowPeople(RelativeList *list)
{
    QList<int32_t> out;
    for (int i = 0; i < list->count(); ++i)
        out << list->personAt(i);
    return out;
}

// The enabled state of every button of the window, by name.
QMap<QString, bool> enabledStates(TForm_Main &w)
{
    QMap<QString, bool> out;
    for (QToolButton *b : w.findChildren<QToolButton *>())
        if (b->window() == &w && !b->objectName().isEmpty())
            out.insert(b->objectName(), b->isEnabled());
    return out;
}

// 1 AHMET YILMAZ (E) married to 2 AYŞE (K, family 1, child 4 CAN) and 3 FATMA (K, family 2).
FamilyTree twoWives()
{
    TreeBuilder b;
    b.person(QStringLiteral("AHMET"), u'E', 0, {1, 2})
        .person(QStringLiteral("AYŞE"), u'K', 0, {1})
        .person(QStringLiteral("FATMA"), u'K', 0, {2})
        .person(QStringLiteral("CAN"), u'E', 1)
        .family(2, 1, {4})
        .family(3, 1);
    b.tree.IndiList[0].Soyad = QStringLiteral("YILMAZ");
    b.tree.IndiList[0].DogYer = QStringLiteral("IZMIR");
    b.tree.IndiList[3].Soyad = QStringLiteral("YILMAZ");
    return b.tree;
}

}  // namespace

class TestCardEditing : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    int settingsNo_ = 0;
    std::unique_ptr<ScriptedMessenger> messenger_;
    std::unique_ptr<FakeDialogs> dialogs_;
    LangTextList en_ = LoadLangTexts(Language::English);

    std::unique_ptr<TForm_Main> makeWindow()
    {
        MainOptions o;
        o.messenger = messenger_.get();
        o.dialogs = dialogs_.get();
        o.clock = [] { return QDate(2024, 6, 1); };
        o.systemLanguage = QLocale::English;
        auto w = std::make_unique<TForm_Main>(o);
        w->setBackupOption(false);
        return w;
    }

    static CardEditor *editorOf(TForm_Main &w) { return w.card()->editor(); }

    // A window showing tree as the open file, with the editor answering dialogs itself.
    std::unique_ptr<TForm_Main> windowWith(FamilyTree tree, const QString &file)
    {
        auto w = makeWindow();
        CardEditor *ed = editorOf(*w);
        ed->shakeDelayMs = 0;
        // A dialog a test did not expect fails it instead of waiting for a user.
        ed->execDialog = [](QDialog &d) {
            [&] { QFAIL(qPrintable(QStringLiteral("unexpected dialog ") + d.objectName())); }();
            return int(QDialog::Rejected);
        };
        tree.GedFile = dir_.filePath(file);
        w->adoptTree(std::move(tree));
        w->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(w.get())); }();
        return w;
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void init()
    {
        qputenv("NORVEL_SETTINGS_FILE", dir_.filePath(QStringLiteral("settings-%1.ini").arg(++settingsNo_)).toUtf8());
        messenger_ = std::make_unique<ScriptedMessenger>();
        dialogs_ = std::make_unique<FakeDialogs>();
    }

    void typeFirstPersonIntoEmptyFile();
    void cancelFirstPersonShowsAbout();
    void addChildWithOtherParentFromChooser();
    void cancelRestoresStatesAndSpouseSelection();
    void addMotherShowsTheNewPersonsRelatives();
    void badDateIsRefusedWithFieldSelected_data();
    void badDateIsRefusedWithFieldSelected();
    void longStoredValuesSurviveAnEdit();
    void pickSpouseFromPicker();
    void sexChangeDuringEditKeepsTheMarkAfterCancel();
    void marriageFromTheCard();
    void movesFromTheCard();
    void removalsFromTheCard();
    void keysOfTheWindow();
    void editCycleActsOnTheTopBarActions();
    void undoAndRedoKeys();
    void titleShakeDoesNotBlock();
    void fieldsFollowTheInterfaceLanguage_data();
    void fieldsFollowTheInterfaceLanguage();
    void readOnlyFileTakesNoEdit();
    void detailsSectionShowsTheFile_data();
    void detailsSectionShowsTheFile();
    void notesWindowWritesBackAndOpensEdit();
    void buildThreeGenerationsSaveAndLoad();
    void f6AsksOnlyAboutTyping_data();
    void f6AsksOnlyAboutTyping();
    void typingLandsWhereTheUserLooks();
};

// F6 while a new relative is typed drops the typed person for the picker: it asks first only
// when the user typed something, not about what the card filled in (the surname, the sex).
void TestCardEditing::f6AsksOnlyAboutTyping_data()
{
    QTest::addColumn<QString>("add");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("asks");
    QTest::newRow("child, nothing typed") << "SB_CocuklariEkle" << "" << "" << false;
    QTest::newRow("child, other mother chosen") << "SB_CocuklariEkle" << "chooser" << "" << false;
    QTest::newRow("child, given name typed") << "SB_CocuklariEkle" << "Edit_Ad" << "deniz" << true;
    QTest::newRow("child, surname changed") << "SB_CocuklariEkle" << "Edit_Soyad" << "x" << true;
    QTest::newRow("spouse, nothing typed") << "SB_EsiEkle" << "" << "" << false;
    QTest::newRow("mother, notes typed") << "SB_AnneEkle" << "Memo_Notlar" << "n" << true;
}

void TestCardEditing::f6AsksOnlyAboutTyping()
{
    QFETCH(QString, add);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, asks);
    auto w = windowWith(twoWives(), QStringLiteral("f6.ged"));
    PersonCard *c = w->card();
    int pickers = 0;
    editorOf(*w)->execDialog = [&pickers](QDialog &) {
        ++pickers;
        return int(QDialog::Rejected);
    };
    c->findChild<QToolButton *>(add)->click();
    QVERIFY(isAdding(w->document().mode()));
    if (field == QLatin1String("chooser")) {
        c->ComboBox_Parent->setCurrentIndex(2);
        emit c->ComboBox_Parent->activated(2);
    } else if (!field.isEmpty()) {
        QWidget *f = c->findChild<QWidget *>(field);
        f->setFocus();
        if (auto *e = qobject_cast<QLineEdit *>(f))
            typeText(e, typed);
        else
            QTest::keyClicks(f, typed);
    }
    messenger_->answer(ResYes);
    w->Action_Liste->trigger();
    QCOMPARE(messenger_->questions.size(), asks ? 1 : 0);
    QCOMPARE(pickers, 1);
    QCOMPARE(w->document().mode(), EditMode::Browsing);
}

// Typing lands where the user looks: a new file's first person has the cursor in the name
// field, the notes' caption is a placeholder (typing is the whole note), and the picker opens
// with the cursor in its search field, the arrow keys moving through its list.
void TestCardEditing::typingLandsWhereTheUserLooks()
{
    auto w = makeWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->activateWindow();
    dialogs_->dataFiles << dir_.filePath(QStringLiteral("typed-new.ged"));
    w->about()->BitBtn_Dosya->click();
    PersonCard *c = w->card();
    QCOMPARE(w->document().mode(), EditMode::AddingFirst);
    QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);
    QTRY_COMPARE(QApplication::focusWidget(), c->Edit_Ad);
    QCOMPARE(c->Memo_Notlar->toPlainText(), QString());
    QCOMPARE(c->Memo_Notlar->placeholderText(), langText(en_, LangRow::ShortNotes) + QStringLiteral(" :"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ada"));
    c->Memo_Notlar->setFocus();
    QTest::keyClicks(c->Memo_Notlar, QStringLiteral("born at sea"));
    w->SB_Tamam->click();
    QCOMPARE(w->tree().personCount(), 1);
    QCOMPARE(w->tree().IndiList[0].Ad, QStringLiteral("ADA"));
    QCOMPARE(w->tree().IndiList[0].Notlar, QStringLiteral("born at sea"));
    // A stored person without notes shows no caption in the field.
    QCOMPARE(c->Memo_Notlar->placeholderText(), QString());

    w->adoptTree(twoWives());
    TForm_ListeDlg *picker = editorOf(*w)->picker();
    QWidget *focused = nullptr;
    int32_t afterDown = 0;
    editorOf(*w)->execDialog = [&](QDialog &d) {
        d.show();
        QApplication::processEvents();
        focused = QApplication::focusWidget();
        const int32_t first = picker->chosenPerson();
        QTest::keyClick(picker->Edit_Find, Qt::Key_Down);
        afterDown = picker->chosenPerson() != first ? picker->chosenPerson() : 0;
        d.hide();
        return int(QDialog::Rejected);
    };
    w->Action_Liste->trigger();
    QCOMPARE(focused, picker->Edit_Find);
    QVERIFY(afterDown != 0);
}

void TestCardEditing::typeFirstPersonIntoEmptyFile()
{
    auto w = windowWith(FamilyTree{}, QStringLiteral("first.ged"));
    CardEditor *ed = editorOf(*w);
    PersonCard *c = w->card();
    QCOMPARE(ed->mode(), EditMode::AddingFirst);
    QCOMPARE(w->document().mode(), EditMode::AddingFirst);
    QVERIFY(w->SB_Tamam->isEnabled() && w->SB_Iptal->isEnabled());
    QVERIFY(!w->SB_Duzelt->isEnabled() && !w->SB_Sil->isEnabled() && !w->SB_Save->isEnabled());
    QVERIFY(!c->SB_EsiEkle->isEnabled());
    QCOMPARE(c->Edit_Ad->palette().color(QPalette::Base), QColor(0xff, 0xff, 0x80));
    QCOMPARE(c->Lb_RecNoMain->text(), langText(en_, LangRow::RecNo) + QStringLiteral("1 (") + langText(en_, LangRow::New) + u')');
    QCOMPARE(QApplication::focusWidget(), c->Edit_Ad);

    typeText(c->Edit_Ad, QStringLiteral("  ahmet"));
    QTest::keyClick(c->Edit_Ad, Qt::Key_Return);  // Enter moves on to the next field
    QCOMPARE(QApplication::focusWidget(), c->Edit_Soyad);
    typeText(c->Edit_Soyad, QStringLiteral("yilmaz"));
    typeText(c->Edit_DogYer, QStringLiteral("izmir"));
    typeText(c->Edit_DogTarih, QStringLiteral("12 03 1950"));
    QCOMPARE(c->Edit_DogTarih->text(), QStringLiteral("12.03.1950"));
    w->SB_Tamam->click();

    const FamilyTree &t = w->tree();
    QCOMPARE(t.personCount(), 1);
    const TTreeData &p = t.IndiList[0];
    QCOMPARE(p.Ad, QStringLiteral("AHMET"));
    QCOMPARE(p.Soyad, QStringLiteral("YILMAZ"));
    QCOMPARE(p.DogYer, QStringLiteral("IZMIR"));
    QCOMPARE(p.DogTarih, (TSpDate{1950, 12, 3}));
    QCOMPARE(p.Cinsiyet, QChar(u'E'));
    QCOMPARE(p.Notlar, QString());  // the placeholder is not stored
    QCOMPARE(ed->mode(), EditMode::Browsing);
    QVERIFY(w->SB_Save->isEnabled());
    QVERIFY(w->SB_Duzelt->isEnabled() && !w->SB_Tamam->isEnabled());
    QCOMPARE(c->Lb_Info->text(), QStringLiteral("Ahmet YILMAZ"));
    QCOMPARE(c->Edit_DogTarih->text(), QStringLiteral("12 03 1950"));
    QCOMPARE(c->Edit_Ad->palette().color(QPalette::Base), c->palette().color(QPalette::Base));
    QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);
}

void TestCardEditing::cancelFirstPersonShowsAbout()
{
    auto w = windowWith(FamilyTree{}, QStringLiteral("cancel-first.ged"));
    typeText(w->card()->Edit_Ad, QStringLiteral("x"));
    // Typed data are not thrown away without a word: No (the default) keeps the edit.
    messenger_->answer(ResNo);
    QTest::keyClick(w->card()->Edit_Ad, Qt::Key_Escape);
    QCOMPARE(messenger_->questions.size(), 1);
    QCOMPARE(messenger_->questions[0].msg, langText(en_, LangRow::AskDiscardEdit));
    QCOMPARE(messenger_->questions[0].buttons, BtnsYesNo | BtnDefaultNo);
    QCOMPARE(w->document().mode(), EditMode::AddingFirst);
    QCOMPARE(w->card()->Edit_Ad->text(), QStringLiteral("X"));
    messenger_->answer(ResYes);
    QTest::keyClick(w->card()->Edit_Ad, Qt::Key_Escape);
    QCOMPARE(w->document().mode(), EditMode::Browsing);
    QCOMPARE(w->tree().personCount(), 0);
    QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_About);
    QVERIFY(!w->SB_Tamam->isEnabled());
}

void TestCardEditing::addChildWithOtherParentFromChooser()
{
    auto w = windowWith(twoWives(), QStringLiteral("child.ged"));
    PersonCard *c = w->card();
    CardEditor *ed = editorOf(*w);
    QCOMPARE(rowPeople(c->ListBox_Esi), (QList<int32_t>{2, 3}));
    c->SB_CocuklariEkle->click();
    QCOMPARE(ed->mode(), EditMode::AddingChild);
    QComboBox *chooser = c->ComboBox_Parent;
    QVERIFY(chooser->isVisible());
    QCOMPARE(chooser->count(), 3);
    QCOMPARE(chooser->currentIndex(), 1);                                   // the first spouse, selected for the child
    QCOMPARE(chooser->palette().color(QPalette::Text), QColor(255, 0, 0));  // it lists mothers
    QCOMPARE(c->Lb_Baba->personNumber(), 1);
    QCOMPARE(c->Edit_Soyad->text(), QStringLiteral("YILMAZ"));
    QVERIFY(c->Lb_Info->text().endsWith(QStringLiteral(">> 2. ") + langText(en_, LangRow::ChildAdding)));
    QVERIFY(w->SB_Liste->isEnabled());

    // The chooser covers the mother's label, also after the window changed its size.
    auto covers = [&] {
        const QRect label = c->Lb_Anne->geometry();
        return chooser->parentWidget() == c->Lb_Anne->parentWidget() &&
               chooser->geometry().top() == label.top() - 4 && chooser->width() == label.width();
    };
    QVERIFY(covers());
    w->resize(w->width() + 200, w->height() + 60);
    QApplication::processEvents();
    QVERIFY(covers());
    chooser->setFocus();
    QTest::keyClick(chooser, Qt::Key_Down);  // FATMA
    QCOMPARE(chooser->currentIndex(), 2);
    QCOMPARE(ed->newRelative().anneNo, 3);
    typeText(c->Edit_Ad, QStringLiteral("deniz"));
    w->SB_Tamam->click();

    const FamilyTree &t = w->tree();
    QCOMPARE(t.personCount(), 5);
    QCOMPARE(t.IndiList[4].Ad, QStringLiteral("DENIZ"));
    QCOMPARE(t.IndiList[4].Soyad, QStringLiteral("YILMAZ"));
    QCOMPARE(t.IndiList[4].Famc, 2);
    QCOMPARE(t.FamList[1].Cocuklari, (NumberList{5}));
    QCOMPARE(t.familyCount(), 2);
    QCOMPARE(t.RecNoMain, 1);
    QCOMPARE(rowPeople(c->ListBox_Cocuklari), (QList<int32_t>{4, 5}));
    QVERIFY(!chooser->isVisible());

    // The unknown other parent: a family of the father alone.
    c->SB_CocuklariEkle->click();
    chooser->setCurrentIndex(0);
    emit chooser->activated(0);
    typeText(c->Edit_Ad, QStringLiteral("ece"));
    c->SB_Sex->click();  // the new child's sex cycles to female
    w->SB_Tamam->click();
    QCOMPARE(t.familyCount(), 3);
    QCOMPARE(t.FamList[2].Baba, 1);
    QCOMPARE(t.FamList[2].Anne, 0);
    QCOMPARE(t.IndiList[5].Cinsiyet, QChar(u'K'));
    QCOMPARE(t.IndiList[0].Fams, (NumberList{1, 2, 3}));
}

void TestCardEditing::cancelRestoresStatesAndSpouseSelection()
{
    auto w = windowWith(twoWives(), QStringLiteral("cancel.ged"));
    PersonCard *c = w->card();
    CardEditor *ed = editorOf(*w);
    c->ListBox_Esi->setCurrentRow(1);
    emit c->ListBox_Esi->rowClicked();
    QVERIFY(c->SB_Esi_Up->isEnabled());
    const QMap<QString, bool> before = enabledStates(*w);
    QVERIFY(before.value(QStringLiteral("SB_Liste")));
    const FamilyTree treeBefore = w->tree();

    c->Edit_DogYer->end(false);  // the user clicks behind the text (a card shows it from its start)
    typeText(c->Edit_DogYer, QStringLiteral("a"));  // typing while browsing opens the edit
    QCOMPARE(ed->mode(), EditMode::Editing);
    QCOMPARE(c->Lb_Info->text(), QStringLiteral("AHMET YILMAZ ") + langText(en_, LangRow::RecordEditing));
    QCOMPARE(c->Edit_DogYer->text(), QStringLiteral("IZMIRA"));
    for (const auto &[name, on] : enabledStates(*w).asKeyValueRange()) {
        const bool expected = name == "SB_Tamam" || name == "SB_Iptal" || name == "SB_Sex" || name == "SB_BigNote";
        QVERIFY2(on == expected, qPrintable(name));
    }
    QCOMPARE(c->Memo_Notlar->palette().color(QPalette::Base), QColor(0xff, 0xff, 0x80));
    QVERIFY(!c->Lb_Anne->isEnabled());

    QTest::keyClick(c->Edit_DogYer, Qt::Key_Escape);
    QCOMPARE(ed->mode(), EditMode::Browsing);
    QCOMPARE(c->Edit_DogYer->text(), QStringLiteral("IZMIR"));
    QCOMPARE(c->ListBox_Esi->currentRow(), 1);
    QVERIFY(c->ListBox_Esi->currentItem()->isSelected());
    // Every button as the edit found it; the move buttons come back with the selection.
    QCOMPARE(enabledStates(*w), before);
    QVERIFY(!w->SB_Save->isEnabled());
    QCOMPARE(w->tree().IndiList, treeBefore.IndiList);
    QVERIFY(c->Lb_Anne->isEnabled());

    // Düzelt, then a commit: the mark goes on and stays on.
    w->SB_Duzelt->click();
    QCOMPARE(ed->mode(), EditMode::Editing);
    w->SB_Tamam->click();
    QVERIFY(w->SB_Save->isEnabled());
    w->SB_Duzelt->click();
    w->SB_Iptal->click();
    QVERIFY(w->SB_Save->isEnabled());
}

void TestCardEditing::addMotherShowsTheNewPersonsRelatives()
{
    auto w = windowWith(twoWives(), QStringLiteral("mother.ged"));
    PersonCard *c = w->card();
    c->SB_AnneEkle->click();
    QCOMPARE(editorOf(*w)->mode(), EditMode::AddingMother);
    QCOMPARE(c->Lb_Info->text(),
             QStringLiteral("Ahmet YILMAZ >> ") + langText(en_, LangRow::OfMother) + u' ' + langText(en_, LangRow::IsAdding));
    QCOMPARE(c->Lb_Info->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(c->sexGlyph(), 4);
    QCOMPARE(c->sexState(), 2);
    // The card lists the new mother's relatives: her child, and no husband (none is shown).
    QCOMPARE(rowPeople(c->ListBox_Cocuklari), (QList<int32_t>{1}));
    QCOMPARE(c->ListBox_Esi->count(), 0);
    w->resize(w->width() + 120, w->height() + 40);
    QApplication::processEvents();
    QCOMPARE(rowPeople(c->ListBox_Cocuklari), (QList<int32_t>{1}));
    c->SB_Sex->click();  // the mother's sex is fixed
    QCOMPARE(c->sexState(), 2);
    typeText(c->Edit_Ad, QStringLiteral("zehra"));
    w->SB_Tamam->click();
    const FamilyTree &t = w->tree();
    QCOMPARE(t.personCount(), 5);
    QCOMPARE(t.IndiList[4].Cinsiyet, QChar(u'K'));
    QCOMPARE(t.IndiList[0].Famc, 3);
    QCOMPARE(t.FamList[2].Anne, 5);
    QCOMPARE(t.FamList[2].Cocuklari, (NumberList{1}));
    QCOMPARE(c->Lb_Anne->personNumber(), 5);
    QVERIFY(c->SB_AnneSil->isVisibleTo(c) && !c->SB_AnneEkle->isVisibleTo(c));
    QVERIFY(c->SB_BabaEkle->isVisibleTo(c));
}

void TestCardEditing::badDateIsRefusedWithFieldSelected_data()
{
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QString>("death");
    QTest::addColumn<QString>("field");
    QTest::newRow("31 April") << "31.04.2000"
                              << ""
                              << "Edit_DogTarih";
    QTest::newRow("death unreadable") << "1950"
                                      << "29.2.1901"
                                      << "Edit_OlTarih";
    QTest::newRow("death before birth") << "1950"
                                        << "1949"
                                        << "Edit_DogTarih";
    QTest::newRow("digits without separators") << "01021850"
                                               << ""
                                               << "Edit_DogTarih";
    QTest::newRow("death a single digit") << "1850"
                                          << "1"
                                          << "Edit_DogTarih";
}

void TestCardEditing::badDateIsRefusedWithFieldSelected()
{
    QFETCH(QString, birth);
    QFETCH(QString, death);
    QFETCH(QString, field);
    auto w = windowWith(twoWives(), QStringLiteral("date.ged"));
    PersonCard *c = w->card();
    const FamilyTree before = w->tree();
    w->SB_Duzelt->click();
    c->Edit_DogTarih->clear();
    typeText(c->Edit_DogTarih, birth);
    typeText(c->Edit_OlTarih, death);
    w->SB_Tamam->click();
    QCOMPARE(editorOf(*w)->mode(), EditMode::Editing);
    auto *refused = c->findChild<QLineEdit *>(field);
    QCOMPARE(QApplication::focusWidget(), refused);
    QCOMPARE(refused->selectedText(), refused->text());
    QCOMPARE(messenger_->beeps, 1);
    QVERIFY(messenger_->questions.isEmpty());
    QCOMPARE(w->tree().IndiList, before.IndiList);
    QVERIFY(!w->SB_Save->isEnabled());
    // The beep is not all: a tooltip under the field says which forms a date takes.
    QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), langText(en_, LangRow::DateForms));
    QToolTip::hideText();
}

// Names and places read from a file may be longer than the typing limits (32 and 220): an edit
// of another field stores them unchanged, and typing stays within the limit of a new value.
void TestCardEditing::longStoredValuesSurviveAnEdit()
{
    FamilyTree tree = twoWives();
    // As another program wrote them: longer than the fields type, and of their own case.
    const QString name = QStringLiteral("Ahmet Mehmet Ali Hüseyin Hasan Abc");  // 34 letters
    const QString place = QStringLiteral("İzmir ") + QString(242, u'k');
    tree.IndiList[0].Ad = name;
    tree.IndiList[0].Soyad = QStringLiteral("McDonald");
    tree.IndiList[0].DogYer = place;
    // Notes as a file gives them: CR LF breaks, a no-break space (the text box shows LF and a blank).
    const QString notes = QStringLiteral("First line\r\nsecond\u00a0line\r\n");
    tree.IndiList[0].Notlar = notes;
    auto w = windowWith(std::move(tree), QStringLiteral("long.ged"));
    PersonCard *c = w->card();
    QCOMPARE(c->Edit_Ad->text(), name);
    w->SB_Duzelt->click();
    typeText(c->Edit_OlTarih, QStringLiteral("1990"));
    w->SB_Tamam->click();
    QCOMPARE(editorOf(*w)->mode(), EditMode::Browsing);
    QCOMPARE(w->tree().IndiList[0].Ad, name);
    QCOMPARE(w->tree().IndiList[0].Soyad, QStringLiteral("McDonald"));
    QCOMPARE(w->tree().IndiList[0].DogYer, place);
    QCOMPARE(w->tree().IndiList[0].Notlar, notes);
    QCOMPARE(w->tree().IndiList[0].OlTarih, TextToSpDate(QStringLiteral("1990")));

    // A person with a short name types within the limit again.
    w->document().setCurrentPerson(3);
    w->SB_Duzelt->click();
    c->Edit_Ad->clear();
    typeText(c->Edit_Ad, QString(40, u'a'));
    QCOMPARE(c->Edit_Ad->text().size(), 32);
    messenger_->answer(ResYes);
    w->SB_Iptal->click();
    QCOMPARE(editorOf(*w)->mode(), EditMode::Browsing);
    QCOMPARE(messenger_->questions.size(), 1);

    // An edit left as it was ends without a question.
    w->SB_Duzelt->click();
    w->SB_Iptal->click();
    QCOMPARE(editorOf(*w)->mode(), EditMode::Browsing);
    QCOMPARE(messenger_->questions.size(), 1);
}

void TestCardEditing::pickSpouseFromPicker()
{
    FamilyTree tree = twoWives();
    TTreeData p;
    for (const char *ad : {"ZEYNEP", "MEHMET"}) {
        p.ID = tree.personCount() + 1;
        p.Ad = QString::fromLatin1(ad);
        p.Cinsiyet = ad[0] == 'Z' ? u'K' : u'E';
        tree.IndiList.push_back(p);
    }
    auto w = windowWith(std::move(tree), QStringLiteral("pick.ged"));
    PersonCard *c = w->card();
    CardEditor *ed = editorOf(*w);
    c->SB_EsiEkle->click();
    typeText(c->Edit_Ad, QStringLiteral("abc"));
    QList<int32_t> offered;
    QString caption;
    ed->execDialog = [&](QDialog &d) {
        auto *picker = qobject_cast<TForm_ListeDlg *>(&d);
        [&] { QVERIFY(picker); }();
        picker->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(picker)); }();
        for (int32_t n : picker->model()->rows())
            offered << n;
        caption = picker->windowTitle();
        // The woman of the list: a click on her row and Enter.
        const QModelIndex i = picker->model()->index(picker->model()->rowOfPerson(5), 1);
        QTest::mouseClick(picker->VST_Liste->viewport(), Qt::LeftButton, {},
                          picker->VST_Liste->visualRect(i).center());
        QTest::keyClick(picker->VST_Liste, Qt::Key_Return);
        return picker->result();
    };
    messenger_->answer(ResYes);  // discard the typed person
    messenger_->answer(ResYes);  // link the picked one
    QTest::keyClick(c->Edit_Ad, Qt::Key_F6);
    // The typed person is gone after the question, only women not on his card were offered.
    QCOMPARE(offered, (QList<int32_t>{5}));
    QCOMPARE(caption, QStringLiteral("Ahmet YILMAZ >> 3. ") + langText(en_, LangRow::SpouseAdding));
    QCOMPARE(messenger_->questions.size(), 2);
    QCOMPARE(messenger_->questions[0].msg, langText(en_, LangRow::AskDiscardEdit));
    QVERIFY(messenger_->questions[1].msg.startsWith(QStringLiteral("< ZEYNEP  >")));
    const FamilyTree &t = w->tree();
    QCOMPARE(t.personCount(), 6);
    QCOMPARE(t.familyCount(), 3);
    QCOMPARE(t.FamList[2].Baba, 1);
    QCOMPARE(t.FamList[2].Anne, 5);
    QCOMPARE(t.IndiList[4].Fams, (NumberList{3}));
    QCOMPARE(rowPeople(c->ListBox_Esi), (QList<int32_t>{2, 3, 5}));
    QCOMPARE(ed->mode(), EditMode::Browsing);
    QVERIFY(w->SB_Save->isEnabled());

    // While browsing the picker jumps to the chosen person.
    ed->execDialog = [&](QDialog &d) {
        auto *picker = static_cast<TForm_ListeDlg *>(&d);
        picker->show();
        [&] { QCOMPARE(picker->chosenPerson(), 1); }();
        QTest::keyClick(picker->VST_Liste, Qt::Key_Down);
        QTest::keyClick(picker->VST_Liste, Qt::Key_Return);
        return picker->result();
    };
    w->SB_Liste->click();
    QCOMPARE(t.RecNoMain, 2);
    QCOMPARE(c->Edit_Ad->text(), QStringLiteral("AYŞE"));
}

void TestCardEditing::sexChangeDuringEditKeepsTheMarkAfterCancel()
{
    auto w = windowWith(twoWives(), QStringLiteral("sex.ged"));
    PersonCard *c = w->card();
    w->SB_Duzelt->click();
    c->Edit_DogYer->setText(QStringLiteral("BURSA"));
    messenger_->answer(ResOk);
    c->SB_Sex->click();
    // The wives are husbands now, drawn as such, and the typed data stay.
    QCOMPARE(c->ListBox_Esi->item(0)->data(RelativeList::SexRole).value<QChar>(), QChar(u'E'));
    QCOMPARE(c->Edit_DogYer->text(), QStringLiteral("BURSA"));
    QCOMPARE(c->Lb_Info->text(), QStringLiteral("AHMET YILMAZ ") + langText(en_, LangRow::RecordEditing));
    QVERIFY(!c->SB_ResimEkle->isEnabled());
    QCOMPARE(messenger_->questions.size(), 1);
    QCOMPARE(w->tree().IndiList[0].Cinsiyet, QChar(u'K'));
    QCOMPARE(w->tree().FamList[0].Anne, 1);
    QCOMPARE(c->sexState(), 2);
    QVERIFY(!w->SB_Save->isEnabled());  // waits for the end of the edit
    messenger_->answer(ResYes);  // the typed place is discarded
    w->SB_Iptal->click();
    // The group change is in the data: cancelling the edit keeps it, and the mark with it.
    QVERIFY(w->SB_Save->isEnabled());
    QCOMPARE(w->tree().IndiList[1].Cinsiyet, QChar(u'E'));

    // Cancel in the question changes nothing.
    const FamilyTree before = w->tree();
    messenger_->answer(ResCancel);
    c->SB_Sex->click();
    QCOMPARE(w->tree().IndiList, before.IndiList);
    QCOMPARE(w->tree().FamList, before.FamList);
}

void TestCardEditing::marriageFromTheCard()
{
    auto w = windowWith(twoWives(), QStringLiteral("marr.ged"));
    PersonCard *c = w->card();
    CardEditor *ed = editorOf(*w);
    c->ListBox_Esi->setCurrentRow(1);
    ed->execDialog = [&](QDialog &d) {
        auto *m = static_cast<TForm_MarrDlg *>(&d);
        m->show();
        typeText(m->Edit_MarPlace, QStringLiteral("ankara"));
        typeText(m->Edit_MarTarih, QStringLiteral("1 5 1975"));
        m->OKBtn->click();
        return m->result();
    };
    c->SB_Marr->click();
    QCOMPARE(w->tree().FamList[1].MarTarih, (TSpDate{1975, 1, 5}));
    QCOMPARE(w->tree().FamList[1].MarPlace, QStringLiteral("ANKARA"));
    QVERIFY(c->ListBox_Esi->item(1)->text().endsWith(QStringLiteral(" (01 05 1975 - Ankara)")));
    QCOMPARE(c->ListBox_Esi->currentRow(), 1);
    QVERIFY(w->SB_Save->isEnabled());
}

void TestCardEditing::movesFromTheCard()
{
    FamilyTree tree = twoWives();
    TTreeData p;
    p.ID = 5;
    p.Ad = QStringLiteral("ELA");
    p.Cinsiyet = u'K';
    p.Famc = 2;
    tree.IndiList.push_back(p);
    tree.FamList[1].Cocuklari = {5};
    auto w = windowWith(std::move(tree), QStringLiteral("moves.ged"));
    PersonCard *c = w->card();
    const FamilyTree &t = w->tree();

    c->ListBox_Esi->setCurrentRow(1);
    emit c->ListBox_Esi->rowClicked();
    c->SB_Esi_Up->click();
    QCOMPARE(t.IndiList[0].Fams, (NumberList{2, 1}));
    QCOMPARE(rowPeople(c->ListBox_Esi), (QList<int32_t>{3, 2}));
    QCOMPARE(c->ListBox_Esi->currentRow(), 0);
    QVERIFY(!c->SB_Esi_Up->isEnabled() && c->SB_Esi_Down->isEnabled());
    QVERIFY(w->SB_Save->isEnabled());
    w->document().setModified(false);

    // Children move within their own family only: the first child of a family beeps.
    QCOMPARE(rowPeople(c->ListBox_Cocuklari), (QList<int32_t>{5, 4}));
    c->ListBox_Cocuklari->setCurrentRow(1);
    emit c->ListBox_Cocuklari->rowClicked();
    QVERIFY(c->SB_Cocuklari_Up->isEnabled());
    c->SB_Cocuklari_Up->click();
    QCOMPARE(messenger_->beeps, 1);
    QCOMPARE(t.FamList[0].Cocuklari, (NumberList{4}));
    QCOMPARE(t.FamList[1].Cocuklari, (NumberList{5}));
    QVERIFY(!w->SB_Save->isEnabled());

    // While an edit is open a click on a child row leaves the move buttons off.
    w->SB_Duzelt->click();
    RelativeList *children = c->ListBox_Cocuklari;
    QCOMPARE(children->count(), 2);
    QTest::mouseClick(children->viewport(), Qt::LeftButton, {}, children->visualItemRect(children->item(1)).center());
    QCOMPARE(children->currentRow(), 1);
    QVERIFY(!c->SB_Cocuklari_Up->isEnabled());
    QVERIFY(!c->SB_Cocuklari_Down->isEnabled());
    w->SB_Iptal->click();
}

void TestCardEditing::removalsFromTheCard()
{
    auto w = windowWith(twoWives(), QStringLiteral("removals.ged"));
    PersonCard *c = w->card();
    const FamilyTree &t = w->tree();
    // Without a selected row the last spouse is asked about; No changes nothing.
    messenger_->answer(ResNo);
    c->SB_EsiSil->click();
    QCOMPARE(messenger_->questions.size(), 1);
    QVERIFY(messenger_->questions[0].msg.contains(QStringLiteral("Fatma")));
    QCOMPARE(t.familyCount(), 2);
    messenger_->answer(ResYes);
    c->SB_EsiSil->click();
    QCOMPARE(t.familyCount(), 1);  // no common children: the family goes
    QCOMPARE(t.IndiList[0].Fams, (NumberList{1}));
    QCOMPARE(rowPeople(c->ListBox_Esi), (QList<int32_t>{2}));

    // The child's mother link: the father is shown, so the child alone moves to his family.
    w->document().setCurrentPerson(4);
    messenger_->answer(ResYes);
    c->SB_AnneSil->click();
    QCOMPARE(c->Lb_Anne->personNumber(), 0);
    QCOMPARE(c->Lb_Baba->personNumber(), 1);
    QVERIFY(c->SB_AnneEkle->isVisibleTo(c));

    // Deleting the current person shows its father next.
    messenger_->answer(ResYes);
    w->SB_Sil->click();
    QCOMPARE(t.personCount(), 3);
    QCOMPARE(t.RecNoMain, 1);
    QCOMPARE(c->Edit_Ad->text(), QStringLiteral("AHMET"));
    QVERIFY(w->SB_Save->isEnabled());
}

void TestCardEditing::editCycleActsOnTheTopBarActions()
{
    auto w = windowWith(twoWives(), QStringLiteral("actions.ged"));
    CardEditor *ed = editorOf(*w);
    // The action, not only its button, runs the command; the edit switches the actions off but
    // commit and cancel, and its end gives each back the state it had.
    QVERIFY(w->Action_Sil->isEnabled());
    w->Action_Duzelt->trigger();
    QCOMPARE(ed->mode(), EditMode::Editing);
    QVERIFY(!w->Action_Sil->isEnabled() && !w->SB_Sil->isEnabled());
    QVERIFY(!w->Action_Save->isEnabled() && !w->Action_Liste->isEnabled());
    QVERIFY(w->Action_Tamam->isEnabled() && w->SB_Iptal->isEnabled());
    // New captions (another language) leave the states as they are.
    w->about()->ComboBox_Lang->setCurrentText(QStringLiteral("German"));
    w->about()->ComboBox_Lang->activated(w->about()->ComboBox_Lang->currentIndex());
    QVERIFY(!w->SB_Sil->isEnabled() && w->SB_Tamam->isEnabled());
    w->Action_Iptal->trigger();
    QCOMPARE(ed->mode(), EditMode::Browsing);
    QVERIFY(w->Action_Sil->isEnabled() && w->SB_Sil->isEnabled());
    QVERIFY(!w->Action_Tamam->isEnabled() && !w->SB_Tamam->isEnabled());
    QVERIFY(w->Action_Liste->isEnabled());
}

// Ctrl+Z takes back a deletion and shows the deleted person again, Ctrl+Shift+Z and Ctrl+Y
// repeat it; the save button follows the saved state; during an edit the keys do nothing.
void TestCardEditing::undoAndRedoKeys()
{
    auto w = windowWith(twoWives(), QStringLiteral("undo.ged"));
    PersonCard *c = w->card();
    const FamilyTree &t = w->tree();
    auto *undo = w->findChild<QAction *>(QStringLiteral("Action_Undo"));
    auto *redo = w->findChild<QAction *>(QStringLiteral("Action_Redo"));
    QVERIFY(undo && redo);
    QVERIFY(!undo->isEnabled());
    const FamilyTree start = t;
    w->document().setCurrentPerson(4);
    messenger_->answer(ResYes);
    w->SB_Sil->click();
    QCOMPARE(t.personCount(), 3);
    QCOMPARE(c->Edit_Ad->text(), QStringLiteral("AYŞE"));  // the mother is shown next
    QVERIFY(undo->isEnabled());
    // The save command's hint tells what undo would take back.
    QVERIFY2(w->Action_Save->toolTip().contains(QStringLiteral("Undo: Delete – CAN YILMAZ (Ctrl+Z)")), qPrintable(w->Action_Save->toolTip()));

    QTest::keyClick(c->Edit_Ad, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(t.IndiList, start.IndiList);
    QCOMPARE(t.FamList, start.FamList);
    QCOMPARE(c->Edit_Ad->text(), QStringLiteral("CAN"));
    QVERIFY(!w->SB_Save->isEnabled());  // back at the file as read
    QVERIFY(redo->isEnabled());
    QVERIFY(w->Action_Save->toolTip().contains(QStringLiteral("Redo: Delete – CAN YILMAZ (Ctrl+Y)")));
    QVERIFY(!w->Action_Save->toolTip().contains(QStringLiteral("Undo:")));

    QTest::keyClick(c->Edit_Ad, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(t.personCount(), 3);
    QCOMPARE(c->Edit_Ad->text(), QStringLiteral("AYŞE"));  // the mother is shown next
    QVERIFY(w->SB_Save->isEnabled());
    QTest::keyClick(c->Edit_Ad, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(c->Edit_Ad, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(t.personCount(), 3);

    // An open edit: Ctrl+Z is the field's own, the records stay.
    w->SB_Duzelt->click();
    QVERIFY(w->editOpen());
    QVERIFY(!undo->isEnabled());
    QTest::keyClick(c->Edit_Ad, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(t.personCount(), 3);
    QTest::keyClick(c->Edit_Ad, Qt::Key_Escape);
    QVERIFY(!w->editOpen());
    QVERIFY(undo->isEnabled());
}

void TestCardEditing::keysOfTheWindow()
{
    auto w = windowWith(twoWives(), QStringLiteral("keys.ged"));
    PersonCard *c = w->card();
    CardEditor *ed = editorOf(*w);
    int pickerOpened = 0;
    ed->execDialog = [&](QDialog &) {
        ++pickerOpened;
        return int(QDialog::Rejected);
    };
    QTest::keyClick(c->Edit_Ad, Qt::Key_F6);
    QCOMPARE(pickerOpened, 1);
    // Escape while browsing on another page goes back to the card; on the card it does nothing.
    // F6 works wherever its button can be used, as the button does.
    w->PageControl_Main->setCurrentWidget(w->TabSheet_About);
    QVERIFY(w->SB_Liste->isEnabled());
    QTest::keyClick(w.get(), Qt::Key_F6);
    QCOMPARE(pickerOpened, 2);
    w->SB_Liste->click();
    QCOMPARE(pickerOpened, 3);
    w->PageControl_Main->setCurrentWidget(w->TabSheet_Main);
    QTest::keyClick(c->Edit_Ad, Qt::Key_Escape);
    QCOMPARE(ed->mode(), EditMode::Browsing);
    QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);
    // Escape in the spouse list drops its selection and the move buttons with it.
    c->ListBox_Esi->setFocus();
    c->ListBox_Esi->setCurrentRow(1);
    emit c->ListBox_Esi->rowClicked();
    QVERIFY(c->SB_Esi_Up->isEnabled());
    QTest::keyClick(c->ListBox_Esi, Qt::Key_Escape);
    QVERIFY(c->ListBox_Esi->selectedItems().isEmpty());
    QVERIFY(!c->SB_Esi_Up->isEnabled());
    // Enter in a field moves on; in an open edit Escape cancels it.
    c->Edit_Ad->setFocus();
    typeText(c->Edit_Ad, QStringLiteral("x"));
    QCOMPARE(ed->mode(), EditMode::Editing);
    QTest::keyClick(c->Edit_Ad, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), c->Edit_Soyad);
    messenger_->answer(ResYes);
    QTest::keyClick(c->Edit_Soyad, Qt::Key_Escape);
    QCOMPARE(ed->mode(), EditMode::Browsing);
    QCOMPARE(c->Edit_Ad->text(), QStringLiteral("AHMET"));
    // In the notes Enter makes a new line, as everywhere but in a one-line field.
    c->Memo_Notlar->setFocus();
    QTest::keyClick(c->Memo_Notlar, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), c->Memo_Notlar);
    QVERIFY(c->Memo_Notlar->toPlainText().contains(u'\n'));
    messenger_->answer(ResYes);
    QTest::keyClick(c->Memo_Notlar, Qt::Key_Escape);
    QCOMPARE(ed->mode(), EditMode::Browsing);
}

void TestCardEditing::titleShakeDoesNotBlock()
{
    auto w = windowWith(twoWives(), QStringLiteral("shake.ged"));
    CardEditor *ed = editorOf(*w);
    ed->shakeDelayMs = 15;
    QLabel *title = w->card()->Lb_Info;
    const QPoint home = title->pos();
    w->document().setCurrentPerson(4);  // can has no spouse or child: the click opens an edit
    w->card()->SB_Sex->click();
    // The click is back while the title still moves; the window goes on meanwhile.
    QCOMPARE(ed->mode(), EditMode::Editing);
    QVERIFY(ed->findChild<QPropertyAnimation *>());
    QTRY_COMPARE(title->pos(), home);
    QTRY_VERIFY(!ed->findChild<QPropertyAnimation *>());
}

void TestCardEditing::fieldsFollowTheInterfaceLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::newRow("Turkish") << "Turkish" << QStringLiteral("İSMAİL ILGAZ") << QStringLiteral("İSMAİL ILGAZ");
    QTest::newRow("English") << "English" << QStringLiteral("ISMAIL ILGAZ") << QStringLiteral("ISMAIL ILGAZ");
}

void TestCardEditing::fieldsFollowTheInterfaceLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    auto w = windowWith(twoWives(), QStringLiteral("lang.ged"));
    QComboBox *languages = w->about()->ComboBox_Lang;
    languages->setCurrentIndex(languages->findText(language));
    emit languages->activated(languages->currentIndex());
    PersonCard *c = w->card();
    c->Edit_Ad->clear();
    typeText(c->Edit_Ad, QStringLiteral("ismail ılgaz"));
    QCOMPARE(c->Edit_Ad->text(), shown);
    w->SB_Tamam->click();
    QCOMPARE(w->tree().IndiList[0].Ad, stored);
}

void TestCardEditing::readOnlyFileTakesNoEdit()
{
    FamilyTree tree = twoWives();
    tree.FileAccessMode = 0;
    auto w = windowWith(std::move(tree), QStringLiteral("readonly.ged"));
    PersonCard *c = w->card();
    CardEditor *ed = editorOf(*w);
    int pickerOpened = 0;
    ed->execDialog = [&](QDialog &) {
        ++pickerOpened;
        return int(QDialog::Rejected);
    };
    typeText(c->Edit_DogYer, QStringLiteral("x"));
    typeText(c->Memo_Notlar, QStringLiteral("y"));
    c->SB_Sex->click();
    QTest::keyClick(c->Edit_Ad, Qt::Key_F6);  // the picker still jumps
    QCOMPARE(pickerOpened, 1);
    QCOMPARE(ed->mode(), EditMode::Browsing);
    QCOMPARE(c->Edit_DogYer->text(), QStringLiteral("IZMIR"));
    QVERIFY(!w->SB_Duzelt->isEnabled());
    QVERIFY(!c->SB_EsiEkle->isEnabled());
    QVERIFY(w->SB_Liste->isEnabled());
    QVERIFY(!w->tree().Modified);
    // Even a button left on by mistake: the read-only message, no edit.
    c->SB_EsiEkle->setEnabled(true);
    c->SB_EsiEkle->click();
    QCOMPARE(ed->mode(), EditMode::Browsing);
    QCOMPARE(messenger_->questions.size(), 1);
    QCOMPARE(messenger_->questions[0].msg, langText(en_, LangRow::ReadOnlyNoEdit));
}

void TestCardEditing::notesWindowWritesBackAndOpensEdit()
{
    auto w = windowWith(twoWives(), QStringLiteral("notes.ged"));
    PersonCard *c = w->card();
    CardEditor *ed = editorOf(*w);
    QString title;
    ed->execDialog = [&](QDialog &d) {
        title = d.windowTitle();
        auto *memo = d.findChild<QPlainTextEdit *>(QStringLiteral("Memo_BigNote"));
        memo->setPlainText(QStringLiteral("line one\nline two"));
        return int(QDialog::Accepted);
    };
    c->SB_BigNote->click();
    QCOMPARE(title, QStringLiteral("Ahmet YILMAZ - ") + langText(en_, LangRow::Notes));
    QCOMPARE(c->Memo_Notlar->toPlainText(), QStringLiteral("line one\nline two"));
    QCOMPARE(ed->mode(), EditMode::Editing);
    w->SB_Tamam->click();
    QCOMPARE(w->tree().IndiList[0].Notlar, QStringLiteral("line one\nline two"));
    // Only looking at the notes opens no edit.
    ed->execDialog = [](QDialog &) { return int(QDialog::Accepted); };
    c->SB_BigNote->click();
    QCOMPARE(ed->mode(), EditMode::Browsing);
}

void TestCardEditing::buildThreeGenerationsSaveAndLoad()
{
    auto w = windowWith(FamilyTree{}, QStringLiteral("three.ged"));
    PersonCard *c = w->card();
    CardEditor *ed = editorOf(*w);
    auto add = [&](QToolButton *ekle, const QString &ad, const QString &date) {
        ekle->click();
        [&] { QVERIFY(isAdding(ed->mode())); }();
        c->Edit_Ad->setFocus();
        typeText(c->Edit_Ad, ad);
        typeText(c->Edit_DogTarih, date);
        w->SB_Tamam->click();
        [&] { QCOMPARE(ed->mode(), EditMode::Browsing); }();
    };
    auto go = [&](int32_t n) {
        w->document().setCurrentPerson(n);
    };
    // Generation 2: the first person, his wife; generation 1: his parents; generation 3: two
    // children of the couple and one of him alone.
    typeText(c->Edit_Ad, QStringLiteral("ahmet"));
    typeText(c->Edit_Soyad, QStringLiteral("yilmaz"));
    typeText(c->Edit_DogTarih, QStringLiteral("1 2 1950"));
    w->SB_Tamam->click();
    add(c->SB_EsiEkle, QStringLiteral("ayşe"), QStringLiteral("3 4 1952"));  // 2
    add(c->SB_AnneEkle, QStringLiteral("fatma"), QStringLiteral("1925"));    // 3
    add(c->SB_BabaEkle, QStringLiteral("mehmet"), QStringLiteral("1920"));   // 4
    c->ListBox_Esi->setCurrentRow(0);
    add(c->SB_CocuklariEkle, QStringLiteral("can"), QStringLiteral("5 6 1975"));    // 5
    add(c->SB_CocuklariEkle, QStringLiteral("çağrı ece"), QStringLiteral("1978"));  // 6
    c->SB_CocuklariEkle->click();
    c->ComboBox_Parent->setCurrentIndex(0);
    emit c->ComboBox_Parent->activated(0);
    typeText(c->Edit_Ad, QStringLiteral("veli"));
    w->SB_Tamam->click();  // 7
    // Marriage data of the couple, the order of the children, and a correction.
    ed->execDialog = [&](QDialog &d) {
        auto *m = static_cast<TForm_MarrDlg *>(&d);
        m->Edit_MarPlace->setText(QStringLiteral("IZMIR"));
        m->Edit_MarTarih->setText(QStringLiteral("10.10.1974"));
        m->OKBtn->click();
        return m->result();
    };
    c->ListBox_Esi->setCurrentRow(0);
    c->SB_Marr->click();
    c->ListBox_Cocuklari->setCurrentRow(1);
    emit c->ListBox_Cocuklari->rowClicked();
    c->SB_Cocuklari_Up->click();
    go(6);
    c->SB_Sex->click();  // ece has no relatives of her own: only the button and an edit
    QCOMPARE(ed->mode(), EditMode::Editing);
    w->SB_Tamam->click();

    const FamilyTree &t = w->tree();
    QCOMPARE(t.personCount(), 7);
    QCOMPARE(t.IndiList[5].Cinsiyet, QChar(u'K'));
    QCOMPARE(t.IndiList[1].Ad, QStringLiteral("AYŞE"));
    QCOMPARE(t.IndiList[5].Ad, QStringLiteral("ÇAĞRI ECE"));  // English rules: ı -> I
    const TFamData *parents = t.family(t.IndiList[0].Famc);
    QVERIFY(parents);
    QCOMPARE(parents->Anne, 3);
    QCOMPARE(parents->Baba, 4);
    const TFamData *couple = t.family(t.IndiList[0].Fams.value(0));
    QVERIFY(couple);
    QCOMPARE(couple->Anne, 2);
    QCOMPARE(couple->Cocuklari, (NumberList{6, 5}));
    QCOMPARE(couple->MarTarih, (TSpDate{1974, 10, 10}));
    QCOMPARE(t.IndiList[6].Famc, t.IndiList[0].Fams.value(1));
    QCOMPARE(t.IndiList[4].Soyad, QStringLiteral("YILMAZ"));
    QVERIFY(NumberingHolds(t));

    w->SB_Save->click();
    QVERIFY(!w->SB_Save->isEnabled());
    const QString file = t.GedFile;
    QVERIFY(QFileInfo::exists(file));
    // Kept for a look with other programs when asked for.
    if (const QString keep = qEnvironmentVariable("NORVEL_KEEP_OUTPUT"); !keep.isEmpty())
        QFile::copy(file, QDir(keep).filePath(QStringLiteral("three-generations.ged")));

    auto w2 = makeWindow();
    dialogs_->dataFiles << file;
    w2->about()->YeniDosya->trigger();
    if (w2->about()->reportVisible())
        w2->about()->SB_ErrorClose->click();
    QCOMPARE(w2->tree().IndiList, t.IndiList);
    QCOMPARE(w2->tree().FamList, t.FamList);
}

void TestCardEditing::detailsSectionShowsTheFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("sourceTitle");
    QTest::addColumn<QStringList>("sourceLines");
    QTest::addColumn<QString>("secondPerson");  // a line of person 2's details
    QTest::newRow("English") << "details_linked.ged" << "English"
                             << QStringList{"Burial", "Source: Parish book", "A linked note that goes on"}
                             << "Source: Parish book"
                             << QStringList{"Author: Pastor Holm", "Repository: Lund archive", "  CALN B-17",
                                            "Note: Kept in the vestry", "_SCAN yes"}
                             << "Family: Anna Berg";
    QTest::newRow("German") << "details_linked.ged" << "German"
                            << QStringList{"Beerdigung", "Quelle: Parish book", "Verlobung"}
                            << "Quelle: Parish book"
                            << QStringList{"Autor: Pastor Holm", "Archiv: Lund archive", "  ADDR Kyrkogatan 1"}
                            << "Familie: Anna Berg";
    QTest::newRow("GEDCOM 7 shared notes, Ukrainian")
        << "details_gedcom7.ged" << "Ukrainian"
        << QStringList{"Заняття: Teacher", "A shared note", "over two lines", "Примітка: Second shared note"}
        << "Джерело: School roll" << QStringList{"Автор: Board of Visby", "Примітка: Second shared note"}
        << "Родина: Maria Holm";
}

// The details open on the card in the notes' place (the button and Alt+D), follow the person
// shown, open a cited source whole by a click and by the keyboard, and show in a window of
// their own from the big-notes button; looking changes nothing.
void TestCardEditing::detailsSectionShowsTheFile()
{
    QFETCH(QString, file);
    QFETCH(QString, language);
    QFETCH(QStringList, lines);
    QFETCH(QString, sourceTitle);
    QFETCH(QStringList, sourceLines);
    QFETCH(QString, secondPerson);
    FamilyTree tree;
    tree.GedFile = QStringLiteral(NORVEL_TEST_DATA "/") + file;
    LoadContext ctx;
    ctx.texts = &en_;
    QVERIFY(LoadGedcom(tree, ctx, *messenger_).ok);
    auto w = windowWith(std::move(tree), QStringLiteral("details.ged"));
    QComboBox *languages = w->about()->ComboBox_Lang;
    languages->setCurrentIndex(languages->findText(language));
    emit languages->activated(languages->currentIndex());
    const QByteArray before = w->tree().Kept.source;
    PersonCard *c = w->card();
    CardEditor *ed = editorOf(*w);
    auto *button = c->findChild<QToolButton *>(QStringLiteral("SB_Details"));
    auto *view = c->findChild<QTextBrowser *>(QStringLiteral("Browser_Details"));
    QVERIFY(button && view && button->isVisible() && button->isEnabled());
    QVERIFY(!view->isVisible());
    button->click();
    QVERIFY(view->isVisible() && button->isChecked());
    QVERIFY(!c->Memo_Notlar->isVisible());
    QCOMPARE(view->geometry(), c->Memo_Notlar->geometry());  // the notes' place, nothing moves
    for (const QString &l : lines)
        QVERIFY2(view->toPlainText().contains(l), qPrintable(l + u"\n"_qs + view->toPlainText()));

    QStringList titles, texts;
    ed->execDialog = [&](QDialog &d) {
        titles << d.objectName() + u':' + d.windowTitle();
        auto *memo = d.findChild<QPlainTextEdit *>();
        texts << (memo ? memo->toPlainText() : QString());
        return int(QDialog::Rejected);
    };
    // A click on the source's link: where its text lies in the view.
    QTextCursor at = view->document()->find(sourceTitle);
    QVERIFY(!at.isNull());
    QVERIFY(at.charFormat().isAnchor());
    at.setPosition(at.selectionStart() + 2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect(at).center());
    QCOMPARE(titles, QStringList{u"SourceDialog:"_qs + sourceTitle});
    for (const QString &l : sourceLines)
        QVERIFY2(texts.last().split(u'\n').contains(l), qPrintable(l + u"\n"_qs + texts.last()));
    // The keyboard: Tab reaches the details where it reached the notes, then the first link,
    // and Enter opens it.
    c->SB_Sex->setFocus(Qt::TabFocusReason);
    QTest::keyClick(c->SB_Sex, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), view);
    view->moveCursor(QTextCursor::Start);
    QTest::keyClick(view, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), view);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(titles.size(), 2);
    QVERIFY(titles.last().startsWith(u"SourceDialog:"));
    // The big-notes button shows the details in a window.
    c->SB_BigNote->click();
    QCOMPARE(titles.size(), 3);
    QVERIFY(titles.last().startsWith(u"DetailsDialog:"_qs + c->Lb_Info->text()));
    for (const QString &l : lines)
        QVERIFY(texts.last().contains(l));

    // The section follows the person shown, and Alt+D closes it.
    w->document().setCurrentPerson(2);
    QVERIFY2(view->toPlainText().contains(secondPerson), qPrintable(view->toPlainText()));
    QTest::keyClick(w.get(), Qt::Key_D, Qt::AltModifier);
    QVERIFY(!view->isVisible() && !button->isChecked());
    QVERIFY(c->Memo_Notlar->isVisible());
    // Only looking: no edit, nothing changed.
    QCOMPARE(ed->mode(), EditMode::Browsing);
    QVERIFY(!w->tree().Modified);
    QCOMPARE(w->tree().Kept.source, before);
}

QTEST_MAIN(TestCardEditing)
#include "test_cardediting.moc"
