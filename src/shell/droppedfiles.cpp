#include "droppedfiles.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace norvel {

DroppedFile ClassifyDrop(const QList<QUrl> &urls)
{
    DroppedFile d;
    // One file at a time: the window opens one data file and the card adds one picture.
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return d;
    const QFileInfo info(urls.first().toLocalFile());
    if (!info.isFile())
        return d;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    const QString suffix = info.suffix().toLower();
    if (type.inherits(QStringLiteral("application/x-gedcom")) || suffix == QLatin1String("ged") ||
        suffix == QLatin1String("gedcom") || suffix == QLatin1String("gdz")) {
        d.kind = DroppedFile::Kind::DataFile;
    } else if (type.name().startsWith(QLatin1String("image/"))) {
        d.kind = DroppedFile::Kind::Picture;
    } else {
        return d;
    }
    d.path = info.absoluteFilePath();
    return d;
}

}  // namespace norvel
