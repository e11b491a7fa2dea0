/*
 * Shows the generations around the document's current person as a tree grid, with two person
 * buttons, a picture and an export button beside it. build fills the model from the tree and
 * limit_ and sets built_, on which followDocument, relabel and the save button depend. A change of
 * the document rebuilds the page while it is shown and otherwise empties it. Choosing a row goes
 * through VSTChange to the second button and the picture. The view draws its own branch lines and
 * fits the name column to the depth opened, and its delegate styles the cells.
 */
#include "generationtablepage.h"

#include "buttonkeys.h"
#include "dialogtitle.h"
#include "windowcontext.h"

#include "exportsources.h"
#include "generationlimit.h"
#include "generationtablemodel.h"
#include "mainwindow_p.h"
#include "namefit.h"
#include "messenger.h"
#include "pagepicture.h"
#include "personbuttonwidget.h"
#include "picturepanel.h"
#include "tablesaver.h"
#include "treedocument.h"
#include "viewpictures.h"
#include "viewroles.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

namespace norvel {

namespace {

// Draws a cell as the table model says: bold, two points larger, and the row's icon.
class GenerationDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Adds the model's roles to the option the base class has filled. The steps build on each
    // other: font and icon come first, since the room left for the name depends on both.
    void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(o, index);
        if (index.data(BoldRole).toBool())
            o->font.setBold(true);
        if (index.data(LargerRole).toBool())
            o->font.setPointSizeF(o->font.pointSizeF() + 2);
        const QVariant icon = index.data(ImageIndexRole);
        if (icon.isValid()) {
            // The index is held to 0..7, the eight entries of icons().
            o->icon = icons().at(qBound(0, icon.toInt(), 7));
            o->features |= QStyleOptionViewItem::HasDecoration;
            o->decorationSize = QSize(16, 16);
        }
        // The metrics in the option still describe the plain font. They are renewed before the
        // name is measured, or a bold name would be taken for narrower than it is drawn.
        o->fontMetrics = QFontMetrics(o->font);
        // A name too long for its cell keeps the surname after the first given name's initial
        // (or ends in "…"), rather than lose its end to the style's elision.
        if (index.column() == int(GenColumn::AdSoyad) && o->rect.width() > 0) {
            const QStyle *style = o->widget ? o->widget->style() : QApplication::style();
            // The text's own place in the cell, as the style lays it out beside the icon.
            const int room = style->subElementRect(QStyle::SE_ItemViewItemText, o, o->widget).width() -
                             2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, o->widget) + 1);
            // In a very narrow column the margins use up all the room; the text is then left as it
            // is.
            if (room > 0)
                o->text = FitNameToWidth(o->text, o->fontMetrics, room);
        }
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The tint goes over the finished cell, so it shows on selected and coloured rows too. An
        // alpha of 28 out of 255, about 11 percent, keeps the text readable.
        QStyledItemDelegate::paint(p, option, index);
        if (option.state & QStyle::State_MouseOver)
            p->fillRect(option.rect, QColor(0, 0, 160, 28));
    }

    // Every row is as high as the larger font of the current person's rows needs, so rows of
    // one height can be laid out without asking each.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Measures the bold, larger font for every cell, whatever its own font. The view has
        // uniform row heights and takes one row's height for all, so a plain row must not ask for
        // less.
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        QFont big = option.font;
        big.setBold(true);
        big.setPointSizeF(big.pointSizeF() + 2);
        s.setHeight(qMax(s.height(), QFontMetrics(big).height() + 4));
        return s;
    }

private:
    // Made on the first call and then kept, so painting does not create icons again. The list must
    // stay as long as the bound in initStyleOption allows.
    static const QList<QIcon> &icons()
    {
        static const QList<QIcon> list = [] {
            QList<QIcon> l;
            for (int i = 0; i < 8; ++i)
                l << GenerationRowIcon(i);
            return l;
        }();
        return list;
    }
};

