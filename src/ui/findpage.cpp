/*
 * Turns the search fields into a FindQuery and shows the answer in a list that fills itself later.
 * Any change of a field or of the sort order ends in fieldsChanged(), which starts a zero-length
 * timer; request() then sends the query to the service and keeps its serial, and found() accepts
 * the answer with that serial alone and hands its persons to the model. Changes of the tree reach
 * the page too: a visible page asks again after an edit, otherwise stale_ leaves that to enter()
 * or comeBack(). The column widths follow the list's size and font through an event filter.
 */
#include "findpage.h"

#include "buttonkeys.h"
#include "findresultmodel.h"
#include "findservice.h"
#include "treedocument.h"
#include "windowcontext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace norvel {

namespace {

// Texts as wide as the result columns need at least, in the list's font; wider lists share
// their room out in the proportions of these widths.
const char *const kColumnSamples[kFindColumns] = {"00000", "Mehmed Ali", "Öztürkoğlu", "00 00 0000 ",
                                                  "00 00 0000 ", "Ereğli, Konya", "Mehmet Öztürk", "Ayşe Öztürk"};

// The fields' column: as wide as its fields and labels want, with room for its scroll bar, so
// that no label is cut in any language or font size; higher fields than the page scroll.
class FieldsArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // The scroll bar's width is counted even while the bar is hidden, so its appearing takes no
    // room from the fields: an inner width of 200 with a bar of 16 and no frame gives 216.
    QSize sizeHint() const override
    {
        const QSize inner = widget() ? widget()->sizeHint() : QSize();
        return {inner.width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth(), inner.height()};
    }
    // The least height of 0 lets the window become lower than the fields, which then scroll; the
    // width may not shrink, as there is no horizontal scroll bar.
    QSize minimumSizeHint() const override { return {sizeHint().width(), 0}; }
};

// A field as wide as a short name wants (the layout may widen it); a year field as wide as
// four digits or its placeholder ("from", "to"), in its present font.
class FieldEdit : public QLineEdit {
public:
    explicit FieldEdit(bool year) : year_(year) {}
    QSize sizeHint() const override
    {
        QSize s = QLineEdit::sizeHint();
        const QFontMetrics fm = fontMetrics();
        // Five digits are measured for a year of four, which leaves some room beside the text. The
        // wider of the two texts wins, so a long word for "from" is not cut either.
        const int text = year_ ? std::max(fm.horizontalAdvance(QStringLiteral("00000")),
                                          fm.horizontalAdvance(placeholderText() + u' '))
                               : 12 * fm.averageCharWidth();
        s.setWidth(text + 12);
        return s;
    }
    QSize minimumSizeHint() const override
    {
        QSize s = QLineEdit::minimumSizeHint();
        // A year field may not be squeezed below its wanted width; the other fields keep the
        // smaller minimum of QLineEdit.
        if (year_)
            s.setWidth(sizeHint().width());
        return s;
    }

private:
    bool year_;
};

// Doubles each ampersand, as labels with a buddy and buttons take a single one for a shortcut
// mark: "A & B" becomes "A && B" and is shown as "A & B". Placeholders and combo box items are set
// without it.
QString plain(const QString &text)
{
    QString out = text;
    return out.replace(u'&', QStringLiteral("&&"));
}

}  // namespace

