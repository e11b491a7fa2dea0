#include "pedigreepage.h"

#include <utility>

#include "buttonkeys.h"
#include "windowcontext.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "mainwindow_p.h"
#include "messenger.h"
#include "pagepicture.h"
#include "pedigreeprint.h"
#include "personcolors.h"
#include "personbuttonwidget.h"
#include "personlabel.h"
#include "picturepanel.h"
#include "relativelist.h"
#include "treedocument.h"
#include "viewpictures.h"
#include "windowprinter.h"

#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QStyle>
#include <QToolButton>
#include <QStackedWidget>

namespace norvel {

namespace {

// The places of the slots at the design size: left, top, width, height and font pixel size
// per generation, the tops slot by slot in number order (father, mother, couple by couple).
struct GenerationPlace {
    int left2;  // the left of couples from 2 on (generation 2 sets its second couple apart)
    int left;
    int width, height, fontPx;
    std::vector<int> tops;
};

const std::array<GenerationPlace, kPedigreeGenerations> &generationPlaces()
{
    static const std::array<GenerationPlace, kPedigreeGenerations> places = {{
        {226, 226, 200, 22, 13, {124, 304}},
        {321, 316, 140, 20, 12, {80, 170, 260, 350}},
        {382, 382, 121, 14, 11, {60, 105, 150, 195, 240, 285, 330, 375}},
        {506, 506, 120, 14, 11, {53, 67, 98, 112, 143, 157, 188, 202, 240, 256, 278, 292, 323, 337, 368, 382}},
    }};
    return places;
}

QRect slotRect(const PedigreeSlot &s)
{
    const GenerationPlace &g = generationPlaces()[size_t(s.generation - 1)];
    const int i = (s.couple - 1) * 2 + (s.father ? 0 : 1);
    const int left = s.couple >= 2 ? g.left2 : g.left;
    return {left, g.tops[size_t(i)], g.width, g.height};
}

}  // namespace

// ---------------------------------------------------------------- the arrows

PedigreeArrows::PedigreeArrows(const std::array<PersonLabel *, kPedigreeSlots> &labels, QWidget *centre,
                               QWidget *parent)
    : QWidget(parent), slots_(labels), centre_(centre)
{
    setObjectName(QStringLiteral("Image2"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PedigreeArrows::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const double f = double(width()) / TabSheet_Tree::kDesignSize.width();
    const QColor blue(40, 90, 210), pink(225, 100, 160);
    for (int i = 0; i < kPedigreeSlots; ++i) {
        const int number = i + 2;
        const QRect r = slots_[size_t(i)]->geometry().translated(-pos());
        const QRect c = (number < 4 ? centre_ : static_cast<QWidget *>(slots_[size_t(number / 2 - 2)]))
                            ->geometry()
                            .translated(-pos());
        const QPointF from(r.left() - 1, r.center().y() + 0.5);
        const double x = from.x() - 12 * f;
        const QColor colour = number % 2 ? pink : blue;
        // A child beside the parents (the last generation) is reached from the side, one below
        // or above them from above or below.
        if (r.left() > c.right())
            DrawBentArrow(p, from, QPointF(qMin(x, c.right() - 2.0), c.center().y() + 0.5), false, colour);
        else if (r.bottom() < c.top())
            DrawBentArrow(p, from, QPointF(x, c.top() - 1), true, colour);
        else
            DrawBentArrow(p, from, QPointF(x, c.bottom() + 2), true, colour);
    }
}

// ---------------------------------------------------------------- the page

TabSheet_Tree::TabSheet_Tree(TreeDocument &doc, const LangTextList &texts, Messenger &messenger, QWidget *parent)
    : QWidget(parent), doc_(doc), texts_(texts), messenger_(messenger)
{
    setObjectName(QStringLiteral("TabSheet_Tree"));
    SB_T_Back = new PersonButton(QStringLiteral("SB_T_Back"), this);
    SB_T_New = new PersonButton(QStringLiteral("SB_T_New"), this);
    Panel_T = new PicturePanel(QStringLiteral("Panel_T"), QStringLiteral("Image_T"), this);
    Image_T = Panel_T->image();
    picture_ = new PagePicture(Panel_T, this);
    Image_Tree = new QLabel(this);
    Image_Tree->setObjectName(QStringLiteral("Image_Tree"));
    Image_Tree->setScaledContents(true);
    Image_Tree->setPixmap(TreePicture(QSize(232, 210), false));
    Lb_T_Esi = new QLabel(this);
    Lb_T_Esi->setObjectName(QStringLiteral("Lb_T_Esi"));
    Lb_T_Cocuklari = new QLabel(this);
    Lb_T_Cocuklari->setObjectName(QStringLiteral("Lb_T_Cocuklari"));
    ListBox_T_Esi = new RelativeList(QStringLiteral("ListBox_T_Esi"), this);
    ListBox_T_Cocuklari = new RelativeList(QStringLiteral("ListBox_T_Cocuklari"), this);
    for (QLabel *l : {Lb_T_Esi, Lb_T_Cocuklari}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }

    for (int i = 0; i < kPedigreeSlots; ++i) {
        const PedigreeSlot s = EmptyPedigreeSlot(i + 2);
        auto *l = new PersonLabel(s.name, this);
        l->setBaseColor(Qt::transparent);
        l->setFitsCaption(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(generationPlaces()[size_t(s.generation - 1)].fontPx);
        l->setFont(f);
        QPalette pal = l->palette();
        // The label is see-through: the page's colour is behind it.
        pal.setColor(QPalette::WindowText, ReadableOn(s.father ? QColor(0x00, 0x00, 0x80) : QColor(0x80, 0x00, 0x00),
                                                      QPalette().color(QPalette::Window)));
        l->setPalette(pal);
        l->setText(EmptySlotCaption());
        slots_[size_t(i)] = l;
        places_.append({l, slotRect(s)});
        connect(l, &PersonLabel::clicked, this, [this, i] { Lb_T_Click(i); });
    }
    // The arrows lie under everything else.
    Image2 = new PedigreeArrows(slots_, SB_T_New, this);
    Image2->lower();

    places_.append({Panel_T, QRect(4, 4, 111, 136)});
    places_.append({Image_Tree, QRect(118, 8, 116, 105)});
    places_.append({SB_T_Back, QRect(4, 150, 201, 26)});
    places_.append({SB_T_New, QRect(4, 212, 265, 26)});
    // The print button and its preview, off until the window hands over its printer.
    SB_T_Yazdir = new QToolButton(this);
    SB_T_Yazdir->setObjectName(QStringLiteral("SB_T_Yazdir"));
    SB_T_Yazdir->setText(QStringLiteral("A4"));
    SB_T_Preview = new QToolButton(this);
    SB_T_Preview->setObjectName(QStringLiteral("SB_T_Preview"));
    SB_T_Preview->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    for (QToolButton *b : {SB_T_Yazdir, SB_T_Preview})
        b->setEnabled(false);
    connect(SB_T_Yazdir, &QToolButton::clicked, this, &TabSheet_Tree::SB_T_YazdirClick);
    connect(SB_T_Preview, &QToolButton::clicked, this, &TabSheet_Tree::SB_T_PreviewClick);
    places_.append({SB_T_Yazdir, QRect(208, 150, 32, 26)});
    places_.append({SB_T_Preview, QRect(242, 150, 27, 26)});
    places_.append({Lb_T_Esi, QRect(4, 244, 200, 16)});
    places_.append({ListBox_T_Esi, QRect(4, 260, 200, 48)});
    places_.append({Lb_T_Cocuklari, QRect(4, 312, 200, 16)});
    places_.append({ListBox_T_Cocuklari, QRect(4, 328, 200, 78)});

    for (PersonButton *b : {SB_T_Back, SB_T_New})
        connect(b, &PersonButton::jumpRequested, this, &TabSheet_Tree::jumpRequested);
    connect(Panel_T, &PicturePanel::imageClicked, this, [this] { emit jumpRequested(SB_T_New->hint()); });
    connect(ListBox_T_Esi, &RelativeList::navigateRequested, this, [this] { ListBox_T_DblClick(ListBox_T_Esi); });
    connect(ListBox_T_Cocuklari, &RelativeList::navigateRequested, this,
            [this] { ListBox_T_DblClick(ListBox_T_Cocuklari); });
    // A click in one list ends the selection of the other.
    connect(ListBox_T_Esi, &RelativeList::rowClicked, ListBox_T_Cocuklari, &QListWidget::clearSelection);
    connect(ListBox_T_Cocuklari, &RelativeList::rowClicked, ListBox_T_Esi, &QListWidget::clearSelection);

    ListBox_T_Esi->installEventFilter(this);
    ListBox_T_Cocuklari->installEventFilter(this);
    connect(&doc_, &TreeDocument::recordsChanged, this, [this](const TreeStep &step) {
        if (step.personsBefore.count != step.personsAfter.count || !step.personSlots.empty() ||
            step.currentBefore != step.currentAfter)
            followCurrent_ = true;
    });
    connect(&doc_, &TreeDocument::treeReplaced, this, [this] { followCurrent_ = true; });
    connect(&doc_, &TreeDocument::treeChanged, this, &TabSheet_Tree::followDocument);
    connect(&doc_, &TreeDocument::currentPersonChanged, this, &TabSheet_Tree::followDocument);
    connect(&doc_, &TreeDocument::fileChanged, this, &TabSheet_Tree::followDocument);
    connect(&doc_, &TreeDocument::picturesChanged, this, [this] {
        if (centre_)
            picture_->show(doc_.tree(), centre_, SB_T_New->hint());
    });
    place();
}

bool TabSheet_Tree::shown() const
{
    auto *stack = qobject_cast<QStackedWidget *>(parentWidget());
    return stack && stack->currentWidget() == this;
}

void TabSheet_Tree::followDocument()
{
    const bool followCurrent = std::exchange(followCurrent_, false);
    if (!centre_)
        return;
    if (!shown() || !doc_.isOpen()) {
        // Hidden, the page would keep people of an older tree; entering it centres anew.
        centre_ = 0;
        return;
    }
    const FamilyTree &tree = doc_.tree();
    SB_T_Back->setPerson(tree, tree.RecNoMain);
    ShowPedigree(!followCurrent && tree.validPerson(centre_) ? centre_ : tree.RecNoMain);
}

void TabSheet_Tree::enter()
{
    const FamilyTree &tree = doc_.tree();
    ShowPedigree(tree.RecNoMain);
    SB_T_Back->setPerson(tree, tree.RecNoMain);
}

void TabSheet_Tree::ShowPedigree(int32_t person)
{
    const detail::BusyCursor busy;
    const FamilyTree &tree = doc_.tree();
    data_ = BuildPedigree(tree, person);
    centre_ = data_.centre;
    Lb_T_Esi->setText(langText(texts_, LangRow::Spouses) + QStringLiteral(" :"));
    Lb_T_Cocuklari->setText(langText(texts_, LangRow::Children) + QStringLiteral(" :"));
    fillLists();
    SB_T_New->setPerson(tree, centre_);
    picture_->show(tree, centre_, SB_T_New->hint());
    for (int i = 0; i < kPedigreeSlots; ++i) {
        const PedigreeSlot &s = data_.places[size_t(i)];
        PersonLabel *l = slots_[size_t(i)];
        if (s.person) {
            // The colour follows the person's sex; undetermined sex keeps the colour shown.
            // A person already shown on the way to the centre (a loop of families) is marked.
            // Its tooltip names the mark too, where the slot is too narrow for it.
            const QString mark = langText(texts_, LangRow::AlreadyShown);
            const QString caption = s.alreadyShown ? s.caption + u' ' + mark : s.caption;
            const QString hint = s.alreadyShown ? mark + u'\n' + s.hint : s.hint;
            l->setPerson(s.person, caption, hint, s.sex);
        } else {
            l->clearPerson();
            l->setText(EmptySlotCaption());
        }
    }
}

void TabSheet_Tree::fillLists()
{
    auto fill = [](RelativeList *list, const QList<PedigreeListEntry> &rows) {
        list->clear();
        // The list keeps each whole text and fits it to its width whenever that changes: a
        // text fitted here, while the page may still be narrow, would stay shortened.
        for (const PedigreeListEntry &r : rows)
            list->addRow(r.person, r.sex, r.text, r.hint);
    };
    fill(ListBox_T_Esi, data_.spouses);
    fill(ListBox_T_Cocuklari, data_.children);
}

void TabSheet_Tree::Lb_T_Click(int slot)
{
    const SlotClick c = PedigreeSlotClick(doc_.tree(), slots_[size_t(slot)]->personNumber());
    if (c.notFilled) {
        messenger_.MyMessageDialog(langText(texts_, LangRow::RecordNotFilled), MsgInformation, BtnsOk);
        return;
    }
    ShowPedigree(c.centre);
}

void TabSheet_Tree::ListBox_T_DblClick(RelativeList *list)
{
    const int32_t n = list->selectedPerson();
    if (doc_.tree().validPerson(n))
        ShowPedigree(n);
}

TabSheet_Tree::TabSheet_Tree(WindowContext &ctx, QWidget *parent)
    : TabSheet_Tree(ctx.document(), ctx.texts(), ctx.messenger(), parent)
{
    connect(&ctx, &WindowContext::languageChanged, this, [this, &ctx] { relabel(ctx.texts()); });
}

void TabSheet_Tree::assignKeys(ButtonKeys &keys)
{
    keys.add(SB_T_New, AltKey(Qt::Key_Return));
    keys.add(SB_T_Yazdir, CtrlShiftKey(Qt::Key_P));
    keys.add(SB_T_Preview, CtrlShiftKey(Qt::Key_O));
    keys.name(SB_T_Back, BackKey());
}

void TabSheet_Tree::relabel(const LangTextList &t)
{
    SB_T_Yazdir->setToolTip(HintText(langText(t, LangRow::PrintHint)));
    // The preview has no text of its own in the tables; Qt's preview window has its title in
    // the interface language.
    SB_T_Preview->setToolTip(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview"));
    picture_->setCaption(langText(t, LangRow::ImageCaption));
    if (centre_) {
        Lb_T_Esi->setText(langText(t, LangRow::Spouses) + QStringLiteral(" :"));
        Lb_T_Cocuklari->setText(langText(t, LangRow::Children) + QStringLiteral(" :"));
        // Names and places follow the language's case rules.
        ShowPedigree(centre_);
        SB_T_Back->setPerson(doc_.tree(), SB_T_Back->person());
    } else {
        Lb_T_Esi->setText(langText(t, LangRow::Spouses) + QStringLiteral(" :"));
        Lb_T_Cocuklari->setText(langText(t, LangRow::Children) + QStringLiteral(" :"));
    }
}

void TabSheet_Tree::setRowHeight(int h)
{
    baseRowHeight_ = h;
    fitRows();
}

void TabSheet_Tree::fitRows()
{
    // Rows grow with the page and stay tall enough for the list's font at any scale.
    for (RelativeList *l : {ListBox_T_Esi, ListBox_T_Cocuklari})
        l->setRowHeight(qMax(int(baseRowHeight_ * scale_), l->fontMetrics().height() + 2));
    if (centre_)
        fillLists();
}

bool TabSheet_Tree::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FontChange && (o == ListBox_T_Esi || o == ListBox_T_Cocuklari))
        fitRows();
    return QWidget::eventFilter(o, e);
}

void TabSheet_Tree::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    place();
}

void TabSheet_Tree::place()
{
    // Everything keeps its place at the design size, scaled with the page as a whole.
    const double f = qMax(1.0, qMin(double(width()) / kDesignSize.width(), double(height()) / kDesignSize.height()));
    auto scaled = [f](const QRect &r) {
        return QRect(int(r.left() * f), int(r.top() * f), int(r.width() * f), int(r.height() * f));
    };
    for (const auto &[w, r] : places_) {
        const QRect s = scaled(r);
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        w->setGeometry(s);
    }
    Panel_T->setPanelSize(scaled(QRect(4, 4, 111, 136)).size());
    // A slot the page cuts at its right edge shows its name shortened to what is seen.
    for (PersonLabel *l : slots_)
        l->refit();
    Image2->setGeometry(rect());
    scale_ = f;
    fitRows();
}

void TabSheet_Tree::setPrinter(WindowPrinter *printer)
{
    printer_ = printer;
    for (QToolButton *b : {SB_T_Yazdir, SB_T_Preview})
        b->setEnabled(printer_ != nullptr);
}

namespace {

PedigreePrintOptions chartOptions(const LangTextList &t, const QWidget *window)
{
    PedigreePrintOptions o;
    o.fontFamily = window->font().family();
    o.title = langText(t, LangRow::AppTitle);
    o.imageCaption = langText(t, LangRow::ImageCaption);
    o.spouseCaption = langText(t, LangRow::Spouses);
    o.childrenCaption = langText(t, LangRow::Children);
    o.siblingsCaption = langText(t, LangRow::Siblings);
    o.texts = t;
    return o;
}

}  // namespace

void TabSheet_Tree::SB_T_YazdirClick()
{
    if (!printer_ || !doc_.tree().validPerson(centre_))
        return;
    QPrinter &printer = printer_->printer();
    // Landscape during the job; the printer gets its orientation back however the job ends.
    const WindowPrinter::OrientationGuard orientation(printer, QPageLayout::Landscape);
    const int32_t person = centre_;
    // The chart of this person, named after the data file and the person's number.
    const QString name = QFileInfo(doc_.tree().GedFile).completeBaseName() + QStringLiteral("-Tbl_") + QString::number(person);
    if (!printer_->CheckPrinter(window(), 0, true, name))
        return;
    SB_T_New->setProperty("tag", person);
    printer.setDocName(QStringLiteral("Tbl_") + QString::number(person));
    PedigreePrintResult r;
    {
        detail::BusyCursor busy;
        r = PrintPedigree(printer, doc_.tree(), person, chartOptions(texts_, window()));
    }
    if (!r.ok)
        messenger_.MyMessageDialog(r.error, MsgError, BtnsOk);
}

void TabSheet_Tree::SB_T_PreviewClick()
{
    if (!printer_ || !doc_.tree().validPerson(centre_))
        return;
    QPrinter &printer = printer_->printer();
    const WindowPrinter::OrientationGuard orientation(printer, QPageLayout::Landscape);
    const int32_t person = centre_;
    printer.setDocName(QStringLiteral("Tbl_") + QString::number(person));
    // The paper is checked once, before the preview opens: the preview draws again whenever its
    // page setup changes, and a message box inside its drawing would interrupt it.
    if (!PedigreePaperFits(printer))
        messenger_.ShowPlain(langText(texts_, LangRow::PaperTooSmall).replace(u'|', u'\n').replace(u'\r', u'\n'));
    const PedigreePrintOptions options = chartOptions(texts_, window());
    printer_->dialogs().preview(window(), printer, [&](QPrinter *p) {
        detail::BusyCursor busy;
        PrintPedigree(*p, doc_.tree(), person, options);
    });
}

}  // namespace norvel