// Counts the parents of a row: 0 for a top row, 2 for a grandchild.
int depthOf(QModelIndex index)
{
    int d = 0;
    while (index.parent().isValid()) {
        index = index.parent();
        ++d;
    }
    return d;
}

// Tells whether a branch line goes on below this row. The index must be valid, as its model is
// asked for the row count.
bool hasNextSibling(const QModelIndex &index)
{
    return index.row() + 1 < index.model()->rowCount(index.parent());
}

}  // namespace

// ---------------------------------------------------------------- the grid

GenerationTreeView::GenerationTreeView(QWidget *parent) : QTreeView(parent)
{
    setObjectName(QStringLiteral("VST"));
    // Spares the view from measuring each row; it relies on the delegate giving one height to all
    // of them.
    setUniformRowHeights(true);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setSortingEnabled(false);
    // The hover tint needs mouse moves without a pressed button.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setCursor(Qt::PointingHandCursor);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new GenerationDelegate(this));
    setIndentation(18);
    header()->setSectionsMovable(true);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setStretchLastSection(false);
    header()->setSortIndicatorShown(false);
    header()->setSectionsClickable(false);
    // The font size at creation is the measure for later scaling. The floor of 1 guards the
    // divisions in fitColumns and fitNameColumn.
    basePixelSize_ = qMax(1, QFontInfo(font()).pixelSize());
    // The children of an opened row lie one level deeper than the row: opening a top row gives
    // depth 1. The column is fitted again only when a new greatest depth is reached, not on each
    // opening.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        const int depth = depthOf(index) + 1;
        if (depth > deepest_) {
            deepest_ = depth;
            fitNameColumn();
        }
    });
}

// Sets all columns to their start widths, scaled with the font, and so replaces widths the user
// has dragged. It runs on a new language or font, when the old widths no longer match the texts.
void GenerationTreeView::fitColumns()
{
    if (!model())
        return;
    // Grows with the font but does not fall below 1: from 12 to 18 pixels it is 1.5, which makes
    // the indentation 27.
    const double f = qMax(1.0, double(QFontInfo(font()).pixelSize()) / basePixelSize_);
    setIndentation(int(18 * f));
    const QFontMetrics fm(header()->font());
    for (int c = 0; c < kGenColumnCount; ++c) {
        // A column with no start width in the table begins at 100. The title plus 14 pixels is the
        // least width, so a long translation stays readable.
        const int start = kGenColumnWidths[size_t(c)] > 0 ? kGenColumnWidths[size_t(c)] : 100;
        const QString title = model()->headerData(c, Qt::Horizontal).toString();
        header()->resizeSection(c, qMax(int(start * f), fm.horizontalAdvance(title) + 14));
    }
    fitNameColumn();
}

// Finds an indentation and a width with which the names stay visible at the greatest depth opened.
// It is called on opening, on resizing and from fitColumns.
void GenerationTreeView::fitNameColumn()
{
    if (!model())
        return;
    const double f = qMax(1.0, double(QFontInfo(font()).pixelSize()) / basePixelSize_);
    const int column = int(GenColumn::AdSoyad);
    const QFontMetrics fm(header()->font());
    const int start = qMax(int(kGenColumnWidths[size_t(column)] * f),
                           fm.horizontalAdvance(model()->headerData(column, Qt::Horizontal).toString()) + 14);
    int indent = int(18 * f);
    const int half = viewport()->width() / 2;
    // The indents together may take half of the view, but each keeps at least 8 pixels. With a
    // view 800 wide and depth 30, 30 * 18 = 540 is over 400, so the indent becomes 400 / 30 = 13.
    if (deepest_ > 0 && deepest_ * indent > half)
        indent = qMax(8, half / deepest_);
    setIndentation(indent);
    // The start width holds the rows of the first generation opened.
    const int wanted = start + qMax(0, deepest_ - 1) * indent;
    // The column is only widened here, so a width the user has made larger stays.
    if (header()->sectionSize(column) < wanted)
        header()->resizeSection(column, wanted);
}

