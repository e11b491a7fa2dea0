#include "personcard.h"

#include "detailsview.h"
#include "elidedlabel.h"
#include "personcolors.h"
#include "personlabel.h"
#include "picturepanel.h"
#include "relativelist.h"

#include <QComboBox>
#include <QIconEngine>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

// The controls of the person card and their places; the card's behaviour is in personcard.cpp.

namespace norvel {

namespace {

QToolButton *button(QWidget *parent, const char *name, const QString &text = {})
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    // Reached with Tab (and pressed with the space bar); a click leaves the focus where it is,
    // so a click on a button never takes it from a field being typed in.
    b->setFocusPolicy(Qt::TabFocus);
    if (!text.isEmpty())
        b->setText(text);
    return b;
}

QIcon arrowIcon(Qt::ArrowType a, const QColor &colour);

QToolButton *arrow(QWidget *parent, const char *name, Qt::ArrowType a)
{
    QToolButton *b = button(parent, name);
    b->setIcon(arrowIcon(a, parent->palette().color(QPalette::WindowText)));
    b->setIconSize(QSize(16, 16));
    b->setFixedSize(20, 18);
    return b;
}

QLabel *label(QWidget *parent, const char *name, const QString &text = {})
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLabel *heading(QWidget *parent, const char *name)
{
    QLabel *l = label(parent, name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLineEdit *edit(QWidget *parent, const char *name, int maxLength)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}

// An icon drawn at whatever size it is asked for, so that the card's small glyphs grow with
// the window instead of staying at the pixel size they were made in.
class PaintedIcon : public QIconEngine {
public:
    using Draw = std::function<void(QPainter &, const QRectF &, const QColor &)>;
    PaintedIcon(QColor colour, Draw draw) : colour_(colour), draw_(std::move(draw)) {}

    void paint(QPainter *p, const QRect &r, QIcon::Mode mode, QIcon::State) override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QColor c = mode == QIcon::Disabled ? QColor(0xa0, 0xa0, 0xa0) : colour_;
        draw_(*p, QRectF(r), c);
        p->restore();
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(), size), mode, state);
        return pm;
    }
    QIconEngine *clone() const override { return new PaintedIcon(colour_, draw_); }

private:
    QColor colour_;
    Draw draw_;
};

QIcon painted(const QColor &colour, PaintedIcon::Draw draw)
{
    return QIcon(new PaintedIcon(colour, std::move(draw)));
}

// Two rings: the glyph of the marriage data button.
QIcon ringsIcon()
{
    return painted(QColor(0xb0, 0x80, 0x10), [](QPainter &p, const QRectF &r, const QColor &c) {
        const double u = r.width() / 16.0;
        p.setPen(QPen(c, 1.6 * u));
        p.drawEllipse(QRectF(r.left() + 1.5 * u, r.top() + 4.5 * u, 8 * u, 8 * u));
        p.drawEllipse(QRectF(r.left() + 6.5 * u, r.top() + 4.5 * u, 8 * u, 8 * u));
    });
}

QIcon textIcon(const QString &t, const QColor &colour)
{
    return painted(colour, [t](QPainter &p, const QRectF &r, const QColor &c) {
        QFont f;
        f.setPixelSize(qMax(1, int(r.height() * 15 / 16)));
        f.setBold(true);
        p.setFont(f);
        p.setPen(c);
        p.drawText(r, Qt::AlignCenter, t);
    });
}

