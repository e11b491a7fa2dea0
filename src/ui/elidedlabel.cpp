/*
 * Draws the label's text on one line, shortened anew at each paint to the present width, and caps
 * both width hints so that a layout can make the label narrow.
 */
#include "elidedlabel.h"

#include "namefitting.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace norvel {

QString ElidedLabel::shownText() const
{
    // A negative indent, QLabel's default, counts as 0. A contents width of 100 with margin 2 and
    // indent 4 leaves 88.
    const int room = contentsRect().width() - 2 * margin() - 2 * qMax(0, indent());
    return ElidedEnd(text(), MeasureWith(fontMetrics()), qMax(0, room));
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QSize base = QLabel::minimumSizeHint();
    const int frame = width() - contentsRect().width();
    return {qMin(base.width(), fontMetrics().horizontalAdvance(QStringLiteral("WWW…")) + frame), base.height()};
}

QSize ElidedLabel::sizeHint() const
{
    const QSize base = QLabel::sizeHint();
    return {qMin(base.width(), minimumSizeHint().width()), base.height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    drawFrame(&p);
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&p, r, int(alignment()) | Qt::TextSingleLine, opt.palette, isEnabled(), shownText(),
                          foregroundRole());
}

}  // namespace norvel
