// The gallery page on 100 photos of 12 megapixels: how soon the page shows its empty boxes, how
// long until every thumbnail is there, and the longest time the window's event loop waited
// meanwhile (what a click would wait for). A second build of the same page comes from the cache.
#include "benchutil.h"
#include "filedialogs.h"
#include "gallerypage.h"
#include "langtexts.h"
#include "messenger.h"
#include "treedocument.h"
#include "windowcontext.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>

using namespace norvel;
using namespace norvel::bench;

namespace {

struct Run {
    double firstPaint = 0;
    double allThumbs = 0;
    double longestWait = 0;
};

Run buildPage(QApplication &app, TabSheet_Images &page)
{
    Run r;
    // A timer every 5 ms: the largest gap between its ticks is the longest the window waited.
    QElapsedTimer gap;
    double longest = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, gap.nsecsElapsed() / 1e6);
        gap.restart();
    });
    Stopwatch sw;
    page.ComboBox_ImgSize->setCurrentIndex(2);  // 100 px: 100 to a page
    emit page.ComboBox_ImgSize->activated(2);
    page.repaint();
    r.firstPaint = sw.seconds();
    gap.start();
    tick.start();
    while (page.pendingThumbnails() > 0)
        app.processEvents(QEventLoop::WaitForMoreEvents, 20);
    tick.stop();
    r.allThumbs = sw.seconds();
    r.longestWait = longest;
    return r;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int photos = 100;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--photos"))
            photos = args[++i].toInt();
    QTemporaryDir tmp;
    const QString aile = tmp.path() + QStringLiteral("/Aile");
    QDir().mkpath(aile + QStringLiteral("/Foto"));

    // One 12-megapixel photo with detail (a flat colour would decode faster than a photo),
    // written once and copied, so each file is a picture of its own path.
    Stopwatch gen;
    QImage img(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 255, (y * 3 ^ x) & 255, (x * y) & 255);
    }
    const QString first = aile + QStringLiteral("/Foto/p0.jpg");
    img.save(first, "JPEG", 90);
    FamilyTree tree;
    tree.GedFile = aile + QStringLiteral("/aile.ged");
    for (int i = 0; i < photos; ++i) {
        const QString name = QStringLiteral("Foto/p%1.jpg").arg(i);
        if (i > 0)
            QFile::copy(first, aile + u'/' + name);
        TTreeData p;
        p.ID = i + 1;
        p.Ad = QStringLiteral("AD%1").arg(i);
        p.Soyad = QStringLiteral("SOYAD");
        p.Obje << name;
        tree.IndiList.push_back(p);
    }
    tree.RecNoMain = 1;
    std::printf("generated %d photos of 12 MP (%lld kB each) in %.1f s\n", photos,
                qlonglong(QFileInfo(first).size() / 1024), gen.seconds());

    TreeDocument doc;
    doc.adopt(tree);
    LangTextList texts = LoadLangTexts(Language::English);
    SilentMessenger silent;
    QtFileDialogs dialogs;
    QWidget window;
    WindowContext ctx(doc, texts, silent, dialogs, window, [] { return QDate::currentDate(); });
    TabSheet_Images page(ctx);
    page.resize(1200, 900);
    page.show();
    app.processEvents();
    const Run cold = buildPage(app, page);
    std::printf("first build:  first paint %.1f ms, all %d thumbnails %.2f s, longest wait of the window %.1f ms\n",
                cold.firstPaint * 1000, page.thumbnailCount(), cold.allThumbs, cold.longestWait);
    const Run warm = buildPage(app, page);
    std::printf("second build: first paint %.1f ms, all thumbnails %.2f s (from the cache)\n",
                warm.firstPaint * 1000, warm.allThumbs);
    std::printf("cores: %d, peak memory %.0f MB\n", QThread::idealThreadCount(), megabytes(peakRss()));
    return 0;
}
