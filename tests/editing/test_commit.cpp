// The commit of an edit: cleaning, validations with the field they point at, storing of an
// edited or a new person, the duplicate-name question and the placeholder notes.

#include "dates.h"
#include "editstate.h"
#include "personcommit.h"
#include "scriptedmessenger.h"
#include "treenotation.h"

#include <QtTest>

using namespace norvel;
using namespace norvel::notation;

// Runs CommitEdit on small trees made with build, with a ScriptedMessenger in place of message
// boxes. A case fills PersonFields as the card would, commits them, then looks at the returned
// CommitResult, at the questions and beeps the messenger recorded, and at the tree itself. The
// fields are passed by reference, so the cleaned text can be checked in them as well as in the
// stored person. Texts come from fakeTexts, whose rows read like T82, so an expected question
// names the row it must come from. Trees and messengers are local to a test function, so no state
// passes from one case to the next.
class TestCommit : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs these slots in the order they are declared, and a slot ending in _data fills the
    // table for the slot of the same name without that ending. A renamed test must take its _data
    // slot along, or its QFETCH lines find no data.
    void editStateTexts();
    void validations_data();
    void validations();
    void cleaningIsWrittenBackWhenRefused();
    void storedDatesDoNotBlockOtherEdits();
    void editStoresOwnDataOnly();
    void unchangedFieldsKeepTheirLetters_data();
    void unchangedFieldsKeepTheirLetters();
    void prefilledSurnameKeepsItsLetters();
    void firstPersonOfEmptyFile();
    void duplicateNameAsksOnce_data();
    void duplicateNameAsksOnce();
    void notesPlaceholder_data();
    void notesPlaceholder();
    void readOnlyStoresNothing();
};

// Checks each pair in both directions, so a text that reads back as another mode is noticed.
// Browsing is the mode with the empty text.
void TestCommit::editStateTexts()
{
    const QList<QPair<EditMode, QString>> all = {
        {EditMode::Browsing, QString()},
        {EditMode::Editing, QStringLiteral("Düzeltilmektedir")},
        {EditMode::AddingFirst, QStringLiteral("ilkEklenmektedir")},
        {EditMode::AddingMother, QStringLiteral("AnneEklenmektedir")},
        {EditMode::AddingFather, QStringLiteral("BabaEklenmektedir")},
        {EditMode::AddingSpouse, QStringLiteral("EşiEklenmektedir")},
        {EditMode::AddingChild, QStringLiteral("ÇocuklarıEklenmektedir")},
    };
    for (const auto &[mode, text] : all) {
        QCOMPARE(editStateText(mode), text);
        QCOMPARE(editModeFromText(text), mode);
        // The adding modes share one ending. Düzeltilmektedir does not contain Eklenmektedir, so
        // Editing must not count as adding.
        QCOMPARE(isAdding(mode), text.contains(QStringLiteral("Eklenmektedir")));
    }
    // Letter case matters: the mother's text in small letters is unknown, and an unknown text
    // falls back to Browsing.
    QCOMPARE(editModeFromText(QStringLiteral("anneeklenmektedir")), EditMode::Browsing);
}

