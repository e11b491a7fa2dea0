// The gallery page, the picture report, the collection and the options dialog, driven through
// the window's controls.
#include "picturedecode.h"
#include "aboutpage.h"
#include "cardpictures.h"
#include "fakedialogs.h"
#include "fixturefile.h"
#include "gallerypage.h"
#include "imagelistdialog.h"
#include "langtexts.h"
#include "linkedmedia.h"
#include "picturepanel.h"
#include "mainwindow.h"
#include "optionsform.h"
#include "personcard.h"
#include "picturepanel.h"
#include "topbar.h"
#include "scriptedmessenger.h"
#include "settings.h"
#include "unprivileged.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace norvel;

namespace {

// A picture of its own size and colour, so that two of them never hold the same bytes.
void writePicture(const QString &path, QSize size, QColor colour)
{
    // QImage::save does not create folders, and some pictures go into new ones such as ../Foto.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    QVERIFY(img.save(path, "PNG"));
}

// The gallery shows hover, mark and selection through the window colour of its frames, so the
// tests read the state from there.
QColor fillOf(const QWidget *w)
{
    return w->palette().color(QPalette::Window);
}

void activate(QComboBox *box, int index)
{
    // Qt emits activated just for a choice made by the user, so setCurrentIndex alone would not
    // reach a slot on that signal. The index is set first so that the slot finds the new value in
    // the box.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

}  // namespace

class TestPicturesUi : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Counts up in init(), which also runs for each data row, so two rows of one test never share
    // files.
    int caseNo_ = 0;
    QString folder_;  // the data folder of the current case
    // Stands in for the message boxes: it hands out answers queued beforehand and records the
    // questions and plain messages for the checks.
    std::unique_ptr<ScriptedMessenger> messenger_;
    std::unique_ptr<FakeDialogs> dialogs_;
    LangTextList en_ = LoadLangTexts(Language::English);

    // Names may climb out of the data folder: in the first case ../Foto/at.png lands in
    // case1/Foto, beside case1/Aile and still inside the temporary folder.
    QString path(const QString &name) const { return QDir(folder_).filePath(name); }

    std::unique_ptr<TForm_Main> makeWindow()
    {
        MainOptions o;
        o.messenger = messenger_.get();
        o.dialogs = dialogs_.get();
        // A fixed day keeps whatever is reckoned from the clock the same on each run.
        o.clock = [] { return QDate(2024, 6, 1); };
        o.systemLanguage = QLocale::English;
        auto w = std::make_unique<TForm_Main>(o);
        // The options tests start from this value: Cancel has to come back to off, and one click
        // on the box has to turn it on.
        w->setBackupOption(false);
        w->resize(1000, 700);
        return w;
    }

    void open(TForm_Main &w, const QString &file)
    {
        dialogs_->dataFiles << file;
        w.about()->YeniDosya->trigger();
        if (w.about()->reportVisible())
            w.about()->SB_ErrorClose->click();
    }

    // The family of the fixture, with the pictures given per person (stored paths).
    std::unique_ptr<TForm_Main> windowWithPictures(const QList<QStringList> &pictures)
    {
        auto w = makeWindow();
        open(*w, copyFixture("ui_family.ged", path("aile.ged")));
        w->document().edit(
            [&](FamilyTree &t) {
                // Entry i belongs to person i + 1. Persons beyond the list keep what the file gave
                // them, and an empty list inside it clears that person's pictures.
                for (int i = 0; i < pictures.size() && i < t.personCount(); ++i)
                    t.person(i + 1)->Obje = pictures[i];
                return true;
            },
            TreeDocument::Kind::Pictures);
        return w;
    }

    static TabSheet_Images *gallery(TForm_Main &w)
    {
        // Looks the page up by object name at any depth and returns null while there is none, so
        // callers fetch it after the button that shows the gallery.
        auto *page = w.PageControl_Main->findChild<TabSheet_Images *>(QStringLiteral("TabSheet_Images"));
        return page;
    }
    template <class T>
    static T *thumbPart(TabSheet_Images *g, const char *prefix, int i)
    {
        // Thumbnail parts are named by prefix and number, counted from 1 again on each page. The
        // lookup returns null for a part that does not exist, which the tests use to check where a
        // page ends. Look parts up again after the page has been rebuilt.
        return g->ScrollBox_Images->widget()->findChild<T *>(QLatin1String(prefix) + QString::number(i));
    }
    static void clickWidget(QWidget *wgt) { QTest::mouseClick(wgt, Qt::LeftButton, {}, QPoint(3, 3)); }

    // Runs f on the options dialog once it is shown, then presses the button named by f's result.
    // f sets press to the button to press; left empty, the dialog is closed by its title bar.
    void withOptions(TForm_Main &w, const std::function<void(TOptions_Form &, QPushButton *&press)> &f)
    {
        bool ran = false;
        // Armed before the click, because the click on SB_Options returns after the dialog is
        // closed. For the same reason the lambda may refer to local variables.
        QTimer::singleShot(0, &w, [&] {
            TOptions_Form *d = w.optionsForm();
            ran = true;
            QPushButton *press = nullptr;
            if (d->isVisible())
                f(*d, press);
            // This step is reached even when a check inside f fails, since such a check returns
            // from f alone. With press still null the dialog is closed, so the run does not hang
            // in it.
            if (press)
                press->click();
            else
                d->close();
        });
        w.SB_Options->click();
        // Shows that the callback ran before the click returned; without it, a dialog that never
        // opened would let the checks in f pass unnoticed.
        QVERIFY(ran);
        QVERIFY(!w.optionsForm()->isVisible());
    }

    void saveShot(QWidget *wgt, const QString &name)
    {
        // Does nothing unless the variable names a folder, so the other tests may call it freely.
        const QString out = qEnvironmentVariable("NORVEL_SCREENSHOT_DIR");
        if (!out.isEmpty())
            wgt->grab().save(QDir(out).filePath(name + QStringLiteral(".png")));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        makeOpen(dir_.path(), true);
    }