// The limit of half the view changes with its width. Without an opened row there is no depth to
// fit, and the column is left alone.
void GenerationTreeView::resizeEvent(QResizeEvent *e)
{
    QTreeView::resizeEvent(e);
    if (deepest_ > 0)
        fitNameColumn();
}

void GenerationTreeView::changeEvent(QEvent *e)
{
    // The base class handles the event first, so the new font is in force when the columns are
    // measured.
    QTreeView::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        fitColumns();
}

// Draws the whole branch area itself: background, the row's own lines, the lines of its ancestors
// and the box that opens it. The base class is not called, so anything the style would draw here
// is absent.
void GenerationTreeView::drawBranches(QPainter *p, const QRect &rect, const QModelIndex &index) const
{
    // The branch area takes the row's colour, or the selection's when the whole row is selected.
    const QVariant bg = index.siblingAtColumn(0).data(Qt::BackgroundRole);
    if (selectionBehavior() == SelectRows && selectionModel()->isSelected(index.siblingAtColumn(0)))
        p->fillRect(rect, palette().brush(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
    else if (bg.canConvert<QColor>())
        p->fillRect(rect, bg.value<QColor>());
    // Top rows have an indent as well, so a row at depth d has d + 1 of them. At depth 2 with an
    // indent of 18 and rect starting at 0, the row's line stands at 45 and runs right to 54.
    const int indent = indentation();
    const int depth = depthOf(index);
    const int midY = rect.top() + rect.height() / 2;
    // The branch of the row itself sits in the last indent of rect, its ancestors' to the left.
    int x = rect.left() + depth * indent + indent / 2;
    p->save();
    p->setPen(QPen(QColor(110, 110, 110), 1));
    // The very first row has nothing above it, so its vertical line starts in the middle instead
    // of at the top.
    const bool first = index.row() == 0 && !index.parent().isValid();
    // The line reaches the bottom only if a sibling follows; for the last child it ends at the
    // middle and forms a corner.
    p->drawLine(x, first ? midY : rect.top(), x, hasNextSibling(index) ? rect.bottom() : midY);
    p->drawLine(x, midY, rect.left() + (depth + 1) * indent, midY);
    // Walks up through the ancestors, one indent to the left each time. An ancestor with a later
    // sibling needs its line carried through this row, or the line would break between the two.
    QModelIndex a = index.parent();
    int ax = x - indent;
    while (a.isValid()) {
        if (hasNextSibling(a))
            p->drawLine(ax, rect.top(), ax, rect.bottom());
        a = a.parent();
        ax -= indent;
    }
    // The box is drawn last, over the crossing of the lines. The horizontal stroke makes a minus,
    // and a closed row gets the vertical one too, which makes a plus.
    if (model()->hasChildren(index)) {
        const QRect box(x - 4, midY - 4, 9, 9);
        p->fillRect(box, Qt::white);
        p->setPen(QPen(QColor(70, 70, 70), 1));
        p->drawRect(box);
        p->drawLine(box.left() + 2, midY, box.right() - 2, midY);
        if (!isExpanded(index))
            p->drawLine(x, box.top() + 2, x, box.bottom() - 2);
    }
    p->restore();
}

// Handles the tooltip itself and leaves all other events to the base class.
bool GenerationTreeView::viewportEvent(QEvent *e)
{
    if (e->type() != QEvent::ToolTip)
        return QTreeView::viewportEvent(e);
    // A text cut off by its column is shown whole under the mouse; a text that fits shows none.
    auto *help = static_cast<QHelpEvent *>(e);
    const QModelIndex index = indexAt(help->pos());
    if (!index.isValid()) {
        QToolTip::hideText();
        return true;
    }
    // Builds the same font as the delegate, so the measured width matches the text as drawn.
    QFont font = this->font();
    if (index.data(BoldRole).toBool())
        font.setBold(true);
    if (index.data(LargerRole).toBool())
        font.setPointSizeF(font.pointSizeF() + 2);
    const QRect cell = visualRect(index);
    const QString text = index.data().toString();
    // Takes 6 pixels for the margins and 16 more for the icon where the row has one. The model's
    // full text is measured, not the shortened name, so a name cut by the delegate still gets its
    // hint.
    const int room = cell.width() - (index.data(ImageIndexRole).isValid() ? 22 : 6);
    // Passing the cell makes the hint vanish when the mouse moves out of it.
    if (!text.isEmpty() && QFontMetrics(font).horizontalAdvance(text) > room)
        QToolTip::showText(help->globalPos(), text, viewport(), cell);
    else
        QToolTip::hideText();
    return true;
}

// ---------------------------------------------------------------- the page

TabSheet_TView::TabSheet_TView(TreeDocument &doc, const LangTextList &texts, Messenger &messenger, QWidget *parent)
    : QWidget(parent), doc_(doc), texts_(texts), messenger_(messenger), limit_(kGenLimitStart)
{
    setObjectName(QStringLiteral("TabSheet_TView"));
    VST = new GenerationTreeView(this);
    model_ = new GenerationTableModel(this);
    model_->setTitles(GenerationTitles({}, doc.tree().Lang));
    // The header has no sections until the model is set, so moving, sizing and hiding them comes
    // after this.
    VST->setModel(model_);
    QHeaderView *h = VST->header();
    // Puts the columns in place from left to right. The visual index is asked anew at each step,
    // as the move before may have shifted the section; positions already filled are not disturbed.
    for (int pos = 0; pos < kGenColumnCount; ++pos)
        h->moveSection(h->visualIndex(kGenDisplayOrder[size_t(pos)]), pos);
    VST->fitColumns();
    // The branches belong to the name column, which need not be the first one. The delegate and
    // fitNameColumn work on the same column.
    VST->setTreePosition(int(GenColumn::AdSoyad));
    VST->setColumnHidden(int(GenColumn::RecNo), true);
    setBackgroundPicture(false);

    SB_T1_Back = new PersonButton(QStringLiteral("SB_T1_Back"), this);
    SB_T1_New = new PersonButton(QStringLiteral("SB_T1_New"), this);
    for (PersonButton *b : {SB_T1_Back, SB_T1_New})
        b->setFixedWidth(201);
    Panel_T1 = new PicturePanel(QStringLiteral("Panel_T1"), QStringLiteral("Image_T1"), this);
    Image_T1 = Panel_T1->image();
    picture_ = new PagePicture(Panel_T1, this);
    Lb_VST_Count = new QLabel(GenerationCountPlaceholder(texts), this);
    Lb_VST_Count->setObjectName(QStringLiteral("Lb_VST_Count"));
    Lb_VST_Count->setWordWrap(true);
    BitBtn_Nesil = new QPushButton(GenerationLimitCaption(texts, limit_), this);
    BitBtn_Nesil->setObjectName(QStringLiteral("BitBtn_Nesil"));
    BitBtn_Nesil->setProperty("tag", limit_);
    BitBtn_Nesil_Save = new QPushButton(this);
    BitBtn_Nesil_Save->setObjectName(QStringLiteral("BitBtn_Nesil_Save"));
    BitBtn_Nesil_Save->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    // Stays off until setTableSaver supplies something to save with.
    BitBtn_Nesil_Save->setEnabled(false);

    auto *left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(SB_T1_Back);
    left->addSpacing(8);
    left->addWidget(Panel_T1, 0, Qt::AlignHCenter);
    left->addWidget(SB_T1_New);
    left->addSpacing(12);
    left->addWidget(Lb_VST_Count);
    left->addStretch();
    left->addWidget(BitBtn_Nesil_Save);
    left->addWidget(BitBtn_Nesil);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 6, 6);
    row->addLayout(left);
    row->addWidget(VST, 1);

    // The menu comes before relabel, which writes the texts of its actions.
    buildMenu();
    relabel(texts);

    // Held as a function, so another way of asking can be put in its place. A cancelled dialog
    // returns the preset, so for the caller it looks the same as a confirmed, unchanged number.
    askText = [this](const QString &title, const QString &prompt, const QString &preset) {
        QInputDialog dialog(this);
        dialog.setWindowTitle(title);
        dialog.setLabelText(prompt);
        dialog.setTextEchoMode(QLineEdit::Normal);
        dialog.setTextValue(preset);
        KeepTitleRoom(dialog);
        return dialog.exec() == QDialog::Accepted ? dialog.textValue() : preset;
    };
    connect(BitBtn_Nesil, &QPushButton::clicked, this, &TabSheet_TView::BitBtn_NesilClick);
    connect(BitBtn_Nesil_Save, &QPushButton::clicked, this, &TabSheet_TView::BitBtn_Nesil_SaveClick);
    for (PersonButton *b : {SB_T1_Back, SB_T1_New})
        connect(b, &PersonButton::jumpRequested, this, &TabSheet_TView::jumpRequested);
    // A click on the picture does what a click on the button below it does, using the hint that
    // names the same person.
    connect(Panel_T1, &PicturePanel::imageClicked, this, [this] { emit jumpRequested(SB_T1_New->hint()); });
    // Connected after setModel, because that call gives the view a new selection model and a
    // connection to the earlier one would stay silent.
    connect(VST->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { VSTChange(current); });
    VST->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(VST, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        preparePopup(VST->indexAt(pos));
        PMenu_VST->popup(VST->viewport()->mapToGlobal(pos));
    });

    connect(&doc_, &TreeDocument::treeChanged, this, &TabSheet_TView::followDocument);
    connect(&doc_, &TreeDocument::currentPersonChanged, this, &TabSheet_TView::followDocument);
    connect(&doc_, &TreeDocument::fileChanged, this, &TabSheet_TView::followDocument);
    // New pictures leave the rows as they are, so only the picture is fetched again and the opened
    // branches remain.
    connect(&doc_, &TreeDocument::picturesChanged, this, [this] {
        if (built_)
            picture_->show(doc_.tree(), SB_T1_New->person(), SB_T1_New->hint());
    });
}