FindPage::FindPage(WindowContext &ctx, QWidget *parent)
    : QWidget(parent), doc_(ctx.document()), texts_(ctx.texts()), service_(new FindService(ctx.document(), this)),
      model_(new FindResultModel(ctx.document().tree(), this)), ask_(new QTimer(this))
{
    setObjectName(QStringLiteral("TabSheet_Find"));
    // Single shot with no delay: the timer fires once control is back in the event loop, so all
    // changes made in one go lead to one request.
    ask_->setSingleShot(true);
    ask_->setInterval(0);
    connect(ask_, &QTimer::timeout, this, &FindPage::request);
    build();
    connect(service_, &FindService::found, this, &FindPage::found);
    // Connected after build() on purpose: switching on sorting there already makes the model emit
    // sortRequested, which would start a search before anybody asked for one. A header click later
    // changes the order and sends the whole query again.
    connect(model_, &FindResultModel::sortRequested, this, [this](FindColumn column, bool ascending) {
        column_ = column;
        ascending_ = ascending;
        fieldsChanged();
    });
    // The service follows the records before the page asks again: it connected first.
    connect(&doc_, &TreeDocument::treeChanged, this, &FindPage::followTree);
    connect(&doc_, &TreeDocument::treeReplaced, this, &FindPage::followNewTree);
    // The case rules of the search are the interface language's: the answer is asked again.
    connect(&ctx, &WindowContext::languageChanged, this, [this, &ctx] {
        relabel(ctx.texts());
        fieldsChanged();
    });
    // The window's document may go before this page (the page is a child widget, the document
    // a member): the list lets go of the tree and nothing asks any more.
    connect(&doc_, &QObject::destroyed, this, [this] {
        // When destroyed is emitted, only the QObject part of the document is left, so nothing
        // here may use doc_. An answer still under way must not reach found(), a waiting timer
        // must not call request(), and the model changes to a tree of its own.
        disconnect(service_, nullptr, this, nullptr);
        ask_->stop();
        model_->detach();
    });
}

FindPage::~FindPage() = default;

