/*
 * Draws a label whose colour, underline and focus follow the person it holds and the mouse.
 * setPerson and clearPerson change the person and let followReach bring the focus policy into
 * line; refit derives the shown text from the whole caption when a person is set or the size or
 * font changes. Hover, press and leave go through setLook, which changes the window colour and the
 * underline, and base_ is the colour to return to.
 */
#include "personlabel.h"

#include "langtext.h"
#include "namefit.h"
#include "personcolors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPen>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace norvel {

PersonLabel::PersonLabel(const QString &name, QWidget *parent) : QLabel(parent)
{
    setObjectName(name);
    // Without this a label leaves its background unpainted, and the colours given to setLook would
    // not be seen.
    setAutoFillBackground(true);
    base_ = palette().color(QPalette::Button);
    setLook(base_, false);
}

void PersonLabel::setPerson(int32_t n, const QString &caption, const QString &hint, QChar sex)
{
    // refit reads person_ and caption_, so both are stored first. The whole caption is set before
    // it because refit leaves the text alone when fitting is off.
    person_ = n;
    caption_ = caption;
    setText(caption);
    refit();
    setToolTip(HintText(hint));
    QPalette pal = palette();
    if (sex == u'E' || sex == u'K')
        pal.setColor(QPalette::WindowText, PersonColor(sex, QColor(), QPalette().color(QPalette::Window)));
    setPalette(pal);
    followReach();
}

void PersonLabel::clearPerson()
{
    person_ = 0;
    caption_.clear();
    setText(QString());
    setToolTip(QString());
    followReach();
}

void PersonLabel::setKeyboardReachable(bool on)
{
    reachable_ = on;
    followReach();
}

void PersonLabel::followReach()
{
    setFocusPolicy(reachable_ && person_ > 0 ? Qt::StrongFocus : Qt::NoFocus);
    // Changing the policy does not take away a focus the label already has, so it is dropped by
    // hand.
    if (focusPolicy() == Qt::NoFocus && hasFocus())
        clearFocus();
}

void PersonLabel::keyPressEvent(QKeyEvent *e)
{
    if (reachable_ && person_ > 0 && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        e->accept();
        emit doubleClicked();
        return;
    }
    QLabel::keyPressEvent(e);
}

void PersonLabel::paintEvent(QPaintEvent *e)
{
    QLabel::paintEvent(e);
    if (!hasFocus())
        return;
    // The style's focus frame, so the keyboard's place is seen as on every other control.
    QStylePainter p(this);
    QStyleOptionFocusRect o;
    o.initFrom(this);
    o.rect = rect().adjusted(1, 1, -1, -1);
    o.backgroundColor = palette().color(QPalette::Window);
    p.drawPrimitive(QStyle::PE_FrameFocusRect, o);
    p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PersonLabel::focusInEvent(QFocusEvent *e)
{
    QLabel::focusInEvent(e);
    update();
}

void PersonLabel::focusOutEvent(QFocusEvent *e)
{
    QLabel::focusOutEvent(e);
    update();
}

void PersonLabel::refit()
{
    if (!fits_ || person_ == 0)
        return;
    int room = contentsRect().width() - 2 * margin() - 2;
    // What lies beyond the parent's right edge is not seen and does not count: in a parent 200
    // wide, a label at x 120 with contents 150 wide and no margin gets min(148, 78) = 78 pixels.
    if (const QWidget *parent = parentWidget())
        room = qMin(room, parent->width() - x() - contentsRect().left() - 2);
    const QString fitted = FitNameToWidth(caption_, fontMetrics(), qMax(0, room));
    if (text() != fitted)
        setText(fitted);
}

void PersonLabel::resizeEvent(QResizeEvent *e)
{
    QLabel::resizeEvent(e);
    refit();
}

void PersonLabel::changeEvent(QEvent *e)
{
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        refit();
}

void PersonLabel::setBaseColor(const QColor &c)
{
    base_ = c;
    setLook(base_, false);
}

void PersonLabel::setLook(const QColor &background, bool underline)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    setPalette(pal);
    QFont f = font();
    f.setUnderline(underline);
    setFont(f);
}

void PersonLabel::enterEvent(QEnterEvent *e)
{
    QLabel::enterEvent(e);
    if (text().isEmpty() || !isEnabled())
        return;
    hovered_ = true;
    setCursor(Qt::PointingHandCursor);
    setLook(palette().color(QPalette::Midlight).darker(108), true);
}

void PersonLabel::leaveEvent(QEvent *e)
{
    QLabel::leaveEvent(e);
    hovered_ = false;
    unsetCursor();
    setLook(base_, false);
}

void PersonLabel::mousePressEvent(QMouseEvent *e)
{
    QLabel::mousePressEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    if (!text().isEmpty())
        setLook(palette().color(QPalette::ToolTipBase), false);
    emit clicked();
}

void PersonLabel::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The base class would pass the event on to mousePressEvent, and clicked would be sent a
    // second time.
    e->accept();
    emit doubleClicked();
}

}  // namespace norvel
