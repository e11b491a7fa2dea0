#pragma once

#include <QString>

namespace norvel {

// The picture kinds a person's picture may have (.gif .png .jpg .jpeg .bmp .tif .tiff, any case).
bool isAcceptedPictureExtension(const QString &path);
// A stored path as a path to open: "\" counts as a folder separator (files written on Windows),
// and a relative path is taken from the data file's folder.
QString resolvePicturePath(const QString &stored, const QString &dataFolder);
// The form in which a read picture path is kept: an absolute path on the data folder's file
// system becomes relative to the data folder, as a picture added by the user would be stored;
// anything else stays as it is.
QString storedPicturePath(const QString &path, const QString &dataFolder);

}  // namespace norvel
