#include "personcard.h"

#include "personlabel.h"
#include "picturepanel.h"
#include "relativelist.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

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

QToolButton *arrow(QWidget *parent, const char *name, Qt::ArrowType a)
{
    QToolButton *b = button(parent, name);
    b->setArrowType(a);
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

// Two rings: the glyph of the marriage data button.
QIcon ringsIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xb0, 0x80, 0x10), 1.6));
    p.drawEllipse(QRectF(1.5, 4.5, 8, 8));
    p.drawEllipse(QRectF(6.5, 4.5, 8, 8));
    return QIcon(pm);
}

QIcon textIcon(const QString &t, const QColor &c)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f;
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(pm.rect(), Qt::AlignCenter, t);
    return QIcon(pm);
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
    Lb_Info = label(this, "Lb_Info");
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
        QFont f = l->font();
        f.setPixelSize(13);
        l->setFont(f);
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumHeight(22);
        l->setIndent(4);
    }
    {
        QPalette pal = Lb_Anne->palette();
        pal.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
        Lb_Anne->setPalette(pal);
        pal = Lb_Baba->palette();
        pal.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xff));
        Lb_Baba->setPalette(pal);
    }

    ListBox_Esi = new RelativeList(QStringLiteral("ListBox_Esi"), this);
    ListBox_Cocuklari = new RelativeList(QStringLiteral("ListBox_Cocuklari"), this);
    ListBox_Kardesleri = new RelativeList(QStringLiteral("ListBox_Kardesleri"), this);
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
        b->setMinimumWidth(38);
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
    // Own data at the left, notes and picture at the right.
    // Name, surname and place across; the two dates below each other with the sex button, the
    // age and the record numbers beside them.
    auto *status = new QGridLayout;
    status->setContentsMargins(6, 0, 0, 0);
    status->setHorizontalSpacing(8);
    status->setVerticalSpacing(0);
    status->addWidget(SB_Sex, 0, 0, 2, 1, Qt::AlignVCenter);
    status->addWidget(Lb_Age, 0, 1);
    status->addWidget(Lb_RecNoMain, 1, 1);
    status->addWidget(Lb_RecAdet, 2, 1);
    status->setColumnStretch(1, 1);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(3);
    fields->addWidget(Lb_Ad, 0, 0);
    fields->addWidget(Edit_Ad, 0, 1, 1, 2);
    fields->addWidget(Lb_Soyad, 1, 0);
    fields->addWidget(Edit_Soyad, 1, 1, 1, 2);
    fields->addWidget(Lb_DogYer, 2, 0);
    fields->addWidget(Edit_DogYer, 2, 1, 1, 2);
    fields->addWidget(Lb_DogTarih, 3, 0);
    fields->addWidget(Edit_DogTarih, 3, 1);
    fields->addWidget(Lb_OlTarih, 4, 0);
    fields->addWidget(Edit_OlTarih, 4, 1);
    fields->addLayout(status, 3, 2, 2, 1);
    fields->setColumnStretch(2, 1);

    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    left->addLayout(fields);
    left->addStretch();

    auto *notes = new QVBoxLayout;
    notes->setContentsMargins(0, 0, 0, 0);
    notes->setSpacing(1);
    notes->addWidget(Memo_Notlar, 1);
    notes->addWidget(SB_BigNote, 0, Qt::AlignRight);
    SB_BigNote->setFixedSize(24, 16);

    auto *picButtons = new QVBoxLayout;
    picButtons->setSpacing(2);
    auto *step = new QHBoxLayout;
    step->setSpacing(1);
    step->addWidget(SB_ResimPrior);
    step->addWidget(SB_ResimNext);
    picButtons->addLayout(step);
    picButtons->addWidget(SB_ResimNo);
    auto *addDel = new QHBoxLayout;
    addDel->setSpacing(1);
    addDel->addWidget(SB_ResimEkle);
    addDel->addWidget(SB_ResimSil);
    picButtons->addLayout(addDel);
    picButtons->addWidget(SB_ResimList, 0, Qt::AlignHCenter);
    picButtons->addStretch();

    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addLayout(left, 5);
    top->addLayout(notes, 3);
    top->addWidget(Panel_Resim, 0, Qt::AlignTop);
    top->addLayout(picButtons);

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

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(8, 6, 8, 8);
    main->setSpacing(6);
    main->addWidget(Lb_Info);
    main->addLayout(top);
    main->addLayout(bottom, 1);

    setTabOrderOfCard();
}

void PersonCard::setTabOrderOfCard()
{
    // Own data, notes, the lists, then the buttons from the top left down; Qt skips the
    // controls that are hidden or disabled.
    const QList<QWidget *> order{
        Edit_Ad, Edit_Soyad, Edit_DogYer, Edit_DogTarih, Edit_OlTarih, SB_Sex, Memo_Notlar,
        ListBox_Kardesleri, ListBox_Esi, ListBox_Cocuklari, SB_BigNote, SB_ResimPrior, SB_ResimNo,
        SB_ResimNext, SB_ResimEkle, SB_ResimSil, SB_ResimList, SB_AnneEkle, SB_AnneSil, SB_BabaEkle,
        SB_BabaSil, SB_Esi_Up, SB_Esi_Down, SB_Marr, SB_EsiEkle, SB_EsiSil, SB_Cocuklari_Up,
        SB_Cocuklari_Down, SB_CocuklariEkle};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

}  // namespace norvel
