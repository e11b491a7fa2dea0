/*
 * Builds the modal dialog for one couple's marriage and divorce place and date, and runs it.
 * RunMarriageDialog looks up the couple, has showCouple load labels and fields, runs the dialog
 * and passes the four texts to StoreMarriage once it was accepted. In between, OKBtnClick lets the
 * dialog close with OK only when CheckMarriageDates finds no bad date. Because one instance is
 * shown for many couples and languages, the person labels are styled afresh for each couple and
 * relabel works out the fixed size again.
 */
#include "marrdlg.h"
#include "dialogtitle.h"

#include "cardtext.h"
#include "personlines.h"
#include "keyfilters.h"
#include "keyfilterwiring.h"
#include "personcolors.h"
#include "textrules.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace norvel {

namespace {

// Hands back the widget with its own type, so one constructor line can create, name and store it.
template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Shows person n in a name label. Font and colour are set on every call, in both directions,
// because the same label may still carry the bold or the colour of the last couple.
void showPersonIn(QLabel *l, const FamilyTree &tree, int32_t n, bool own)
{
    const TTreeData *p = tree.person(n);
    QFont f = l->font();
    f.setBold(own);
    f.setUnderline(own);
    l->setFont(f);
    QPalette pal = l->palette();
    // The neutral colour comes from the parent's palette: the label's own WindowText was
    // overwritten by the previous call and would pass one person's colour on to the next. With no
    // person, u'-' stands in for the sex.
    pal.setColor(QPalette::WindowText, PersonColor(p ? p->Cinsiyet : u'-',
                                                   l->parentWidget()->palette().color(QPalette::WindowText)));
    l->setPalette(pal);
    // A couple may lack one parent; the label then ends up empty and without a hint.
    if (!p) {
        l->clear();
        l->setToolTip(QString());
        return;
    }
    l->setText(NameLine(*p, tree.Lang));
    l->setToolTip(HintText(FillHint(tree, *p)));
}

// Room a title bar needs beside its text (icon and the close button).
constexpr int kTitleBarExtra = 120;

}  // namespace

// The Turkish texts set here are what the dialog shows until relabel replaces them.
TForm_MarrDlg::TForm_MarrDlg(Messenger &messenger, std::function<Language()> lang,
                             std::function<bool()> readOnly, QWidget *parent)
    : QDialog(parent), messenger_(messenger)
{
    KeepTitleRoom(*this);
    setObjectName(QStringLiteral("TForm_MarrDlg"));
    setWindowTitle(QStringLiteral("Evlilik Yer ve Tarih Bilgileri"));
    setModal(true);

    Lb_Anne = named(new QLabel(QStringLiteral("Anne :"), this), "Lb_Anne");
    Lb_Baba = named(new QLabel(QStringLiteral("Baba :"), this), "Lb_Baba");
    Lb_AnneName = named(new QLabel(this), "Lb_AnneName");
    Lb_BabaName = named(new QLabel(this), "Lb_BabaName");
    Lb_MarPlace = named(new QLabel(QStringLiteral("Evlenme Yeri :"), this), "Lb_MarPlace");
    Lb_MarTarih = named(new QLabel(QStringLiteral("Evlenme Tarihi :"), this), "Lb_MarTarih");
    Lb_DivPlace = named(new QLabel(QStringLiteral("Ayrılma Yeri :"), this), "Lb_DivPlace");
    Lb_DivTarih = named(new QLabel(QStringLiteral("Ayrılma Tarihi :"), this), "Lb_DivTarih");
    Edit_MarPlace = named(new QLineEdit(this), "Edit_MarPlace");
    Edit_MarTarih = named(new QLineEdit(this), "Edit_MarTarih");
    Edit_DivPlace = named(new QLineEdit(this), "Edit_DivPlace");
    Edit_DivTarih = named(new QLineEdit(this), "Edit_DivTarih");
    for (QLineEdit *e : {Edit_MarPlace, Edit_DivPlace})
        WireTurkceField(e, kPlaceFieldMax, messenger, lang, readOnly);
    for (QLineEdit *e : {Edit_MarTarih, Edit_DivTarih}) {
        WireDateField(e, messenger, readOnly);
        // Wide enough for eleven characters of a date such as 00.00.00000, plus 18 pixels for the
        // frame and margins.
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 18);
    }

    OKBtn = named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    CancelBtn = named(new QPushButton(QStringLiteral("Cancel"), this), "CancelBtn");
    OKBtn->setDefault(true);
    OKBtn->setAutoDefault(true);
    // An auto-default button becomes the default when it gets the focus; without this, Enter on
    // Cancel would discard the input instead of pressing OK.
    CancelBtn->setAutoDefault(false);
    connect(OKBtn, &QPushButton::clicked, this, &TForm_MarrDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);  // Escape does the same

    for (QLabel *l : {Lb_AnneName, Lb_BabaName}) {
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(260);
    }

    auto *grid = new QGridLayout;
    grid->addWidget(Lb_Anne, 0, 0);
    grid->addWidget(Lb_AnneName, 0, 1, 1, 2);
    grid->addWidget(Lb_Baba, 1, 0);
    grid->addWidget(Lb_BabaName, 1, 1, 1, 2);
    grid->addWidget(Lb_MarPlace, 2, 0);
    grid->addWidget(Edit_MarPlace, 2, 1, 1, 2);
    grid->addWidget(Lb_MarTarih, 3, 0);
    grid->addWidget(Edit_MarTarih, 3, 1);
    grid->addWidget(Lb_DivPlace, 4, 0);
    grid->addWidget(Edit_DivPlace, 4, 1, 1, 2);
    grid->addWidget(Lb_DivTarih, 5, 0);
    grid->addWidget(Edit_DivTarih, 5, 1);
    grid->setColumnStretch(2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addSpacing(6);
    v->addLayout(buttons);
    // The user cannot resize the dialog, so any later change of the texts has to set a new size,
    // as relabel does.
    setFixedSize(sizeHint());
}