// The values streamed into a row must match the columns in order and type, which is why enum
// values are cast to int. A plain literal is taken as a QString.
void TestCommit::validations_data()
{
    QTest::addColumn<QString>("ad");
    QTest::addColumn<QString>("dogTarih");
    QTest::addColumn<QString>("olTarih");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("focus");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QString>("question");

    const int none = int(CardField::None), ad = int(CardField::Ad);
    const int dog = int(CardField::DogTarih), ol = int(CardField::OlTarih);
    QTest::newRow("good") << "ali"
                          << "12.03.1950"
                          << "1990" << true << none << false << 0 << "";
    QTest::newRow("no dates") << "ali"
                              << ""
                              << "" << true << none << false << 0 << "";
    // Blanks and a tab are an empty name once trimmed. It is refused with an error box instead of
    // a beep, and the focus goes to the name without selecting its text.
    QTest::newRow("name of blanks only") << " \t "
                                         << ""
                                         << "" << false << ad << false << 0 << "T82";
    // Both fields are wrong, but one question and no beep are expected: the name is checked first
    // and ends the commit.
    QTest::newRow("empty name wins over a bad date")
        << ""
        << "xx"
        << "" << false << ad << false << 0 << "T82";
    // April has 30 days, so this text has the form of a date but names no real day. A date is
    // refused with a beep and no box, and its text is selected.
    QTest::newRow("unreadable birth date") << "ali"
                                           << "31.04.2000"
                                           << "" << false << dog << true << 1 << "";
    // The second number is the month, and there is no month 13. A year alone is a valid birth
    // date, so it is the death date that gets the focus.
    QTest::newRow("unreadable death date") << "ali"
                                           << "1950"
                                           << "12.13.1990" << false << ol << true << 1 << "";
    QTest::newRow("death before birth selects the birth date")
        << "ali"
        << "1950"
        << "1949" << false << dog << true << 1 << "";
    // An unknown part ends the comparison. The years are equal and the death has no month, so it
    // does not count as earlier; taking the missing month as 0 would wrongly refuse this row.
    QTest::newRow("death in the birth year, month unknown")
        << "ali"
        << "15.06.1950"
        << "1950" << true << none << false << 0 << "";
    QTest::newRow("death in the birth month, day unknown")
        << "ali"
        << "15.06.1950"
        << "06.1950" << true << none << false << 0 << "";
    // The month decides here, 5 before 6, so the missing day of the death does not matter.
    QTest::newRow("death in an earlier month of the birth year")
        << "ali"
        << "15.06.1950"
        << "05.1950" << false << dog << true << 1 << "";
    QTest::newRow("death on an earlier day of the birth month")
        << "ali"
        << "15.06.1950"
        << "14.06.1950" << false << dog << true << 1 << "";
    // The limit is on the difference of the years: 1950 - 1800 = 150 is refused, while 1949 - 1800
    // = 149 in the next row is stored.
    QTest::newRow("150 years or more") << "ali"
                                       << "1800"
                                       << "1950" << false << dog << true << 1 << "";
    QTest::newRow("149 years") << "ali"
                               << "1800"
                               << "1949" << true << none << false << 0 << "";
    // Without a birth date there is nothing to compare with, so neither the order nor the span can
    // refuse the death date.
    QTest::newRow("death date alone") << "ali"
                                      << ""
                                      << "05.1990" << true << none << false << 0 << "";
}

void TestCommit::validations()
{
    QFETCH(QString, ad);
    QFETCH(QString, dogTarih);
    QFETCH(QString, olTarih);
    QFETCH(bool, stored);
    QFETCH(int, focus);
    QFETCH(bool, selectAll);
    QFETCH(int, beeps);
    QFETCH(QString, question);

    FamilyTree tree = build("E");
    // A copy from before the commit lets the refused rows compare the whole person list, so a
    // partly stored edit would show.
    const FamilyTree before = tree;
    ScriptedMessenger msg;
    PersonFields f;
    f.ad = ad;
    f.dogTarih = dogTarih;
    f.olTarih = olTarih;
    const CommitResult r = CommitEdit(tree, EditMode::Editing, f, nullptr, fakeTexts(), msg);
    QCOMPARE(r.stored, stored);
    QCOMPARE(int(r.focus), focus);
    QCOMPARE(r.selectAll, selectAll);
    QCOMPARE(msg.beeps, beeps);
    QCOMPARE(msg.questions.size(), question.isEmpty() ? 0 : 1);
    // questions[0] may be read here because a failed QCOMPARE leaves the function, so the size is
    // known to be 1.
    if (!question.isEmpty()) {
        QCOMPARE(msg.questions[0].msg, question);
        QCOMPARE(msg.questions[0].kind, int(MsgError));
        QCOMPARE(msg.questions[0].buttons, BtnsOk);
    }
    QVERIFY(!tree.Modified);  // a change is the caller's document's to mark, never the function's
    if (stored) {
        // The expected value goes through TextToSpDate too, so this shows that the date reached
        // the person. Fixed year, day and month numbers are compared in editStoresOwnDataOnly.
        QCOMPARE(tree.IndiList[0].DogTarih, TextToSpDate(dogTarih));
        QCOMPARE(tree.IndiList[0].OlTarih, TextToSpDate(olTarih));
    } else {
        QVERIFY(tree.IndiList == before.IndiList);
    }
}

// A death before the birth read from a file stays for the check to report; it does not
// refuse an edit that leaves both dates as they are, and a changed date is checked again.
void TestCommit::storedDatesDoNotBlockOtherEdits()
{
    FamilyTree tree = build("E");
    tree.RecNoMain = 1;
    // The dates are put into the person directly, because a commit that changed them to this pair
    // would be refused.
    tree.IndiList[0].DogTarih = TextToSpDate(QStringLiteral("1950"));
    tree.IndiList[0].OlTarih = TextToSpDate(QStringLiteral("1949"));
    ScriptedMessenger msg;
    PersonFields f;
    f.ad = QStringLiteral("ali");
    f.dogTarih = QStringLiteral("1950");
    f.olTarih = QStringLiteral("1949");
    f.notlar = QStringLiteral("a note");
    QVERIFY(CommitEdit(tree, EditMode::Editing, f, nullptr, fakeTexts(), msg).stored);
    QCOMPARE(tree.IndiList[0].Notlar, QStringLiteral("a note"));
    // 1948 differs from the stored 1949, so the pair is checked again and refused. The one beep
    // counted over both commits shows that the first made none.
    f.olTarih = QStringLiteral("1948");
    QVERIFY(!CommitEdit(tree, EditMode::Editing, f, nullptr, fakeTexts(), msg).stored);
    QCOMPARE(msg.beeps, 1);
}

