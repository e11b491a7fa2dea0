#pragma once

#include "gallery.h"

#include <QStringList>

namespace norvel {

// The picture report: every existing picture file of the tree with its size, time and
// dimensions, with the totals, as the lines the report panel shows.
struct PictureReport {
    std::vector<TImgData> entries;  // in the report's order, ImgDims filled ("?" when unknown)
    int files = 0;                  // distinct files (one file shown twice counts once)
    int64_t total = 0;              // of the distinct files, as the outside figures
    int outsideCount = 0;           // files that do not lie directly in the data folder
    int64_t outsideTotal = 0;
    QStringList lines;
};

// Reads each picture's dimensions from its header only; a picture that cannot be read still
// gets its line, with "?" for its dimensions. gedFile is named in the first line and its
// folder is the one pictures are resolved against and counted outside of.
PictureReport BuildPictureReport(const FamilyTree &tree, const QString &gedFile, ImageOrder order,
                                 const QLocale &locale = QLocale());

}  // namespace norvel
