#pragma once

#include "records.h"

#include <QDateTime>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

namespace norvel {

// What the file system says about one picture path. Only regular files count as pictures:
// a folder, a pipe or a device under a picture's name is treated as missing and never opened.
struct PictureFile {
    QString path;           // the resolved path that was looked at
    bool exists = false;    // a regular file (a link is followed to one)
    int64_t size = 0;
    QDateTime modified;     // local time
    uint64_t device = 0;    // with inode: the file's identity, equal for two names of one file
    uint64_t inode = 0;

    bool sameFile(const PictureFile &o) const
    {
        return exists && o.exists && device == o.device && inode == o.inode;
    }
};

// Looks at a path that is already resolved.
PictureFile StatPicture(const QString &path);
// Looks at a stored picture path (Windows "\" or "/" between folders, relative to the data
// folder), as the reader and the card resolve it.
PictureFile StatStoredPicture(const QString &stored, const QString &dataFolder);
// The gallery's and the report's entry for picture k of person p, found as f.
TImgData ImageEntry(const TTreeData &p, qsizetype k, const PictureFile &f);

// The identity of a folder (device and inode); nullopt when it is not a folder.
struct FolderId {
    uint64_t device = 0;
    uint64_t inode = 0;
    friend bool operator==(const FolderId &, const FolderId &) = default;
};
std::optional<FolderId> FolderIdentity(const QString &path);
// True when the picture lies directly in the folder: by the folder's identity, so that
// "./kedi.jpg", "../Aile/kedi.jpg" from Aile or a linked folder name count as inside.
bool LiesDirectlyIn(const PictureFile &picture, const FolderId &folder);

// True when both regular files hold the same bytes (read in pieces, never whole).
bool SameContents(const QString &a, const QString &b);

// The picture's width and height read from the file's header, without decoding the pixels
// where the format allows; an invalid size when the file is not a picture this program reads.
QSize PictureDimensions(const QString &path);
// "640x480 px", or "?" when the size is unknown.
QString DimensionsText(QSize size);

}  // namespace norvel