// Cleaning comes before the checks and works on the caller's fields, so the names and the place
// come back cleaned although nothing is stored.
void TestCommit::cleaningIsWrittenBackWhenRefused()
{
    FamilyTree tree = build("E");
    ScriptedMessenger msg;
    PersonFields f;
    f.ad = QStringLiteral("  ismail\t");
    f.soyad = QStringLiteral(" yılmaz ");
    f.dogYer = QStringLiteral("\r\nistanbul ılgaz ");
    f.dogTarih = QStringLiteral("bad");
    QVERIFY(!CommitEdit(tree, EditMode::Editing, f, nullptr, fakeTexts(), msg).stored);
    // Turkish capitals keep two letters apart: i becomes İ and ı becomes I, so ismail gives İSMAİL
    // and ılgaz below gives ILGAZ.
    QCOMPARE(f.ad, QStringLiteral("İSMAİL"));
    QCOMPARE(f.soyad, QStringLiteral("YILMAZ"));
    QCOMPARE(f.dogYer, QStringLiteral("İSTANBUL ILGAZ"));
    QCOMPARE(f.dogTarih, QStringLiteral("bad"));  // dates are left as typed

    tree.Lang = Language::English;
    f.ad = QStringLiteral("ismail");
    QVERIFY(!CommitEdit(tree, EditMode::Editing, f, nullptr, fakeTexts(), msg).stored);
    QCOMPARE(f.ad, QStringLiteral("ISMAIL"));
}

void TestCommit::editStoresOwnDataOnly()
{
    // Persons are numbered from 1 in the order of their letters, and a family is written
    // mother,father:children. Here man 1 and woman 2 have the child 3, so an edit of 1 that
    // disturbed a link would show.
    FamilyTree tree = build("EKE | 2,1:3");
    tree.RecNoMain = 1;
    tree.IndiList[0].Obje = QStringList{QStringLiteral("a.jpg")};
    ScriptedMessenger msg;
    PersonFields f;
    f.ad = QStringLiteral("ahmet");
    f.soyad = QStringLiteral("kaya");
    f.dogYer = QStringLiteral("izmir");
    // Blanks separate the parts as dots do, and the month may have one digit. TSpDate holds year,
    // day, month in that order, hence {1950, 12, 3} below.
    f.dogTarih = QStringLiteral("12 3 1950");
    f.notlar = QStringLiteral("line one\r\nline two");
    f.sexState = SexUndetermined;
    QVERIFY(CommitEdit(tree, EditMode::Editing, f, nullptr, fakeTexts(), msg).stored);
    const TTreeData &p = tree.IndiList[0];
    QCOMPARE(p.Ad, QStringLiteral("AHMET"));
    QCOMPARE(p.Soyad, QStringLiteral("KAYA"));
    QCOMPARE(p.DogYer, QStringLiteral("İZMİR"));
    QCOMPARE(p.DogTarih, (TSpDate{1950, 12, 3}));
    QCOMPARE(p.Cinsiyet, QChar(u'-'));
    // Notes keep their small letters and their line break; the capitals are for the names and the
    // place.
    QCOMPARE(p.Notlar, f.notlar);
    QCOMPARE(p.Obje, QStringList{QStringLiteral("a.jpg")});
    QCOMPARE(p.ID, 1);
    QCOMPARE(tree.personCount(), 3);
    // The first word is cut off because the man's sex went from E to -. The other persons and the
    // family must be as built, and his own family list, lost with the cut, is compared on the next
    // line.
    QCOMPARE(describe(tree).section(u' ', 1), QStringLiteral("K0/1 E1/ | 2,1:3"));
    QCOMPARE(p.Fams, NumberList{1});
}

