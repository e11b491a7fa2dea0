#include "printpage.h"

#include "buttonkeys.h"
#include "windowcontext.h"

#include <QCoreApplication>

#include "exportsources.h"
#include "mainwindow_p.h"
#include "reader.h"
#include "personbutton.h"
#include "personcolors.h"
#include "printedlist.h"
#include "printlistmodel.h"
#include "tablesaver.h"
#include "textrules.h"
#include "treedocument.h"
#include "viewroles.h"
#include "windowprinter.h"
#include "messenger.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace norvel {

namespace {

constexpr int kRowHeight = 17;
constexpr int kPanelWidth = 200;
// The focused row is shown as the tenth from the top.
constexpr int kRowsAboveFocus = 9;

// The tree of a list that shows nobody.
const FamilyTree &noTree()
{
    static const FamilyTree empty;
    return empty;
}

// Draws the current person's name cells bold and two points larger, and keeps the rows at
// their fixed height.
class PrintRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(BoldRole).toBool())
            option->font.setBold(true);
        if (index.data(LargerRole).toBool())
            option->font.setPointSizeF(option->font.pointSizeF() + 2);
    }
    // Rows are 17 pixels high, or as high as the current person's larger name needs when the
    // window's font is scaled up.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QFont larger = option.font;
        larger.setBold(true);
        larger.setPointSizeF(larger.pointSizeF() + 2);
        const int height = std::max(kRowHeight, QFontMetrics(larger).height() + 1);
        return {QStyledItemDelegate::sizeHint(option, index).width(), height};
    }
};

QLabel *counterLabel(const char *name)
{
    auto *l = new QLabel;
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
}

QWidget *panel(const char *name, QLabel *text, QWidget *button)
{
    auto *p = new QFrame;
    p->setObjectName(QString::fromLatin1(name));
    p->setFrameShape(QFrame::StyledPanel);
    auto *v = new QVBoxLayout(p);
    v->setContentsMargins(6, 2, 6, 6);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    v->addWidget(text);
    v->addWidget(button);
    return p;
}

}  // namespace

PrintPage::PrintPage(TreeDocument &doc, const LangTextList &texts, TableSaver &saver, QWidget *parent)
    : QWidget(parent), doc_(doc), texts_(texts), saver_(saver), model_(new PrintListModel(this))
{
    setObjectName(QStringLiteral("TabSheet_Print"));
    build();
    connect(&doc_, &TreeDocument::treeChanged, this, &PrintPage::followTree);
    connect(&doc_, &TreeDocument::fileChanged, this, &PrintPage::followTree);
    connect(&doc_, &TreeDocument::currentPersonChanged, this, &PrintPage::followCurrentPerson);
    connect(model_, &PrintListModel::marksChanged, this, &PrintPage::showMarks);
    // The window's document may go before this page does (the page is a child widget, the
    // document a member): the list lets go of its tree, so nothing paints records that are gone.
    // The window's texts are gone by then as well, so the page no longer follows the list.
    connect(&doc_, &QObject::destroyed, this, [this] {
        entered_ = false;
        disconnect(model_, nullptr, this, nullptr);
        model_->reset(noTree());
    });
}

PrintPage::PrintPage(WindowContext &ctx, TableSaver &saver, QWidget *parent)
    : PrintPage(ctx.document(), ctx.texts(), saver, parent)
{
    connect(&ctx, &WindowContext::languageChanged, this, [this, &ctx] { relabel(ctx.texts()); });
}

PrintPage::~PrintPage() = default;

void PrintPage::assignKeys(ButtonKeys &keys)
{
    keys.add(BitBtn_Yaz, CtrlShiftKey(Qt::Key_P));
    keys.add(BitBtn_P_Preview, CtrlShiftKey(Qt::Key_O));
    keys.add(BitBtn_P_Kaydet, CtrlShiftKey(Qt::Key_S));
    keys.name(SB_P_Back, BackKey());
}

