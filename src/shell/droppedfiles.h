#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace norvel {

// What a drag from the file manager brings: one local data file (any file the desktop's MIME
// database takes for GEDCOM, or named .ged or .gedcom, or a GEDZIP archive .gdz) or one picture
// file, else nothing.
struct DroppedFile {
    enum class Kind { None,
                      DataFile,
                      Picture };
    Kind kind = Kind::None;
    QString path;  // absolute
};
DroppedFile ClassifyDrop(const QList<QUrl> &urls);

}  // namespace norvel