void TestCommit::unchangedFieldsKeepTheirLetters_data()
{
    // The person as read from a file, the fields as the user left them, and what is stored.
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("stored");
    // The three texts are the given name, the surname and the birth place, in the order the test
    // assigns them.
    const QStringList read{"Victoria Ann", "McDonald", "Kensington, London"};
    QTest::newRow("birth date alone") << read << read << read;
    // Each field is judged by itself: the changed name goes to Turkish capitals while the surname
    // beside it keeps its small letters.
    QTest::newRow("given name changed")
        << read << QStringList{"Victoria Anne", "McDonald", "Kensington, London"}
        << QStringList{"VİCTORİA ANNE", "McDonald", "Kensington, London"};
    QTest::newRow("place changed")
        << read << QStringList{"Victoria Ann", "McDonald", "kensington"}
        << QStringList{"Victoria Ann", "McDonald", "KENSİNGTON"};
    // A blank typed at the end is a change: the field is trimmed and in capitals.
    QTest::newRow("blank typed") << read << QStringList{"Victoria Ann", "McDonald ", "Kensington, London"}
                                 << QStringList{"Victoria Ann", "MCDONALD", "Kensington, London"};
    // The typed text is compared with the stored one before trimming. Trimmed first, " Ali" would
    // no longer equal the stored text and would end up as ALİ.
    QTest::newRow("stored blanks stay") << QStringList{" Ali", "Kaya ", ""} << QStringList{" Ali", "Kaya ", ""}
                                        << QStringList{" Ali", "Kaya ", ""};
}

void TestCommit::unchangedFieldsKeepTheirLetters()
{
    QFETCH(QStringList, read);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, stored);
    FamilyTree tree = build("K");
    tree.RecNoMain = 1;
    TTreeData &p = tree.IndiList[0];
    p.Ad = read[0];
    p.Soyad = read[1];
    p.DogYer = read[2];
    ScriptedMessenger msg;
    PersonFields f;
    f.ad = typed[0];
    f.soyad = typed[1];
    f.dogYer = typed[2];
    // The date is new in each row, so the commit has something to store even where the three texts
    // are untouched.
    f.dogTarih = QStringLiteral("24 05 1819");
    f.sexState = SexFemale;
    QVERIFY(CommitEdit(tree, EditMode::Editing, f, nullptr, fakeTexts(), msg).stored);
    QCOMPARE((QStringList{p.Ad, p.Soyad, p.DogYer}), stored);
    QCOMPARE(p.DogTarih, (TSpDate{1819, 24, 5}));
    // The fields must end up with the same text as the person, so that the card and the tree agree
    // after the commit.
    QCOMPARE((QStringList{f.ad, f.soyad, f.dogYer}), stored);
}

// A child's surname prefilled from the father keeps the father's letters when left alone.
void TestCommit::prefilledSurnameKeepsItsLetters()
{
    FamilyTree tree = build("E");
    tree.IndiList[0].Soyad = QStringLiteral("McDonald");
    tree.RecNoMain = 1;
    ScriptedMessenger msg;
    const PrepareResult prep = PrepareAddRelative(tree, EditMode::AddingChild, 1, -1, fakeTexts(), msg);
    QVERIFY(prep.ok);
    QCOMPARE(prep.card.soyad, QStringLiteral("McDonald"));
    PersonFields f;
    f.ad = QStringLiteral("ian");
    f.soyad = prep.card.soyad;
    // The card gives the commit the prefilled surname to compare with. McDonald equals it and
    // stays as it is, while the typed ian becomes İAN.
    QVERIFY(CommitEdit(tree, EditMode::AddingChild, f, &prep.card, fakeTexts(), msg).stored);
    QCOMPARE(tree.IndiList[1].Ad, QStringLiteral("İAN"));
    QCOMPARE(tree.IndiList[1].Soyad, QStringLiteral("McDonald"));
    f.ad = QStringLiteral("ross");
    // One added letter makes the surname a changed text, so the whole of it goes to capitals,
    // although the same card is passed again.
    f.soyad = QStringLiteral("McDonalds");
    QVERIFY(CommitEdit(tree, EditMode::AddingChild, f, &prep.card, fakeTexts(), msg).stored);
    QCOMPARE(tree.IndiList[2].Soyad, QStringLiteral("MCDONALDS"));
}

void TestCommit::firstPersonOfEmptyFile()
{
    FamilyTree tree;
    // The list is still empty, so number 1 points at nobody until the commit adds the person who
    // takes it.
    tree.RecNoMain = 1;
    ScriptedMessenger msg;
    PersonFields f;
    f.ad = QStringLiteral("ayşe");
    f.sexState = SexFemale;
    const CommitResult r = CommitEdit(tree, EditMode::AddingFirst, f, nullptr, fakeTexts(), msg);
    QVERIFY(r.stored);
    QCOMPARE(r.newPerson, 1);
    QCOMPARE(tree.RecNoMain, 1);
    // K0/ is a woman with no family of origin and none of her own, and nothing after the bar means
    // that no family was made.
    QCOMPARE(describe(tree), QStringLiteral("K0/ | "));
    QCOMPARE(tree.IndiList[0].Ad, QStringLiteral("AYŞE"));
    QVERIFY(!tree.Modified);  // a change is the caller's document's to mark, never the function's
}

