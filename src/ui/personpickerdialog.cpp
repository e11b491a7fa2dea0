/*
 * Lets the user pick one person from a table, narrowed by a search field. setSource comes first
 * and stores what to list; showing the dialog then runs FormActivate, which prepares the search
 * index, empties the model, fits the columns and calls Filtrele. Filtrele hands the matching
 * person numbers to the model, selects a row and scrolls to it, and it runs again as keys are
 * released in the search field. Header clicks reorder the same rows in the model, and chosenPerson
 * reads the result from the table's selection.
 */
#include "personpickerdialog.h"
#include "dialogtitle.h"

#include "mainwindow_p.h"
#include "personpickermodel.h"
#include "textrules.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace norvel {

namespace {

constexpr int kRowHeight = 16;
constexpr int kTenthRow = 9;  // rows above the focused one when it is scrolled into place

template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

using detail::BusyCursor;

}  // namespace

TForm_ListeDlg::TForm_ListeDlg(QWidget *parent) : QDialog(parent)
{
    KeepTitleRoom(*this);
    setObjectName(QStringLiteral("TForm_ListeDlg"));
    setModal(true);
    setAutoFillBackground(true);

    model_ = new PersonPickerModel(this);
    VST_Liste = named(new QTableView(this), "VST_Liste");
    VST_Liste->setModel(model_);
    VST_Liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    VST_Liste->setSelectionMode(QAbstractItemView::SingleSelection);
    VST_Liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VST_Liste->setMouseTracking(true);  // hot tracking
    VST_Liste->setShowGrid(false);
    VST_Liste->setWordWrap(false);
    VST_Liste->setCornerButtonEnabled(false);
    // Fixed row heights keep a million rows instant: no row is measured.
    QHeaderView *vh = VST_Liste->verticalHeader();
    vh->hide();
    vh->setSectionResizeMode(QHeaderView::Fixed);
    vh->setMinimumSectionSize(kRowHeight);
    vh->setDefaultSectionSize(kRowHeight);
    QHeaderView *hh = VST_Liste->horizontalHeader();
    hh->setSectionResizeMode(QHeaderView::Fixed);
    hh->setSectionsClickable(true);
    hh->setSortIndicatorShown(true);
    hh->setHighlightSections(false);
    hh->setStretchLastSection(false);
    VST_Liste->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    VST_Liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The columns exist only once the model is set. There is no layout yet, so this sizes the grid
    // alone; the dialog's own size is fixed at the end of the constructor.
    setColumnWidths({60, 95, 95, 90});
    model_->setBaseFont(VST_Liste->font());
    connect(hh, &QHeaderView::sectionClicked, this, &TForm_ListeDlg::VST_ListeHeaderClick);
    connect(VST_Liste, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            accept();
    });

    Lb_Dikkat = named(new QLabel(this), "Lb_Dikkat");
    Lb_Dikkat->setAlignment(Qt::AlignCenter);
    Lb_Dikkat->setWordWrap(true);
    Lb_Ara = named(new QLabel(QStringLiteral("Ad Soyad Ara"), this), "Lb_Ara");
    Edit_Find = named(new QLineEdit(this), "Edit_Find");
    Edit_Find->installEventFilter(this);
    BitBtn_Tamam = named(new QPushButton(QStringLiteral("OK"), this), "BitBtn_Tamam");
    BitBtn_Iptal = named(new QPushButton(QStringLiteral("Cancel"), this), "BitBtn_Iptal");
    // Enter in the search field presses OK and so accepts the selected row; Cancel does not become
    // the default by having the focus.
    BitBtn_Tamam->setDefault(true);
    BitBtn_Iptal->setAutoDefault(false);
    connect(BitBtn_Tamam, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn_Iptal, &QPushButton::clicked, this, &QDialog::reject);

    auto *side = new QVBoxLayout;
    side->addWidget(Lb_Dikkat);
    side->addStretch();
    side->addWidget(Lb_Ara);
    side->addWidget(Edit_Find);
    side->addSpacing(8);
    side->addWidget(BitBtn_Tamam);
    side->addWidget(BitBtn_Iptal);
    auto *h = new QHBoxLayout(this);
    h->addWidget(VST_Liste);
    h->addLayout(side);
    Lb_Dikkat->setFixedWidth(150);
    resize(sizeHint().width(), 420);
    setFixedSize(size());
}

// Only stores the values; the grid is not rebuilt here. The tree is kept as a pointer and must
// live as long as the dialog uses it.
void TForm_ListeDlg::setSource(const FamilyTree *tree, EditMode mode, int32_t current)
{
    tree_ = tree;
    mode_ = mode;
    current_ = current;
}

