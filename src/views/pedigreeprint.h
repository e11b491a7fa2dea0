#pragma once

#include "familytree.h"
#include "langtext.h"

#include <QString>

class QPagedPaintDevice;

namespace norvel {

struct PedigreePrintOptions {
    QString fontFamily;  // the window's font face; empty: the application's
    QString title;       // language text 1
    // Language texts 42 (picture caption), 45 (spouse), 46 (children) and 47 (siblings).
    QString imageCaption, spouseCaption, childrenCaption, siblingsCaption;
    LangTextList texts;  // the interface language: the error texts
};

struct PedigreePrintResult {
    bool ok = false;
    int missingPictures = 0;  // pictures named but not found or not readable: empty boxes
    QString error;
};

// Whether the device's printable area, in the orientation it has, holds the chart: at least
// 270 mm wide and 195 mm high.
bool PedigreePaperFits(const QPagedPaintDevice &device);

// The one-page family chart of person centre on device (one page; the device should be in
// landscape): four generations of ancestors in boxes joined by brackets and arrows, the
// siblings of the father, the mother and the person, the children, the spouses and the pictures
// of the person and of the last spouse. Texts that do not fit their box end in "…".
PedigreePrintResult PrintPedigree(QPagedPaintDevice &device, const FamilyTree &tree, int32_t centre,
                                  const PedigreePrintOptions &options);

}  // namespace norvel
