#include "aboutpage.h"
#include "cardeditor.h"
#include "fakedialogs.h"
#include "mainwindow.h"
#include "personcard.h"
#include "picturepanel.h"
#include "gallerypage.h"
#include "scriptedmessenger.h"
#include "sharedthumbnails.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <QMimeData>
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

// Drags files from the file manager onto a widget: true when the widget takes them; dropped
// when it does, and the work that follows the drop is done.
bool dropFiles(QWidget *target, const QStringList &paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QCoreApplication::processEvents();
    return drop.isAccepted();
}

}  // namespace

class TestDesktopUi : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<ScriptedMessenger> messenger_;
    std::unique_ptr<FakeDialogs> dialogs_;
    int settingsNo_ = 0;

    QString path(const QString &name) const { return dir_.filePath(name); }

    std::unique_ptr<TForm_Main> openWindow(const QString &file)
    {
        MainOptions o;
        o.messenger = messenger_.get();
        o.dialogs = dialogs_.get();
        o.clock = [] { return QDate(2024, 6, 1); };
        o.systemLanguage = QLocale::English;
        auto w = std::make_unique<TForm_Main>(o);
        w->setBackupOption(false);
        w->show();
        dialogs_->dataFiles << file;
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

    // The desktop's icon theme gives the icons it has; the program's own stay for the others.
    void iconsFromTheTheme()
    {
        const QString themes = path(QStringLiteral("icons"));
        QVERIFY(QDir().mkpath(themes + QStringLiteral("/NorvelTest/16x16/actions")));
        QFile index(themes + QStringLiteral("/NorvelTest/index.theme"));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=NorvelTest\nDirectories=16x16/actions\n\n"
                    "[16x16/actions]\nSize=16\nType=Fixed\n");
        index.close();
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(Qt::magenta);
        for (const char *name : {"document-save", "list-add", "go-up"})
            QVERIFY(img.save(themes + QStringLiteral("/NorvelTest/16x16/actions/%1.png").arg(QLatin1String(name))));
        const QStringList paths = QIcon::themeSearchPaths();
        const QString theme = QIcon::themeName();
        QIcon::setThemeSearchPaths({themes});
        QIcon::setThemeName(QStringLiteral("NorvelTest"));
        // Theme icons follow the theme: the test's one is put back only at the end.
        const auto restore = qScopeGuard([&] {
            QIcon::setThemeSearchPaths(paths);
            QIcon::setThemeName(theme);
        });
        auto w = openWindow(copyFixture("ui_family.ged", path("icons.ged")));

        QCOMPARE(w->Action_Save->icon().name(), QStringLiteral("document-save"));
        QCOMPARE(w->card()->SB_ResimEkle->icon().name(), QStringLiteral("list-add"));
        QCOMPARE(w->card()->SB_Esi_Up->icon().name(), QStringLiteral("go-up"));
        QCOMPARE(w->card()->SB_Cocuklari_Up->icon().name(), QStringLiteral("go-up"));
        // Not in the theme: the program's own icon.
        QVERIFY(w->Action_Tree->icon().name().isEmpty());
        QVERIFY(!w->Action_Tree->icon().isNull());
        QVERIFY(!w->card()->SB_ResimSil->icon().isNull());
    }

    // A data file dropped on the window opens it after the unsaved-changes question, whatever
    // its extension; Cancel keeps the open file.
    void droppedDataFileOpens()
    {
        const QString a = copyFixture("ui_family.ged", path("drop-a.ged"));
        const QString b = copyFixture("ui_family.ged", path("drop-b.GEDCOM"));
        auto w = openWindow(a);
        QCOMPARE(w->tree().GedFile, a);

        w->document().setModified(true);
        messenger_->answer(ResCancel);
        QVERIFY(dropFiles(w.get(), {b}));
        QCOMPARE(w->tree().GedFile, a);
        QCOMPARE(messenger_->questions.size(), 1);

        messenger_->answer(ResNo);
        QVERIFY(dropFiles(w->card(), {b}));
        QCOMPARE(w->tree().GedFile, b);
        QCOMPARE(w->recentFiles().top().path, b);
        QVERIFY(w->tree().personCount() > 0);
    }

    // Only one data file or picture is taken; a text file, two files or a folder are refused.
    void otherDropsAreRefused()
    {
        const QString a = copyFixture("ui_family.ged", path("refuse.ged"));
        auto w = openWindow(a);
        QFile text(path("notes.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("just text\n");
        text.close();
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(path("refused.png")));
        QVERIFY(!dropFiles(w.get(), {text.fileName()}));
        QVERIFY(!dropFiles(w.get(), {a, a}));
        QVERIFY(!dropFiles(w.get(), {dir_.path()}));
        // A picture is for the card's picture, not the window elsewhere.
        QVERIFY(!dropFiles(w->card()->Lb_Info, {path("refused.png")}));
        QCOMPARE(w->tree().GedFile, a);
        QVERIFY(messenger_->questions.isEmpty());
    }

    // A picture dropped on the card's picture is added to the person, as the add button does.
    void droppedPictureIsAdded()
    {
        const QString a = copyFixture("ui_family.ged", path("picture.ged"));
        auto w = openWindow(a);
        w->document().setCurrentPerson(1);
        const int before = int(w->tree().person(1)->Obje.size());
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        QVERIFY(img.save(path("dropped.png")));
        QVERIFY(dropFiles(w->card()->Panel_Resim, {path("dropped.png")}));
        QCOMPARE(int(w->tree().person(1)->Obje.size()), before + 1);
        QVERIFY(w->tree().person(1)->Obje.last().endsWith(QStringLiteral("dropped.png")));
        QVERIFY(w->document().modified());
    }

    // The gallery's thumbnails come at the screen's pixel ratio and go into the desktop's shared
    // thumbnail cache, where the file manager finds them.
    void galleryThumbnailsSharpAndShared()
    {
        const QString cache = path(QStringLiteral("cache"));
        const QByteArray saved = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", cache.toUtf8());
        const auto restore = qScopeGuard([&] { qputenv("XDG_CACHE_HOME", saved); });
        auto w = openWindow(copyFixture("ui_family.ged", path("gallery.ged")));
        w->document().setCurrentPerson(1);
        QImage img(900, 600, QImage::Format_RGB32);
        img.fill(Qt::darkMagenta);
        QVERIFY(img.save(path("gallery.png")));
        QVERIFY(dropFiles(w->card()->Panel_Resim, {path("gallery.png")}));
        w->card()->SB_ResimList->click();
        // The fixture's other pictures are missing files and stay empty boxes.
        QLabel *thumb = nullptr;
        const auto decoded = [&] {
            for (QLabel *l : w->images()->findChildren<QLabel *>()) {
                if (l->objectName().startsWith(QStringLiteral("Img_")) && !l->pixmap().isNull())
                    thumb = l;
            }
            return thumb != nullptr;
        };
        QTRY_VERIFY(decoded());
        QCOMPARE(thumb->pixmap().devicePixelRatio(), 2.0);
        QVERIFY(thumb->pixmap().width() > thumb->pixmap().deviceIndependentSize().width());
        const SharedThumbnails shared;
        const int size = SharedThumbnails::sizeFor(thumb->pixmap().size());
        QVERIFY2(QFileInfo::exists(shared.fileFor(path("gallery.png"), size)),
                 qPrintable(QDir(cache).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ')));
    }

    // The window runs at a device pixel ratio of 2 (see main): the card's picture is decoded
    // with two pixels for each unit it is shown in, also in a window grown to twice its size,
    // so it is sharp.
    void pictureDecodedAtTheScreensRatio()
    {
        const QString a = copyFixture("ui_family.ged", path("sharp.ged"));
        auto w = openWindow(a);
        QCOMPARE(w->devicePixelRatioF(), 2.0);
        w->document().setCurrentPerson(1);
        QImage img(2400, 1800, QImage::Format_RGB32);
        img.fill(Qt::darkYellow);
        QVERIFY(img.save(path("large.png")));
        PicturePanel *panel = w->card()->Panel_Resim;
        QVERIFY(dropFiles(panel, {path("large.png")}));
        QTRY_VERIFY(!w->pictureBeingDecoded(panel) && panel->hasPicture());
        // The picture is decoded once, with room for a window of twice the size.
        const QSize before = panel->image()->size();
        w->resize(w->size() * 2);
        QTRY_VERIFY(panel->image()->width() > before.width() * 3 / 2);
        const QSize shown = panel->image()->size();
        QVERIFY2(panel->picture().width() >= 2 * shown.width(),
                 qPrintable(QStringLiteral("%1 pixels for %2 units").arg(panel->picture().width()).arg(shown.width())));
    }
};

int main(int argc, char *argv[])
{
    // A screen of two device pixels for each unit, as on a high-density display.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestDesktopUi test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_desktop_ui.moc"