void TForm_ListeDlg::relabel(const LangTextList &texts)
{
    texts_ = texts;
    resetLook();
}

void TForm_ListeDlg::setAddingLook(bool adding)
{
    // The inactive caption colour for picking a relative, the inactive border colour for a jump.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, adding ? QColor(191, 205, 219) : QColor(244, 247, 252));
    setPalette(pal);
}

// Puts the plain texts back and the sort arrow on the number column, the order that setRows
// records in the model. Moving the arrow sorts nothing by itself, because sorting is not enabled
// on the view. With no texts loaded the labels stay as they are.
void TForm_ListeDlg::resetLook()
{
    if (!texts_.isEmpty()) {
        Lb_Ara->setText(langText(texts_, LangRow::Search));
        BitBtn_Tamam->setText(langText(texts_, LangRow::Ok));
        BitBtn_Iptal->setText(langText(texts_, LangRow::Cancel));
        model_->setHeaderTexts(langText(texts_, LangRow::Name), langText(texts_, LangRow::Surname),
                               langText(texts_, LangRow::BirthAndDeath));
    }
    VST_Liste->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
}

void TForm_ListeDlg::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, such as a restored window; the search and
    // the selection are kept then.
    if (!e->spontaneous())
        FormActivate();
}

void TForm_ListeDlg::FormActivate()
{
    if (parentWidget())
        VST_Liste->setFont(QFont(parentWidget()->font().family(), VST_Liste->font().pointSize()));
    model_->setBaseFont(VST_Liste->font());
    // The user types the name searched for first; the arrow keys still move through the list.
    Edit_Find->setFocus(Qt::OtherFocusReason);
    // The search index and the name ranks belong to this opening: the tree does not change
    // while the dialog is open.
    if (tree_)
        picker_.prepare(*tree_);
    // Drops the rows and name ranks of the last opening, so it comes before the steps that measure
    // and fill. resetLook precedes fitColumns because the header titles it sets are measured
    // there.
    model_->beginOpening(tree_, current_, locale_);
    resetLook();
    fitColumns();
    Filtrele();
}

void TForm_ListeDlg::setColumnWidths(const std::array<int, 4> &widths)
{
    int sum = 0;
    for (int c = 0; c < 4; ++c) {
        VST_Liste->setColumnWidth(c, widths[size_t(c)]);
        sum += widths[size_t(c)];
    }
    VST_Liste->setFixedWidth(sum + 2 * VST_Liste->frameWidth() + VST_Liste->verticalScrollBar()->sizeHint().width());
    if (layout()) {
        // The dialog keeps its fixed size, as wide as the grid now needs.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // With the old limits lifted, the layout takes in the grid's new width, so that sizeHint
        // is up to date when the size is fixed again.
        layout()->activate();
        setFixedSize(sizeHint().width(), height());
    }
}

void TForm_ListeDlg::fitColumns()
{
    // The columns as wide as the longest names of the tree (those of the most letters are
    // measured: a million names need not be), the titles and the years, within bounds that
    // keep the dialog on a small screen.
    const QFontMetrics fm(VST_Liste->font());
    QFont bold = VST_Liste->font();
    bold.setBold(true);
    // The model draws the current person bold and two points larger, so names are measured in that
    // font and fit whoever is current. A font set in pixels has no point size; 9 is used instead,
    // giving 11.
    bold.setPointSizeF((bold.pointSizeF() > 0 ? bold.pointSizeF() : 9.0) + 2);
    const QFontMetrics boldFm(bold);
    const QFontMetrics headerFm(VST_Liste->horizontalHeader()->font());
    std::array<int, 4> w{60, 95, 95, 0};
    if (tree_) {
        for (int column : {1, 2}) {
            auto textOf = [&](const TTreeData &p) { return column == 1 ? ShownName(p.Ad, tree_->Lang) : p.Soyad; };
            qsizetype longest = 0;
            for (const TTreeData &p : tree_->IndiList)
                longest = std::max(longest, (column == 1 ? p.Ad : p.Soyad).size());
            int widest = 0, measured = 0;
            for (const TTreeData &p : tree_->IndiList) {
                // Names up to three letters shorter than the longest are measured too, since wide
                // letters can outweigh length: with a longest of 12, names of 9 letters or more
                // count. After 201 measured names the rest are skipped.
                if ((column == 1 ? p.Ad : p.Soyad).size() + 3 < longest || measured > 200)
                    continue;
                widest = std::max(widest, boldFm.horizontalAdvance(textOf(p)));
                ++measured;
            }
            const int title = headerFm.horizontalAdvance(model_->headerData(column, Qt::Horizontal).toString()) + 24;
            w[size_t(column)] = std::clamp(std::max(widest + 12, title), 95, 260);
        }
        w[0] = std::max(60, fm.horizontalAdvance(QString::number(tree_->personCount())) + 16);
    }
    w[3] = std::max(boldFm.horizontalAdvance(QStringLiteral("0000 – 0000")) + 12,
                    headerFm.horizontalAdvance(model_->headerData(3, Qt::Horizontal).toString()) + 24);
    setColumnWidths(w);
}