// A filled triangle pointing in the arrow's direction (the style's own arrows keep one small
// size whatever the button's size).
QIcon arrowIcon(Qt::ArrowType a, const QColor &colour)
{
    return painted(colour, [a](QPainter &p, const QRectF &r, const QColor &c) {
        const QPointF m = r.center();
        const double h = qMin(r.width(), r.height()) * 0.3;
        QPolygonF tri;
        const double x = m.x(), y = m.y(), tip = h / 2 + h / 4;
        switch (a) {
        case Qt::UpArrow:
            tri << QPointF(x - h, y + h / 2) << QPointF(x + h, y + h / 2) << QPointF(x, y - tip);
            break;
        case Qt::DownArrow:
            tri << QPointF(x - h, y - h / 2) << QPointF(x + h, y - h / 2) << QPointF(x, y + tip);
            break;
        case Qt::LeftArrow:
            tri << QPointF(x + h / 2, y - h) << QPointF(x + h / 2, y + h) << QPointF(x - tip, y);
            break;
        default:
            tri << QPointF(x - h / 2, y - h) << QPointF(x - h / 2, y + h) << QPointF(x + tip, y);
            break;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(tri);
    });
}

// The mother or father block: heading, add/remove button in one place, the name label.
QWidget *parentBlock(QWidget *parent, QLabel *headingLabel, QToolButton *add, QToolButton *del,
                     PersonLabel *name)
{
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(1);
    auto *h = new QHBoxLayout;
    h->setSpacing(2);
    h->addWidget(headingLabel);
    h->addStretch();
    // One of the two is shown at a time; they share the place at the right.
    h->addWidget(add);
    h->addWidget(del);
    v->addLayout(h);
    v->addWidget(name);
    return w;
}

}  // namespace

void PersonCard::createOwnData()
{
    // A long name keeps its start and ends in "…" rather than lose both ends.
    Lb_Info = new ElidedLabel(this);
    Lb_Info->setObjectName(QStringLiteral("Lb_Info"));
    {
        QFont f = Lb_Info->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.25);
        Lb_Info->setFont(f);
        Lb_Info->setFrameShape(QFrame::StyledPanel);
        Lb_Info->setAutoFillBackground(true);
        Lb_Info->setAlignment(Qt::AlignCenter);
        Lb_Info->setMinimumHeight(24);
        Lb_Info->setCursor(Qt::PointingHandCursor);
        Lb_Info->installEventFilter(this);
    }

    Lb_Ad = label(this, "Lb_Ad");
    Lb_Soyad = label(this, "Lb_Soyad");
    Lb_DogYer = label(this, "Lb_DogYer");
    Lb_DogTarih = label(this, "Lb_DogTarih");
    Lb_OlTarih = label(this, "Lb_OlTarih");
    Edit_Ad = edit(this, "Edit_Ad", 32);
    Edit_Soyad = edit(this, "Edit_Soyad", 32);
    Edit_DogYer = edit(this, "Edit_DogYer", 220);
    Edit_DogTarih = edit(this, "Edit_DogTarih", 10);
    Edit_OlTarih = edit(this, "Edit_OlTarih", 10);
    for (QLineEdit *e : {Edit_DogTarih, Edit_OlTarih})
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 18);

    Memo_Notlar = new QPlainTextEdit(this);
    Memo_Notlar->setObjectName(QStringLiteral("Memo_Notlar"));
    Memo_Notlar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab and Shift+Tab go to the next and previous control: a note never holds a tab typed
    // by a user who meant to leave the field.
    Memo_Notlar->setTabChangesFocus(true);
    SB_BigNote = button(this, "SB_BigNote");
    SB_BigNote->setIcon(textIcon(QStringLiteral("…"), palette().color(QPalette::WindowText)));
    SB_Details = button(this, "SB_Details");
    SB_Details->setIcon(textIcon(QStringLiteral("≡"), palette().color(QPalette::WindowText)));
    SB_Details->setCheckable(true);
    // The details take the notes' place, so the card keeps its layout at every size.
    Stack_Notes = new QStackedWidget(this);
    Stack_Notes->setObjectName(QStringLiteral("Stack_Notes"));
    Browser_Details = new DetailsView(Stack_Notes);
    Browser_Details->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Stack_Notes->addWidget(Memo_Notlar);
    Stack_Notes->addWidget(Browser_Details);
    SB_PersonDuplicates = button(this, "SB_PersonDuplicates");
    SB_PersonDuplicates->setIcon(textIcon(QStringLiteral("≈"), palette().color(QPalette::WindowText)));

    SB_Sex = button(this, "SB_Sex");
    SB_Sex->setIconSize(QSize(32, 32));
    SB_Sex->setFixedSize(38, 38);
    SB_Sex->setAutoRaise(false);

    Lb_Age = label(this, "Lb_Age");
    Lb_RecNoMain = label(this, "Lb_RecNoMain");
    Lb_RecAdet = label(this, "Lb_RecAdet");
}

