#pragma once

#include <QPixmap>

namespace norvel {

// The glyphs of the sex button, drawn in code: 0 a yellow question mark, 1 a blue male
// figure, 2 a red female figure, 3 a grey male figure, 4 a grey female figure.
QPixmap SexGlyph(int index, int size = 32);

}  // namespace norvel