void PrintPage::build()
{
    SB_P_Back = new QToolButton;
    SB_P_Back->setObjectName(QStringLiteral("SB_P_Back"));
    SB_P_Back->setAutoRaise(true);
    SB_P_Back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SB_P_Back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    SB_P_Back->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(SB_P_Back, &QToolButton::clicked, this, &PrintPage::SB_P_BackClick);

    Lb_P_Liste = new QLabel;
    Lb_P_Liste->setObjectName(QStringLiteral("Lb_P_Liste"));
    ComboBox_P_Liste = new QComboBox;
    ComboBox_P_Liste->setObjectName(QStringLiteral("ComboBox_P_Liste"));
    for (int i = 0; i < 5; ++i)
        ComboBox_P_Liste->addItem(QString());
    connect(ComboBox_P_Liste, &QComboBox::activated, this, &PrintPage::ComboBox_P_ListeChange);

    RG_P_Checks = new QGroupBox;
    RG_P_Checks->setObjectName(QStringLiteral("RG_P_Checks"));
    RB_P_Gizle = new QRadioButton;
    RB_P_Gizle->setObjectName(QStringLiteral("RG_P_Checks_Gizle"));
    RB_P_Goster = new QRadioButton;
    RB_P_Goster->setObjectName(QStringLiteral("RG_P_Checks_Goster"));
    // Not exclusive by the group itself: after the user unticks a row of a reduced list neither
    // item is marked, which an exclusive group cannot show.
    showGroup_ = new QButtonGroup(this);
    showGroup_->setExclusive(false);
    showGroup_->addButton(RB_P_Gizle, int(PrintShowMode::Hide));
    showGroup_->addButton(RB_P_Goster, int(PrintShowMode::Show));
    auto *rg = new QHBoxLayout(RG_P_Checks);
    rg->addWidget(RB_P_Gizle);
    rg->addWidget(RB_P_Goster);
    connect(showGroup_, &QButtonGroup::idClicked, this, [this](int id) { RG_P_ChecksClick(PrintShowMode(id)); });

    auto makeBox = [this](const char *name, int tag) {
        auto *b = new QCheckBox;
        b->setObjectName(QString::fromLatin1(name));
        b->setProperty("tag", tag);
        b->setChecked(kPrintColumnShown[size_t(tag)]);
        connect(b, &QCheckBox::clicked, this, [this, b] { CheckBoxVST_ColumnsClick(b); });
        return b;
    };
    CB_DogYer = makeBox("CB_DogYer", 3);
    CB_DogOl = makeBox("CB_DogOl", 4);
    CB_Anne = makeBox("CB_Anne", 5);
    CB_Baba = makeBox("CB_Baba", 6);
    CB_Esi = makeBox("CB_Esi", 7);
    CB_Cocuk = makeBox("CB_Cocuk", 8);
    auto *columns = new QGridLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(CB_DogYer, 0, 0);
    columns->addWidget(CB_DogOl, 0, 1);
    columns->addWidget(CB_Anne, 1, 0);
    columns->addWidget(CB_Baba, 1, 1);
    columns->addWidget(CB_Esi, 2, 0);
    columns->addWidget(CB_Cocuk, 2, 1);

    Lb_P_Tplm = counterLabel("Lb_P_Tplm");
    Lb_P_Visible = counterLabel("Lb_P_Visible");
    Lb_P_Checked = counterLabel("Lb_P_Checked");
    auto *counters = new QHBoxLayout;
    counters->setSpacing(2);
    for (QLabel *l : {Lb_P_Tplm, Lb_P_Visible, Lb_P_Checked})
        counters->addWidget(l);

    Lb_P_Info = new QLabel;
    Lb_P_Info->setObjectName(QStringLiteral("Lb_P_Info"));
    BitBtn_Yaz = new QPushButton;
    BitBtn_Yaz->setObjectName(QStringLiteral("BitBtn_Yaz"));
    BitBtn_Yaz->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    // Off until the window hands over its printer.
    BitBtn_Yaz->setEnabled(false);
    connect(BitBtn_Yaz, &QPushButton::clicked, this, &PrintPage::BitBtn_YazClick);
    BitBtn_P_Preview = new QPushButton;
    BitBtn_P_Preview->setObjectName(QStringLiteral("BitBtn_P_Preview"));
    BitBtn_P_Preview->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BitBtn_P_Preview->setEnabled(false);
    connect(BitBtn_P_Preview, &QPushButton::clicked, this, &PrintPage::BitBtn_P_PreviewClick);
    // The preview stands beside the print button, so the text above keeps its lines.
    auto *printButtons = new QWidget;
    auto *printRow = new QHBoxLayout(printButtons);
    printRow->setContentsMargins(0, 0, 0, 0);
    printRow->addWidget(BitBtn_Yaz, 1);
    printRow->addWidget(BitBtn_P_Preview);
    Panel_P_Print = panel("Panel_P_Print", Lb_P_Info, printButtons);
    Lb_P_Save = new QLabel;
    Lb_P_Save->setObjectName(QStringLiteral("Lb_P_Save"));
    BitBtn_P_Kaydet = new QPushButton;
    BitBtn_P_Kaydet->setObjectName(QStringLiteral("BitBtn_P_Kaydet"));
    BitBtn_P_Kaydet->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    connect(BitBtn_P_Kaydet, &QPushButton::clicked, this, &PrintPage::BitBtn_P_KaydetClick);
    Panel_P_Kaydet = panel("Panel_P_Kaydet", Lb_P_Save, BitBtn_P_Kaydet);

    VST_Print = new QTreeView;
    VST_Print->setObjectName(QStringLiteral("VST_Print"));
    VST_Print->setModel(model_);
    VST_Print->setItemDelegate(new PrintRowDelegate(VST_Print));
    VST_Print->setRootIsDecorated(false);
    VST_Print->setUniformRowHeights(true);
    VST_Print->setAllColumnsShowFocus(true);
    VST_Print->setSelectionBehavior(QAbstractItemView::SelectRows);
    VST_Print->setSelectionMode(QAbstractItemView::SingleSelection);
    VST_Print->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VST_Print->header()->setSectionsMovable(true);
    VST_Print->header()->setSectionResizeMode(QHeaderView::Interactive);
    VST_Print->header()->setStretchLastSection(true);
    VST_Print->setSortingEnabled(true);
    VST_Print->sortByColumn(0, Qt::AscendingOrder);
    for (int c = 0; c < kPrintColumnCount; ++c) {
        if (kPrintColumnWidths[size_t(c)] > 0)
            VST_Print->setColumnWidth(c, kPrintColumnWidths[size_t(c)]);
        VST_Print->setColumnHidden(c, !kPrintColumnShown[size_t(c)]);
    }
    connect(VST_Print, &QTreeView::doubleClicked, this, &PrintPage::VST_PrintColumnDblClick);
    // After a click on a header has sorted the list, the focused row is the tenth from the top
    // again (the view sorts first: it connected itself when sorting was switched on).
    connect(VST_Print->header(), &QHeaderView::sortIndicatorChanged, this, [this] {
        if (VST_Print->currentIndex().isValid())
            scrollToFocus(VST_Print->currentIndex().row());
    });

    // The controls' column is as wide as its widest control in the window's font; the grid
    // takes the rest.
    auto *left = new QWidget;
    left->setObjectName(QStringLiteral("Panel_P_Controls"));
    left->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    left->setMinimumWidth(kPanelWidth);
    auto *v = new QVBoxLayout(left);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(SB_P_Back);
    v->addWidget(Lb_P_Liste);
    v->addWidget(ComboBox_P_Liste);
    v->addWidget(RG_P_Checks);
    v->addLayout(columns);
    v->addLayout(counters);
    v->addWidget(Panel_P_Print);
    v->addWidget(Panel_P_Kaydet);
    v->addStretch();

    // At the window's smallest size the controls and their explanations are taller than the
    // page: they scroll as a whole rather than squeeze the explanations to a line or two.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("Scroll_P_Controls"));
    scroll->setWidget(left);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes to the controls inside; the column itself takes no focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    controls_ = scroll;
    left->installEventFilter(this);

    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(scroll);
    h->addWidget(VST_Print, 1);
}