void PersonCard::createRelatives()
{
    Lb_AnneX = heading(this, "Lb_AnneX");
    Lb_BabaX = heading(this, "Lb_BabaX");
    Lb_Esi = heading(this, "Lb_Esi");
    Lb_Cocuklari = heading(this, "Lb_Cocuklari");
    Lb_Kardesleri = heading(this, "Lb_Kardesleri");

    Lb_Anne = new PersonLabel(QStringLiteral("Lb_Anne"), this);
    Lb_Baba = new PersonLabel(QStringLiteral("Lb_Baba"), this);
    for (PersonLabel *l : {Lb_Anne, Lb_Baba}) {
        l->setKeyboardReachable(true);
        QFont f = l->font();
        f.setPixelSize(13);
        l->setFont(f);
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumHeight(22);
        l->setIndent(4);
    }
    {
        QPalette pal = Lb_Anne->palette();
        pal.setColor(QPalette::WindowText, ReadableOn(QColor(0x80, 0x00, 0x00), pal.color(QPalette::Window)));
        Lb_Anne->setPalette(pal);
        pal = Lb_Baba->palette();
        pal.setColor(QPalette::WindowText, ReadableOn(QColor(0x00, 0x00, 0xff), pal.color(QPalette::Window)));
        Lb_Baba->setPalette(pal);
    }

    ListBox_Esi = new RelativeList(QStringLiteral("ListBox_Esi"), this);
    ListBox_Cocuklari = new RelativeList(QStringLiteral("ListBox_Cocuklari"), this);
    ListBox_Kardesleri = new RelativeList(QStringLiteral("ListBox_Kardesleri"), this);
    // Three rows at the least: the card keeps to the window's smallest height with room for
    // every heading and label.
    for (RelativeList *l : {ListBox_Esi, ListBox_Cocuklari, ListBox_Kardesleri})
        l->setMinimumHeight(3 * 14 + 2 * l->frameWidth() + 2);
    ListBox_Cocuklari->setTextIndent(8);
    ListBox_Cocuklari->setBulletRule([this](int32_t child) {
        const int32_t spouse = ListBox_Esi->selectedPerson();
        return spouse > 0 && bulletRule_ && bulletRule_(child, spouse);
    });

    SB_AnneEkle = button(this, "SB_AnneEkle");
    SB_AnneSil = button(this, "SB_AnneSil");
    SB_BabaEkle = button(this, "SB_BabaEkle");
    SB_BabaSil = button(this, "SB_BabaSil");
    SB_EsiEkle = button(this, "SB_EsiEkle");
    SB_EsiSil = button(this, "SB_EsiSil");
    SB_CocuklariEkle = button(this, "SB_CocuklariEkle");
    for (QToolButton *b : {SB_AnneEkle, SB_AnneSil, SB_BabaEkle, SB_BabaSil, SB_EsiEkle, SB_EsiSil,
                           SB_CocuklariEkle}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(false);
        // Never narrower than the caption of the language shown (fitLabels).
        b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        b->setFixedHeight(20);
    }
    SB_Marr = button(this, "SB_Marr");
    SB_Marr->setIcon(ringsIcon());
    SB_Marr->setFixedSize(22, 20);
    SB_Esi_Up = arrow(this, "SB_Esi_Up", Qt::UpArrow);
    SB_Esi_Down = arrow(this, "SB_Esi_Down", Qt::DownArrow);
    SB_Cocuklari_Up = arrow(this, "SB_Cocuklari_Up", Qt::UpArrow);
    SB_Cocuklari_Down = arrow(this, "SB_Cocuklari_Down", Qt::DownArrow);

    ComboBox_Parent = new QComboBox(this);
    ComboBox_Parent->setObjectName(QStringLiteral("ComboBox_Parent"));
    ComboBox_Parent->hide();
}

