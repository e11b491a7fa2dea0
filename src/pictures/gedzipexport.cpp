#include "gedzipexport.h"

#include "picturefile.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <vector>

namespace norvel {

namespace {

// A file name as an archive may hold it: the characters the entry rule refuses become "_".
QString safeFileName(const QString &name)
{
    QString s = name;
    for (QChar &c : s) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == u'\\' || c == u'/' || c == u':')
            c = u'_';
    }
    if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String(".."))
        s = QStringLiteral("picture");
    return s;
}

// Pictures that are stored already compressed gain nothing from a second compression.
bool storedAsIs(const QString &name)
{
    static const QStringList packed = {".jpg", ".jpeg", ".png", ".gif", ".tif", ".tiff"};
    for (const QString &s : packed) {
        if (name.endsWith(s, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

}  // namespace

GedzipPictures PlanGedzipPictures(const FamilyTree &tree)
{
    GedzipPictures plan;
    const QString folder = tree.pictureFolder();
    struct Placed {
        PictureFile file;
        QString name;
    };
    std::vector<Placed> placed;
    QSet<QString> taken;  // archive names in lower case: no two differ only in case
    // A tree read from an archive keeps that archive's files under their names, so lines that
    // name them as they were read (the kept records' FILE lines too) still find them.
    if (!tree.MediaFolder.isEmpty()) {
        const QDir root(tree.MediaFolder);
        QStringList names;
        QDirIterator it(tree.MediaFolder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext())
            names << root.relativeFilePath(it.next());
        names.sort();
        for (const QString &name : names) {
            const PictureFile f = StatPicture(root.filePath(name));
            if (!f.exists || taken.contains(name.toLower()))
                continue;
            taken.insert(name.toLower());
            placed.push_back({f, name});
            plan.files.append(ZipEntry{name, QByteArray(), f.path, !storedAsIs(name)});
        }
    }
    for (const TTreeData &p : tree.IndiList) {
        for (const QString &stored : p.Obje) {
            if (plan.nameOf.contains(stored) || plan.missing.contains(stored))
                continue;
            const PictureFile f = StatStoredPicture(stored, folder);
            if (!f.exists) {
                plan.missing += stored;
                continue;
            }
            QString name;
            for (const Placed &other : placed) {
                if (other.file.sameFile(f)) {
                    name = other.name;
                    break;
                }
            }
            if (name.isEmpty()) {
                const QFileInfo info(f.path);
                const QString base = safeFileName(info.fileName());
                const QString stem = safeFileName(info.completeBaseName());
                const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + safeFileName(info.suffix());
                name = QStringLiteral("media/") + base;
                for (int n = 2; taken.contains(name.toLower()); ++n)
                    name = QStringLiteral("media/") + stem + u'-' + QString::number(n) + suffix;
                taken.insert(name.toLower());
                placed.push_back({f, name});
                plan.files.append(ZipEntry{name, QByteArray(), f.path, !storedAsIs(name)});
            }
            plan.nameOf.insert(stored, name);
        }
    }
    return plan;
}

bool WriteGedzipArchive(const FamilyTree &tree, const QString &path, const SaveContext &ctx, QString *errorText,
                        GedzipWritten *written)
{
    const GedzipPictures plan = PlanGedzipPictures(tree);
    // The archive's copy of the tree names its pictures by their archive names; the header
    // names gedcom.ged. An archive's GEDCOM file is UTF-8, GEDCOM 7 where the tree allows it.
    FamilyTree copy = tree;
    copy.GedFile = QFileInfo(path).absoluteDir().filePath(GedzipGedcomName());
    copy.Encoding = EncodingChoice::UTF8;
    for (TTreeData &p : copy.IndiList) {
        for (QString &stored : p.Obje) {
            const auto it = plan.nameOf.constFind(stored);
            if (it != plan.nameOf.cend())
                stored = *it;
        }
    }
    QByteArray gedcom;
    {
        QBuffer buffer(&gedcom);
        buffer.open(QIODevice::WriteOnly);
        // GEDZIP is built on GEDCOM 7; a tree that keeps lines of another program's 5.5 file
        // cannot be written as 7 without mixing the two, so its archive holds it as 5.5.
        const bool saved = CanWriteGedcom7(copy) ? SaveGedcom7(copy, buffer, ctx) : SaveGedcom(copy, buffer, ctx);
        if (!saved) {
            if (errorText)
                *errorText = buffer.errorString();
            return false;
        }
    }
    QList<ZipEntry> entries;
    entries.reserve(plan.files.size() + 1);
    entries.append(ZipEntry{GedzipGedcomName(), gedcom, QString(), true});
    entries.append(plan.files);
    if (!WriteZipFile(path, entries, errorText))
        return false;
    if (written) {
        written->pictures = int(plan.files.size());
        written->missing = plan.missing;
    }
    return true;
}

}  // namespace norvel
