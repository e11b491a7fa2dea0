/*
 * Paints the pictures with QPainter at run time. The tree is laid out in fractions of its box and
 * so scales to any size, while the row icons use fixed coordinates on a 16 by 16 pixmap. The
 * functions that draw on a caller's painter save and restore its state; the others paint on a
 * transparent pixmap of their own.
 */
#include "viewpictures.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace norvel {

void DrawTreePicture(QPainter &p, const QRectF &box, bool pale)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor trunk = pale ? QColor(200, 200, 200) : QColor(120, 72, 30);
    const QColor crown = pale ? QColor(225, 225, 225) : QColor(46, 139, 60);
    const QColor crownDark = pale ? QColor(212, 212, 212) : QColor(30, 105, 45);
    const double w = box.width(), h = box.height();
    // Maps fractions of the box to painter coordinates: (0, 0) is its top left corner, (1, 1) its
    // bottom right.
    auto at = [&](double fx, double fy) { return QPointF(box.left() + fx * w, box.top() + fy * h); };
    // The trunk with two roots, then the crown of overlapping leaves over it.
    QPainterPath stem;
    stem.moveTo(at(0.40, 1.0));
    stem.quadTo(at(0.46, 0.85), at(0.46, 0.55));
    stem.lineTo(at(0.54, 0.55));
    stem.quadTo(at(0.54, 0.85), at(0.62, 1.0));
    stem.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(trunk);
    p.drawPath(stem);
    // The branches thicken with the box, 5 units at a width of 200, but stay at 1.5 below a width
    // of 60.
    p.setPen(QPen(trunk, qMax(1.5, w / 40)));
    p.drawLine(at(0.50, 0.62), at(0.33, 0.48));
    p.drawLine(at(0.50, 0.66), at(0.68, 0.50));
    p.setPen(Qt::NoPen);
    // Centres and radii are fractions of the box. Later leaves cover earlier ones, and the crown
    // stays between 0.07 and 0.93 of the width.
    const struct { double x, y, rx, ry; bool dark; } leaves[] = {
        {0.50, 0.30, 0.26, 0.24, false}, {0.27, 0.40, 0.20, 0.17, true},  {0.73, 0.40, 0.20, 0.17, true},
        {0.36, 0.22, 0.18, 0.16, false}, {0.64, 0.22, 0.18, 0.16, false}, {0.50, 0.45, 0.20, 0.12, false},
    };
    for (const auto &l : leaves) {
        p.setBrush(l.dark ? crownDark : crown);
        p.drawEllipse(at(l.x, l.y), l.rx * w, l.ry * h);
    }
    p.restore();
}

QPixmap TreePicture(QSize size, bool pale)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    DrawTreePicture(p, QRectF(QPointF(0, 0), QSizeF(size)), pale);
    return pm;
}

QIcon GenerationRowIcon(int index)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Odd numbers take the red or pink variant; the number's range picks the shape and fill.
    const bool female = index % 2 == 1;
    const QColor blue(0, 70, 220), red(210, 30, 30), pink(235, 110, 170);
    if (index <= 1) {
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.drawLine(QPointF(1, 8), QPointF(15, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(female ? red : blue);
        p.drawEllipse(QPointF(8, 8), 4.5, 4.5);
        return QIcon(pm);
    }
    QPainterPath arrow;
    arrow.moveTo(2, 5);
    arrow.lineTo(9, 5);
    arrow.lineTo(9, 1.5);
    arrow.lineTo(15, 8);
    arrow.lineTo(9, 14.5);
    arrow.lineTo(9, 11);
    arrow.lineTo(2, 11);
    arrow.closeSubpath();
    const QColor c = index <= 3 ? (female ? pink : blue) : (female ? red : blue);
    // The 4 by 4 tile has two coloured squares on a diagonal and repeats as a brush across the
    // arrow. Number 5, for example, is odd and above 3, so its squares are red.
    if (index == 4 || index == 5) {
        QPixmap chequer(4, 4);
        chequer.fill(Qt::white);
        QPainter q(&chequer);
        q.fillRect(0, 0, 2, 2, c);
        q.fillRect(2, 2, 2, 2, c);
        q.end();
        p.setBrush(QBrush(chequer));
    } else {
        p.setBrush(c);
    }
    p.setPen(QPen(c.darker(130), 1));
    p.drawPath(arrow);
    return QIcon(pm);
}

void DrawBentArrow(QPainter &p, QPointF from, QPointF to, bool verticalEnd, const QColor &c)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(c, 1.6);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath path(from);
    // Leave horizontally, arrive vertically (or horizontally when the target is beside).
    const QPointF corner = verticalEnd ? QPointF(to.x(), from.y()) : QPointF((from.x() + to.x()) / 2, from.y());
    // With a vertical end both control points lie on the corner, giving one bend. Otherwise they
    // share the middle x at the two heights, so the curve leaves and arrives level.
    path.cubicTo(corner, verticalEnd ? corner : QPointF(corner.x(), to.y()), to);
    p.drawPath(path);
    // The head points along the last direction of the curve.
    const QPointF dir = verticalEnd ? QPointF(0, to.y() > from.y() ? 1 : -1) : QPointF(to.x() > from.x() ? 1 : -1, 0);
    // The direction turned by a right angle, for the width of the head. From (0, 0) to (10, 20)
    // with a vertical end, the direction is (0, 1) and the head's base runs from (6.5, 14) to
    // (13.5, 14).
    const QPointF side(-dir.y(), dir.x());
    const double len = 6, half = 3.5;
    QPolygonF head;
    head << to << to - dir * len + side * half << to - dir * len - side * half;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(head);
    p.restore();
}

}  // namespace norvel