TabSheet_TView::TabSheet_TView(WindowContext &ctx, QWidget *parent)
    : TabSheet_TView(ctx.document(), ctx.texts(), ctx.messenger(), parent)
{
    // Only this constructor follows the context's language; a page made from the separate parts
    // has to be relabelled by its owner.
    connect(&ctx, &WindowContext::languageChanged, this, [this, &ctx] { relabel(ctx.texts()); });
}

TabSheet_TView::~TabSheet_TView() = default;

void TabSheet_TView::assignKeys(ButtonKeys &keys)
{
    keys.add(SB_T1_New, AltKey(Qt::Key_Return));
    keys.add(BitBtn_Nesil_Save, CtrlShiftKey(Qt::Key_S));
    keys.add(BitBtn_Nesil, AltKey(Qt::Key_G));
    keys.name(SB_T1_Back, BackKey());
}

void TabSheet_TView::buildMenu()
{
    PMenu_VST = new QMenu(this);
    PMenu_VST->setObjectName(QStringLiteral("PMenu_VST"));
    // The check marks are set before any signal is connected, so no handler runs while the menu is
    // being built. The starting marks must therefore match what the constructor sets: row
    // selection on, columns shown, background picture off.
    auto item = [this](const char *name, const QString &text, bool checkable = false, bool checked = false) {
        QAction *a = PMenu_VST->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(checkable);
        a->setChecked(checked);
        return a;
    };
    // The texts come with the language (relabel).
    HepsiniA1 = item("HepsiniA1", QString());
    HepsiniKapat1 = item("HepsiniKapat1", QString());
    KisiBilgileri = item("KisiBilgileri", QString());
    PMenu_VST->addSeparator();
    M_ArkadaResim = item("M_ArkadaResim", QString(), true, false);
    M_SatirSecimi = item("M_SatirSecimi", QString(), true, true);
    PMenu_VST->addSeparator();
    M_NesilNo = item("M_NesilNo", QString(), true, true);
    M_DogumYeri = item("M_DogumYeri", QString(), true, true);
    M_DogumOlum = item("M_DogumOlum", QString(), true, true);
    M_Baba = item("M_Baba", QString(), true, true);

    connect(HepsiniA1, &QAction::triggered, this, &TabSheet_TView::HepsiniA1Click);
    connect(HepsiniKapat1, &QAction::triggered, this, &TabSheet_TView::HepsiniKapat1Click);
    connect(KisiBilgileri, &QAction::triggered, this, &TabSheet_TView::KisiBilgileriClick);
    connect(M_ArkadaResim, &QAction::toggled, this, &TabSheet_TView::setBackgroundPicture);
    connect(M_SatirSecimi, &QAction::toggled, this, [this](bool on) {
        VST->setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    });
    // Paired by position with kGenMenuColumns, so the order here and in that table must agree.
    const QList<QAction *> columns = {M_NesilNo, M_DogumYeri, M_DogumOlum, M_Baba};
    for (int i = 0; i < columns.size(); ++i) {
        const int column = kGenMenuColumns[size_t(i)];
        connect(columns[i], &QAction::toggled, this, [this, column](bool on) { VST->setColumnHidden(column, !on); });
    }
}

