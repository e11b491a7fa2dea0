/*
 * Drives the marriage dialog against a small in-memory tree and checks both what is stored and
 * what the widgets show. RunMarriageDialog receives a callback in place of a modal loop: the
 * callback shows the dialog, types, presses a button and returns a result code, and the bool that
 * comes back tells whether the family was changed. The tree is declared before the dialog, since
 * the dialog reads its language and read-only state through lambdas that hold it by reference. The
 * language test skips RunMarriageDialog and only relabels and measures the widgets.
 */
#include "typing.h"
#include "langtexts.h"
#include "marrdlg.h"
#include "scriptedmessenger.h"
#include "testtrees.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>

using namespace norvel;

namespace {

// 1 AHMET (E) married to 2 AYŞE (K) in family 1, with 3 a child.
FamilyTree couple()
{
    TreeBuilder b;
    // The third argument is the family a person was born into and the list holds the families he
    // or she married into, both numbered from 1. The call to family names the woman first, so (2,
    // 1, {3}) is mother 2, father 1 and child 3.
    b.person(QStringLiteral("AHMET"), u'E', 0, {1})
        .person(QStringLiteral("AYŞE"), u'K', 0, {1})
        .person(QStringLiteral("CAN"), u'E', 1)
        .family(2, 1, {3});
    // Persons are numbered from 1 but IndiList is indexed from 0, so person 1 is IndiList[0].
    // FamList follows the same rule, which is why the tests look for family 1 in FamList[0].
    b.tree.IndiList[0].Soyad = QStringLiteral("YILMAZ");
    b.tree.IndiList[1].Soyad = QStringLiteral("ÇELİK");
    b.tree.Lang = Language::Turkish;
    return b.tree;
}

}  // namespace

// Qt Test runs the private slots as tests. A slot with the suffix _data is not a test itself: it
// fills the table for the slot of the same name, which then runs once for each row with a fresh
// tree and dialog.
class TestMarrDlg : public QObject {
    Q_OBJECT
private slots:
    void storesWhatWasTyped_data();
    void storesWhatWasTyped();
    void unreadableDateKeepsTheDialogOpen_data();
    void unreadableDateKeepsTheDialogOpen();
    void showsTheCoupleAndTheStoredData();
    void cancelAndReadOnlyChangeNothing();
    void textsFollowTheLanguageAndFit_data();
    void textsFollowTheLanguageAndFit();
};

// Each row pairs the typed text with the values expected in the family. TSpDate is written year,
// day, month, so "15 06 1970" becomes {1970, 15, 6}; a year alone leaves day and month at 0, and
// an empty field gives TSpDate{}.
void TestMarrDlg::storesWhatWasTyped_data()
{
    QTest::addColumn<QString>("marPlace");
    QTest::addColumn<QString>("marTarih");
    QTest::addColumn<QString>("divPlace");
    QTest::addColumn<QString>("divTarih");
    QTest::addColumn<QString>("storedMarPlace");
    QTest::addColumn<TSpDate>("storedMar");
    QTest::addColumn<TSpDate>("storedDiv");
    // The spaces around the place are dropped and the letters raised by Turkish rules, where i
    // becomes İ: "  istanbul " is stored as "İSTANBUL". The next row covers the other letter,
    // dotless ı, which becomes a plain I.
    QTest::newRow("date and place") << "  istanbul "
                                    << "15 06 1970"
                                    << ""
                                    << ""
                                    << QStringLiteral("İSTANBUL") << TSpDate{1970, 15, 6} << TSpDate{};
    QTest::newRow("place without date") << QStringLiteral("ığdır") << ""
                                        << ""
                                        << ""
                                        << QStringLiteral("IĞDIR") << TSpDate{} << TSpDate{};
    // No order check between the dates: a divorce before the marriage is accepted.
    QTest::newRow("divorce before marriage") << ""
                                             << "1980" << QStringLiteral("izmir") << "1 1 1970"
                                             << QString() << TSpDate{1980, 0, 0} << TSpDate{1970, 1, 1};
}

