#include "topbar.h"
#include "windowcontext.h"

#include "buttonkeys.h"
#include "treedocument.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>

namespace norvel {

namespace {

// A magnifying glass for the find command (the style has none; a theme's icon replaces it).
QIcon findIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(200, 225, 250));
    p.drawEllipse(QRectF(4, 4, 17, 17));
    p.setPen(QPen(QColor(40, 40, 40), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19.5, 19.5), QPointF(27, 27));
    return QIcon(pm);
}

}  // namespace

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
    SB_Find = make("SB_Find", Action_Find, QStyle::SP_FileDialogContentsView, false);
    Action_Find->setIcon(findIcon());
    SB_Options = make("SB_Options", Action_Options, QStyle::SP_ComputerIcon, false);
    h->addStretch();
    SB_About = make("SB_About", Action_About, QStyle::SP_MessageBoxInformation, false);
    SB_Exit = make("SB_Exit", Action_Exit, QStyle::SP_DialogCloseButton, false);
    // Each command has a key, named in its tooltip. Return alone moves on in the fields, so the
    // commit takes Ctrl+Return; keys the fields use themselves (Delete, Ctrl+Z) stay theirs.
    setKey(Action_Duzelt, {QKeySequence(Qt::Key_F2)});
    setKey(Action_Tamam, {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    setKey(Action_Iptal, {QKeySequence(Qt::Key_Escape)}, false);
    setKey(Action_Sil, {QKeySequence(Qt::Key_F8)});
    setKey(Action_Liste, {QKeySequence(Qt::Key_F6)});
    setKey(Action_Yaz, {QKeySequence(QKeySequence::Print)});
    setKey(Action_Save, {QKeySequence(QKeySequence::Save)});
    setKey(Action_Tree, {QKeySequence(Qt::CTRL | Qt::Key_G)});
    setKey(Action_TView, {QKeySequence(Qt::CTRL | Qt::Key_T)});
    setKey(Action_Find, {QKeySequence(QKeySequence::Find)});
    setKey(Action_Options, {QKeySequence(Qt::Key_F9)});
    setKey(Action_About, {QKeySequence(Qt::Key_F1)});
    setKey(Action_Exit, {QKeySequence(Qt::CTRL | Qt::Key_Q)});
    // Browsing: commit and cancel are off; the pages of later commands are not built yet.
    for (QAction *a : {Action_Tamam, Action_Iptal, Action_Liste, Action_Yaz, Action_Tree, Action_TView,
                       Action_Find, Action_Options})
        a->setEnabled(false);
}

// keys must hold at least one sequence, since constFirst needs an element. The first is the one
// key() returns; with own set, the whole list becomes the action's shortcuts.
void TopBar::setKey(QAction *a, const QList<QKeySequence> &keys, bool own)
{
    keys_.insert(a, keys.constFirst());
    if (own)
        a->setShortcuts(keys);
}

// These are the buttons made with caption true; fitInto changes the style of exactly these, so a
// new captioned button belongs here too.
QList<QToolButton *> TopBar::captioned() const
{
    return {SB_Duzelt, SB_Tamam, SB_Iptal, SB_Sil, SB_Liste, SB_Yaz};
}

TopBar::TopBar(WindowContext &ctx, QWidget *parent) : TopBar(parent)
{
    connect(&ctx, &WindowContext::languageChanged, this, [this, &ctx] { relabel(ctx.texts()); });
    followDocument(ctx.document());
}

void TopBar::followDocument(const TreeDocument &doc)
{
    // The options are there with or without an open file; before a file is open nothing on
    // the card can be used.
    Action_Options->setEnabled(true);
    for (QAction *a : {Action_Duzelt, Action_Sil})
        a->setEnabled(false);
    auto followSave = [this, &doc] { Action_Save->setEnabled(doc.canSave()); };
    followSave();
    connect(&doc, &TreeDocument::fileChanged, this, [this, &doc] { followFile(doc); });
    connect(&doc, &TreeDocument::fileChanged, this, followSave);
    connect(&doc, &TreeDocument::modifiedChanged, this, followSave);
    connect(&doc, &TreeDocument::modeChanged, this, followSave);
    for (auto change : {&TreeDocument::fileChanged, &TreeDocument::treeChanged})
        connect(&doc, change, this, [this, &doc] { followViewCommands(doc); });
    connect(&doc, &TreeDocument::modeChanged, this, [this, &doc](EditMode m) {
        followViewCommands(doc);
        // The first person of an empty file makes a list to print.
        if (m == EditMode::Browsing)
            Action_Yaz->setEnabled(doc.isOpen() && doc.tree().personCount() > 0);
    });
}

void TopBar::followFile(const TreeDocument &doc)
{
    // The commands an open edit switched off stay off until it ends.
    if (doc.editOpen())
        return;
    const bool writable = !doc.tree().readOnly();
    Action_Duzelt->setEnabled(writable && doc.isOpen());
    Action_Sil->setEnabled(writable && doc.isOpen());
    // The picker jumps to any person, also in a read-only file.
    Action_Liste->setEnabled(doc.isOpen() && doc.tree().personCount() > 0);
    Action_Yaz->setEnabled(doc.isOpen() && doc.tree().personCount() > 0);
}

void TopBar::followViewCommands(const TreeDocument &doc)
{
    // The generation table and the pedigree page are of the current person, the find page
    // needs persons; the editing cycle switches them off and back on with every other command.
    if (doc.editOpen())
        return;
    const bool on = doc.isOpen() && doc.tree().validPerson(doc.tree().RecNoMain);
    Action_TView->setEnabled(on);
    Action_Tree->setEnabled(on);
    Action_Find->setEnabled(doc.isOpen() && doc.tree().personCount() > 0);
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
    // The tooltip names the command's key; Qt's own texts give the key's name in the language.
    auto tip = [this](QAction *a, const QString &hint) {
        a->setToolTip(HintText(hint) + ButtonKeys::tipSuffix(key(a)));
    };
    tip(Action_Duzelt, langText(t, LangRow::EditHint));
    tip(Action_Tamam, langText(t, LangRow::OkHint));
    tip(Action_Iptal, langText(t, LangRow::CancelHint));
    tip(Action_Sil, langText(t, LangRow::DeleteHint));
    tip(Action_Liste, langText(t, LangRow::ListHint));
    tip(Action_Yaz, langText(t, LangRow::PrintHint));
    tip(Action_Save, langText(t, LangRow::SaveHint));
    tip(Action_Options, langText(t, LangRow::Settings));
    tip(Action_Tree, langText(t, LangRow::TreeGraphHint));
    tip(Action_TView, langText(t, LangRow::TreeTableHint));
    tip(Action_Find, langText(t, LangRow::FindHint));
    tip(Action_About, langText(t, LangRow::AboutHint));
    tip(Action_Exit, langText(t, LangRow::ExitHint));
}

void TopBar::fitInto(int width)
{
    for (QToolButton *b : captioned())
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout()->invalidate();
    if (sizeHint().width() <= width)
        return;
    // Too narrow for every icon and caption: the other commands give way first (their captions
    // lose their icons, then, if need be, the icons stand alone with the tooltip naming the
    // command); Edit and Delete keep icon and caption as long as anything can give way.
    auto fits = [this, width] {
        layout()->invalidate();
        return sizeHint().width() <= width;
    };
    const QList<QToolButton *> others{SB_Yaz, SB_Liste, SB_Iptal, SB_Tamam};
    for (const Qt::ToolButtonStyle style : {Qt::ToolButtonTextOnly, Qt::ToolButtonIconOnly})
        for (QToolButton *b : others) {
            b->setToolButtonStyle(style);
            if (fits())
                return;
        }
    for (QToolButton *b : {SB_Sil, SB_Duzelt}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        if (fits())
            return;
    }
    layout()->invalidate();
}

}  // namespace norvel
