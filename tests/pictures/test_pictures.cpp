/*
 * Runs the commands that add a picture to a person or remove one, then checks the person's list,
 * the files on disk and the questions asked. ScriptedMessenger stands for the user: a test gives
 * it the answer before the command runs and afterwards reads which messages were shown. The
 * commands take a picture's place counted from 1, while the tests read the list from index 0.
 * Removal is tested on real files in a temporary folder made anew for each row. The remaining
 * tests check plain calculations: which buttons are enabled, and where and how large a picture is
 * shown.
 */
#include "picturecommands.h"
#include "stephint.h"
#include "picturelogic.h"

#include "datafile.h"
#include "langtexts.h"
#include "scriptedmessenger.h"
#include "testtrees.h"

#include <QFile>

#include <unistd.h>
#include <QTemporaryDir>
#include <QtTest>

using namespace norvel;

class TestPictures : public QObject {
    Q_OBJECT

    LangTextList en_ = LoadLangTexts(Language::English);

    // Builds a tree with one person, who is number 1 for the commands and index 0 in IndiList.
    static FamilyTree withPictures(const QStringList &pictures)
    {
        TreeBuilder b;
        b.person(QStringLiteral("AHMET"), u'E');
        FamilyTree t = b.tree;
        t.IndiList[0].Obje = pictures;
        return t;
    }

private slots:
    void addPicture_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("ok");
        // The place of the picture to show after the command, counted from 1; it is 0 when the
        // path is refused.
        QTest::addColumn<int>("shown");
        QTest::addColumn<QStringList>("after");
        const QStringList two{"Resimler\\a.jpg", "b.png"};
        QTest::newRow("first picture") << QStringList{} << "a.jpg" << true << 1 << QStringList{"a.jpg"};
        QTest::newRow("appended and shown") << two << "c.gif" << true << 3
                                            << QStringList{"Resimler\\a.jpg", "b.png", "c.gif"};
        // Matches the first entry once the two separators count as the same, so place 1 is shown
        // and the list keeps its old spelling.
        QTest::newRow("already there, other separator") << two << "Resimler/a.jpg" << true << 1 << two;
        QTest::newRow("same name in other case is another file")
            << two << "RESIMLER\\A.JPG" << true << 3 << QStringList{"Resimler\\a.jpg", "b.png", "RESIMLER\\A.JPG"};
        // The limit lies between this row and the next: 263 characters are accepted, 264 are
        // refused with the list unchanged.
        QTest::newRow("too long for a line") << two << QString(264, u'x') << false << 0 << two;
        QTest::newRow("just fits a line") << QStringList{} << QString(263, u'x') << true << 1
                                          << QStringList{QString(263, u'x')};
    }
    void addPicture()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, stored);
        QFETCH(bool, ok);
        QFETCH(int, shown);
        QFETCH(QStringList, after);
        FamilyTree t = withPictures(before);
        ScriptedMessenger m;
        const AddPictureResult r = AddPictureCommand(t, 1, stored, en_, m);
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.shown, shown);
        // A picture already in the list is a success that adds nothing: ok is true and added is
        // false.
        QCOMPARE(r.added, after != before);
        QCOMPARE(t.IndiList[0].Obje, after);
        QCOMPARE(m.questions.size(), ok ? 0 : 1);
        if (!ok) {
            QCOMPARE(m.questions[0].kind, int(MsgError));
            QVERIFY(m.questions[0].msg.startsWith(langText(en_, kTextPicturePathTooLong)));
        }
    }

    void removePicture_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<bool>("fileDeleted");
        QTest::addColumn<bool>("shownByOther");  // a second person lists the same file
        QTest::newRow("yes: list and file") << int(ResYes) << true << true << false;
        QTest::newRow("no: list only") << int(ResNo) << true << false << false;
        QTest::newRow("cancel: nothing") << int(ResCancel) << false << false << false;
        // While another person lists the file, deleting it is not offered, so the choice is only
        // between OK and Cancel.
        QTest::newRow("shown by another person, ok: list only, the file stays")
            << int(ResOk) << true << false << true;
        QTest::newRow("shown by another person, cancel: nothing") << int(ResCancel) << false << false << true;
    }
    void removePicture()
    {
        QFETCH(int, answer);
        QFETCH(bool, removed);
        QFETCH(bool, fileDeleted);
        QFETCH(bool, shownByOther);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("Resimler")));
        const QString file = dir.filePath("Resimler/a.jpg");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The stored path names its folder with "\" as a file written on Windows does.
        const QString stored = QDir::toNativeSeparators(dir.path()) + "\\Resimler\\a.jpg";
        FamilyTree t = withPictures({"b.png", stored});
        if (shownByOther) {
            // The copy of the first person needs its own number and name. Its entry spells the
            // same file with / only, so the match must look past the separators.
            t.IndiList.push_back(t.IndiList[0]);
            t.IndiList[1].ID = 2;
            t.IndiList[1].Ad = QStringLiteral("AYSE");
            t.IndiList[1].Obje = QStringList{dir.filePath("Resimler/a.jpg")};
        }
        ScriptedMessenger m;
        m.answer(answer);
        QCOMPARE(RemovePictureCommand(t, 1, 2, "Ahmet", en_, m), removed);
        QCOMPARE(t.IndiList[0].Obje, removed ? QStringList{"b.png"} : QStringList({"b.png", stored}));
        QCOMPARE(QFile::exists(file), !fileDeleted);
        QCOMPARE(m.questions.size(), 1);
        // Without another holder, Yes deletes the file, so No is the default button.
        QCOMPARE(m.questions[0].buttons, shownByOther ? BtnsOkCancel : BtnsYesNoCancel | BtnDefaultNo);
        // The question names the other holder, as Ayse although AYSE is stored.
        QCOMPARE(m.questions[0].msg.contains(QStringLiteral("  = Ayse")), shownByOther);
        // The question, then the sentence that undo does not bring a deleted file back.
        QCOMPARE(m.questions[0].msg.endsWith(langText(en_, LangRow::AskDeleteImageFile) + u'\r' + PictureFileNotUndone(en_)), !shownByOther);
        QVERIFY(m.questions[0].msg.contains(stored));
        QVERIFY(m.questions[0].msg.startsWith("Ahmet - " + langText(en_, LangRow::ImageFile)));
    }

    // The file one person shows is the file another shows under any spelling that reaches it:
    // removing the picture from the first never deletes it, and adding it again adds nothing.
    // Relative paths are taken from the data file's folder, not the current folder.
    void sharedPictureSpellings_data()
    {
        QTest::addColumn<QString>("other");  // the second person's entry; "@" stands for the folder
        QTest::addColumn<bool>("shared");
        QTest::newRow("same text") << "wedding.jpg" << true;
        QTest::newRow("dot folder") << "./wedding.jpg" << true;
        QTest::newRow("through a subfolder and back") << "sub/../wedding.jpg" << true;
        QTest::newRow("Windows separators") << "sub\\..\\wedding.jpg" << true;
        QTest::newRow("absolute path") << "@/wedding.jpg" << true;
        QTest::newRow("symbolic link") << "link.jpg" << true;
        // A hard link is a second name of equal rank: resolving the path does not lead to
        // wedding.jpg, so only the identity of the file shows that both are one.
        QTest::newRow("hard link") << "hard.jpg" << true;
        QTest::newRow("from a linked folder") << "linked/../wedding.jpg" << true;
        QTest::newRow("another file") << "other.jpg" << false;
        QTest::newRow("other case is another name") << "WEDDING.jpg" << false;
    }
    void sharedPictureSpellings()
    {
        QFETCH(QString, other);
        QFETCH(bool, shared);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("sub")));
        for (const char *name : {"wedding.jpg", "other.jpg"}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(name);
        }
        const QString wedding = dir.filePath("wedding.jpg");
        QVERIFY(QFile::link(wedding, dir.filePath("link.jpg")));
        QCOMPARE(::link(QFile::encodeName(wedding).constData(), QFile::encodeName(dir.filePath("hard.jpg")).constData()), 0);
        QVERIFY(QFile::link(dir.filePath("sub"), dir.filePath("linked")));
        other.replace(u'@', dir.path());

        FamilyTree t = withPictures({"wedding.jpg"});
        // The folder of this path is the base for relative entries; the file itself is not created
        // here.
        t.GedFile = dir.filePath("family.ged");
        t.IndiList.push_back(t.IndiList[0]);
        t.IndiList[1].ID = 2;
        t.IndiList[1].Ad = QStringLiteral("AYSE");
        t.IndiList[1].Obje = QStringList{other};
        const QString before = QDir::currentPath();
        QDir::setCurrent(QDir::rootPath());  // relative names must not be read from here

        QCOMPARE(SamePictureFile("wedding.jpg", other, dir.path()), shared);
        QCOMPARE(OtherPictureHolders(t, 1, "wedding.jpg"), shared ? NumberList{2} : NumberList{});
        ScriptedMessenger m;
        QCOMPARE(AddPictureCommand(t, 2, "wedding.jpg", en_, m).added, !shared);
        // When the files differ, the line above has added wedding.jpg to the second person.
        // Without this reset the picture would now be shared, and the removal below would ask OK
        // or Cancel and keep the file.
        t.IndiList[1].Obje = QStringList{other};

        // Adding asks nothing, so one answer is enough and one question is expected in the end.
        m.answer(shared ? ResOk : ResYes);
        QVERIFY(RemovePictureCommand(t, 1, 1, "Ahmet", en_, m));
        // The current folder belongs to the whole process, so the rows that follow need it back.
        QDir::setCurrent(before);
        QCOMPARE(m.questions.size(), 1);
        QCOMPARE(m.questions[0].buttons, shared ? BtnsOkCancel : BtnsYesNoCancel | BtnDefaultNo);
        QCOMPARE(QFile::exists(wedding), shared);
        QVERIFY(QFile::exists(dir.filePath("other.jpg")));
    }

    void removeOutsideTheListDoesNothing()
    {
        FamilyTree t = withPictures({"a.png"});
        ScriptedMessenger m;
        // The list has one picture, so places 2 and 0 lie just outside it. No answer is scripted,
        // since no question may come.
        QVERIFY(!RemovePictureCommand(t, 1, 2, "Ahmet", en_, m));
        QVERIFY(!RemovePictureCommand(t, 1, 0, "Ahmet", en_, m));
        QVERIFY(m.questions.isEmpty());
        QCOMPARE(t.IndiList[0].Obje, QStringList{"a.png"});
    }

    void pictureState_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<bool>("prior");
        QTest::addColumn<bool>("next");
        QTest::newRow("no picture") << 0 << 3 << 0 << "" << false << false;
        QTest::newRow("one picture") << 1 << 0 << 1 << "1" << false << false;
        // Place 4 no longer exists among 2 pictures, so the last one is shown, with none after it.
        QTest::newRow("4 of 5 then 2 pictures") << 2 << 4 << 2 << "2/2" << true << false;
        QTest::newRow("4 of 5 then 6 pictures") << 6 << 4 << 4 << "4/6" << true << true;
        // Place 0 means that nothing was shown before; the last picture is taken then, not the
        // first.
        QTest::newRow("after none, the last") << 3 << 0 << 3 << "3/3" << true << false;
        QTest::newRow("first of three") << 3 << 1 << 1 << "1/3" << false << true;
    }
    void pictureState()
    {
        QFETCH(int, n);
        QFETCH(int, before);
        QFETCH(int, current);
        QFETCH(QString, counter);
        QFETCH(bool, prior);
        QFETCH(bool, next);
        const PictureButtons b = PictureState(n, before);
        QCOMPARE(b.current, current);
        QCOMPARE(b.counter, counter);
        QCOMPARE(b.prior, prior);
        QCOMPARE(b.next, next);
        QCOMPARE(b.remove, n > 0);
        QCOMPARE(b.counterEnabled, n > 0);
    }

    void fitPicture_data()
    {
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<QRect>("box");
        // The picture gets an area of 108 x 133 inside a border of 1. 216 x 100 is halved to 108 x
        // 50, and the top, (133 - 50) / 2 + 1 = 42.5, is rounded up to 43.
        QTest::newRow("wide, scaled down") << QSize(216, 100) << QRect(1, 43, 108, 50);
        // Fits as it is, so it is not enlarged, only centred: (108 - 100) / 2 + 1 is 5.
        QTest::newRow("small, natural size") << QSize(100, 50) << QRect(5, 43, 100, 50);
        // The height decides here: 266 is halved to 133 and the width to 50, and (108 - 50) / 2 +
        // 1 is 30.
        QTest::newRow("tall") << QSize(100, 266) << QRect(30, 1, 50, 133);
    }
    void fitPicture()
    {
        QFETCH(QSize, natural);
        QFETCH(QRect, box);
        QCOMPARE(FitPicture(natural, QSize(kPicturePanelWidth, kPicturePanelHeight)), box);
    }

    void pictureWindowSize()
    {
        // Each side is bounded by itself, the width to 50..600 and the height to 60..400; keeping
        // the ratio would give 533 x 400 here.
        QCOMPARE(PictureWindowClientSize(QSize(1200, 900)), QSize(600, 400));
        QCOMPARE(PictureWindowClientSize(QSize(10, 10)), QSize(50, 60));
        QCOMPARE(PictureWindowClientSize(QSize(300, 200)), QSize(300, 200));
    }
};

QTEST_GUILESS_MAIN(TestPictures)
#include "test_pictures.moc"
