/*
 * Builds the modal options dialog in code, fills its font list from the installed families and
 * keeps the user's choices as plain widget state for the caller to read. A showing starts with
 * prepare, which loads the opening values into the widgets, keeps them in snap_ and leaves OK
 * disabled until the user touches something. Font choices run through ListBox_FontClick, which
 * refreshes the sample and sets fontChanged_. Closing runs through done, which undoes the
 * encoding, backup and move boxes unless the result is Accepted. Texts come from relabel, which
 * can run again whenever the language changes.
 */
#include "optionsform.h"
#include "dialogtitle.h"
#include "language.h"
#include "windowcontext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace norvel {

namespace {

// Both the height given to a row and the limit paint tests against, so a name drawn in its own
// font cannot run into the next row.
constexpr int kFontRowHeight = 20;

// Each font row is written in its own font; a font too tall for the row is written in the
// dialog's font, red and struck out.
class FontRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the whole row itself without calling the base class, so the selection background and
    // text colour are picked here from the palette.
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const override
    {
        const QString name = index.data().toString();
        QFont f(name);
        // pixelSize() is -1 for a font sized in points; 13 then stands in.
        f.setPixelSize(opt.font.pixelSize() > 0 ? opt.font.pixelSize() : 13);
        QColor colour = opt.palette.color((opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                : QPalette::Text);
        // The measure is the box of this very name, not the font's line height: 20 still fits, 21
        // switches to the dialog's font.
        if (QFontMetrics(f).boundingRect(name).height() > kFontRowHeight) {
            f = opt.font;
            f.setStrikeOut(true);
            colour = Qt::red;
        }
        // The view paints its rows with one painter, so the font and pen set here must not leak
        // into the next row.
        p->save();
        p->fillRect(opt.rect, opt.palette.color((opt.state & QStyle::State_Selected) ? QPalette::Highlight
                                                                                       : QPalette::Base));
        p->setFont(f);
        p->setPen(colour);
        p->drawText(opt.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, name);
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &opt, const QModelIndex &index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(opt, index).width(), kFontRowHeight);
    }
};