// Changes the Base brush of the grid's palette, either to the plain colour or to a tile with the
// pale tree on it.
void TabSheet_TView::setBackgroundPicture(bool on)
{
    QPalette pal = VST->palette();
    const QColor base = GenerationGridColor();
    if (!on) {
        pal.setBrush(QPalette::Base, base);
    } else {
        // The pale tree tiles the grid's background, behind the rows.
        QPixmap tile(150, 114);
        tile.fill(base);
        QPainter p(&tile);
        DrawTreePicture(p, QRectF(20, 4, 110, 106), true);
        // The painter is finished before the pixmap goes into the brush.
        p.end();
        pal.setBrush(QPalette::Base, QBrush(tile));
    }
    VST->setPalette(pal);
}

// True only while the page is the current one of the stack that directly holds it. Under any other
// parent it counts as not shown, and followDocument then clears it instead of building.
bool TabSheet_TView::shown() const
{
    auto *stack = qobject_cast<QStackedWidget *>(parentWidget());
    return stack && stack->currentWidget() == this;
}

void TabSheet_TView::followDocument()
{
    // A page that has not been built has no rows to go stale, so changes of the document cost
    // nothing until then.
    if (!built_)
        return;
    if (shown() && doc_.isOpen()) {
        build();
        return;
    }
    // Not shown: the rows would speak of an older tree; entering the page builds anew.
    model_->clear();
    built_ = false;
}

