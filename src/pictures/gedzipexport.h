#pragma once

#include "familytree.h"
#include "gedzip.h"
#include "writer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace norvel {

// The pictures of a tree as an archive holds them: each picture file once, however many persons
// show it under whatever path, under "media/" and its own file name (a second file of the same
// name gets a number: "media/photo-2.jpg"). A tree read from an archive keeps every file of that
// archive under its own name.
struct GedzipPictures {
    QHash<QString, QString> nameOf;  // a stored picture path -> its name in the archive
    QList<ZipEntry> files;           // each picture file once, read from the disk
    QStringList missing;             // stored paths that reach no file: written as they are
};
GedzipPictures PlanGedzipPictures(const FamilyTree &tree);

struct GedzipWritten {
    int pictures = 0;     // picture files in the archive
    QStringList missing;  // pictures not found, left out
};

// Writes the tree and its pictures as one archive at path: gedcom.ged is the writer's output in
// UTF-8 with each picture's path rewritten to its name in the archive (the tree itself is not
// changed), then each picture file once. Written through a temporary file that takes the name
// only when the archive is complete. False with errorText when it could not be written.
bool WriteGedzipArchive(const FamilyTree &tree, const QString &path, const SaveContext &ctx,
                        QString *errorText = nullptr, GedzipWritten *written = nullptr);

}  // namespace norvel