// Hands back the same pointer with its own type, so a widget can be created, named and assigned in
// one expression.
template <class T>
T *named(T *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

TOptions_Form::TOptions_Form(QWidget *parent) : QDialog(parent)
{
    KeepTitleRoom(*this);
    setObjectName(QStringLiteral("TOptions_Form"));
    setModal(true);
    PageControl_Options = named(new QTabWidget, "PageControl_Options");

    TabSheet_Fonts = named(new QWidget, "TabSheet_Fonts");
    Lb_FontPage = named(new QLabel, "Lb_FontPage");
    Lb_FontCount = named(new QLabel, "Lb_FontCount");
    ListBox_Font = named(new QListWidget, "ListBox_Font");
    ListBox_Font->setSortingEnabled(true);
    ListBox_Font->setUniformItemSizes(true);
    // The size is set in pixels because both FormCreate and FontRowDelegate read pixelSize() from
    // this font.
    QFont listFont(QStringLiteral("Tahoma"));
    listFont.setPixelSize(13);
    ListBox_Font->setFont(listFont);
    // setItemDelegate takes no ownership; the list as parent is what deletes the delegate.
    ListBox_Font->setItemDelegate(new FontRowDelegate(ListBox_Font));
    Memo_Font = named(new QPlainTextEdit, "Memo_Font");
    Memo_Font->setPlainText(QStringLiteral("AaBbCcDd\n12345678"));
    Memo_Font->setMaximumHeight(90);
    Lb_Font = named(new QLabel, "Lb_Font");
    Lb_Font->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Button_DefFont = named(new QPushButton(QStringLiteral("Tahoma")), "Button_DefFont");
    Lb_Language = named(new QLabel, "Lb_Language");
    ComboBox_Language = named(new QComboBox, "ComboBox_Language");
    ComboBox_Language->addItems(languageNames());
    Lb_Language->setBuddy(ComboBox_Language);
    // OKBtn does not exist yet at this point. The lambda reads the member only when the signal
    // comes, and activated comes only from the user, so setting the index in prepare does not
    // enable OK.
    connect(ComboBox_Language, &QComboBox::activated, this, [this] { OKBtn->setEnabled(true); });
    {
        auto *outer = new QVBoxLayout(TabSheet_Fonts);
        auto *lang = new QHBoxLayout;
        lang->addWidget(Lb_Language);
        lang->addWidget(ComboBox_Language);
        lang->addStretch(1);
        outer->addLayout(lang);
        auto *g = new QHBoxLayout;
        outer->addLayout(g, 1);
        auto *left = new QVBoxLayout;
        left->addWidget(Lb_FontPage);
        left->addWidget(Lb_FontCount);
        left->addWidget(ListBox_Font, 1);
        auto *right = new QVBoxLayout;
        right->addWidget(Memo_Font);
        right->addWidget(Lb_Font);
        right->addWidget(Button_DefFont, 0, Qt::AlignLeft);
        right->addStretch(1);
        g->addLayout(left, 1);
        g->addLayout(right, 1);
    }

    TabSheet_Coding = named(new QWidget, "TabSheet_Coding");
    Lb_Code = named(new QLabel, "Lb_Code");
    Lb_Encoding = named(new QLabel, "Lb_Encoding");
    ComboBox_Encoding = named(new QComboBox, "ComboBox_Encoding");
    // Each entry's index equals its EncodingChoice value; encoding, setEncoding and prepare cast
    // between the two, so entries must not be sorted, skipped or reordered.
    for (int i = 0; i <= int(EncodingChoice::ASCII); ++i)
        ComboBox_Encoding->addItem(encodingName(EncodingChoice(i)));
    ComboBox_Encoding->setCurrentIndex(int(EncodingChoice::ASCII));
    Lb_EncodingNote = named(new QLabel, "Lb_EncodingNote");
    Lb_EncodingNote->setWordWrap(true);
    Lb_EncodingNote->hide();
    CheckBox_BackUp = named(new QCheckBox, "CheckBox_BackUp");
    CheckBox_BackUp->setChecked(true);
    CheckBox_GED = named(new QCheckBox, "CheckBox_GED");
    {
        auto *v = new QVBoxLayout(TabSheet_Coding);
        v->addWidget(Lb_Code);
        auto *h = new QHBoxLayout;
        h->addWidget(Lb_Encoding);
        h->addWidget(ComboBox_Encoding);
        h->addStretch(1);
        v->addLayout(h);
        v->addWidget(Lb_EncodingNote);
        v->addWidget(CheckBox_BackUp);
        v->addWidget(CheckBox_GED);
        v->addStretch(1);
    }

    TabSheet_Images = named(new QWidget, "TabSheet_Images");
    Lb_Images = named(new QLabel, "Lb_Images");
    Lb_Images->setWordWrap(true);
    Lb_CurrentDir = named(new QLabel, "Lb_CurrentDir");
    Lb_CurrentDir->setWordWrap(true);
    BitBtn_Resim = named(new QPushButton, "BitBtn_Resim");
    CheckBox_RSil = named(new QCheckBox, "CheckBox_RSil");
    {
        auto *v = new QVBoxLayout(TabSheet_Images);
        v->addWidget(Lb_Images);
        v->addWidget(Lb_CurrentDir);
        v->addWidget(BitBtn_Resim, 0, Qt::AlignLeft);
        v->addWidget(CheckBox_RSil);
        v->addStretch(1);
    }
    TabSheet_Errors = named(new QWidget, "TabSheet_Errors");

    // The order fixes the tab indexes 0 to 3 that relabel uses for the titles; the titles stay
    // empty until then.
    for (QWidget *t : {TabSheet_Fonts, TabSheet_Coding, TabSheet_Images, TabSheet_Errors})
        PageControl_Options->addTab(t, QString());

    OKBtn = named(new QPushButton, "OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = named(new QPushButton, "CancelBtn");
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch(1);
    auto *main = new QHBoxLayout(this);
    main->addWidget(PageControl_Options, 1);
    main->addLayout(buttons);
    resize(720, 460);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox_Font, &QListWidget::itemClicked, this, &TOptions_Form::ListBox_FontClick);
    // Covers moves by keyboard, which itemClicked does not report. The visibility test keeps row
    // changes made while the dialog is hidden from counting as the user's choice. A click on a new
    // row may run the handler twice, which does no harm as it only sets the same state again.
    connect(ListBox_Font, &QListWidget::currentRowChanged, this, [this] {
        if (isVisible())
            ListBox_FontClick();
    });
    connect(Button_DefFont, &QPushButton::clicked, this, &TOptions_Form::Button_DefFontClick);
    // clicked and activated fire on user action only, so values set by prepare or done leave the
    // OK button alone.
    auto enableOk = [this] { OKBtn->setEnabled(true); };
    connect(CheckBox_BackUp, &QCheckBox::clicked, this, enableOk);
    connect(CheckBox_RSil, &QCheckBox::clicked, this, enableOk);
    connect(CheckBox_GED, &QCheckBox::clicked, this, enableOk);
    connect(ComboBox_Encoding, &QComboBox::activated, this, enableOk);
    // Unlike activated, this also fires when code changes the index, so the note follows prepare,
    // setEncoding and the restore in done.
    connect(ComboBox_Encoding, &QComboBox::currentIndexChanged, this, [this](int i) {
        Lb_EncodingNote->setVisible(i == int(EncodingChoice::ANSI));
    });
    // The collection starts at once, with the dialog still open and without waiting for OK; with
    // no onCollect set the button does nothing.
    connect(BitBtn_Resim, &QPushButton::clicked, this, [this] {
        if (onCollect)
            onCollect(CheckBox_RSil->isChecked());
    });
    FormCreate();
}

// Needs ListBox_Font with its pixel size already set, so the constructor calls it last.
void TOptions_Form::FormCreate()
{
    // Families with Latin letters whose line height fits the list; the list keeps itself sorted.
    const QFont probe = ListBox_Font->font();
    for (const QString &family : QFontDatabase::families(QFontDatabase::Latin)) {
        // Private families are the system's internal ones, not meant to be offered to users.
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        QFont f(family);
        f.setPixelSize(probe.pixelSize());
        // Line height at the list's pixel size: 43 is listed, 44 is left out. The limit is looser
        // than the row height, so a listed family can still be drawn struck out by the delegate.
        if (QFontMetrics(f).height() < 44)
            ListBox_Font->addItem(family);
    }
}

int TOptions_Form::fontCount() const
{
    return ListBox_Font->count();
}

QString TOptions_Form::language() const
{
    return ComboBox_Language->currentText();
}

QString TOptions_Form::selectedFont() const
{
    const QListWidgetItem *it = ListBox_Font->currentItem();
    return it ? it->text() : QString();
}

// Matches the whole name without regard to case and leaves the current row as it is when nothing
// matches. Signals are blocked, so the sample and facts are not refreshed; callers run
// ListBox_FontClick afterwards.
void TOptions_Form::selectFont(const QString &family)
{
    const QList<QListWidgetItem *> found = ListBox_Font->findItems(family, Qt::MatchFixedString);
    if (!found.isEmpty()) {
        const QSignalBlocker b(ListBox_Font);
        ListBox_Font->setCurrentItem(found.first());
        ListBox_Font->scrollToItem(found.first());
    }
}

// The delegated constructor has made every widget before relabel writes to them. The connection
// ends when either the context or the dialog is destroyed.
TOptions_Form::TOptions_Form(WindowContext &ctx) : TOptions_Form(&ctx.window())
{
    connect(&ctx, &WindowContext::languageChanged, this, [this, &ctx] { relabel(ctx.texts()); });
    relabel(ctx.texts());
}

void TOptions_Form::relabel(const LangTextList &t)
{
    // Kept because ListBox_FontClick formats the font facts later, when no text list is at hand.
    texts_ = t;
    Lb_Language->setText(langText(t, LangRow::InterfaceLanguage) + QStringLiteral(" :"));
    Memo_Font->setPlainText(langText(t, LangRow::SampleText) + QStringLiteral("\nAaBbCcDd\n12345678"));
    setWindowTitle(langText(t, LangRow::AppTitle) + QStringLiteral(" - ") + langText(t, LangRow::Settings));
    Lb_FontPage->setText(u'\n' + langText(t, LangRow::FontSelection));
    PageControl_Options->setTabText(0, langText(t, LangRow::Font));
    PageControl_Options->setTabText(1, langText(t, LangRow::DataFile));
    PageControl_Options->setTabText(2, langText(t, LangRow::Images));
    PageControl_Options->setTabText(3, langText(t, LangRow::Errors));
    Lb_Code->setText(u'\n' + langText(t, LangRow::CodingStructure));
    CheckBox_BackUp->setText(langText(t, LangRow::BackupBox));
    CheckBox_GED->setText(langText(t, LangRow::AssociateGed));
    CheckBox_RSil->setText(langText(t, LangRow::MoveOption));
    Lb_Encoding->setText(langText(t, LangRow::FileEncoding));
    Lb_EncodingNote->setText(langText(t, LangRow::AnsiReadAsWestern));
    Lb_Images->setText(HintText(u'\r' + langText(t, LangRow::CollectInfo)));
    BitBtn_Resim->setText(langText(t, LangRow::CollectImages) + QStringLiteral(" ...."));
    OKBtn->setText(langText(t, LangRow::Ok));
    CancelBtn->setText(langText(t, LangRow::Cancel));
    // Counts the rows now in the list, so FormCreate must have run before relabel.
    Lb_FontCount->setText(langText(t, LangRow::Font) + QStringLiteral(" : ") + QString::number(fontCount()) + u' ' +
                          langText(t, LangRow::Piece));
}

// Meant to run before the dialog is shown. The order matters: selecting the font goes through
// ListBox_FontClick, which enables OK and sets fontChanged_, so both are reset only after it.
void TOptions_Form::prepare(const Opening &o)
{
    Lb_CurrentDir->setText(u'\n' + o.workingFolder);
    // findText gives -1 for an unknown name, which qMax turns into 0, the first language.
    ComboBox_Language->setCurrentIndex(qMax(0, ComboBox_Language->findText(o.language)));

    // The window's font, else Arial, else Tahoma, else the first listed.
    ListBox_Font->setCurrentItem(nullptr);
    // The current row was cleared above, so a current item after selectFont means this family was
    // found and the search can stop.
    for (const QString &f : {o.windowFont, QStringLiteral("Arial"), QStringLiteral("Tahoma")}) {
        selectFont(f);
        if (ListBox_Font->currentItem())
            break;
    }
    if (!ListBox_Font->currentItem() && ListBox_Font->count() > 0) {
        const QSignalBlocker b(ListBox_Font);
        ListBox_Font->setCurrentRow(0);
    }
    // The selection was made with signals blocked, so the sample, the facts and the Tahoma button
    // are brought up to date by hand.
    ListBox_FontClick();

    ComboBox_Encoding->setCurrentIndex(int(o.encoding));
    CheckBox_BackUp->setChecked(o.backup);
    {
        // Showing the association as it stands is no change by the user.
        const QSignalBlocker b(CheckBox_GED);
        CheckBox_GED->setChecked(o.associated);
    }
    snap_ = o;
    // The move box is not part of Opening: it keeps its state from one showing to the next, and
    // this copy lets done restore it.
    moveAtOpening_ = CheckBox_RSil->isChecked();
    fontChanged_ = false;
    OKBtn->setEnabled(false);
    PageControl_Options->setCurrentWidget(TabSheet_Fonts);
}

// Shows the current row's font in the sample and the facts line, and marks the font as changed
// even when the same row is clicked again.
void TOptions_Form::ListBox_FontClick()
{
    OKBtn->setEnabled(true);
    fontChanged_ = true;
    const QString name = selectedFont();
    if (name.isEmpty()) {
        // No font passed the filter: nothing to show and nothing to apply.
        fontChanged_ = false;
        Button_DefFont->setVisible(true);
        Lb_Font->clear();
        return;
    }
    QFont sample(name);
    // pointSize() is -1 when the dialog's font is sized in pixels; 10 points are used then.
    sample.setPointSize(font().pointSize() > 0 ? font().pointSize() : 10);
    Memo_Font->setFont(sample);
    // The button is hidden while the chosen font is already the one it offers.
    Button_DefFont->setVisible(name.compare(Button_DefFont->text(), Qt::CaseInsensitive) != 0);
    // Built without a size, so the facts report the application's default point size, not the size
    // of the sample above.
    const QFont fresh(name);
    const QFontMetrics fm(fresh);
    Lb_Font->setText(HintText(langText(texts_, LangRow::FontFacts)
                                  .arg(name)
                                  .arg(fresh.pointSize())
                                  .arg(logicalDpiY())
                                  .arg(fm.boundingRect(u'u').height())));
}

// If the family is not listed the selection stays, and the handler simply runs again for the
// current row.
void TOptions_Form::Button_DefFontClick()
{
    selectFont(Button_DefFont->text());
    ListBox_FontClick();
}

bool TOptions_Form::associationChanged() const
{
    // Ticking and unticking again before OK is no change.
    return CheckBox_GED->isChecked() != snap_.associated;
}

// With no current entry the index is -1, which the bound turns into 0, so the cast stays within
// the enum.
EncodingChoice TOptions_Form::encoding() const
{
    return EncodingChoice(qBound(0, ComboBox_Encoding->currentIndex(), int(EncodingChoice::ASCII)));
}

void TOptions_Form::setEncoding(EncodingChoice e)
{
    ComboBox_Encoding->setCurrentIndex(int(e));
}

bool TOptions_Form::backup() const
{
    return CheckBox_BackUp->isChecked();
}

bool TOptions_Form::moveOption() const
{
    return CheckBox_RSil->isChecked();
}

// OK, Cancel, Escape and the title bar all end here. The values are put back before QDialog::done,
// so whoever handles its finished signal already reads the restored ones. Font, language and
// association are not restored here; prepare sets them afresh at the next showing.
void TOptions_Form::done(int r)
{
    // Every close but OK gives back what the dialog was shown with.
    if (r != QDialog::Accepted) {
        ComboBox_Encoding->setCurrentIndex(int(snap_.encoding));
        CheckBox_BackUp->setChecked(snap_.backup);
        CheckBox_RSil->setChecked(moveAtOpening_);
    }
    QDialog::done(r);
}

}  // namespace norvel
