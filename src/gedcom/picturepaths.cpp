/*
 * Converts picture paths between the form kept in the data file and the form opened on disk, both
 * relative to the data folder.
 */
#include "picturepaths.h"

#include "datafile.h"

#include <QDir>
#include <QFileInfo>

namespace norvel {

bool isAcceptedPictureExtension(const QString &path)
{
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
    if (QDir::isAbsolutePath(p))
        return QDir::cleanPath(p);
    // Cleaned as text, without asking the disk, so a missing file still gets a path.
    return QDir::cleanPath(QDir(dataFolder).filePath(p));
}

QString storedPicturePath(const QString &path, const QString &dataFolder)
{
    const QString p = StoredPathToLocal(path);
    // The argument itself is returned, not the converted p, so a relative path keeps its spelling.
    if (!QDir::isAbsolutePath(p))
        return path;
    if (!SameFileSystem(QFileInfo(p).absolutePath(), dataFolder))
        return path;
    return RelativePicturePath(p, QDir(dataFolder).filePath(QStringLiteral("data.ged")), true);
}

}  // namespace norvel
