/*
 * Fills, draws and drives a list of persons. addRow stores person number, sex and whole text in
 * item roles; the delegate paints from those roles and from the list's own state (hover marker,
 * indent, row height, bullet rule). Texts are cut to the viewport's width, so refitRows runs again
 * after a resize or a font change. The mouse and key handlers turn input into two signals,
 * rowClicked and navigateRequested, whose receiver reads the person through selectedPerson, where
 * 0 means nobody.
 */
#include "relativelist.h"

#include "langtext.h"

#include "namefit.h"
#include "personcolors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace norvel {

namespace {

// Draws a row completely by itself instead of through the style, reading the live state of the
// list it belongs to; a change of that state therefore needs a repaint of the viewport, as
// setHover does.
class RowDelegate : public QStyledItemDelegate {
public:
    explicit RowDelegate(RelativeList *list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem &opt, const QModelIndex &idx) const override
    {
        // The width stays the base class's, the height is the list's, so setRowHeight decides it
        // for rows of any font.
        return QSize(QStyledItemDelegate::sizeHint(opt, idx).width(), list_->rowHeight());
    }

    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &idx) const override
    {
        const bool selected = opt.state & QStyle::State_Selected;
        // The painter is shared with the other rows, so its font and pen are put back by the
        // restore at the end.
        p->save();
        p->fillRect(opt.rect, selected ? QColor(0xc0, 0xc0, 0xc0) : list_->palette().base().color());
        QFont f = list_->font();
        // The marker is the row plus one: marker 3 underlines row 2, and 0 matches no row. The
        // gradient covers the selection's grey.
        if (list_->hoverMarker() == idx.row() + 1) {
            QLinearGradient g(opt.rect.topLeft(), opt.rect.topRight());
            g.setColorAt(0, HoverColor());
            g.setColorAt(1, HoverColor().lighter(112));
            p->fillRect(opt.rect, g);
            f.setUnderline(true);
        }
        p->setFont(f);
        const QChar sex = idx.data(RelativeList::SexRole).toChar();
        // The colour is worked out from the sex and the background, so a selected row hands over
        // its grey instead of the palette's base.
        p->setPen(PersonColor(sex, list_->palette().windowText().color(),
                              selected ? QColor(0xc0, 0xc0, 0xc0) : list_->palette().base().color()));
        // Top and bottom both move by -1, which lifts the text one pixel without changing its
        // height; the left edge leaves room for the bullet.
        const QRect textRect = opt.rect.adjusted(list_->textIndent(), -1, 0, -1);
        p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    idx.data(Qt::DisplayRole).toString());
        if (list_->hasBullet(idx.data(RelativeList::PersonRole).toInt()))
            p->drawText(opt.rect.adjusted(0, -1, 0, -1), Qt::AlignLeft | Qt::AlignVCenter,
                        QStringLiteral("•"));
        if ((opt.state & QStyle::State_HasFocus) && list_->hasFocus()) {
            p->setPen(QPen(list_->palette().color(QPalette::Highlight), 1, Qt::DotLine));
            p->drawRect(opt.rect.adjusted(0, 0, -1, -1));
        }
        p->restore();
    }

private:
    RelativeList *list_;
};

}  // namespace

RelativeList::RelativeList(const QString &name, QWidget *parent) : QListWidget(parent)
{
    setObjectName(name);
    setItemDelegate(new RowDelegate(this));
    // Without tracking, move events come only while a button is held, and the hover marker would
    // not follow the mouse.
    setMouseTracking(true);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void RelativeList::addRow(int32_t person, QChar sex, const QString &text, const QString &hint)
{
    // Passing the list as parent appends the item at once. The text is cut here, so the whole text
    // goes into its own role for later fitting.
    auto *item = new QListWidgetItem(FitNameToWidth(text, fontMetrics(), textWidth()), this);
    item->setData(FullTextRole, text);
    item->setData(PersonRole, person);
    item->setData(SexRole, sex);
    item->setToolTip(HintText(hint));
}

int RelativeList::textWidth() const
{
    return viewport()->width() - indent_;
}

void RelativeList::refitRows()
{
    // Fitting starts from the stored whole text, never from the shown one; a name cut in a narrow
    // list grows back when the list widens.
    const QFontMetrics fm = fontMetrics();
    const int width = textWidth();
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem *it = item(i);
        const QString fitted = FitNameToWidth(it->data(FullTextRole).toString(), fm, width);
        if (it->text() != fitted)
            it->setText(fitted);
    }
}