// Makes the table anew for the document's current person and the limit in limit_, then brings
// grid, count, buttons and picture in line with it. Rows opened before are not restored.
void TabSheet_TView::build()
{
    const detail::BusyCursor busy;
    const FamilyTree &tree = doc_.tree();
    const int32_t person = tree.RecNoMain;
    // The titles and the repeat mark are set ahead of rebuild, so the new rows are made with the
    // current language.
    model_->setTitles(GenerationTitles(texts_, tree.Lang));
    model_->setRepeatMark(langText(texts_, LangRow::AlreadyShown));
    model_->rebuild(tree, person, limit_);
    model_->setCurrentPerson(person);
    // The depth is reset before the person's row is opened, because opening it sends the expanded
    // signal, which fits the name column.
    VST->resetDepth();
    built_ = true;
    // Without a table, or when it has no row for the person, nothing is opened and the count shows
    // 0.
    if (const GenerationTable *t = model_->table(); t && t->personRow() >= 0) {
        VST->expand(model_->indexOfRow(t->personRow()));
        Lb_VST_Count->setText(GenerationCountText(texts_, t->totalRows()));
    } else {
        Lb_VST_Count->setText(GenerationCountText(texts_, 0));
    }
    // Both buttons begin with the same person. The first one stays with the person the table was
    // built for, the second follows the chosen row.
    SB_T1_Back->setPerson(tree, person);
    showOnNewButton(person);
}