// The widgets are made without a parent; they become children of the page when their layouts are
// added to the outer one at the end. Signals are connected after the widgets have their first
// values, so building the page starts no search.
void FindPage::build()
{
    SB_F_Back = new QToolButton;
    SB_F_Back->setObjectName(QStringLiteral("SB_F_Back"));
    SB_F_Back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    SB_F_Back->setAutoRaise(true);
    SB_F_Back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(SB_F_Back, &QToolButton::clicked, this, &FindPage::backRequested);

    Lb_F_Search = new QLabel;
    Lb_F_Search->setObjectName(QStringLiteral("Lb_F_Search"));
    Edit_F_Search = new QLineEdit;
    Edit_F_Search->setObjectName(QStringLiteral("Edit_F_Search"));
    Lb_F_Search->setBuddy(Edit_F_Search);
    Lb_F_Count = new QLabel;
    Lb_F_Count->setObjectName(QStringLiteral("Lb_F_Count"));
    Lb_F_Count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(4, 4, 8, 4);
    top->addWidget(SB_F_Back);
    top->addSpacing(8);
    top->addWidget(Lb_F_Search);
    top->addSpacing(4);
    top->addWidget(Edit_F_Search, 1);
    top->addSpacing(8);
    top->addWidget(Lb_F_Count);

    VST_Find = new QTreeView;
    VST_Find->setObjectName(QStringLiteral("VST_Find"));
    VST_Find->setModel(model_);
    VST_Find->setRootIsDecorated(false);
    // With equal heights the view measures one row for all, so a long answer does not force the
    // model to make the texts of every row.
    VST_Find->setUniformRowHeights(true);
    VST_Find->setAllColumnsShowFocus(true);
    VST_Find->setSelectionBehavior(QAbstractItemView::SelectRows);
    VST_Find->setSelectionMode(QAbstractItemView::SingleSelection);
    VST_Find->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VST_Find->header()->setSectionResizeMode(QHeaderView::Interactive);
    // A stretched last section would change its width by itself and spoil the shares that
    // fitColumns() gives out.
    VST_Find->header()->setStretchLastSection(false);
    VST_Find->setSortingEnabled(true);
    VST_Find->header()->setSortIndicator(int(FindColumn::Number), Qt::AscendingOrder);
    // The font width that the present column widths belong to; eventFilter() scales dragged
    // columns from it.
    letterWidth_ = VST_Find->fontMetrics().averageCharWidth();
    fitColumns();
    // The columns fill the list's width and follow its font (the window scales it with its
    // size) until the user drags one; from then on they keep the user's proportions.
    VST_Find->installEventFilter(this);
    // Two filters are needed: the change of font comes to the view itself, the change of size to
    // its viewport, whose width leaves out the vertical scroll bar.
    VST_Find->viewport()->installEventFilter(this);
    // The header emits this for widths set by code as well, so fitting_ has to be true around each
    // such change, or the page would take its own work for the user's.
    connect(VST_Find->header(), &QHeaderView::sectionResized, this, [this] {
        if (!fitting_)
            userColumns_ = true;
    });
    // Enter on a row and a double click both activate it.
    connect(VST_Find, &QTreeView::activated, this, &FindPage::openRow);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(buildFields());
    body->addWidget(VST_Find, 1);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addLayout(top);
    v->addLayout(body, 1);

    // textChanged also reports changes made by code, which is how clearFields() gets its new
    // answer without asking for it.
    for (QLineEdit *e : {Edit_F_Search, Edit_F_Ad, Edit_F_Soyad, Edit_F_BornFrom, Edit_F_BornTo, Edit_F_DiedFrom,
                         Edit_F_DiedTo, Edit_F_Place, Edit_F_Text})
        connect(e, &QLineEdit::textChanged, this, &FindPage::fieldsChanged);
    for (QCheckBox *b : {CB_F_Sounds, CB_F_NoParents, CB_F_NoSpouse, CB_F_Pictures, CB_F_Notes, CB_F_Kept})
        connect(b, &QCheckBox::toggled, this, &FindPage::fieldsChanged);
    connect(ComboBox_F_Sex, &QComboBox::currentIndexChanged, this, &FindPage::fieldsChanged);
    connect(BitBtn_F_Clear, &QPushButton::clicked, this, &FindPage::clearFields);

    // The search line, then the list it fills (Enter in a field moves on, as everywhere in the
    // window: from the search line to the persons found), then the other fields.
    QList<QWidget *> order{Edit_F_Search, VST_Find, Edit_F_Ad, Edit_F_Soyad, CB_F_Sounds, Edit_F_BornFrom,
                           Edit_F_BornTo, Edit_F_DiedFrom, Edit_F_DiedTo, Edit_F_Place, ComboBox_F_Sex,
                           CB_F_NoParents, CB_F_NoSpouse, CB_F_Pictures, CB_F_Notes, CB_F_Kept, Edit_F_Text,
                           BitBtn_F_Clear, SB_F_Back};
    // setTabOrder() needs both widgets in the same window, so this has to stay below the layouts
    // that make them children of the page.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

// Makes the fields in a two-column grid and puts them into the scroll area, which owns them from
// setWidget() on. The texts are left empty for relabel(). A new field also needs its place in
// query(), clearFields(), and the connections and tab order in build().
QWidget *FindPage::buildFields()
{
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("Panel_F_Inner"));
    auto *g = new QGridLayout(inner);
    g->setContentsMargins(6, 2, 6, 6);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    auto label = [](const char *name) {
        auto *l = new QLabel;
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto edit = [](const char *name, QLabel *buddy, bool year = false) {
        auto *e = new FieldEdit(year);
        e->setObjectName(QLatin1String(name));
        // The second field of a pair of years has no label of its own; relabel() gives both an
        // accessible name made of the pair's label and "from" or "to".
        if (buddy)
            buddy->setBuddy(e);
        return e;
    };
    auto check = [](const char *name) {
        auto *b = new QCheckBox;
        b->setObjectName(QLatin1String(name));
        return b;
    };
    // A year: up to four digits.
    auto year = [&edit](const char *name, QLabel *buddy) {
        QLineEdit *e = edit(name, buddy, true);
        // The empty text is valid too, so a year can be left out. The field owns its validator.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), e));
        e->setMaxLength(4);
        e->setAlignment(Qt::AlignCenter);
        return e;
    };
    // Lays out two year fields of equal width with a dash between them. The dash is passed as a
    // reference to the member pointer, which is set here.
    auto yearRow = [&label](QLineEdit *from, QLabel *&dash, const char *dashName, QLineEdit *to) {
        auto *h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(3);
        dash = label(dashName);
        dash->setText(QStringLiteral("–"));
        h->addWidget(from, 1);
        h->addWidget(dash);
        h->addWidget(to, 1);
        return h;
    };

    // The row number goes up with the last widget of each row, so a label and its field share one
    // number and a new row can be put in between without renumbering.
    int row = 0;
    Lb_F_Ad = label("Lb_F_Ad");
    Edit_F_Ad = edit("Edit_F_Ad", Lb_F_Ad);
    g->addWidget(Lb_F_Ad, row, 0);
    g->addWidget(Edit_F_Ad, row++, 1);
    Lb_F_Soyad = label("Lb_F_Soyad");
    Edit_F_Soyad = edit("Edit_F_Soyad", Lb_F_Soyad);
    g->addWidget(Lb_F_Soyad, row, 0);
    g->addWidget(Edit_F_Soyad, row++, 1);
    CB_F_Sounds = check("CB_F_Sounds");
    g->addWidget(CB_F_Sounds, row++, 0, 1, 2);
    Lb_F_Born = label("Lb_F_Born");
    Edit_F_BornFrom = year("Edit_F_BornFrom", Lb_F_Born);
    Edit_F_BornTo = year("Edit_F_BornTo", nullptr);
    g->addWidget(Lb_F_Born, row, 0);
    g->addLayout(yearRow(Edit_F_BornFrom, Lb_F_BornDash, "Lb_F_BornDash", Edit_F_BornTo), row++, 1);
    Lb_F_Died = label("Lb_F_Died");
    Edit_F_DiedFrom = year("Edit_F_DiedFrom", Lb_F_Died);
    Edit_F_DiedTo = year("Edit_F_DiedTo", nullptr);
    g->addWidget(Lb_F_Died, row, 0);
    g->addLayout(yearRow(Edit_F_DiedFrom, Lb_F_DiedDash, "Lb_F_DiedDash", Edit_F_DiedTo), row++, 1);
    Lb_F_Place = label("Lb_F_Place");
    Edit_F_Place = edit("Edit_F_Place", Lb_F_Place);
    g->addWidget(Lb_F_Place, row, 0);
    g->addWidget(Edit_F_Place, row++, 1);
    Lb_F_Sex = label("Lb_F_Sex");
    ComboBox_F_Sex = new QComboBox;
    ComboBox_F_Sex->setObjectName(QStringLiteral("ComboBox_F_Sex"));
    // Four empty items, whose texts relabel() fills in. Their number and order have to agree with
    // SexFilter and with the range 0 to 3 in query().
    for (int i = 0; i < 4; ++i)
        ComboBox_F_Sex->addItem(QString());
    Lb_F_Sex->setBuddy(ComboBox_F_Sex);
    g->addWidget(Lb_F_Sex, row, 0);
    g->addWidget(ComboBox_F_Sex, row++, 1);
    CB_F_NoParents = check("CB_F_NoParents");
    CB_F_NoSpouse = check("CB_F_NoSpouse");
    CB_F_Pictures = check("CB_F_Pictures");
    CB_F_Notes = check("CB_F_Notes");
    CB_F_Kept = check("CB_F_Kept");
    for (QCheckBox *b : {CB_F_NoParents, CB_F_NoSpouse, CB_F_Pictures, CB_F_Notes, CB_F_Kept})
        g->addWidget(b, row++, 0, 1, 2);
    Lb_F_Text = label("Lb_F_Text");
    Edit_F_Text = edit("Edit_F_Text", Lb_F_Text);
    g->addWidget(Lb_F_Text, row++, 0, 1, 2);
    g->addWidget(Edit_F_Text, row++, 0, 1, 2);
    BitBtn_F_Clear = new QPushButton;
    BitBtn_F_Clear->setObjectName(QStringLiteral("BitBtn_F_Clear"));
    BitBtn_F_Clear->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    g->addWidget(BitBtn_F_Clear, row++, 0, 1, 2);
    // The empty row after the last one takes the spare height, so the fields stay together at the
    // top.
    g->setRowStretch(row, 1);
    g->setColumnStretch(1, 1);

    Panel_F_Fields = new FieldsArea;
    Panel_F_Fields->setObjectName(QStringLiteral("Panel_F_Fields"));
    Panel_F_Fields->setWidget(inner);
    Panel_F_Fields->setWidgetResizable(true);
    Panel_F_Fields->setFrameShape(QFrame::NoFrame);
    // The area itself takes no focus, so the tab key goes from field to field without a stop on
    // the frame around them.
    Panel_F_Fields->setFocusPolicy(Qt::NoFocus);
    Panel_F_Fields->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The fixed width is the one sizeHint() gives; the result list gets the rest.
    Panel_F_Fields->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return Panel_F_Fields;
}

// Watches the list and its viewport without holding back an event: each one goes on to its
// receiver as the base class decides.
bool FindPage::eventFilter(QObject *o, QEvent *e)
{
    if (o == VST_Find && e->type() == QEvent::FontChange) {
        const int letter = VST_Find->fontMetrics().averageCharWidth();
        if (userColumns_ && letter > 0 && letterWidth_ > 0 && letter != letterWidth_) {
            fitting_ = true;
            // Multiplies before dividing, since whole numbers would lose the ratio: a column of
            // 120 with letters going from 6 to 9 becomes 120 * 9 / 6 = 180, while 9 / 6 alone
            // would be 1.
            for (int c = 0; c < kFindColumns; ++c)
                VST_Find->setColumnWidth(c, VST_Find->columnWidth(c) * letter / letterWidth_);
            fitting_ = false;
        }
        // Kept up to date even while no column has been dragged, so that a later drag is scaled
        // from the font it was made in.
        letterWidth_ = letter;
        fitColumns();
    } else if (o == VST_Find->viewport() && e->type() == QEvent::Resize) {
        fitColumns();
    }
    return QWidget::eventFilter(o, e);
}

// Gives each column its least width and a share of the spare width in proportion to it. With least
// widths of 500 in a list of 700, the 200 to spare bring a column of 50 another 200 * 50 / 500 =
// 20. In a narrower list nothing is shared out and the columns keep their least widths. Does
// nothing once the user has dragged a column.
void FindPage::fitColumns()
{
    if (userColumns_)
        return;
    const QFontMetrics fm = VST_Find->fontMetrics();
    const int pad = fm.averageCharWidth();
    int widths[kFindColumns];
    int least = 0;
    for (int c = 0; c < kFindColumns; ++c) {
        widths[c] = fm.horizontalAdvance(QString::fromUtf8(kColumnSamples[c])) + pad;
        least += widths[c];
    }
    const int extra = std::max(0, VST_Find->viewport()->width() - least);
    fitting_ = true;
    int given = 0;
    for (int c = 0; c < kFindColumns; ++c) {
        // The last column takes what the rounding left.
        const int share = c + 1 < kFindColumns ? extra * widths[c] / least : extra - given;
        given += share;
        VST_Find->setColumnWidth(c, widths[c] + share);
    }
    fitting_ = false;
}

// Sets every text of the page that depends on the language and keeps what the user has typed. Rows
// with several texts are split at the carriage return; value() gives an empty text for a missing
// part, so a short row leaves a blank instead of failing.
void FindPage::relabel(const LangTextList &t)
{
    SB_F_Back->setText(plain(langText(t, LangRow::FindBack)));
    SB_F_Back->setToolTip(HintText(langText(t, LangRow::FindBack)));
    Lb_F_Search->setText(plain(langText(t, LangRow::FindSearch)));
    Edit_F_Search->setPlaceholderText(langText(t, LangRow::FindPrompt));
    Lb_F_Ad->setText(plain(langText(t, LangRow::FindGiven)));
    Lb_F_Soyad->setText(plain(langText(t, LangRow::FindSurname)));
    CB_F_Sounds->setText(plain(langText(t, LangRow::FindSoundsLike)));
    Lb_F_Born->setText(plain(langText(t, LangRow::FindBorn)));
    Lb_F_Died->setText(plain(langText(t, LangRow::FindDied)));
    // The year fields: "from" and "to" inside them and in their names.
    const QStringList fromTo = langText(t, LangRow::FindFromTo).split(u'\r');
    auto years = [&fromTo](QLabel *label, QLineEdit *from, QLineEdit *to) {
        from->setPlaceholderText(fromTo.value(0));
        to->setPlaceholderText(fromTo.value(1));
        from->setAccessibleName(label->text() + u' ' + fromTo.value(0));
        to->setAccessibleName(label->text() + u' ' + fromTo.value(1));
    };
    years(Lb_F_Born, Edit_F_BornFrom, Edit_F_BornTo);
    years(Lb_F_Died, Edit_F_DiedFrom, Edit_F_DiedTo);
    Lb_F_Place->setText(plain(langText(t, LangRow::FindPlace)));
    Lb_F_Sex->setText(plain(langText(t, LangRow::FindSex)));
    const QStringList sexes = langText(t, LangRow::FindSexChoices).split(u'\r');
    // New item texts leave the chosen index as it is, so this does not count as a change of the
    // field.
    for (int i = 0; i < ComboBox_F_Sex->count(); ++i)
        ComboBox_F_Sex->setItemText(i, sexes.value(i));
    CB_F_NoParents->setText(plain(langText(t, LangRow::FindNoParents)));
    CB_F_NoSpouse->setText(plain(langText(t, LangRow::FindNoSpouse)));
    CB_F_Pictures->setText(plain(langText(t, LangRow::FindHasPictures)));
    CB_F_Notes->setText(plain(langText(t, LangRow::FindHasNotes)));
    CB_F_Kept->setText(plain(langText(t, LangRow::FindHasKeptLines)));
    CB_F_Kept->setToolTip(HintText(langText(t, LangRow::KeptLines)));
    Lb_F_Text->setText(plain(langText(t, LangRow::FindText)));
    BitBtn_F_Clear->setText(plain(langText(t, LangRow::FindClear)));
    model_->setTitles(langText(t, LangRow::FindColumns).split(u'\r'));
    VST_Find->setAccessibleName(langText(t, LangRow::FindResults));
    // The labels may be wider or narrower now, and the area's fixed width comes from them, so the
    // layout has to ask for its size again.
    Panel_F_Fields->updateGeometry();
    showCount();
}

void FindPage::assignKeys(ButtonKeys &keys)
{
    keys.name(SB_F_Back, BackKey());
}

void FindPage::enter()
{
    // stale_ is not cleared here but in request(), when the question is really sent.
    if (stale_)
        fieldsChanged();
    Edit_F_Search->setFocus();
    Edit_F_Search->selectAll();
}

void FindPage::comeBack()
{
    // The card has been left, so the back key must no longer lead from it to this page.
    openedCard_ = false;
    if (stale_)
        fieldsChanged();
    VST_Find->setFocus();
}

// Reads the fields as they stand, without trimming or checking the texts. An empty year becomes 0,
// as toInt() gives 0 for a text without a number; "1850" becomes 1850.
FindQuery FindPage::query() const
{
    FindQuery q;
    q.name = Edit_F_Search->text();
    q.given = Edit_F_Ad->text();
    q.surname = Edit_F_Soyad->text();
    q.soundsLike = CB_F_Sounds->isChecked();
    q.born = {Edit_F_BornFrom->text().toInt(), Edit_F_BornTo->text().toInt()};
    q.died = {Edit_F_DiedFrom->text().toInt(), Edit_F_DiedTo->text().toInt()};
    q.place = Edit_F_Place->text();
    // A combo box without a choice has index -1, which the clamp turns into the first item.
    q.sex = SexFilter(std::clamp(ComboBox_F_Sex->currentIndex(), 0, 3));
    q.noParents = CB_F_NoParents->isChecked();
    q.noSpouse = CB_F_NoSpouse->isChecked();
    q.hasPictures = CB_F_Pictures->isChecked();
    q.hasNotes = CB_F_Notes->isChecked();
    q.hasKeptLines = CB_F_Kept->isChecked();
    q.text = Edit_F_Text->text();
    return q;
}

// Starting a running timer again only restarts it, so clearing many fields at once still sends one
// query, made from their final state.
void FindPage::fieldsChanged()
{
    ask_->start();
}

// Covers both halves of the wait: the timer running before request(), then the time until found()
// shows the answer with the latest serial.
bool FindPage::searching() const
{
    return ask_->isActive() || pending_ != answered_;
}

void FindPage::request()
{
    stale_ = false;
    // The serial is known only when the call returns, so the answer has to come after that; one
    // emitted during the call would be dropped by found().
    pending_ = service_->request(query(), column_, ascending_);
}

// Shows the answer to the latest request and drops those to earlier ones. The selected person
// stays selected if the new list holds him or her; otherwise a renewal stays near the old row and
// a new question starts at the top.
void FindPage::found(const FindResult &result)
{
    if (result.serial != pending_)
        return;
    // What the list shows now, to be kept where the new answer allows it.
    const QModelIndex current = VST_Find->currentIndex();
    // Read before setPersons(), whose model reset takes away the current row and the scroll
    // position. Without a current row, oldRow is -1 and personAt() gives 0.
    const int oldRow = current.isValid() ? current.row() : -1;
    const int32_t oldPerson = model_->personAt(oldRow);
    const int oldScroll = VST_Find->verticalScrollBar()->value();
    const bool renewal = result.query == shownQuery_ && result.column == shownColumn_ &&
                         result.ascending == shownAscending_;

    model_->setPersons(result.persons);
    answered_ = result.serial;
    shownQuery_ = result.query;
    shownColumn_ = result.column;
    shownAscending_ = result.ascending;
    // Has to follow the new persons and shownQuery_, as it reads both.
    showCount();
    const int rows = model_->rowCount();
    if (rows == 0)
        return;
    int row = oldPerson ? model_->rowOf(oldPerson) : -1;
    // If the last of ten rows was current and six rows are left, a renewal takes min(9, 5) = 5,
    // the new last row.
    if (row < 0)
        row = renewal && oldRow >= 0 ? std::min(oldRow, rows - 1) : 0;
    VST_Find->selectionModel()->setCurrentIndex(model_->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Done after the current row is set, because that may itself scroll the view.
    if (renewal)
        VST_Find->verticalScrollBar()->setValue(oldScroll);
    else
        VST_Find->scrollTo(model_->index(row, 0), row == 0 ? QAbstractItemView::PositionAtTop
                                                            : QAbstractItemView::PositionAtCenter);
}

// Goes by the query of the answer shown, not by the fields, so that the number belongs to the rows
// in the list while a new answer is awaited.
void FindPage::showCount()
{
    // Before a search the search line itself says what to type (its placeholder).
    if (shownQuery_.isEmpty())
        Lb_F_Count->clear();
    else
        Lb_F_Count->setText(langText(texts_, LangRow::FindCount).arg(locale().toString(model_->rowCount())));
}

// The person is checked against the tree, as a row can outlive its person until the next answer
// comes. An invalid index has row -1, for which personAt() gives 0.
void FindPage::openRow(const QModelIndex &index)
{
    const int32_t n = model_->personAt(index.row());
    if (!index.isValid() || !doc_.tree().validPerson(n))
        return;
    // Set before the signal, so that whoever shows the card already finds openedTheCard() true.
    openedCard_ = true;
    emit cardRequested(n);
}

// Empties the fields through their own signals, which together ask once. The sort order is not a
// field and stays.
void FindPage::clearFields()
{
    for (QLineEdit *e : {Edit_F_Search, Edit_F_Ad, Edit_F_Soyad, Edit_F_BornFrom, Edit_F_BornTo, Edit_F_DiedFrom,
                         Edit_F_DiedTo, Edit_F_Place, Edit_F_Text})
        e->clear();
    for (QCheckBox *b : {CB_F_Sounds, CB_F_NoParents, CB_F_NoSpouse, CB_F_Pictures, CB_F_Notes, CB_F_Kept})
        b->setChecked(false);
    ComboBox_F_Sex->setCurrentIndex(0);
    Edit_F_Search->setFocus();
}

void FindPage::followTree()
{
    // The same numbers may stand for changed persons: the rows are made again at once, and the
    // answer is asked again now when the page is shown, else when it is shown next.
    model_->forgetRows();
    // A hidden page does no search for each edit. Only enter() and comeBack() look at stale_, so
    // the page has to be shown through one of them to get its new answer.
    if (isVisible())
        fieldsChanged();
    else
        stale_ = true;
}

void FindPage::followNewTree()
{
    // Another tree: its numbers are other persons. The query stays; its answer is asked for
    // the new tree when the page is shown.
    openedCard_ = false;
    model_->setPersons({});
    // Forgetting the old question keeps found() from treating the next answer to a filled query as
    // a renewal, with a scroll position from the old tree.
    shownQuery_ = {};
    stale_ = true;
    showCount();
}

}  // namespace norvel