void PrintPage::fitControls()
{
    // The controls' column keeps its width when its scroll bar shows.
    QWidget *left = controls_->widget();
    // As wide as its widest control needs; the explanations wrap into that width.
    const int width = std::max(left->minimumWidth(), left->minimumSizeHint().width());
    controls_->setFixedWidth(width + controls_->verticalScrollBar()->sizeHint().width());
}

void PrintPage::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange && controls_) {
        fitControls();
        if (entered_)
            fitColumns();
    }
}

bool PrintPage::eventFilter(QObject *o, QEvent *e)
{
    if (controls_ && o == controls_->widget() && e->type() == QEvent::LayoutRequest)
        fitControls();
    return QWidget::eventFilter(o, e);
}

void PrintPage::fitColumns()
{
    // Each shown column as wide as its title and the rows in sight need, a third of the grid
    // at most; the last one takes what is left, so the grid has no empty half.
    QHeaderView *header = VST_Print->header();
    const int most = std::max(80, VST_Print->viewport()->width() / 3);
    for (int c = 0; c < kPrintColumnCount; ++c) {
        if (VST_Print->isColumnHidden(c))
            continue;
        const QAbstractItemView *view = VST_Print;  // the rows in sight, as the view measures them
        const int need = std::max(view->sizeHintForColumn(c), header->sectionSizeHint(c));
        VST_Print->setColumnWidth(c, std::min(need + 6, most));
    }
}

