#include "personbuttonwidget.h"

#include "langtext.h"
#include "personbutton.h"
#include "personcolors.h"

#include <QResizeEvent>
#include <QStyle>

namespace norvel {

PersonButton::PersonButton(const QString &name, QWidget *parent) : QToolButton(parent)
{
    setObjectName(name);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    setIconSize(QSize(14, 14));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(24);
    connect(this, &QToolButton::clicked, this, [this] { emit jumpRequested(hint_); });
}

void PersonButton::setPerson(const FamilyTree &tree, int32_t n)
{
    tree_ = &tree;
    person_ = tree.validPerson(n) ? n : 0;
    refit();
}

void PersonButton::clearPerson()
{
    tree_ = nullptr;
    person_ = 0;
    refit();
}

void PersonButton::refit()
{
    QPalette pal = palette();
    pal.setColor(QPalette::ButtonText, QPalette().color(QPalette::ButtonText));
    if (!tree_ || person_ == 0) {
        hint_.clear();
        setText(QString());
        setToolTip(QString());
        setPalette(pal);
        return;
    }
    // The caption gets the width the button leaves beside its picture and frame (the rule's
    // 20 pixels are the picture's; this style needs more), so the padded name is never elided.
    const int frame = iconSize().width() + 16;
    const PersonButtonText t = PersonButtonFor(*tree_, person_, fontMetrics(), width() - frame + 20);
    hint_ = t.hint;
    setText(t.caption);
    setToolTip(HintText(t.hint));
    if (t.sex == u'E' || t.sex == u'K')
        pal.setColor(QPalette::ButtonText, PersonColor(t.sex, QColor(), QPalette().color(QPalette::Window)));
    setPalette(pal);
}

void PersonButton::changeEvent(QEvent *e)
{
    QToolButton::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        refit();
}

void PersonButton::resizeEvent(QResizeEvent *e)
{
    QToolButton::resizeEvent(e);
    // The window grows its fixed controls with the screen: the caption follows the width.
    if (e->size().width() != e->oldSize().width())
        refit();
}

}  // namespace norvel
