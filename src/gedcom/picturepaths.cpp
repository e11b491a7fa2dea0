/*
 * Tests picture extensions and converts picture paths between the stored form and one that can be
 * opened, both conversions starting from StoredPathToLocal.
 */
#include "picturepaths.h"

#include "datafile.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace norvel {

bool isAcceptedPictureExtension(const QString &path)
{
    // The dot is part of each suffix, so "scan.JPG" passes and "scanjpg" does not.
    static const QStringList kinds = {".gif", ".png", ".jpg", ".jpeg", ".bmp", ".tif", ".tiff"};
    for (const QString &k : kinds) {
        if (path.endsWith(k, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString resolvePicturePath(const QString &stored, const QString &dataFolder)
{
    const QString p = StoredPathToLocal(stored);
    const QString path = QDir::isAbsolutePath(p) ? QDir::cleanPath(p) : QDir::cleanPath(QDir(dataFolder).filePath(p));
    // A GEDCOM 7 FILE is a URL: "media/Bront%C3%AB.jpg" names the file "media/Brontë.jpg". The
    // name as written wins when both exist.
    if (p.contains(u'%') && !QDir::isAbsolutePath(p) && !QFileInfo::exists(path)) {
        const QString decoded = QUrl::fromPercentEncoding(p.toUtf8());
        const QString other = QDir::cleanPath(QDir(dataFolder).filePath(decoded));
        if (decoded != p && QFileInfo::exists(other))
            return other;
    }
    // When the decoded name does not exist either, the path as written is returned, its % signs
    // kept.
    return path;
}

QString storedPicturePath(const QString &path, const QString &dataFolder)
{
    const QString p = StoredPathToLocal(path);
    // Returns path, not p, so a relative path keeps the separators it was written with.
    if (!QDir::isAbsolutePath(p))
        return path;
    if (!SameFileSystem(QFileInfo(p).absolutePath(), dataFolder))
        return path;
    return RelativePicturePath(p, QDir(dataFolder).filePath(QStringLiteral("data.ged")), true);
}

}  // namespace norvel