namespace {

// A caption shown as written: "&" would otherwise mark the next letter as a shortcut.
QString plain(const QString &text)
{
    QString out = text;
    return out.replace(u'&', QStringLiteral("&&"));
}

}  // namespace

void PrintPage::relabel(const LangTextList &t)
{
    const Language lang = doc_.tree().Lang;
    BitBtn_Yaz->setText(plain(langText(t, LangRow::PrintCaption)));
    BitBtn_Yaz->setToolTip(HintText(langText(t, LangRow::PrintHint)));
    BitBtn_P_Preview->setToolTip(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview"));
    BitBtn_P_Kaydet->setToolTip(HintText(langText(t, LangRow::Save)));
    Lb_P_Liste->setText(langText(t, LangRow::ListFilter));
    const QStringList scopes{langText(t, LangRow::ScopeFamily), NameLowerCase(langText(t, LangRow::Surname), lang),
                             langText(t, LangRow::ScopeMales), langText(t, LangRow::ScopeFemales), langText(t, LangRow::ScopeAll)};
    for (int i = 0; i < scopes.size(); ++i)
        ComboBox_P_Liste->setItemText(i, scopes.at(i));
    model_->setTitles(PrintListTitles(t));
    CB_DogYer->setText(plain(langText(t, LangRow::BirthPlace)));
    CB_DogOl->setText(plain(langText(t, LangRow::BirthAndDeath)));
    CB_Anne->setText(plain(langText(t, LangRow::Mother)));
    CB_Baba->setText(plain(langText(t, LangRow::Father)));
    CB_Esi->setText(plain(langText(t, LangRow::Spouses)));
    CB_Cocuk->setText(plain(langText(t, LangRow::Children)));
    RG_P_Checks->setTitle(langText(t, LangRow::NoSelectedItems));
    const QStringList items = langText(t, LangRow::HideShow).split(u'\r');
    RB_P_Gizle->setText(plain(items.value(0)));
    RB_P_Goster->setText(plain(items.value(1)));
    Lb_P_Info->setText(HintText(langText(t, LangRow::PrintInfo)));
    Lb_P_Save->setText(HintText(langText(t, LangRow::SaveInfo)));
    BitBtn_P_Kaydet->setText(plain(langText(t, LangRow::Save)) + QStringLiteral(" ...."));
    showMarks();
    showPersonButton();
    fitControls();
    fitColumns();
}

void PrintPage::enter()
{
    {
        detail::BusyCursor busy;
        const FamilyTree &tree = doc_.tree();
        model_->reset(tree);
        model_->setCurrentPerson(tree.RecNoMain);
        entered_ = true;
        VST_Print->header()->setSortIndicator(0, Qt::AscendingOrder);
        focusCurrentRow();
        fitControls();
        fitColumns();
    }
    showPersonButton();
    if (ComboBox_P_Liste->currentIndex() < 0)
        ComboBox_P_Liste->setCurrentIndex(int(PrintScope::Ailesi));
    ComboBox_P_ListeChange();
}

void PrintPage::ComboBox_P_ListeChange()
{
    const int i = ComboBox_P_Liste->currentIndex();
    if (!model_->list() || i < 0)
        return;
    detail::BusyCursor busy;
    model_->applyScope(PrintScope(i), PrintScopeContextFor(doc_.tree(), doc_.currentPerson()));
    focusCurrentRow();
    VST_Print->setFocus();
}

void PrintPage::RG_P_ChecksClick(PrintShowMode mode)
{
    if (!model_->list())
        return;
    detail::BusyCursor busy;
    model_->setShowMode(mode);
    focusCurrentRow();
    VST_Print->setFocus();
}

void PrintPage::CheckBoxVST_ColumnsClick(QCheckBox *box)
{
    VST_Print->setColumnHidden(box->property("tag").toInt(), !box->isChecked());
    fitColumns();
}

void PrintPage::VST_PrintColumnDblClick(const QModelIndex &index)
{
    const PrintList *list = model_->list();
    if (!list)
        return;
    // The focused row, when there is one: after "Gizle" without the current person no row is.
    const QModelIndex focused = VST_Print->currentIndex();
    const std::optional<int> row = focused.isValid() ? std::optional<int>(focused.row()) : std::nullopt;
    const std::optional<int32_t> target = list->doubleClickTarget(row, index.column());
    if (!target)
        return;
    doc_.setCurrentPerson(*target);
    emit cardRequested();
}

void PrintPage::SB_P_BackClick()
{
    const std::optional<int32_t> n = PersonFromHint(SB_P_Back->toolTip(), doc_.tree().personCount());
    if (!n)
        return;
    doc_.setCurrentPerson(*n);
    emit cardRequested();
}

void PrintPage::BitBtn_P_KaydetClick()
{
    if (!model_->list())
        return;
    saver_.save(window(), doc_.tree(), exportSource(), ExportTitle(texts_, false));
}

ExportSource PrintPage::exportSource() const
{
    QList<int> columns;
    const QHeaderView *header = VST_Print->header();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (!header->isSectionHidden(c))
            columns << c;
    }
    return PrintListExportSource(*model_, columns);
}

