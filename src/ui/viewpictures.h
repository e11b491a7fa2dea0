#pragma once

#include <QIcon>
#include <QPixmap>

class QPainter;

namespace norvel {

// The drawings of the view pages, made in code: the tree picture (green crown, brown trunk;
// pale grey for the table's background) and the eight row icons of the generation table.
void DrawTreePicture(QPainter &p, const QRectF &box, bool pale);
QPixmap TreePicture(QSize size, bool pale);
// Icon number 0..7: 0/1 a blue/red dot on a line (ancestors), 2/3 a blue/pink arrow (the
// person), 4/5 a chequered blue/red arrow (odd descendants), 6/7 a plain blue/red arrow.
QIcon GenerationRowIcon(int index);
// An arrow from `from` to `to` bending once (a quarter curve), with its head at `to`.
void DrawBentArrow(QPainter &p, QPointF from, QPointF to, bool verticalEnd, const QColor &c);

}  // namespace norvel