void RelativeList::resizeEvent(QResizeEvent *e)
{
    // Also called when only the viewport changes (a scroll bar comes or goes). A card filled
    // while its page was hidden gets its real width here, when the page is first shown.
    QListWidget::resizeEvent(e);
    refitRows();
}

void RelativeList::changeEvent(QEvent *e)
{
    QListWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        refitRows();
}

int32_t RelativeList::personAt(int row) const
{
    const QListWidgetItem *it = item(row);
    // item() gives null for a row outside the list, -1 included, which becomes person 0.
    return it ? it->data(PersonRole).toInt() : 0;
}

int32_t RelativeList::selectedPerson() const
{
    const QList<QListWidgetItem *> sel = selectedItems();
    return sel.isEmpty() ? 0 : sel.constFirst()->data(PersonRole).toInt();
}

void RelativeList::setRowHeight(int h)
{
    // Heights below 8 are raised: 3 gives 8, 20 stays 20.
    rowHeight_ = qMax(8, h);
    // The uniform size is cached; re-adding the delegate makes the view measure again.
    doItemsLayout();
}

void RelativeList::setHover(int marker)
{
    // Mouse moves within one row end here, so the viewport is repainted only when the marker
    // changes.
    if (marker == hover_)
        return;
    hover_ = marker;
    viewport()->update();
}

void RelativeList::mouseMoveEvent(QMouseEvent *e)
{
    const QModelIndex idx = indexAt(e->position().toPoint());
    setHover(idx.isValid() ? idx.row() + 1 : 0);
    viewport()->setCursor(idx.isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QListWidget::mouseMoveEvent(e);
}

void RelativeList::leaveEvent(QEvent *e)
{
    // No move event reports the mouse going outside, so the marker is cleared here.
    setHover(0);
    QListWidget::leaveEvent(e);
}

void RelativeList::mousePressEvent(QMouseEvent *e)
{
    if (!indexAt(e->position().toPoint()).isValid()) {
        // A press outside every row drops the selection.
        clearSelection();
        // Clearing the selection leaves the current row in place; -1 takes that away too, and with
        // it the focus frame.
        setCurrentRow(-1, QItemSelectionModel::Clear);
        emit rowClicked();
        return;
    }
    QListWidget::mousePressEvent(e);
}

void RelativeList::mouseReleaseEvent(QMouseEvent *e)
{
    QListWidget::mouseReleaseEvent(e);
    // The signal waits for the release, after the base class has dealt with the click. A release
    // outside the rows says nothing.
    if (indexAt(e->position().toPoint()).isValid())
        emit rowClicked();
}

void RelativeList::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (navigation_)
        emit navigateRequested();
    e->accept();
}

void RelativeList::keyPressEvent(QKeyEvent *e)
{
    // Escape is used up only while something is selected; otherwise it goes on to the base class.
    if (e->key() == Qt::Key_Escape && !selectedItems().isEmpty()) {
        dropSelection();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && count() > 0) {
        e->accept();
        // The row the keyboard stands on is the one chosen.
        if (selectedItems().isEmpty())
            setCurrentRow(qMax(0, currentRow()));
        // The row was selected first, so a receiver of the signal finds its person through
        // selectedPerson. With no current row, -1 becomes row 0.
        if (navigation_)
            emit navigateRequested();
        return;
    }
    QListWidget::keyPressEvent(e);
}

bool RelativeList::event(QEvent *e)
{
    const bool done = QListWidget::event(e);
    if (e->type() == QEvent::Paint && hasFocus()) {
        // Drawn after the base class, on the list itself and not its viewport. The rectangle is
        // set in by one pixel so that the two pixel pen stays inside the widget.
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
    return done;
}

void RelativeList::focusInEvent(QFocusEvent *e)
{
    QListWidget::focusInEvent(e);
    // The keyboard stands on a row from the start, shown by its focus frame.
    if (!currentIndex().isValid() && count() > 0)
        selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
    update();
}

void RelativeList::focusOutEvent(QFocusEvent *e)
{
    QListWidget::focusOutEvent(e);
    // The frame is drawn only with focus, so losing it needs a repaint to remove it.
    update();
}

void RelativeList::dropSelection()
{
    clearSelection();
    setCurrentRow(-1, QItemSelectionModel::Clear);
    emit rowClicked();
}

}  // namespace norvel
