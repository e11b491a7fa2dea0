/*
 * Builds the text report on a tree's pictures. One pass over the persons' stored paths resolves
 * them against the data folder, makes an entry for a path that leads to a file and adds up the
 * totals; the entries are then sorted and written out as lines. Entries go by use and totals by
 * file, so the numbered lines can outnumber the file count.
 */
#include "picturereport.h"

#include "picturefile.h"

#include <QFileInfo>
#include <QSet>

namespace norvel {

PictureReport BuildPictureReport(const FamilyTree &tree, const QString &gedFile, ImageOrder order,
                                 const QLocale &locale)
{
    PictureReport r;
    const QString dataFolder = gedFile == tree.GedFile ? tree.pictureFolder() : QFileInfo(gedFile).absolutePath();
    const std::optional<FolderId> folder = FolderIdentity(dataFolder);
    // Each file counts once in the totals, however many persons show it under whatever name.
    QSet<QPair<uint64_t, uint64_t>> files;
    for (const TTreeData &p : tree.IndiList) {
        for (qsizetype k = 0; k < p.Obje.size(); ++k) {
            const PictureFile f = StatStoredPicture(p.Obje.at(k), dataFolder);
            if (!f.exists)
                continue;
            TImgData e = ImageEntry(p, k, f);
            e.ImgDims = DimensionsText(PictureDimensions(f.path));
            r.entries.push_back(std::move(e));
            // The entry is already stored here. A 2 MB file shown by three persons thus gives
            // three lines, but adds one file and 2 MB to the totals.
            if (files.contains(qMakePair(f.device, f.inode)))
                continue;
            files.insert(qMakePair(f.device, f.inode));
            ++r.files;
            r.total += f.size;
            // Without a folder identity there is nothing to lie in, so the file counts as outside.
            if (!folder || !LiesDirectlyIn(f, *folder)) {
                ++r.outsideCount;
                r.outsideTotal += f.size;
            }
        }
    }
    // The sort has to come before the lines are written, because their running numbers follow the
    // order of the entries.
    SortImages(r.entries, tree, order, locale);

    const QString dashes(25, u'-');
    r.lines << QStringLiteral("NORVEL Bilgi Dosyası : ") + gedFile
            << QStringLiteral("Resim dosyası sayısı : ") + QString::number(r.files)
            << QStringLiteral("Resimlerin toplam boyutu : ") + FileSizeText(r.total, locale)
            << dashes;
    if (r.outsideCount > 0) {
        r.lines << QStringLiteral("Bilgi Dosyası Klasörü Haricinde Bulunan")
                << QStringLiteral("Resim dosyası sayısı : ") + QString::number(r.outsideCount)
                << QStringLiteral("Resimlerin toplam boyutu : ") + FileSizeText(r.outsideTotal, locale)
                << dashes;
    }
    int k = 0;
    for (const TImgData &e : r.entries) {
        r.lines << QString::number(++k) + QStringLiteral(" (") + QString::number(e.IndiID) +
                       QStringLiteral(")- ") + e.FileName + QStringLiteral(" - ") +
                       FileSizeText(e.FileSize, locale) + QStringLiteral(" - ") +
                       e.FileTime.toString(QStringLiteral("dd.MM.yyyy hh:mm")) +
                       QStringLiteral(" - ") + e.ImgDims;
    }
    return r;
}

}  // namespace norvel
