#include "topbar.h"

#include <QAction>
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
    auto make = [&](const char *name, QAction *&action, QStyle::StandardPixmap icon, bool caption) {
        action = new QAction(style()->standardIcon(icon), QString(), this);
        action->setObjectName(QStringLiteral("Action_") + QString::fromLatin1(name + 3));
        action->setShortcutContext(Qt::WindowShortcut);
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setDefaultAction(action);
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
    SB_Duzelt = make("SB_Duzelt", Action_Duzelt, QStyle::SP_FileDialogContentsView, true);
    SB_Tamam = make("SB_Tamam", Action_Tamam, QStyle::SP_DialogApplyButton, true);
    SB_Iptal = make("SB_Iptal", Action_Iptal, QStyle::SP_DialogCancelButton, true);
    SB_Sil = make("SB_Sil", Action_Sil, QStyle::SP_TrashIcon, true);
    SB_Liste = make("SB_Liste", Action_Liste, QStyle::SP_FileDialogListView, true);
    SB_Yaz = make("SB_Yaz", Action_Yaz, QStyle::SP_FileDialogDetailedView, true);
    separator();
    SB_Save = make("SB_Save", Action_Save, QStyle::SP_DialogSaveButton, false);
    SB_Tree = make("SB_Tree", Action_Tree, QStyle::SP_DirLinkIcon, false);
    SB_TView = make("SB_TView", Action_TView, QStyle::SP_FileDialogInfoView, false);
    SB_Options = make("SB_Options", Action_Options, QStyle::SP_ComputerIcon, false);
    h->addStretch();
    SB_About = make("SB_About", Action_About, QStyle::SP_MessageBoxInformation, false);
    SB_Exit = make("SB_Exit", Action_Exit, QStyle::SP_DialogCloseButton, false);
    // Browsing: commit and cancel are off; the pages of later commands are not built yet.
    for (QAction *a : {Action_Tamam, Action_Iptal, Action_Liste, Action_Yaz, Action_Tree, Action_TView,
                       Action_Options})
        a->setEnabled(false);
    setCardPageKeys(true);
}

void TopBar::setCardPageKeys(bool on)
{
    Action_Liste->setShortcut(on ? QKeySequence(Qt::Key_F6) : QKeySequence());
    Action_Options->setShortcut(on ? QKeySequence(Qt::Key_F9) : QKeySequence());
}

QList<QToolButton *> TopBar::captioned() const
{
    return {SB_Duzelt, SB_Tamam, SB_Iptal, SB_Sil, SB_Liste, SB_Yaz};
}

void TopBar::relabel(const LangTextList &t)
{
    // The caption is the icon text as well, so that it shows exactly as the language writes it.
    auto caption = [](QAction *a, const QString &text) {
        a->setText(text);
        a->setIconText(text);
    };
    caption(Action_Duzelt, langText(t, LangRow::Edit));
    caption(Action_Tamam, langText(t, LangRow::Ok));
    caption(Action_Iptal, langText(t, LangRow::Cancel));
    caption(Action_Sil, langText(t, LangRow::Delete));
    caption(Action_Liste, langText(t, LangRow::List));
    caption(Action_Yaz, langText(t, LangRow::Print));
    Action_Duzelt->setToolTip(HintText(langText(t, LangRow::EditHint)));
    Action_Tamam->setToolTip(HintText(langText(t, LangRow::OkHint)));
    Action_Iptal->setToolTip(HintText(langText(t, LangRow::CancelHint)));
    Action_Sil->setToolTip(HintText(langText(t, LangRow::DeleteHint)));
    Action_Liste->setToolTip(HintText(langText(t, LangRow::ListHint)) + QStringLiteral(" <F6>"));
    Action_Yaz->setToolTip(HintText(langText(t, LangRow::PrintHint)));
    Action_Save->setToolTip(HintText(langText(t, LangRow::SaveHint)));
    Action_Options->setToolTip(HintText(langText(t, LangRow::Settings)) + QStringLiteral(" <F9>"));
    Action_Tree->setToolTip(HintText(langText(t, LangRow::TreeGraphHint)));
    Action_TView->setToolTip(HintText(langText(t, LangRow::TreeTableHint)));
    Action_About->setToolTip(HintText(langText(t, LangRow::AboutHint)));
    Action_Exit->setToolTip(HintText(langText(t, LangRow::ExitHint)));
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