void TForm_ListeDlg::Filtrele()
{
    if (!tree_)
        return;
    BusyCursor busy;
    resetLook();
    // A different number of persons means that the picker's index was built for another state of
    // the tree.
    if (picker_.personCount() != tree_->personCount())
        picker_.prepare(*tree_);
    picker_.filtrele(*tree_, mode_, current_, Edit_Find->text(), scratch_);
    // setRows swaps the vectors, so scratch_ then holds the previous rows and the new ones are
    // read through the model.
    model_->setRows(scratch_);
    const int focused = PersonPicker::focusedRow(model_->rows(), mode_, current_);
    if (focused >= 0) {
        const QModelIndex i = model_->index(focused, 0);
        // The model reset has cleared the selection. The row is made both current and selected, as
        // chosenPerson asks for both; with no row to focus it returns 0.
        VST_Liste->selectionModel()->setCurrentIndex(
            i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    Lb_Dikkat->setText(langText(texts_, LangRow::SelectableCount) + QString::number(tree_->personCount()));
    scrollToTenth(focused);
    Lb_Ara->setText(langText(texts_, LangRow::Search) + QStringLiteral(" (") + QString::number(offeredCount()) + u')');
}

void TForm_ListeDlg::scrollToTenth(int row)
{
    if (row < 0)
        return;
    QScrollBar *bar = VST_Liste->verticalScrollBar();
    // Row 25 gives 16, so rows 16 to 24 stand above it; rows 0 to 9 give 0. With rows 16 pixels
    // high, per-pixel scrolling moves to 256.
    const int value = qMax(0, row - kTenthRow);
    // Per-item scrolling counts rows; per-pixel scrolling counts pixels.
    bar->setValue(VST_Liste->verticalScrollMode() == QAbstractItemView::ScrollPerItem
                      ? value
                      : value * VST_Liste->verticalHeader()->defaultSectionSize());
}

void TForm_ListeDlg::VST_ListeHeaderClick(int column)
{
    if (QApplication::mouseButtons() & ~Qt::LeftButton)
        return;
    Qt::SortOrder order = Qt::AscendingOrder;
    if (column == model_->sortColumn())
        order = model_->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    {
        BusyCursor busy;
        model_->sort(column, order);
    }
    VST_Liste->horizontalHeader()->setSortIndicator(column, order);
    VST_Liste->viewport()->update();
    // The model moves the selection along with its person, so the row read here is already the one
    // after sorting.
    const QModelIndexList sel = VST_Liste->selectionModel()->selectedRows();
    if (!sel.isEmpty())
        scrollToTenth(sel.front().row());
}

int32_t TForm_ListeDlg::chosenPerson() const
{
    const QModelIndex i = VST_Liste->currentIndex();
    if (!i.isValid() || !VST_Liste->selectionModel()->isRowSelected(i.row(), {}))
        return 0;
    return model_->personAt(i.row());
}

int TForm_ListeDlg::offeredCount() const
{
    return model_->rowCount();
}

bool TForm_ListeDlg::eventFilter(QObject *o, QEvent *e)
{
    // The keys that move through a list move through the persons' list from the search field.
    auto movesInList = [](const QKeyEvent *k) {
        return k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_PageUp ||
               k->key() == Qt::Key_PageDown;
    };
    if (o == Edit_Find && e->type() == QEvent::KeyPress && movesInList(static_cast<QKeyEvent *>(e))) {
        // The list handles the key while the focus stays in the search field; returning true keeps
        // the field from handling it as well.
        QApplication::sendEvent(VST_Liste, e);
        return true;
    }
    // Every other key released in the search field but Tab runs the filter again.
    if (o == Edit_Find && e->type() == QEvent::KeyRelease) {
        const auto *k = static_cast<QKeyEvent *>(e);
        // Releasing a key that moves through the list must not filter: Filtrele would rebuild the
        // rows and lose the place just moved to. Repeats of a held key are passed over, so the
        // filter waits for the real release.
        if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab && !k->isAutoRepeat() && !movesInList(k))
            Filtrele();
    }
    return QDialog::eventFilter(o, e);
}

}  // namespace norvel
