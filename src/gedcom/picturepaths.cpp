#include "picturepaths.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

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
    QString p = stored;
    p.replace(u'\\', u'/');
    if (QDir::isAbsolutePath(p))
        return QDir::cleanPath(p);
    return QDir::cleanPath(QDir(dataFolder).filePath(p));
}

bool sameFileSystem(const QString &a, const QString &b)
{
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0)
        return false;
    if (::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev;
}

QString storedPicturePath(const QString &path, const QString &dataFolder)
{
    QString p = path;
    p.replace(u'\\', u'/');
    if (!QDir::isAbsolutePath(p))
        return path;
    const QString folder = QFileInfo(p).absolutePath();
    if (!sameFileSystem(folder, dataFolder))
        return path;
    return QDir(dataFolder).relativeFilePath(p);
}

}  // namespace norvel
