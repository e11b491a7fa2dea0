#pragma once

#include <Qt>

namespace norvel {

// Item data roles the view models give beside Qt's own, so pages and exporters read the same
// facts: the row's person, its generation, its icon number, and how its text is drawn.
enum ViewRole {
    PersonRole = Qt::UserRole + 1,  // record number of the row's person (int)
    NesilRole,                      // generation of the row (int)
    ImageIndexRole,                 // icon number of the row, column 0 only (int)
    BoldRole,                       // the cell's text is bold (bool)
    LargerRole,                     // the cell's text is two points larger (bool)
    DefaultWidthRole,               // header: start width in pixels, 0 for the grid default (int)
};

}  // namespace norvel
