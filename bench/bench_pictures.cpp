// Timings of the gallery's collection and sorts, the picture report and the thumbnails, on
// generated picture folders. Arguments: [--files N] [--photos M] [--dir D] (D is kept).
//
// N small JPEG files linked to N/2 persons stand for a large collection: building the
// gallery's entries costs one file status each, the report one header read each, whatever the
// pictures' size. M photos of 12 megapixels (4000 x 3000) stand for one gallery page; they are
// decoded at thumbnail size on one thread and on all cores.

#include "gallery.h"
#include "picturereport.h"
#include "thumbnail.h"

#include "benchutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace norvel;
using bench::Stopwatch;

namespace {

void makeFiles(const QString &dir, int n, QSize size, const char *prefix, int quality)
{
    QDir().mkpath(dir);
    for (int i = 0; i < n; ++i) {
        const QString p = QStringLiteral("%1/%2%3.jpg").arg(dir, QLatin1String(prefix)).arg(i, 6, 10, QChar(u'0'));
        if (QFile::exists(p))
            continue;
        QImage img(size, QImage::Format_RGB32);
        // Gradients with some grain, so the files are of a photo's length and not a flat colour.
        uint32_t grain = uint32_t(i) * 2654435761u + 1;
        for (int y = 0; y < size.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                grain = grain * 1664525u + 1013904223u;
                const int g = int(grain >> 28);
                line[x] = qRgb((x + i * 13 + g) & 255, (y + g) & 255, ((x ^ y) + g) & 255);
            }
        }
        img.save(p, "JPG", quality);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int files = 20000, photos = 100;
    QString dir;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--files"))
            files = args[++i].toInt();
        else if (args[i] == QLatin1String("--photos"))
            photos = args[++i].toInt();
        else if (args[i] == QLatin1String("--dir"))
            dir = args[++i];
    }
    QTemporaryDir tmp;
    if (dir.isEmpty())
        dir = tmp.path();
    const QString aile = dir + QStringLiteral("/Aile");

    Stopwatch gen;
    makeFiles(aile + QStringLiteral("/Resimler"), files, QSize(64, 48), "r", 60);
    makeFiles(aile + QStringLiteral("/Foto"), photos, QSize(4000, 3000), "p", 90);
    std::printf("generated %d small files and %d photos of 12 MP in %.1f s (%s)\n", files, photos,
                gen.seconds(), qPrintable(dir));

    FamilyTree tree;
    tree.GedFile = aile + QStringLiteral("/aile.ged");
    for (int i = 0; i < files / 2; ++i) {
        TTreeData p;
        p.ID = i + 1;
        p.Ad = QStringLiteral("AD%1").arg((i * 7919) % 1000);
        p.Soyad = QStringLiteral("SOYAD");
        for (int k : {2 * i, 2 * i + 1})
            p.Obje << QStringLiteral("Resimler\\r%1.jpg").arg(k, 6, 10, QChar(u'0'));
        tree.IndiList.push_back(p);
    }

    for (int order = 0; order <= 4; ++order) {
        Stopwatch t;
        const auto entries = CollectImages(tree, aile, ImageOrder(order));
        std::printf("gallery entries, order %d: %zu entries in %.3f s\n", order, entries.size(), t.seconds());
    }
    {
        Stopwatch t;
        const PictureReport r = BuildPictureReport(tree, tree.GedFile, ImageOrder::FileName);
        const double s = t.seconds();
        std::printf("picture report: %zu lines in %.3f s (%.0f pictures/s; 200 000 pictures: %.0f s)\n",
                    size_t(r.lines.size()), s, double(files) / s, 200000.0 / (double(files) / s));
    }

    QStringList paths;
    for (int i = 0; i < photos; ++i)
        paths << QStringLiteral("%1/Foto/p%2.jpg").arg(aile).arg(i, 6, 10, QChar(u'0'));
    {
        Stopwatch t;
        for (const QString &p : paths)
            DecodeThumbnail(p, QSize(120, 120));
        std::printf("%d thumbnails of 12 MP at 120 px, one thread: %.2f s\n", photos, t.seconds());
    }
    {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        Stopwatch t;
        std::atomic<int> next{0};
        std::vector<std::thread> pool;
        for (unsigned c = 0; c < cores; ++c) {
            pool.emplace_back([&] {
                for (int i = next++; i < photos; i = next++)
                    DecodeThumbnail(paths[i], QSize(120, 120));
            });
        }
        for (std::thread &th : pool)
            th.join();
        std::printf("%d thumbnails of 12 MP at 120 px, %u threads: %.2f s\n", photos, cores, t.seconds());
    }
    {
        Stopwatch t;
        QImage whole(paths.first());
        std::printf("one 12 MP photo decoded whole: %.3f s (%dx%d)\n", t.seconds(), whole.width(), whole.height());
    }
    return 0;
}