    void init()
    {
        // The data folder lies one level below the case folder so that ../Foto belongs to this
        // case alone.
        folder_ = dir_.filePath(QStringLiteral("case%1/Aile").arg(++caseNo_));
        QVERIFY(QDir().mkpath(folder_));
        // Set before a window is made, so that settings written by one case are not read by the
        // next.
        qputenv("NORVEL_SETTINGS_FILE", dir_.filePath(QStringLiteral("settings-%1.ini").arg(caseNo_)).toUtf8());
        // New objects start with empty lists, which lets the tests compare exact numbers of
        // questions.
        messenger_ = std::make_unique<ScriptedMessenger>();
        dialogs_ = std::make_unique<FakeDialogs>();
    }

    // ------------------------------------------------------------ the gallery page

    void galleryPagesSelectionAndSizes()
    {
        // 60 pictures over three persons, one that does not decode and one that is missing.
        QList<QStringList> pics(3);
        for (int k = 0; k < 60; ++k) {
            const QString name = QStringLiteral("p%1.png").arg(k, 2, 10, QLatin1Char('0'));
            writePicture(path(name), QSize(40 + k, 30), QColor::fromHsv(k * 6, 200, 200));
            pics[k % 3] << name;
        }
        QFile bad(path("bozuk.jpg"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("no picture here");
        bad.close();
        pics[0].prepend(QStringLiteral("bozuk.jpg"));
        pics[1] << QStringLiteral("yok.png");
        auto w = windowWithPictures(pics);
        w->show();
        w->card()->SB_ResimList->click();
        TabSheet_Images *g = gallery(*w);
        QVERIFY(g);
        QCOMPARE(w->PageControl_Main->currentWidget(), g);
        // 61 existing files at 120 px: 50 to a page.
        QCOMPARE(int(g->entries().size()), 61);
        QCOMPARE(g->ComboBox_Images->count(), 2);
        QCOMPARE(g->ComboBox_Images->itemText(1), QString("51-61"));
        QCOMPARE(g->thumbnailCount(), 50);
        QVERIFY(thumbPart<QLabel>(g, "Img_", 50));
        QVERIFY(!thumbPart<QLabel>(g, "Img_", 51));
        QVERIFY(g->Lb_SelectAll->text().startsWith("50 Pictures ( "));
        QCOMPARE(g->Label1->text(), langText(en_, LangRow::SelectAll));
        QCOMPARE(g->ComboBox_ImgSort->itemText(1), langText(en_, LangRow::OrderPersonName));
        // The first paint shows empty boxes; the pictures come from other threads.
        g->waitForThumbnails();
        QCOMPARE(g->pendingThumbnails(), 0);
        QVERIFY(thumbPart<QLabel>(g, "Img_", 1)->pixmap().isNull());  // the broken one: empty
        QVERIFY(!thumbPart<QLabel>(g, "Img_", 2)->pixmap().isNull());
        QVERIFY(thumbPart<QLabel>(g, "Lbl_", 1)->toolTip().contains("\n?"));
        QVERIFY(thumbPart<QLabel>(g, "Lbl_", 2)->toolTip().contains("40x30 px"));
        saveShot(w.get(), "gallery-en");

        // Hover lights the thumbnail; a wheel turn scrolls one line.
        QFrame *pnl5 = thumbPart<QFrame>(g, "Pnl_", 5);
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(thumbPart<QLabel>(g, "Img_", 5), &enter);
        QCOMPARE(fillOf(pnl5), g->palette().color(QPalette::Highlight));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(thumbPart<QLabel>(g, "Img_", 5), &leave);
        QVERIFY(fillOf(pnl5) != g->palette().color(QPalette::Highlight));
        QScrollBar *bar = g->ScrollBox_Images->verticalScrollBar();
        QVERIFY(bar->maximum() > bar->singleStep());
        QWheelEvent down(QPointF(20, 20), g->ScrollBox_Images->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                         QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(g->ScrollBox_Images->viewport(), &down);
        QCOMPARE(bar->value(), bar->singleStep());
        bar->setValue(0);

        // Two boxes selected, then one taken back.
        QFrame *box1 = thumbPart<QFrame>(g, "Box_", 2), *box2 = thumbPart<QFrame>(g, "Box_", 3);
        clickWidget(box1);
        clickWidget(box2);
        QCOMPARE(g->selectedCount(), 2);
        QCOMPARE(fillOf(box1), QColor(Qt::red));
        QCOMPARE(fillOf(g->Panel_SelectImages), QColor(Qt::gray));
        const qint64 two = g->selectedBytes();
        QCOMPARE(two, g->entries()[1].FileSize + g->entries()[2].FileSize);
        QCOMPARE(g->Lb_SelectedImages->text(), SelectedTotalText(en_, 2, two));
        clickWidget(thumbPart<QLabel>(g, "Img_", 3));
        QCOMPARE(g->selectedCount(), 1);
        QCOMPARE(fillOf(thumbPart<QFrame>(g, "Pnl_", 3)), QColor(192, 220, 192));  // the marked one
        // Select all, and all again to clear.
        clickWidget(g->Panel_SelectImages);
        QCOMPARE(g->selectedCount(), 50);
        QCOMPARE(fillOf(g->Panel_SelectImages), QColor(Qt::red));
        clickWidget(g->Panel_SelectImages);
        QCOMPARE(g->selectedCount(), 0);
        QCOMPARE(g->selectedBytes(), 0);

        // The second page keeps the collected list and the selection (select across pages);
        // its numbers go on from 51.
        clickWidget(thumbPart<QFrame>(g, "Box_", 2));
        const qint64 first = g->selectedBytes();
        activate(g->ComboBox_Images, 1);
        QCOMPARE(g->thumbnailCount(), 11);
        QCOMPARE(g->ComboBox_Images->count(), 2);
        QVERIFY(thumbPart<QLabel>(g, "Lbl_", 1)->toolTip().startsWith("Picture No: 51"));
        QCOMPARE(g->selectedCount(), 1);
        QCOMPARE(fillOf(g->Panel_SelectImages), QColor(Qt::white));  // nothing of this page
        clickWidget(thumbPart<QFrame>(g, "Box_", 1));
        QCOMPARE(g->selectedCount(), 2);
        QCOMPARE(g->selectedBytes(), first + g->entries()[50].FileSize);
        QCOMPARE(g->Lb_SelectedImages->text(), SelectedTotalText(en_, 2, g->selectedBytes()));
        activate(g->ComboBox_Images, 0);
        QCOMPARE(g->selectedCount(), 2);
        QCOMPARE(fillOf(thumbPart<QFrame>(g, "Box_", 2)), QColor(Qt::red));
        QCOMPARE(fillOf(thumbPart<QFrame>(g, "Box_", 3)), QColor(Qt::white));
        // Select all on this page adds its 50 to the one of the other page.
        clickWidget(g->Panel_SelectImages);
        QCOMPARE(g->selectedCount(), 51);
        activate(g->ComboBox_Images, 1);
        // 60 px: one page of 100, no selection boxes; a click only marks.
        activate(g->ComboBox_ImgSize, 0);
        QCOMPARE(g->ComboBox_Images->count(), 1);
        QCOMPARE(g->ComboBox_Images->itemText(0), QString("1-61"));
        QCOMPARE(g->thumbnailCount(), 61);
        QVERIFY(!thumbPart<QFrame>(g, "Box_", 1));
        clickWidget(thumbPart<QLabel>(g, "Img_", 4));
        QCOMPARE(g->selectedCount(), 0);
        QCOMPARE(fillOf(thumbPart<QFrame>(g, "Pnl_", 4)), QColor(192, 220, 192));
        // Thumbnails sit in rows within the scroll box.
        QCOMPARE(thumbPart<QFrame>(g, "Pnl_", 1)->pos(), QPoint(5, 5));
        QCOMPARE(thumbPart<QFrame>(g, "Pnl_", 2)->pos(), QPoint(65, 5));
        // Size order: the smallest file first, ties in record order.
        activate(g->ComboBox_ImgSort, int(ImageOrder::FileSize));
        for (size_t k = 1; k < g->entries().size(); ++k)
            QVERIFY(g->entries()[k - 1].FileSize <= g->entries()[k].FileSize);
        g->waitForThumbnails();
    }

    void doubleClickJumpsAndRebuildFollowsTheTree()
    {
        writePicture(path("a.png"), QSize(50, 40), Qt::red);
        writePicture(path("b.png"), QSize(60, 40), Qt::blue);
        writePicture(path("c.png"), QSize(70, 40), Qt::green);
        auto w = windowWithPictures({{}, {}, {}, {"a.png"}, {}, {"b.png", "c.png"}});
        w->show();
        w->card()->SB_ResimList->click();
        TabSheet_Images *g = gallery(*w);
        QCOMPARE(g->thumbnailCount(), 3);
        // The back button names the person the card showed.
        QVERIFY(g->SB_Img_Back->toolTip().startsWith("1"));
        QFrame *box = thumbPart<QFrame>(g, "Box_", 2);
        clickWidget(box);
        QLabel *img = thumbPart<QLabel>(g, "Img_", 2);
        QTest::mouseDClick(img, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);
        QCOMPARE(w->tree().RecNoMain, 6);
        QCOMPARE(w->card()->Edit_Ad->text(), QString("HASAN"));
        QCOMPARE(w->card()->pictures()->current(), 1);

        // Shown again as it was: the selection stays, the back button follows the card.
        w->card()->SB_ResimList->click();
        QVERIFY(!g->needsRebuild());
        QCOMPARE(g->thumbnailCount(), 3);
        QCOMPARE(g->selectedCount(), 1);
        QVERIFY(g->SB_Img_Back->toolTip().startsWith("6"));
        // A double click on the tile's caption or frame opens the person at that picture, and
        // leaves the selection as it was.
        QTest::mouseDClick(thumbPart<QLabel>(g, "Lbl_", 3), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);
        QCOMPARE(w->tree().RecNoMain, 6);
        QCOMPARE(w->card()->pictures()->current(), 2);
        QCOMPARE(w->card()->SB_ResimNo->text(), QString("2/2"));
        w->card()->SB_ResimList->click();
        QCOMPARE(g->selectedCount(), 1);
        w->document().setCurrentPerson(1);
        QTest::mouseDClick(thumbPart<QFrame>(g, "Pnl_", 1), Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(w->tree().RecNoMain, 4);
        QCOMPARE(w->card()->pictures()->current(), 1);
        w->card()->SB_ResimList->click();
        // A change of the records (a deletion renumbers persons) marks the page for a rebuild.
        w->document().edit([](FamilyTree &t) {
            std::swap(t.person(4)->Obje, t.person(6)->Obje);
            return true;
        });
        QVERIFY(g->needsRebuild());
        g->SB_Img_Back->click();
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);
        w->card()->SB_ResimList->click();
        QTest::mouseDClick(thumbPart<QLabel>(g, "Img_", 1), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(w->tree().RecNoMain, 4);  // b.png now belongs to person 4 and comes first
        g->waitForThumbnails();
    }

    // ------------------------------------------------------------ report and collection

    // A picture file that cannot be decoded is told once while its person is shown, not again
    // after every change of the tree; shown anew later, the person's picture is told again.
    void undecodablePictureIsToldOncePerShowing()
    {
        const QString broken = path(QStringLiteral("broken.png"));
        {
            QFile f(broken);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("\x89PNG\r\n\x1a\n not a picture after all");
        }
        auto w = windowWithPictures({{broken}});
        QCOMPARE(w->tree().RecNoMain, 1);
        auto told = [&] {
            w->pictureLoader()->waitForDone();
            QCoreApplication::processEvents();
            return int(std::count_if(messenger_->plain.begin(), messenger_->plain.end(),
                                     [&](const QString &m) { return m.endsWith(broken); }));
        };
        QTRY_COMPARE(told(), 1);
        for (int i = 0; i < 3; ++i)
            w->document().edit([i](FamilyTree &t) {
                t.person(2)->DogYer = QStringLiteral("IZMIR %1").arg(i);
                return true;
            });
        QCOMPARE(told(), 1);
        w->document().setCurrentPerson(2);
        w->document().setCurrentPerson(1);
        QTRY_COMPARE(told(), 2);
    }

    void pictureReportInThePanel()
    {
        writePicture(path("kedi.png"), QSize(30, 20), Qt::green);
        writePicture(path("Resimler/kopek.png"), QSize(31, 20), Qt::yellow);
        writePicture(path("../Foto/at.png"), QSize(32, 20), Qt::cyan);
        // One path is stored with a backslash and must still find its file, or the total below
        // would not reach 3.
        auto w = windowWithPictures({{"kedi.png", "Resimler\\kopek.png"}, {"../Foto/at.png"}});
        const bool modified = w->tree().Modified;
        w->card()->SB_ResimList->click();
        gallery(*w)->Menu_ImgFullData->trigger();
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_About);
        const QStringList lines = w->about()->Memo_Errors->toPlainText().split('\n');
        QVERIFY(lines.contains("Resim dosyası sayısı : 3"));
        // Outside means not directly in the data folder: the picture in the Resimler subfolder
        // counts as well as the one in Foto, which makes 2.
        QVERIFY(lines.contains("Resim dosyası sayısı : 2"));  // outside the data folder
        QVERIFY(lines.last().endsWith("32x20 px"));
        QVERIFY(!w->about()->SB_FixErrors->isVisible());
        // Leaving the report starts no check and changes nothing.
        w->about()->SB_ErrorClose->click();
        // Compared with the value taken before the report, since the edit that set the pictures
        // may already have marked the tree.
        QCOMPARE(w->tree().Modified, modified);
        QVERIFY(messenger_->plain.isEmpty());
        // The panel held an information report: a check that finds nothing says so.
        QTest::mouseClick(w->card()->Lb_Info, Qt::LeftButton);
        QCOMPARE(messenger_->plain, QStringList{"No Data Structure Errors, THANKS..."});
    }

    void collection_data()
    {
        QTest::addColumn<bool>("move");
        QTest::addColumn<int>("answer");
        // The rows differ in whether the sources are deleted and in the answer given to the first
        // question.
        QTest::newRow("copy") << false << int(ResYes);
        QTest::newRow("move") << true << int(ResYes);
        QTest::newRow("no") << true << int(ResNo);
    }

    // Two outside pictures, one linked twice, and a file of the same name but other bytes
    // already in the data folder.
    void collection()
    {
        QFETCH(bool, move);
        QFETCH(int, answer);
        writePicture(path("../Foto/kedi.png"), QSize(30, 20), Qt::green);
        // Same name and size force a decision by content: the green picture may neither replace
        // this red one nor be taken for it.
        writePicture(path("kedi.png"), QSize(30, 20), Qt::red);  // same name, same size, other picture
        writePicture(path("Resimler/at.png"), QSize(33, 20), Qt::cyan);
        // Persons 1 and 3 share one outside file. Person 2 has one picture in a subfolder and one
        // already in its place.
        auto w = windowWithPictures({{"../Foto/kedi.png"}, {"Resimler/at.png", "kedi.png"}, {"../Foto/kedi.png"}});
        messenger_->answer(answer);
        withOptions(*w, [&](TOptions_Form &d, QPushButton *&press) {
            d.PageControl_Options->setCurrentWidget(d.TabSheet_Images);
            d.CheckBox_RSil->setChecked(move);
            // The collection runs at once, from inside the dialog. The Cancel that follows does
            // not take it back; it just restores the settings.
            d.BitBtn_Resim->click();
            press = d.CancelBtn;
        });
        // A Yes is followed by a second message with the result, while a No ends after the first.
        QCOMPARE(messenger_->questions.size(), answer == ResYes ? 2 : 1);
        QCOMPARE(messenger_->questions[0].msg.contains(langText(en_, LangRow::DeleteAfterCopy)), move);
        // Links are counted, not files: two to ../Foto/kedi.png and one to Resimler/at.png give 3.
        QVERIFY(messenger_->questions[0].msg.contains(langText(en_, LangRow::OutsideCount) + " : 3"));
        const FamilyTree &t = w->tree();
        // A refusal must leave links and files as they were, and no copy may have been started.
        if (answer != ResYes) {
            QCOMPARE(t.IndiList[0].Obje, QStringList{"../Foto/kedi.png"});
            QVERIFY(QFile::exists(path("../Foto/kedi.png")));
            QVERIFY(!QFile::exists(path("Xkedi.png")));
            return;
        }
        // The name kedi.png was taken by other bytes, so the copy got an X in front. Both links to
        // the one source must end on the same new name.
        QCOMPARE(t.IndiList[0].Obje, QStringList{"Xkedi.png"});
        QCOMPARE(t.IndiList[2].Obje, QStringList{"Xkedi.png"});
        QCOMPARE(t.IndiList[1].Obje, (QStringList{"at.png", "kedi.png"}));
        QVERIFY(messenger_->questions[1].msg.contains("3 " + langText(en_, LangRow::ImagesCopied)));
        // The colours show which picture is behind each name: the copy is the green one and the
        // older red one was not overwritten.
        QVERIFY(QImage(path("Xkedi.png")).pixelColor(0, 0) == QColor(Qt::green));
        QVERIFY(QImage(path("kedi.png")).pixelColor(0, 0) == QColor(Qt::red));
        // With the move option the file is saved first, then the sources go.
        QCOMPARE(QFile::exists(path("../Foto/kedi.png")), !move);
        QCOMPARE(QFile::exists(path("Resimler/at.png")), !move);
        // A plain copy leaves the new links unsaved. A move has already saved them, because the
        // file on disk would otherwise point to pictures that are gone.
        QCOMPARE(t.Modified, !move);
        if (move) {
            QFile f(path("aile.ged"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Reads the saved file itself, where a picture link is a line of level 2 with the tag
            // FILE.
            QVERIFY(f.readAll().contains("2 FILE Xkedi.png"));
        }
        // The move box stays as the dialog was opened with: Cancel put it back.
        QVERIFY(!w->optionsForm()->moveOption());
    }

    // The gallery writes the tree and its pictures as one archive; the archive opens through
    // the file dialog read-only, with its pictures on the card and in the gallery, and Save As
    // makes a .ged of it beside the archive, never writing into the archive.
    void archiveWrittenByTheGalleryOpensReadOnly()
    {
        writePicture(path("foto/ali.png"), QSize(40, 30), Qt::red);
        writePicture(path("../Foto/ayse.png"), QSize(30, 40), Qt::blue);
        const QString archive = path("aile.gdz");
        {
            auto w = windowWithPictures({{"foto/ali.png"}, {"../Foto/ayse.png", "foto/ali.png"}});
            w->show();
            w->card()->SB_ResimList->click();
            TabSheet_Images *g = gallery(*w);
            QVERIFY(g);
            QAction *write = g->findChild<QAction *>(QStringLiteral("Menu_ImgArchive"));
            QVERIFY(write);
            QVERIFY(write->text().startsWith(langText(en_, LangRow::WriteArchive)));
            messenger_->questions.clear();
            dialogs_->dataFiles << path("aile");  // the archive's extension is added
            write->trigger();
            QCOMPARE(messenger_->questions.size(), 1);
            QVERIFY2(messenger_->questions[0].msg.contains(langText(en_, LangRow::ArchiveWritten) + QStringLiteral(" 2")),
                     qPrintable(messenger_->questions[0].msg));
            // The tree in the window still names its pictures as before.
            QCOMPARE(w->tree().IndiList[1].Obje, QStringList({"../Foto/ayse.png", "foto/ali.png"}));
        }
        QVERIFY(QFileInfo(archive).isFile());
        const QByteArray bytes = [&] {
            QFile f(archive);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // The pictures are gone from their folders: the archive's own are shown.
        QVERIFY(QFile::remove(path("foto/ali.png")));
        QVERIFY(QFile::remove(path("../Foto/ayse.png")));

        auto w = makeWindow();
        w->show();
        messenger_->questions.clear();
        open(*w, archive);
        QCOMPARE(w->tree().GedFile, archive);
        QCOMPARE(w->recentFiles().top().path, archive);
        QVERIFY(w->tree().readOnly());
        QVERIFY(w->windowTitle().contains(QStringLiteral("Read Only")));
        QVERIFY(!w->topBar()->Action_Duzelt->isEnabled());
        QCOMPARE(messenger_->questions.size(), 1);  // why it is read-only, and Save As offered
        QVERIFY(messenger_->questions[0].msg.contains(langText(en_, LangRow::ArchiveReadOnly)));
        QCOMPARE(w->tree().IndiList[1].Obje, QStringList({"media/ayse.png", "media/ali.png"}));
        QTRY_VERIFY(w->card()->Panel_Resim->hasPicture());
        w->card()->SB_ResimList->click();
        TabSheet_Images *g = gallery(*w);
        QCOMPARE(int(g->entries().size()), 3);
        for (const TImgData &e : g->entries())
            QCOMPARE(e.FileSize, QFileInfo(QDir(w->tree().MediaFolder).filePath(e.FileName)).size());

        // Save As (from the card) asks for a .ged name: a .gdz answer becomes the .ged of that name.
        g->SB_Img_Back->click();
        dialogs_->dataFiles << path("kopya.gdz");
        w->findChild<QAction *>(QStringLiteral("Action_SaveAs"))->trigger();
        QCOMPARE(w->tree().GedFile, path("kopya.ged"));
        QVERIFY(!QFileInfo::exists(path("kopya.gdz")));
        QVERIFY(!w->tree().readOnly());
        QVERIFY(QFileInfo(path("media/ayse.png")).isFile());
        QFile f(archive);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
    }

    // A damaged archive opened through the controls: the reason is told, nothing opens, and the
    // name is not made into a file of any kind.
    void damagedArchiveRefusedInTheWindow()
    {
        const QString bad = path("bozuk.gdz");
        {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("PK\x03\x04 no archive after all");
        }
        auto w = makeWindow();
        w->show();
        messenger_->questions.clear();
        open(*w, bad);
        QVERIFY(!w->document().isOpen());
        QCOMPARE(messenger_->questions.size(), 1);
        QVERIFY(messenger_->questions[0].msg.contains(langText(en_, LangRow::ArchiveRefused)));
        QCOMPARE(w->PageControl_Main->currentWidget(), static_cast<QWidget *>(w->about()));
        messenger_->questions.clear();
        open(*w, path("yok.gdz"));
        QVERIFY(!w->document().isOpen());
        QVERIFY(!QFileInfo::exists(path("yok.gdz")));
    }

    void collectionRefusedOnAReadOnlyFile()
    {
        writePicture(path("../Foto/kedi.png"), QSize(30, 20), Qt::green);
        const QString file = copyFixture("ui_family.ged", path("kilitli.ged"));
        makeReadOnly(file, false);
        auto w = makeWindow();
        {
            Unprivileged guard;
            open(*w, file);
        }
        QVERIFY(w->tree().readOnly());
        // The open said why the file cannot be saved where it is.
        QCOMPARE(messenger_->questions.size(), 1);
        QVERIFY(messenger_->questions[0].msg.contains(langText(en_, LangRow::FileNotWritable)));
        messenger_->questions.clear();
        w->document().edit(
            [](FamilyTree &t) {
                t.person(1)->Obje = QStringList{"../Foto/kedi.png"};
                return true;
            },
            TreeDocument::Kind::Pictures);
        withOptions(*w, [](TOptions_Form &d, QPushButton *&press) {
            d.CheckBox_RSil->setChecked(true);
            d.BitBtn_Resim->click();
            press = d.CancelBtn;
        });
        QCOMPARE(messenger_->questions.size(), 1);
        QCOMPARE(messenger_->questions[0].msg, langText(en_, LangRow::ReadOnlyNoEdit));
        QCOMPARE(w->tree().IndiList[0].Obje, QStringList{"../Foto/kedi.png"});
        QVERIFY(QFile::exists(path("../Foto/kedi.png")));
        QVERIFY(!QFile::exists(path("kedi.png")));
    }

    void collectionWithNothingOutsideSaysSo()
    {
        writePicture(path("kedi.png"), QSize(30, 20), Qt::green);
        // The picture lies directly in the data folder under its plain name, so there is nothing
        // to move.
        auto w = windowWithPictures({{"kedi.png"}});
        withOptions(*w, [](TOptions_Form &d, QPushButton *&press) {
            d.BitBtn_Resim->click();
            press = d.CancelBtn;
        });
        QCOMPARE(messenger_->questions.size(), 1);
        QCOMPARE(messenger_->questions[0].msg, langText(en_, LangRow::NothingToCollect));
    }

    // ------------------------------------------------------------ the options dialog

    void cancelAndCloseRestoreTheSnapshot_data()
    {
        QTest::addColumn<bool>("titleBar");
        QTest::newRow("Cancel") << false;
        QTest::newRow("title bar") << true;
    }

    void cancelAndCloseRestoreTheSnapshot()
    {
        QFETCH(bool, titleBar);
        auto w = windowWithPictures({});
        // Read before the dialog opens, as the value that both the dialog and the document must
        // have afterwards.
        const EncodingChoice before = w->document().encoding();
        withOptions(*w, [&](TOptions_Form &d, QPushButton *&press) {
            // OK stays disabled until something differs from the values the dialog was opened
            // with.
            QVERIFY(!d.OKBtn->isEnabled());
            QCOMPARE(d.encoding(), before);
            d.CheckBox_BackUp->click();
            d.CheckBox_RSil->click();
            activate(d.ComboBox_Encoding, int(EncodingChoice::ASCII));
            QVERIFY(d.OKBtn->isEnabled());
            // Null makes withOptions close the dialog as its title bar would; both ways out must
            // have the same effect.
            press = titleBar ? nullptr : d.CancelBtn;
        });
        // The window keeps its dialog object after closing, so the restored values can be read
        // from the hidden dialog.
        TOptions_Form *d = w->optionsForm();
        QCOMPARE(d->backup(), false);  // the window's option was off
        QCOMPARE(d->moveOption(), false);
        QCOMPARE(d->encoding(), before);
        QCOMPARE(w->document().encoding(), before);
        QVERIFY(!w->backupOption());
        // Looks in the settings file itself: the key must be absent, not merely hold the old
        // value.
        QVERIFY(!QSettings(qEnvironmentVariable("NORVEL_SETTINGS_FILE"), QSettings::IniFormat)
                     .contains("Last Values/BackupFile"));
    }

    // The options dialog chooses the interface language as the About page does; its font
    // facts and sample speak the language.
    void optionsChooseTheLanguage()
    {
        auto w = windowWithPictures({});
        withOptions(*w, [&](TOptions_Form &d, QPushButton *&press) {
            QCOMPARE(d.ComboBox_Language->currentText(), QString("English"));
            QCOMPARE(d.Lb_Language->text(), langText(en_, LangRow::InterfaceLanguage) + " :");
            QVERIFY(d.Memo_Font->toPlainText().startsWith(langText(en_, LangRow::SampleText)));
            QVERIFY(!d.Lb_Font->text().contains("QFont"));
            activate(d.ComboBox_Language, d.ComboBox_Language->findText("German"));
            QVERIFY(d.OKBtn->isEnabled());
            press = d.OKBtn;
        });
        const LangTextList de = LoadLangTexts(Language::German);
        QCOMPARE(w->about()->ComboBox_Lang->currentText(), QString("German"));
        QCOMPARE(w->SB_Duzelt->text(), langText(de, LangRow::Edit));
        QCOMPARE(w->tree().Lang, Language::German);
        withOptions(*w, [&](TOptions_Form &d, QPushButton *&press) {
            QCOMPARE(d.ComboBox_Language->currentText(), QString("German"));
            QVERIFY(d.Lb_Font->text().startsWith("Schriftname : "));
            activate(d.ComboBox_Language, d.ComboBox_Language->findText("Russian"));
            press = d.CancelBtn;  // a cancelled dialog changes no language
        });
        QCOMPARE(w->tree().Lang, Language::German);
    }

    void okStoresBackupAndFont()
    {
        auto w = windowWithPictures({});
        withOptions(*w, [](TOptions_Form &d, QPushButton *&press) {
            d.CheckBox_BackUp->click();
            press = d.OKBtn;
        });
        QVERIFY(w->backupOption());
        {
            // The block ends the life of this settings object before the second dialog writes, so
            // the later check reads from a new one.
            auto s = openSettings();
            QCOMPARE(readBackupFile(*s), true);
            // Just the backup box was changed, so OK must not store a font name.
            QVERIFY(!readFontName(*s));
        }
        // A font picked in the list becomes the window's font and is stored.
        QString picked;
        withOptions(*w, [&](TOptions_Form &d, QPushButton *&press) {
            // QSKIP in here would leave just the lambda. The dialog is therefore cancelled and
            // picked stays empty, which the test turns into a skip further down.
            if (d.fontCount() < 2) {
                press = d.CancelBtn;
                return;
            }
            // Picks a row other than the current one, or there would be no change for OK to store:
            // from row 0 it goes to 1, from any other to 0.
            const int row = d.ListBox_Font->currentRow() == 0 ? 1 : 0;
            QListWidgetItem *it = d.ListBox_Font->item(row);
            d.ListBox_Font->setCurrentItem(it);
            picked = it->text();
            // The sample text follows the choice at once, before OK is pressed.
            QCOMPARE(d.Memo_Font->font().family(), picked);
            QVERIFY(d.Lb_Font->text().startsWith("Font Name : " + picked));
            press = d.OKBtn;
        });
        if (picked.isEmpty())
            QSKIP("fewer than two fonts installed");
        QCOMPARE(w->font().family(), picked);
        QCOMPARE(readFontName(*openSettings()), std::optional<QString>(picked));
    }

    void encodingThatLosesLettersIsAsked_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("taken");
        QTest::newRow("No keeps the old encoding") << int(ResNo) << false;
        QTest::newRow("Yes takes it") << int(ResYes) << true;
    }

    void encodingThatLosesLettersIsAsked()
    {
        QFETCH(int, answer);
        QFETCH(bool, taken);
        auto w = windowWithPictures({});
        // Saving clears the mark left by the setup, so a later Modified can come just from the
        // change of encoding.
        w->SB_Save->click();  // from here a change shows
        QVERIFY(!w->tree().Modified);
        const EncodingChoice before = w->document().encoding();
        QCOMPARE(before, EncodingChoice::UTF8);
        messenger_->answer(answer);
        withOptions(*w, [](TOptions_Form &d, QPushButton *&press) {
            // Choosing the encoding asks nothing yet; the question comes with OK, when it would
            // take effect.
            activate(d.ComboBox_Encoding, int(EncodingChoice::ASCII));  // "AYŞE" does not fit
            press = d.OKBtn;
        });
        QCOMPARE(messenger_->questions.size(), 1);
        // The question has to name the letters that would be lost, here the Ş.
        QVERIFY(messenger_->questions[0].msg.contains(u'Ş'));
        QCOMPARE(w->document().encoding(), taken ? EncodingChoice::ASCII : before);
        QCOMPARE(w->tree().Modified, taken);
        // After a No the dialog must show the encoding still in use and not the one that was
        // refused.
        QCOMPARE(w->optionsForm()->encoding(), w->document().encoding());

        // An encoding that holds everything is taken without a question.
        messenger_->questions.clear();
        withOptions(*w, [](TOptions_Form &d, QPushButton *&press) {
            activate(d.ComboBox_Encoding, int(EncodingChoice::Unicode));
            press = d.OKBtn;
        });
        QVERIFY(messenger_->questions.isEmpty());
        QCOMPARE(w->document().encoding(), EncodingChoice::Unicode);
        QVERIFY(w->tree().Modified);
    }

    // ANSI is offered with a word on other programs, and taken only after a question naming
    // the letters they would show wrong (UTF-8 is recommended).
    void ansiIsToldOfOtherPrograms_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No keeps UTF-8") << int(ResNo);
        QTest::newRow("Yes takes ANSI") << int(ResYes);
    }

    void ansiIsToldOfOtherPrograms()
    {
        QFETCH(int, answer);
        auto w = windowWithPictures({});
        w->SB_Save->click();
        QCOMPARE(w->document().encoding(), EncodingChoice::UTF8);
        messenger_->answer(answer);
        withOptions(*w, [&](TOptions_Form &d, QPushButton *&press) {
            QVERIFY(d.Lb_EncodingNote->isHidden());
            activate(d.ComboBox_Encoding, int(EncodingChoice::ANSI));
            QVERIFY(!d.Lb_EncodingNote->isHidden());
            QCOMPARE(d.Lb_EncodingNote->text(), langText(w->texts(), LangRow::AnsiReadAsWestern));
            QVERIFY(d.Lb_EncodingNote->text().contains("UTF-8"));
            activate(d.ComboBox_Encoding, int(EncodingChoice::Unicode));
            QVERIFY(d.Lb_EncodingNote->isHidden());
            activate(d.ComboBox_Encoding, int(EncodingChoice::ANSI));
            press = d.OKBtn;
        });
        // "AYŞE" fits the code page, so this program reads it back; other programs would not.
        QCOMPARE(messenger_->questions.size(), 1);
        const QString asked = messenger_->questions[0].msg;
        const QString text = langText(w->texts(), LangRow::PeersMisreadLetters);
        QVERIFY(asked.startsWith(text.left(text.indexOf(u'%'))));
        QVERIFY(asked.contains(u'Ş'));
        QCOMPARE(w->document().encoding(), answer == ResYes ? EncodingChoice::ANSI : EncodingChoice::UTF8);
    }

    void associationBoxFollowsTheDesktop()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
            QSKIP("xdg-mime (xdg-utils) is not installed");
        const QString home = dir_.filePath(QStringLiteral("case%1/home").arg(caseNo_));
        for (const char *d : {"data", "config", "sysdata", "sysconfig"})
            QVERIFY(QDir().mkpath(home + u'/' + QLatin1String(d)));
        const QByteArray saved[] = {qgetenv("HOME"), qgetenv("XDG_DATA_HOME"), qgetenv("XDG_CONFIG_HOME"),
                                    qgetenv("XDG_DATA_DIRS"), qgetenv("XDG_CONFIG_DIRS"),
                                    qgetenv("XDG_CURRENT_DESKTOP")};
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
        qputenv("XDG_DATA_DIRS", (home + "/sysdata").toUtf8());
        qputenv("XDG_CONFIG_DIRS", (home + "/sysconfig").toUtf8());
        qunsetenv("XDG_CURRENT_DESKTOP");
        auto query = [] {
            QProcess p;
            p.start(QStringLiteral("xdg-mime"), {"query", "default", "application/x-gedcom"});
            p.waitForFinished();
            return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        };

        auto w = windowWithPictures({});
        withOptions(*w, [](TOptions_Form &d, QPushButton *&press) {
            QVERIFY(!d.CheckBox_GED->isChecked());
            // Ticking and unticking before OK is no change.
            d.CheckBox_GED->click();
            d.CheckBox_GED->click();
            QVERIFY(!d.associationChanged());
            d.CheckBox_GED->click();
            press = d.OKBtn;
        });
        QCOMPARE(query(), QString("org.example.Norvel.desktop"));
        QCOMPARE(messenger_->plain.last(), langText(en_, LangRow::AssociationDone));
        withOptions(*w, [](TOptions_Form &d, QPushButton *&press) {
            QVERIFY(d.CheckBox_GED->isChecked());  // read back from the desktop
            QVERIFY(!d.OKBtn->isEnabled());        // showing it is no change
            d.CheckBox_GED->click();
            press = d.OKBtn;
        });
        QCOMPARE(query(), QString());
        QCOMPARE(messenger_->plain.last(), langText(en_, LangRow::AssociationRemoved));

        const char *names[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS",
                               "XDG_CURRENT_DESKTOP"};
        for (int i = 0; i < 6; ++i)
            saved[i].isNull() ? qunsetenv(names[i]) : qputenv(names[i], saved[i]);
    }

    // ------------------------------------------------------------ screenshots in two languages

    void screenshots()
    {
        // The pictures are made for looking at and hardly anything is checked, so the run is
        // skipped when there is nowhere to put them.
        if (qEnvironmentVariable("NORVEL_SCREENSHOT_DIR").isEmpty())
            QSKIP("NORVEL_SCREENSHOT_DIR not set");
        QList<QStringList> pics(4);
        for (int k = 0; k < 14; ++k) {
            const QString name = QStringLiteral("Resimler/foto_%1.png").arg(k);
            // Mixed widths and heights show how the thumbnails fit different shapes. The largest
            // hue is 13 * 25 = 325.
            writePicture(path(name), QSize(300 + 20 * k, 200 + 10 * (k % 4)), QColor::fromHsv(k * 25, 160, 220));
            pics[k % 4] << name;
        }
        auto w = windowWithPictures(pics);
        w->show();
        for (const QString lang : {"Turkish", "German", "Russian", "Ukrainian"}) {
            QComboBox *box = w->about()->ComboBox_Lang;
            box->setCurrentIndex(box->findText(lang));
            // setCurrentIndex does not emit activated, so the signal that switches the language is
            // sent by hand.
            emit box->activated(box->currentIndex());
            w->showMainPage();
            w->card()->SB_ResimList->click();
            TabSheet_Images *g = gallery(*w);
            activate(g->ComboBox_ImgSize, 4);
            // Without the wait the shot would show empty boxes, as the pictures arrive from other
            // threads.
            g->waitForThumbnails();
            clickWidget(thumbPart<QFrame>(g, "Box_", 2));
            clickWidget(thumbPart<QFrame>(g, "Box_", 5));
            // Gives the event loop time to repaint the selected boxes before the window is
            // grabbed.
            QTest::qWait(50);
            saveShot(w.get(), "gallery-" + lang);
            withOptions(*w, [&](TOptions_Form &d, QPushButton *&press) {
                saveShot(&d, "options-fonts-" + lang);
                // Each page is brought to the front before its shot, since a grab shows just the
                // page that is open.
                d.PageControl_Options->setCurrentWidget(d.TabSheet_Coding);
                saveShot(&d, "options-coding-" + lang);
                d.PageControl_Options->setCurrentWidget(d.TabSheet_Images);
                saveShot(&d, "options-images-" + lang);
                press = d.CancelBtn;
            });
            w->showMainPage();
        }
    }

    // A file of another program links media records: their pictures follow the person's own
    // on the card and in the picture list; removing one takes the person's link away (one
    // step), and the record stays in the file for the other person.
    void linkedPicturesOnTheCard()
    {
        writePicture(path("own.png"), QSize(30, 20), Qt::red);
        writePicture(path("Fotos/anna.png"), QSize(40, 30), Qt::blue);
        QFile f(path("linked.ged"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("0 HEAD\n1 SOUR OTHERPROG\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
                "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 SEX F\n1 OBJE\n2 FILE own.png\n2 FORM png\n1 OBJE @M1@\n"
                "0 @I2@ INDI\n1 NAME Karl /Lind/\n1 SEX M\n1 OBJE @M1@\n"
                "0 @M1@ OBJE\n1 FILE Fotos\\anna.png\n2 FORM png\n2 TITL Anna\n0 TRLR\n");
        f.close();
        auto w = makeWindow();
        open(*w, path("linked.ged"));
        w->document().setCurrentPerson(1);
        PersonCard *c = w->card();
        // The last one is shown first: the linked one.
        QCOMPARE(c->SB_ResimNo->text(), QString("2/2"));
        QTRY_VERIFY(c->Panel_Resim->hasPicture());
        QCOMPARE(c->Panel_Resim->naturalSize(), QSize(40, 30));
        QVERIFY(c->Panel_Resim->image()->toolTip().contains(u"Fotos\\anna.png"));
        // The list is read and closed first, so that a fault cannot leave it open.
        QStringList rows;
        QTimer::singleShot(0, w.get(), [&] {
            auto *list = w->findChild<ImageListDialog *>(QStringLiteral("TForm_Resimler"));
            for (int i = 0; list && list->isVisible() && i < list->SrcList->count(); ++i)
                rows << list->SrcList->item(i)->text();
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        c->SB_ResimNo->click();
        QCOMPARE(rows, (QStringList{"own.png", "Fotos\\anna.png (@M1@)"}));

        messenger_->answer(ResYes);
        c->SB_ResimSil->click();
        QCOMPARE(messenger_->questions.size(), 1);
        QVERIFY(messenger_->questions.first().msg.contains(u"@M1@"));
        QCOMPARE(c->SB_ResimNo->text(), QString("1"));
        QVERIFY(QFileInfo::exists(path("Fotos/anna.png")));
        QCOMPARE(w->tree().IndiList[0].Obje, QStringList{"own.png"});
        QCOMPARE(CardPictureList(w->tree(), 2).size(), 1);
        QVERIFY(w->document().undo());
        QVERIFY(c->SB_ResimNo->text().endsWith(u"/2"));
    }

    // The question before a picture is removed, in the window's own message box: Enter answers
    // No, so the picture leaves the list and its file stays on the disk.
    void enterOnThePictureQuestionKeepsTheFile()
    {
        writePicture(path("Resimler/dede.png"), QSize(60, 40), Qt::darkGreen);
        MainOptions o;
        o.dialogs = dialogs_.get();
        o.systemLanguage = QLocale::English;  // no messenger: the window asks with its boxes
        TForm_Main w(o);
        w.setBackupOption(false);
        open(w, copyFixture("ui_family.ged", path("aile.ged")));
        w.document().edit(
            [](FamilyTree &t) {
                t.person(1)->Obje = QStringList{QStringLiteral("Resimler/dede.png")};
                return true;
            },
            TreeDocument::Kind::Pictures);
        w.show();
        QString asked, defaultButton;
        QTimer::singleShot(0, &w, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            asked = box->text();
            defaultButton = box->defaultButton() ? box->defaultButton()->text().remove(u'&') : QString();
            QTest::keyClick(box, Qt::Key_Return);
        });
        w.card()->SB_ResimSil->click();
        QVERIFY(asked.contains(QStringLiteral("Resimler/dede.png")));
        QCOMPARE(defaultButton, langText(en_, LangRow::No));
        QVERIFY(w.tree().IndiList[0].Obje.isEmpty());
        QVERIFY(QFileInfo::exists(path("Resimler/dede.png")));
    }
};

// Supplies main() with the QApplication that widgets need. The include after it brings in the
// generated code for the Q_OBJECT class, which is declared in a source file and not in a header.
QTEST_MAIN(TestPicturesUi)
#include "test_pictures_ui.moc"