// Losing the current row, as when the model is cleared, leaves the last person on the button.
void TabSheet_TView::VSTChange(const QModelIndex &current)
{
    if (!current.isValid())
        return;
    showOnNewButton(current.data(PersonRole).toInt());
}

// The button is set first, because the picture takes its person and hint back from the button.
void TabSheet_TView::showOnNewButton(int32_t person)
{
    SB_T1_New->setPerson(doc_.tree(), person);
    picture_->show(doc_.tree(), SB_T1_New->person(), SB_T1_New->hint());
}

// Puts all texts into the given language without rebuilding the table, so opened rows and the
// current row stay. The constructor calls it too, before any table exists.
void TabSheet_TView::relabel(const LangTextList &t)
{
    model_->setTitles(GenerationTitles(t, doc_.tree().Lang));
    // Titles differ in length between languages, so the columns are fitted after the new titles
    // are set.
    VST->fitColumns();
    picture_->setCaption(langText(t, LangRow::ImageCaption));
    BitBtn_Nesil->setText(GenerationLimitCaption(t, limit_));
    // A single & in a button's text would mark the next letter as a shortcut and vanish; doubled,
    // it is shown as it is. "Save & close" becomes "Save && close". The tooltip is passed on
    // without this.
    BitBtn_Nesil_Save->setText(QString(langText(t, LangRow::Save)).replace(u'&', QStringLiteral("&&")));
    BitBtn_Nesil_Save->setToolTip(HintText(langText(t, LangRow::Save)));
    BitBtn_Nesil->setToolTip(HintText(langText(t, LangRow::Generation)));
    // Before the first build there is no number to show, so the label keeps its placeholder.
    if (built_) {
        const GenerationTable *tb = model_->table();
        Lb_VST_Count->setText(GenerationCountText(t, tb ? tb->totalRows() : 0));
    } else {
        Lb_VST_Count->setText(GenerationCountPlaceholder(t));
    }
    const std::pair<QAction *, LangRow> items[] = {
        {HepsiniA1, LangRow::ExpandAll},         {HepsiniKapat1, LangRow::CollapseAll},
        {KisiBilgileri, LangRow::PersonDetails}, {M_ArkadaResim, LangRow::BackgroundPicture},
        {M_SatirSecimi, LangRow::RowSelection},  {M_NesilNo, LangRow::GenerationNo},
        {M_DogumYeri, LangRow::BirthPlace},      {M_DogumOlum, LangRow::BirthAndDeath},
        {M_Baba, LangRow::ParentFather}};
    for (const auto &[action, row] : items)
        action->setText(langText(t, row));
    // Giving each button the person it already has makes it write its texts again.
    SB_T1_Back->setPerson(doc_.tree(), SB_T1_Back->person());
    SB_T1_New->setPerson(doc_.tree(), SB_T1_New->person());
}

QString ExpandAllStoppedText(const LangTextList &texts, int64_t opened, uint64_t total)
{
    // The opened rows fill the text's first place and the total its second.
    return langText(texts, LangRow::ExpandAllStopped).arg(opened).arg(total);
}