// Must run again whenever the language changes, since the dialog keeps its texts between uses.
void TForm_MarrDlg::relabel(const LangTextList &t)
{
    setWindowTitle(langText(t, LangRow::MarriagePlaceAndDate));
    Lb_Anne->setText(langText(t, LangRow::Mother));
    Lb_Baba->setText(langText(t, LangRow::Father));
    Lb_MarPlace->setText(langText(t, LangRow::MarriagePlace));
    Lb_MarTarih->setText(langText(t, LangRow::MarriageDate));
    Lb_DivPlace->setText(langText(t, LangRow::DivorcePlace));
    Lb_DivTarih->setText(langText(t, LangRow::DivorceDate));
    Edit_MarTarih->setToolTip(HintText(langText(t, LangRow::DateFormat)));
    // Kept for OKBtnClick, which shows these forms when it refuses a date; empty until relabel has
    // run.
    dateForms_ = langText(t, LangRow::DateForms);
    Edit_DivTarih->setToolTip(HintText(langText(t, LangRow::DateFormat)));
    OKBtn->setText(langText(t, LangRow::Ok));
    CancelBtn->setText(langText(t, LangRow::Cancel));
    // The labels and the title change width with the language: the dialog takes the size its
    // new texts need, and is wide enough to show its whole title.
    ensurePolished();  // measured with the fonts the dialog is shown with
    layout()->invalidate();
    layout()->activate();  // also drops the grid's remembered sizes
    QSize size = sizeHint();
    // The layout knows nothing of the title, so the wider of the two wins: a title of 300 pixels
    // asks for 300 + 120 = 420, which replaces a layout width of 380 but not one of 450.
    size.setWidth(std::max(size.width(), fontMetrics().horizontalAdvance(windowTitle()) + kTitleBarExtra));
    setFixedSize(size);
}

void TForm_MarrDlg::showCouple(const FamilyTree &tree, const MarriageCouple &couple, int32_t current)
{
    // The comparison with current decides which parent is emphasised: if the current person is the
    // mother, her name is bold and underlined and the father's is plain.
    showPersonIn(Lb_AnneName, tree, couple.anne, couple.anne == current);
    showPersonIn(Lb_BabaName, tree, couple.baba, couple.baba == current);
    if (const TFamData *f = tree.family(couple.family))
        setFields(MarriageFieldsOf(*f));
}

MarriageFields TForm_MarrDlg::fields() const
{
    // The texts are matched to the struct by position: marriage place and date, then divorce place
    // and date.
    return {Edit_MarPlace->text(), Edit_MarTarih->text(), Edit_DivPlace->text(), Edit_DivTarih->text()};
}

void TForm_MarrDlg::setFields(const MarriageFields &f)
{
    SetFieldText(Edit_MarPlace, f.marPlace);
    Edit_MarTarih->setText(f.marTarih);
    SetFieldText(Edit_DivPlace, f.divPlace);
    Edit_DivTarih->setText(f.divTarih);
}

void TForm_MarrDlg::OKBtnClick()
{
    // One date is refused at a time, and the return leaves the dialog open. Places are not checked
    // here, and None is the only way to accept.
    switch (CheckMarriageDates(fields())) {
    case MarriageField::MarTarih: RefuseDateField(Edit_MarTarih, messenger_, dateForms_); return;
    case MarriageField::DivTarih: RefuseDateField(Edit_DivTarih, messenger_, dateForms_); return;
    case MarriageField::None: accept(); return;
    }
}

void TForm_MarrDlg::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Each showing starts in the first field; otherwise the reused dialog would open with the
    // focus where it was last left. A line edit selects its text on Tab focus but not for this
    // reason.
    Edit_MarPlace->setFocus(Qt::ActiveWindowFocusReason);
}

bool RunMarriageDialog(TForm_MarrDlg &dlg, FamilyTree &tree, int32_t c, int32_t s,
                       const std::function<int(QDialog &)> &exec)
{
    if (tree.readOnly())
        return false;
    const std::optional<MarriageCouple> couple = MarriageCoupleOf(tree, c, s);
    if (!couple)
        return false;
    dlg.showCouple(tree, *couple, c);
    // The file's state is asked again because exec runs an event loop, during which the tree may
    // have become read-only.
    if (exec(dlg) != QDialog::Accepted || tree.readOnly())
        return false;
    return StoreMarriage(tree, couple->family, dlg.fields());
}

}  // namespace norvel