void PersonCard::createPictureBox()
{
    Panel_Resim = new PicturePanel(QStringLiteral("Panel_Resim"), QStringLiteral("Image_Resim"), this);
    SB_ResimPrior = arrow(this, "SB_ResimPrior", Qt::LeftArrow);
    SB_ResimNext = arrow(this, "SB_ResimNext", Qt::RightArrow);
    SB_ResimNo = button(this, "SB_ResimNo");
    SB_ResimNo->setAutoRaise(true);
    SB_ResimNo->setFixedHeight(20);
    SB_ResimNo->setMinimumWidth(44);
    SB_ResimEkle = button(this, "SB_ResimEkle");
    SB_ResimEkle->setIcon(textIcon(QStringLiteral("+"), QColor(0x20, 0x80, 0x20)));
    SB_ResimSil = button(this, "SB_ResimSil");
    SB_ResimSil->setIcon(textIcon(QStringLiteral("×"), QColor(0xc0, 0x20, 0x20)));
    SB_ResimList = button(this, "SB_ResimList");
    SB_ResimList->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    SB_ResimList->setEnabled(false);  // the gallery page comes later
    for (QToolButton *b : {SB_ResimPrior, SB_ResimNext, SB_ResimEkle, SB_ResimSil, SB_ResimList})
        b->setFixedSize(22, 20);
}