// The table works out which rows to open, up to kExpandAllBound, and the view then opens them. If
// the bound cut this short, a message gives the rows opened and the total.
void TabSheet_TView::HepsiniA1Click()
{
    const GenerationTable *t = model_->table();
    if (!t)
        return;
    const detail::BusyCursor busy;
    const ExpandAllResult r = t->expandAll(kExpandAllBound);
    // Painting is held back during the loop, or the grid could be redrawn in between for each
    // opened branch.
    VST->setUpdatesEnabled(false);
    for (int row : r.expanded)
        VST->expand(model_->indexOfRow(row));
    VST->setUpdatesEnabled(true);
    if (r.stopped)
        messenger_.ShowPlain(ExpandAllStoppedText(texts_, r.rows, t->totalRows()));
}

void TabSheet_TView::HepsiniKapat1Click()
{
    VST->collapseAll();
    // With all branches closed the old depth no longer counts, and the next opening starts
    // measuring again.
    VST->resetDepth();
}

// Works on the current row, which preparePopup has moved to the row under the mouse.
void TabSheet_TView::KisiBilgileriClick()
{
    const QModelIndex current = VST->currentIndex();
    if (!current.isValid())
        return;
    emit cardRequested(current.data(PersonRole).toInt());
}

// Must run before the menu opens. Setting the current row also runs VSTChange, so the second
// button and the picture already show the person the menu speaks of. Off the rows, the person
// command is disabled.
void TabSheet_TView::preparePopup(const QModelIndex &index)
{
    // Selection by right click: the row under the mouse becomes the focused row.
    if (index.isValid())
        VST->setCurrentIndex(index);
    KisiBilgileri->setEnabled(index.isValid());
}

// Asks for the number of generations and rebuilds with the new one. A refused answer brings a
// message, an unchanged one ends quietly, and both leave limit_ and the table as they were.
void TabSheet_TView::BitBtn_NesilClick()
{
    const QString answer = askText(langText(texts_, LangRow::AppTitle), langText(texts_, LangRow::GenerationLimitPrompt),
                                   QString::number(limit_));
    const LimitAnswer a = ReadGenerationLimit(answer, limit_);
    if (a.kind == LimitAnswer::Refused) {
        messenger_.MyMessageDialog(langText(texts_, LangRow::GenerationNumberRange), MsgInformation, BtnsOk);
        return;
    }
    if (a.kind == LimitAnswer::Unchanged)
        return;
    // limit_, the button's tag and its caption change together, and build reads limit_, so it
    // comes last.
    limit_ = a.limit;
    BitBtn_Nesil->setProperty("tag", limit_);
    BitBtn_Nesil->setText(GenerationLimitCaption(texts_, limit_));
    build();
}

// A null saver is allowed and turns the button off; BitBtn_Nesil_SaveClick tests the pointer as
// well.
void TabSheet_TView::setTableSaver(TableSaver *saver)
{
    saver_ = saver;
    BitBtn_Nesil_Save->setEnabled(saver_ != nullptr);
}

// Describes the table as the user sees it, for the export: visible columns only, from left to
// right, and branches open or closed as on screen.
ExportSource TabSheet_TView::exportSource() const
{
    QList<int> columns;
    const QHeaderView *header = VST->header();
    // Goes by visual position, so columns the user has dragged are written in their new order. If
    // the header shows 2, 0, 1 and column 0 is hidden, the list is 2, 1.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (!header->isSectionHidden(c))
            columns << c;
    }
    ExportSource s = GenerationExportSource(*model_, {}, columns);
    // A branch is written open exactly when the view shows it open.
    const GenerationTreeView *view = VST;
    // The view keeps the open state with column 0, so an index of another column is moved there
    // first. The function holds a pointer to the view and asks it when called, so the source must
    // not outlive the page.
    s.isExpanded = [view](const QModelIndex &i) { return view->isExpanded(i.siblingAtColumn(0)); };
    return s;
}

void TabSheet_TView::BitBtn_Nesil_SaveClick()
{
    // Without a saver, a build or a table there is nothing to write, and the call ends without a
    // message.
    if (!saver_ || !built_ || !model_->table())
        return;
    saver_->save(window(), doc_.tree(), exportSource(), ExportTitle(texts_, true));
}

}  // namespace norvel