void TestCommit::duplicateNameAsksOnce_data()
{
    QTest::addColumn<QString>("ad");
    QTest::addColumn<QString>("soyad");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("stored");
    // The names are cleaned before they are compared: ali and "kaya " with its blank match the
    // stored names only as ALİ and KAYA.
    QTest::newRow("same name, yes") << "ali"
                                    << "kaya " << int(ResYes) << true << true;
    QTest::newRow("same name, no") << "ali"
                                   << "kaya " << int(ResNo) << true << false;
    // The prepared answer is No, so a question asked here by mistake would also stop the storing.
    QTest::newRow("only the name matches") << "ali"
                                           << "yurt" << int(ResNo) << false << true;
    QTest::newRow("only the surname matches") << "veli"
                                              << "kaya" << int(ResNo) << false << true;
}

void TestCommit::duplicateNameAsksOnce()
{
    QFETCH(QString, ad);
    QFETCH(QString, soyad);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, stored);
    FamilyTree tree = build("EEE");
    // Three persons carry the name, so a question for each match would give three instead of one.
    for (TTreeData &p : tree.IndiList) {
        p.Ad = QStringLiteral("ALİ");
        p.Soyad = QStringLiteral("KAYA");
    }
    tree.RecNoMain = 1;
    ScriptedMessenger msg;
    msg.answer(answer);
    PersonFields f;
    f.ad = ad;
    f.soyad = soyad;
    NewRelativeCard card;
    card.mode = EditMode::AddingSpouse;  // a mismatching card is ignored, not followed
    const CommitResult r = CommitEdit(tree, EditMode::AddingChild, f, &card, fakeTexts(), msg);
    QCOMPARE(r.stored, stored);
    QCOMPARE(msg.questions.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(msg.questions[0].msg, QStringLiteral("T83"));
        QCOMPARE(msg.questions[0].kind, int(MsgConfirmation));
        QCOMPARE(msg.questions[0].buttons, BtnsYesNo);
    }
    QCOMPARE(tree.personCount(), stored ? 4 : 3);
    // Plain toUpper is enough because kaya and yurt contain no i, whose Turkish capital it would
    // miss. The cleaned surname is in the fields after a No as well.
    QCOMPARE(f.soyad, soyad.trimmed().toUpper());
}

void TestCommit::notesPlaceholder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // The note is dropped when it is exactly the placeholder. With more text behind it, as in the
    // next row, it is stored whole.
    QTest::newRow("untouched placeholder") << "T108 :"
                                           << "";
    QTest::newRow("placeholder with more") << "T108 : x"
                                           << "T108 : x";
    QTest::newRow("own text") << "a note"
                              << "a note";
}

void TestCommit::notesPlaceholder()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    FamilyTree tree;
    ScriptedMessenger msg;
    PersonFields f;
    // A name is needed here, since an empty one would refuse the commit before the notes are
    // stored.
    f.ad = QStringLiteral("x");
    f.notlar = typed;
    QVERIFY(CommitEdit(tree, EditMode::AddingFirst, f, nullptr, fakeTexts(), msg).stored);
    QCOMPARE(tree.IndiList[0].Notlar, stored);
    QCOMPARE(newPersonNotesPlaceholder(fakeTexts()), QStringLiteral("T108 :"));
}

void TestCommit::readOnlyStoresNothing()
{
    FamilyTree tree = build("E");
    // Access mode 0 refuses an edit and an addition alike, whatever the fields hold.
    tree.FileAccessMode = 0;
    ScriptedMessenger msg;
    PersonFields f;
    f.ad = QStringLiteral("x");
    QVERIFY(!CommitEdit(tree, EditMode::Editing, f, nullptr, fakeTexts(), msg).stored);
    QVERIFY(!CommitEdit(tree, EditMode::AddingFirst, f, nullptr, fakeTexts(), msg).stored);
    QCOMPARE(tree.personCount(), 1);
    // P1 is the name build gave the person; an X here would mean that the edit got through.
    QCOMPARE(tree.IndiList[0].Ad, QStringLiteral("P1"));
    QVERIFY(!tree.Modified);
}

// Runs under QCoreApplication, so no display is needed. The moc file is included after it because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestCommit)
#include "test_commit.moc"
