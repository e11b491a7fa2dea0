/*
 * Paints a figure or a question mark into a transparent square pixmap, with shapes and outline
 * scaled from the requested size.
 */
#include "sexglyph.h"

#include <QPainter>
#include <QPainterPath>

namespace norvel {

namespace {

// Coordinates lie on a 32 by 32 grid and are scaled by u. At size 64, u is 2, so the head is
// centred at (32, 13) with a radius of 8.4.
void drawFigure(QPainter &p, int s, bool male, const QColor &color)
{
    const qreal u = s / 32.0;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // head
    p.drawEllipse(QPointF(16 * u, 6.5 * u), 4.2 * u, 4.2 * u);
    QPainterPath body;
    if (male) {
        // shoulders and trunk
        body.addRoundedRect(QRectF(9.5 * u, 11.5 * u, 13 * u, 10 * u), 3 * u, 3 * u);
        // legs
        body.addRect(QRectF(11.3 * u, 20 * u, 4 * u, 10.5 * u));
        body.addRect(QRectF(16.7 * u, 20 * u, 4 * u, 10.5 * u));
    } else {
        // a dress: narrow at the shoulders, wide at the hem
        body.moveTo(12.5 * u, 11.5 * u);
        // The dress widens from 7 grid units to 16 and stays symmetric about x = 16, the axis of
        // the head; keep both sides equal when changing it.
        body.lineTo(19.5 * u, 11.5 * u);
        body.lineTo(24 * u, 25 * u);
        body.lineTo(8 * u, 25 * u);
        body.closeSubpath();
        body.addRect(QRectF(12.2 * u, 24 * u, 3 * u, 6.5 * u));
        body.addRect(QRectF(16.8 * u, 24 * u, 3 * u, 6.5 * u));
    }
    p.drawPath(body.simplified());
}

}  // namespace

QPixmap SexGlyph(int index, int size)
{
    QPixmap pm(size, size);
    // A new pixmap has undefined content, so it is cleared before the painter opens on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case 1: drawFigure(p, size, true, QColor(0x1f, 0x4f, 0xd8)); break;
    case 2: drawFigure(p, size, false, QColor(0xd0, 0x1c, 0x1c)); break;
    case 3: drawFigure(p, size, true, QColor(0x90, 0x90, 0x90)); break;
    case 4: drawFigure(p, size, false, QColor(0x90, 0x90, 0x90)); break;
    // Any index outside 1 to 4 ends here, negative ones included.
    default: {
        QFont f;
        f.setBold(true);
        f.setPixelSize(size * 7 / 8);
        p.setFont(f);
        const QRect r(0, 0, size, size);
        // a dark outline keeps the yellow mark readable on light backgrounds
        QPainterPath path;
        const QFontMetrics fm(f);
        const QString q = QStringLiteral("?");
        const int x = (size - fm.horizontalAdvance(q)) / 2;
        // addText takes the baseline, not the top. With size 32, ascent 26 and descent 6 the
        // baseline is at 26, which centres the line of text vertically.
        const int y = (size + fm.ascent() - fm.descent()) / 2;
        path.addText(x, y, f, q);
        p.setPen(QPen(QColor(0x80, 0x60, 0x00), size / 16.0));
        p.setBrush(QColor(0xf5, 0xc8, 0x00));
        p.drawPath(path);
        Q_UNUSED(r);
        break;
    }
    }
    return pm;
}

}  // namespace norvel