void PrintPage::followTree()
{
    // The rows are record numbers of the tree as it was; after a change they are built again
    // on the next entry, and until then the list is empty rather than wrong.
    if (!entered_)
        return;
    if (isVisible() && doc_.isOpen()) {
        enter();
        return;
    }
    model_->reset(noTree());
    entered_ = false;
    showPersonButton();
}

void PrintPage::followCurrentPerson()
{
    if (!entered_)
        return;
    model_->setCurrentPerson(doc_.currentPerson());
    showPersonButton();
}

void PrintPage::showMarks()
{
    const LangTextList &t = texts_;
    const PrintList *list = model_->list();
    const int64_t total = entered_ ? doc_.tree().personCount() : 0;
    const int64_t visible = list ? list->rowCount() : 0;
    const int64_t checked = list ? list->checkedCount() : 0;
    Lb_P_Tplm->setText(HintText(PrintCounterText(t, LangRow::CountAll, total)));
    Lb_P_Visible->setText(HintText(PrintCounterText(t, LangRow::CountVisible, visible)));
    Lb_P_Checked->setText(HintText(PrintCounterText(t, LangRow::CountSelected, checked)));
    Lb_P_Checked->setProperty("tag", qlonglong(checked));
    if (!list)
        return;
    if (const auto scope = list->scope())
        ComboBox_P_Liste->setCurrentIndex(int(*scope));
    else
        ComboBox_P_Liste->setCurrentIndex(-1);
    RB_P_Gizle->setChecked(list->showMode() == PrintShowMode::Hide);
    RB_P_Goster->setChecked(list->showMode() == PrintShowMode::Show);
}

void PrintPage::focusCurrentRow()
{
    const PrintList *list = model_->list();
    const int row = list ? list->rowOf(doc_.currentPerson()) : -1;
    if (row < 0) {
        VST_Print->setCurrentIndex(QModelIndex());
        VST_Print->clearSelection();
        return;
    }
    const QModelIndex i = model_->index(row, 1);
    VST_Print->setCurrentIndex(i);
    VST_Print->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollToFocus(row);
}

void PrintPage::scrollToFocus(int row)
{
    VST_Print->scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtTop);
    // Rows are of one height, so the scroll bar counts rows: the focused row becomes the tenth.
    if (VST_Print->verticalScrollMode() == QAbstractItemView::ScrollPerItem)
        VST_Print->verticalScrollBar()->setValue(std::max(0, row - kRowsAboveFocus));
}

void PrintPage::showPersonButton()
{
    const PersonButtonText b = entered_ ? PersonButtonFor(doc_.tree(), doc_.currentPerson(),
                                                          SB_P_Back->fontMetrics(), SB_P_Back->width())
                                        : PersonButtonText{};
    // The caption's padding places the name beside a picture; this button shows an arrow
    // beside the name, so the blanks would only push the name out of its own button.
    SB_P_Back->setText(b.caption.trimmed());
    SB_P_Back->setToolTip(HintText(b.hint));
    QPalette p = palette();
    if (b.sex == u'E' || b.sex == u'K')
        p.setColor(QPalette::ButtonText, PersonColor(b.sex, QColor(), p.color(QPalette::Window)));
    SB_P_Back->setPalette(p);
}

}  // namespace norvel