void TestMarrDlg::storesWhatWasTyped()
{
    QFETCH(QString, marPlace);
    QFETCH(QString, marTarih);
    QFETCH(QString, divPlace);
    QFETCH(QString, divTarih);
    QFETCH(QString, storedMarPlace);
    QFETCH(TSpDate, storedMar);
    QFETCH(TSpDate, storedDiv);
    FamilyTree tree = couple();
    ScriptedMessenger m;
    TForm_MarrDlg dlg(
        m, [&tree] { return tree.Lang; }, [&tree] { return tree.readOnly(); });
    // The callback returns dlg.result(), so the click on OK reaches RunMarriageDialog as the
    // outcome just as a real modal run would deliver it. Numbers 1 and 2 are the person and the
    // spouse, whose shared family is the one edited.
    const bool changed = RunMarriageDialog(dlg, tree, 1, 2, [&](QDialog &) {
        dlg.show();
        typeText(dlg.Edit_MarPlace, marPlace);
        typeText(dlg.Edit_MarTarih, marTarih);
        typeText(dlg.Edit_DivPlace, divPlace);
        typeText(dlg.Edit_DivTarih, divTarih);
        QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
        return dlg.result();
    });
    QVERIFY(changed);
    QVERIFY(!tree.Modified);  // a change is the caller's document's to mark, never the function's
    const TFamData &f = tree.FamList[0];
    QCOMPARE(f.MarPlace, storedMarPlace);
    QCOMPARE(f.MarTarih, storedMar);
    QCOMPARE(f.DivTarih, storedDiv);
    // Just one row fills in a divorce place, "izmir", so a single literal is enough here; the
    // other rows leave the field empty and expect an empty string.
    QCOMPARE(f.DivPlace, divPlace.isEmpty() ? QString() : QStringLiteral("İZMİR"));
    QCOMPARE(m.beeps, 0);
}

// Covers a day the month lacks (31 April), a day given with month 0, and two bad dates at once;
// 1901 is no leap year, so 29 2 1901 is bad too. The column refused holds the object name of the
// field that must be pointed out, and with two bad dates that is the marriage date.
void TestMarrDlg::unreadableDateKeepsTheDialogOpen_data()
{
    QTest::addColumn<QString>("marTarih");
    QTest::addColumn<QString>("divTarih");
    QTest::addColumn<QString>("refused");
    QTest::newRow("marriage 31 April") << "31 4 2000"
                                       << ""
                                       << "Edit_MarTarih";
    QTest::newRow("divorce day without month") << "2000"
                                               << "5 0 1950"
                                               << "Edit_DivTarih";
    QTest::newRow("both: marriage first") << "32 1 1950"
                                          << "29 2 1901"
                                          << "Edit_MarTarih";
}

void TestMarrDlg::unreadableDateKeepsTheDialogOpen()
{
    QFETCH(QString, marTarih);
    QFETCH(QString, divTarih);
    QFETCH(QString, refused);
    FamilyTree tree = couple();
    const FamilyTree before = tree;
    ScriptedMessenger m;
    TForm_MarrDlg dlg(
        m, [&tree] { return tree.Lang; }, [&tree] { return tree.readOnly(); });
    const LangTextList english = LoadLangTexts(QStringLiteral("English"));
    dlg.relabel(english);
    bool stillOpen = false;
    QLineEdit *selected = nullptr;
    QString hint;
    const bool changed = RunMarriageDialog(dlg, tree, 1, 2, [&](QDialog &) {
        dlg.show();
        // QVERIFY leaves its function with a bare return, which does not compile in a callback
        // that returns int, so the checks sit in small void lambdas called on the spot. The wait
        // matters because hasFocus below is true only in an active window.
        [&] { QVERIFY(QTest::qWaitForWindowActive(&dlg)); }();
        dlg.Edit_MarTarih->setText(marTarih);
        dlg.Edit_DivTarih->setText(divTarih);
        QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
        // Has to be read before reject() further down hides the dialog; after that it would be
        // false whatever the click on OK had done.
        stillOpen = dlg.isVisible();
        selected = dlg.findChild<QLineEdit *>(refused);
        [&] {
            QVERIFY(selected);
            QCOMPARE(selected->selectedText(), selected->text());
            QVERIFY(selected->hasFocus());
        }();
        // The tooltip is read while the dialog is still open. If none is visible, hint stays empty
        // and the comparison with the DateForms text fails after the run.
        hint = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        dlg.reject();
        return dlg.result();
    });
    QVERIFY(stillOpen);
    QVERIFY(!changed);
    QCOMPARE(m.beeps, 1);
    // The beep is not all: a tooltip under the field says which forms a date takes.
    QCOMPARE(hint, langText(english, LangRow::DateForms));
    QCOMPARE(tree.FamList, before.FamList);
    QVERIFY(!tree.Modified);
}

