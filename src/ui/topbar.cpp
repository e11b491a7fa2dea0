#include "topbar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace norvel {

TopBar::TopBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel_Top"));
    setAutoFillBackground(true);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(6, 3, 6, 3);
    h->setSpacing(2);
    auto make = [&](const char *name, QStyle::StandardPixmap icon, bool caption) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(16, 16));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolButtonStyle(caption ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        h->addWidget(b);
        return b;
    };
    auto separator = [&] {
        auto *line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        h->addSpacing(3);
        h->addWidget(line);
        h->addSpacing(3);
    };
    SB_Duzelt = make("SB_Duzelt", QStyle::SP_FileDialogContentsView, true);
    SB_Tamam = make("SB_Tamam", QStyle::SP_DialogApplyButton, true);
    SB_Iptal = make("SB_Iptal", QStyle::SP_DialogCancelButton, true);
    SB_Sil = make("SB_Sil", QStyle::SP_TrashIcon, true);
    SB_Liste = make("SB_Liste", QStyle::SP_FileDialogListView, true);
    SB_Yaz = make("SB_Yaz", QStyle::SP_FileDialogDetailedView, true);
    separator();
    SB_Save = make("SB_Save", QStyle::SP_DialogSaveButton, false);
    SB_Tree = make("SB_Tree", QStyle::SP_DirLinkIcon, false);
    SB_TView = make("SB_TView", QStyle::SP_FileDialogInfoView, false);
    SB_Options = make("SB_Options", QStyle::SP_ComputerIcon, false);
    h->addStretch();
    SB_About = make("SB_About", QStyle::SP_MessageBoxInformation, false);
    SB_Exit = make("SB_Exit", QStyle::SP_DialogCloseButton, false);
    // Browsing: commit and cancel are off; the pages of later commands are not built yet.
    for (QToolButton *b : {SB_Tamam, SB_Iptal, SB_Liste, SB_Yaz, SB_Tree, SB_TView, SB_Options})
        b->setEnabled(false);
}

QList<QToolButton *> TopBar::captioned() const
{
    return {SB_Duzelt, SB_Tamam, SB_Iptal, SB_Sil, SB_Liste, SB_Yaz};
}

void TopBar::relabel(const LangTextList &t)
{
    SB_Duzelt->setText(langText(t, LangRow::Edit));
    SB_Tamam->setText(langText(t, LangRow::Ok));
    SB_Iptal->setText(langText(t, LangRow::Cancel));
    SB_Sil->setText(langText(t, LangRow::Delete));
    SB_Liste->setText(langText(t, LangRow::List));
    SB_Yaz->setText(langText(t, LangRow::Print));
    SB_Duzelt->setToolTip(HintText(langText(t, LangRow::EditHint)));
    SB_Tamam->setToolTip(HintText(langText(t, LangRow::OkHint)));
    SB_Iptal->setToolTip(HintText(langText(t, LangRow::CancelHint)));
    SB_Sil->setToolTip(HintText(langText(t, LangRow::DeleteHint)));
    SB_Liste->setToolTip(HintText(langText(t, LangRow::ListHint)) + QStringLiteral(" <F6>"));
    SB_Yaz->setToolTip(HintText(langText(t, LangRow::PrintHint)));
    SB_Save->setToolTip(HintText(langText(t, LangRow::SaveHint)));
    SB_Options->setToolTip(HintText(langText(t, LangRow::Settings)) + QStringLiteral(" <F9>"));
    SB_Tree->setToolTip(HintText(langText(t, LangRow::TreeGraphHint)));
    SB_TView->setToolTip(HintText(langText(t, LangRow::TreeTableHint)));
    SB_About->setToolTip(HintText(langText(t, LangRow::AboutHint)));
    SB_Exit->setToolTip(HintText(langText(t, LangRow::ExitHint)));
}

void TopBar::fitInto(int width)
{
    for (QToolButton *b : captioned())
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout()->invalidate();
    if (sizeHint().width() <= width)
        return;
    for (QToolButton *b : captioned())
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

}  // namespace norvel