void PersonCard::layOut()
{
    // Own data at the left, the notes in the middle, the picture with its buttons below it at
    // the right. Every label keeps the width of its text (fitLabels) and the notes keep a
    // readable width, so the fields take what is left: the layout holds the widest language
    // at the window's smallest size.
    auto *sexAge = new QVBoxLayout;
    sexAge->setSpacing(1);
    sexAge->addWidget(SB_Sex, 0, Qt::AlignLeft);
    sexAge->addWidget(Lb_Age);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(3);
    fields->addWidget(Lb_Ad, 0, 0);
    fields->addWidget(Edit_Ad, 0, 1, 1, 3);
    fields->addWidget(Lb_Soyad, 1, 0);
    fields->addWidget(Edit_Soyad, 1, 1, 1, 3);
    fields->addWidget(Lb_DogYer, 2, 0);
    fields->addWidget(Edit_DogYer, 2, 1, 1, 3);
    fields->addWidget(Lb_DogTarih, 3, 0);
    fields->addWidget(Edit_DogTarih, 3, 1);
    fields->addWidget(Lb_OlTarih, 4, 0);
    fields->addWidget(Edit_OlTarih, 4, 1);
    // The sex button and the age beside the two dates they belong with.
    fields->addLayout(sexAge, 3, 2, 2, 1, Qt::AlignTop);
    fields->setColumnStretch(3, 1);

    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    left->addLayout(fields);
    left->addStretch();

    auto *notes = new QVBoxLayout;
    notes->setContentsMargins(0, 0, 0, 0);
    notes->setSpacing(1);
    notes->addWidget(Stack_Notes, 1);
    // The details button beside the big-notes button, under the notes.
    auto *noteButtons = new QHBoxLayout;
    noteButtons->setSpacing(1);
    noteButtons->addStretch();
    noteButtons->addWidget(SB_PersonDuplicates);
    noteButtons->addWidget(SB_Details);
    noteButtons->addWidget(SB_BigNote);
    notes->addLayout(noteButtons);
    SB_BigNote->setFixedSize(24, 16);
    SB_Details->setFixedSize(24, 16);
    SB_PersonDuplicates->setFixedSize(24, 16);

    // Under the picture: stepping and the counter, then add, remove and the gallery.
    auto *step = new QHBoxLayout;
    step->setSpacing(1);
    step->addWidget(SB_ResimPrior);
    step->addWidget(SB_ResimNo, 1);
    step->addWidget(SB_ResimNext);
    auto *addDel = new QHBoxLayout;
    addDel->setSpacing(1);
    addDel->addStretch();
    addDel->addWidget(SB_ResimEkle);
    addDel->addWidget(SB_ResimSil);
    addDel->addWidget(SB_ResimList);
    addDel->addStretch();
    auto *picture = new QVBoxLayout;
    picture->setSpacing(2);
    picture->addWidget(Panel_Resim);
    picture->addLayout(step);
    picture->addLayout(addDel);
    picture->addStretch();

    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addLayout(left, 3);
    top->addLayout(notes, 2);
    top->addLayout(picture);

    // Parents and siblings at the left, spouses and children at the right.
    auto *parents = new QVBoxLayout;
    parents->setSpacing(3);
    parents->addWidget(parentBlock(this, Lb_AnneX, SB_AnneEkle, SB_AnneSil, Lb_Anne));
    parents->addWidget(parentBlock(this, Lb_BabaX, SB_BabaEkle, SB_BabaSil, Lb_Baba));
    parents->addWidget(Lb_Kardesleri);
    parents->addWidget(ListBox_Kardesleri, 1);

    auto *esiHead = new QHBoxLayout;
    esiHead->setSpacing(2);
    esiHead->addWidget(Lb_Esi);
    esiHead->addStretch();
    for (QWidget *w : {static_cast<QWidget *>(SB_Esi_Up), static_cast<QWidget *>(SB_Esi_Down),
                       static_cast<QWidget *>(SB_Marr), static_cast<QWidget *>(SB_EsiEkle),
                       static_cast<QWidget *>(SB_EsiSil)})
        esiHead->addWidget(w);
    auto *cocHead = new QHBoxLayout;
    cocHead->setSpacing(2);
    cocHead->addWidget(Lb_Cocuklari);
    cocHead->addWidget(ComboBox_Parent);
    cocHead->addStretch();
    for (QWidget *w : {static_cast<QWidget *>(SB_Cocuklari_Up),
                       static_cast<QWidget *>(SB_Cocuklari_Down),
                       static_cast<QWidget *>(SB_CocuklariEkle)})
        cocHead->addWidget(w);

    auto *family = new QVBoxLayout;
    family->setSpacing(3);
    family->addLayout(esiHead);
    family->addWidget(ListBox_Esi, 2);
    family->addLayout(cocHead);
    family->addWidget(ListBox_Cocuklari, 3);

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(10);
    bottom->addLayout(parents, 1);
    bottom->addLayout(family, 1);

    // The record numbers on a line of their own at the foot of the card, where a number of
    // seven digits has room in every language.
    auto *records = new QHBoxLayout;
    records->setContentsMargins(0, 0, 0, 0);
    records->addWidget(Lb_RecNoMain);
    records->addStretch();
    records->addWidget(Lb_RecAdet);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(8, 6, 8, 4);
    main->setSpacing(6);
    main->addWidget(Lb_Info);
    main->addLayout(top);
    main->addLayout(bottom, 1);
    main->addLayout(records);

    setTabOrderOfCard();
}

void PersonCard::setTabOrderOfCard()
{
    // Own data, notes, the lists, then the buttons from the top left down; Qt skips the
    // controls that are hidden or disabled.
    // The chooser of the other parent stands with the fields while a child is added.
    const QList<QWidget *> order{
        Edit_Ad, Edit_Soyad, Edit_DogYer, Edit_DogTarih, Edit_OlTarih, SB_Sex, Memo_Notlar, Browser_Details,
        ComboBox_Parent, Lb_Anne, Lb_Baba, ListBox_Kardesleri, ListBox_Esi, ListBox_Cocuklari,
        SB_PersonDuplicates, SB_Details, SB_BigNote,
        SB_ResimPrior, SB_ResimNo, SB_ResimNext, SB_ResimEkle, SB_ResimSil, SB_ResimList,
        SB_AnneEkle, SB_AnneSil, SB_BabaEkle, SB_BabaSil, SB_Esi_Up, SB_Esi_Down, SB_Marr,
        SB_EsiEkle, SB_EsiSil, SB_Cocuklari_Up, SB_Cocuklari_Down, SB_CocuklariEkle};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

}  // namespace norvel