void TestMarrDlg::showsTheCoupleAndTheStoredData()
{
    FamilyTree tree = couple();
    tree.FamList[0].MarTarih = {1970, 15, 6};
    tree.FamList[0].MarPlace = QStringLiteral("İSTANBUL");
    // A place read from a file may be longer than the typing limit of 220: it is shown whole.
    const QString longPlace = QStringLiteral("ANKARA ") + QString(241, u'X');
    // The text is 7 + 241 = 248 characters long, so cutting it at 220 would show up in the
    // comparison with dlg.fields() below.
    tree.FamList[0].DivPlace = longPlace;
    ScriptedMessenger m;
    TForm_MarrDlg dlg(
        m, [&tree] { return tree.Lang; }, [&tree] { return tree.readOnly(); });
    const LangTextList english = LoadLangTexts(QStringLiteral("English"));
    dlg.relabel(english);
    // Opened for the woman: she is the mother, bold and underlined; her husband plain.
    RunMarriageDialog(dlg, tree, 2, 1, [&](QDialog &) {
        dlg.show();
        [&] {
            QVERIFY(QTest::qWaitForWindowActive(&dlg));
            QCOMPARE(QApplication::focusWidget(), dlg.Edit_MarPlace);
        }();
        return int(QDialog::Rejected);
    });
    // Labels show the given name with one capital and the surname in capitals. The tooltip lowers
    // the surname as well, by Turkish rules: YILMAZ becomes Yılmaz with a dotless ı.
    QCOMPARE(dlg.Lb_AnneName->text(), QStringLiteral("Ayşe ÇELİK"));
    QCOMPARE(dlg.Lb_BabaName->text(), QStringLiteral("Ahmet YILMAZ"));
    QVERIFY(dlg.Lb_AnneName->font().bold() && dlg.Lb_AnneName->font().underline());
    QVERIFY(!dlg.Lb_BabaName->font().bold() && !dlg.Lb_BabaName->font().underline());
    QCOMPARE(dlg.Lb_AnneName->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QVERIFY(dlg.Lb_BabaName->toolTip().startsWith(QStringLiteral("1 - Ahmet Yılmaz")));
    QCOMPARE(dlg.fields(), (MarriageFields{QStringLiteral("İSTANBUL"), QStringLiteral("15 06 1970"),
                                           longPlace, QString()}));
    QCOMPARE(dlg.OKBtn->text(), langText(english, LangRow::Ok));
    QCOMPARE(dlg.Lb_MarTarih->text(), langText(english, LangRow::MarriageDate));
    QCOMPARE(dlg.windowTitle(), langText(english, LangRow::MarriagePlaceAndDate));
    QVERIFY(dlg.OKBtn->isDefault());
}

void TestMarrDlg::cancelAndReadOnlyChangeNothing()
{
    FamilyTree tree = couple();
    ScriptedMessenger m;
    TForm_MarrDlg dlg(
        m, [&tree] { return tree.Lang; }, [&tree] { return tree.readOnly(); });
    // Builds a callback that types a readable date and then leaves by Escape or by OK. The flag is
    // captured by value because the returned lambda runs after typeAndClose has returned.
    auto typeAndClose = [&](bool escape) {
        return [&dlg, escape](QDialog &) {
            dlg.show();
            dlg.Edit_MarTarih->setText(QStringLiteral("1970"));
            if (escape)
                QTest::keyClick(dlg.Edit_MarTarih, Qt::Key_Escape);
            else
                QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
            return dlg.result();
        };
    };
    QVERIFY(!RunMarriageDialog(dlg, tree, 1, 2, typeAndClose(true)));
    QCOMPARE(tree.FamList[0].MarTarih, TSpDate{});
    // A spouse without a family with the person, or a person without sex: nothing opens.
    bool opened = false;
    auto mark = [&](QDialog &) {
        opened = true;
        return int(QDialog::Accepted);
    };
    // Person 3 is the couple's child, so 1 and 3 share no marriage. The callback mark would answer
    // Accepted, so a dialog opened by mistake would show in opened.
    QVERIFY(!RunMarriageDialog(dlg, tree, 1, 3, mark));
    tree.IndiList[0].Cinsiyet = u'-';
    QVERIFY(!RunMarriageDialog(dlg, tree, 1, 2, mark));
    QVERIFY(!opened);
    // The sex is put back so that the last case differs from a normal run in the access mode
    // alone; there even a click on OK with a readable date must store nothing.
    tree.IndiList[0].Cinsiyet = u'E';
    tree.FileAccessMode = 0;
    QVERIFY(!RunMarriageDialog(dlg, tree, 1, 2, typeAndClose(false)));
    QCOMPARE(tree.FamList[0].MarTarih, TSpDate{});
    QVERIFY(!tree.Modified);
}

void TestMarrDlg::textsFollowTheLanguageAndFit_data()
{
    QTest::addColumn<QString>("lang");
    // The rows come from languageNames(), so a language added there is tested without a change
    // here.
    for (const QString &name : languageNames())
        QTest::newRow(qPrintable(name)) << name;
}

// Every text of the dialog comes from the chosen table, and a switch to a language with longer
// words (and back) leaves every label and the title whole.
void TestMarrDlg::textsFollowTheLanguageAndFit()
{
    QFETCH(QString, lang);
    FamilyTree tree = couple();
    ScriptedMessenger m;
    TForm_MarrDlg dlg(
        m, [&tree] { return tree.Lang; }, [&tree] { return tree.readOnly(); });
    const LangTextList t = LoadLangTexts(lang);
    dlg.relabel(LoadLangTexts(QStringLiteral("Russian")));
    dlg.relabel(t);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), langText(t, LangRow::MarriagePlaceAndDate));
    const QList<std::pair<QLabel *, LangRow>> labels = {{dlg.Lb_Anne, LangRow::Mother}, {dlg.Lb_Baba, LangRow::Father},
        {dlg.Lb_MarPlace, LangRow::MarriagePlace}, {dlg.Lb_MarTarih, LangRow::MarriageDate},
        {dlg.Lb_DivPlace, LangRow::DivorcePlace}, {dlg.Lb_DivTarih, LangRow::DivorceDate}};
    for (const auto &[label, row] : labels) {
        QCOMPARE(label->text(), langText(t, row));
        // Compares pixel widths: a label narrower than its text in its own font would be cut off.
        // The object name in the message tells which of the six labels failed.
        QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                 qPrintable(label->objectName()));
    }
    QCOMPARE(dlg.OKBtn->text(), langText(t, LangRow::Ok));
    QCOMPARE(dlg.CancelBtn->text(), langText(t, LangRow::Cancel));
    QVERIFY(dlg.width() > dlg.fontMetrics().horizontalAdvance(dlg.windowTitle()));
}

QTEST_MAIN(TestMarrDlg)
#include "test_marrdlg.moc"
