#include "saveas.h"

#include "datafilecontroller.h"
#include "filedialogs.h"
#include "gedzip.h"
#include "windowcontext.h"
#include "mainwindow_p.h"
#include "messenger.h"
#include "recentlyused.h"
#include "topbar.h"
#include "treedocument.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>

namespace norvel {

using detail::BusyCursor;

SaveStatus DataFileController::SaveAs(const QString &suggested)
{
    if (!doc_.isOpen() || doc_.editOpen())
        return SaveStatus::NotWritable;
    QString start = suggested.isEmpty() ? doc_.fileName() : suggested;
    // An archive's tree is saved as a GEDCOM file of the same name beside it; nothing is ever
    // written into an archive, so a .gdz name chosen here becomes the .ged of that name.
    auto asGed = [](const QString &name) {
        return IsGedzipPath(name) ? name.chopped(4) + QStringLiteral(".ged") : name;
    };
    start = asGed(start);
    // A tree read from GEDCOM 7 may be saved as 7 or as 5.5; a 5.5 tree as 7 too when it keeps
    // no lines of a 5.5 file, so that no file mixes the two.
    const FamilyTree &tree = doc_.tree();
    GedcomVersion version = SavedGedcomVersion(tree, SaveContext{.gedcom = file_.saveGedcom});
    QList<GedcomVersion> versions{version};
    const GedcomVersion other = isGedcom7(version) ? GedcomVersion::V55
                                : isGedcom7(tree.Gedcom) ? tree.Gedcom
                                                         : GedcomVersion::V70;
    if (!isGedcom7(other) || CanWriteGedcom7(tree))
        versions.append(other);
    const QString chosen = dialogs_.chooseSaveNameIn(&ctx_.window(), langText(ctx_.texts(), LangRow::SaveAsTitle),
                                                     start, versions, &version);
    if (chosen.isEmpty())
        return SaveStatus::Cancelled;
    const QString path = asGed(QFileInfo(chosen).absoluteFilePath());
    SaveContext ctx;
    ctx.ansiCodePage = file_.saveCodePage;
    ctx.gedcom = version;
    SaveStatus status;
    bool replaced = false;
    {
        BusyCursor busy;
        // The tree takes the new name, its lock and the write access a new file gives only when
        // it was saved under it.
        // Written whether or not the tree carries the mark (a read-only tree never does); the
        // save puts the mark off only when it succeeded.
        status = doc_.updateFile([&](FamilyTree &t) {
            return norvel::SaveDataFileAs(t, path, file_.backup, ctx_.texts(), messenger_, ctx, &file_.guard, &replaced);
        });
    }
    if (status == SaveStatus::Saved) {
        // Later saves of the file write the version it was saved in.
        file_.saveGedcom = version == doc_.tree().Gedcom ? std::nullopt : std::optional(version);
        AddRecentFile(path, doc_.currentPerson());
        RecentlyUsed().add(path);
        QDir::setCurrent(QFileInfo(path).absolutePath());
        // The file holds "?" where the tree has letters: the window shows what the file holds.
        if (replaced)
            readAgain(true);
    }
    return status;
}

SaveAsCommand::SaveAsCommand(QWidget &window, TopBar &bar, TreeDocument &doc, DataFileController &files,
                             QStackedWidget &pages, QList<QWidget *> where)
    : QObject(&window), doc_(doc), pages_(pages), where_(std::move(where))
{
    action_ = new QAction(&window);
    action_->setObjectName(QStringLiteral("Action_SaveAs"));
    action_->setShortcut(QKeySequence(QKeySequence::SaveAs));
    if (action_->shortcut().isEmpty())
        action_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    action_->setShortcutContext(Qt::WindowShortcut);
    window.addAction(action_);
    connect(action_, &QAction::triggered, &files, [&files] { files.SaveAs(); });
    // The save button keeps its click; its arrow opens Save and Save As.
    auto *menu = new QMenu(bar.SB_Save);
    menu->setObjectName(QStringLiteral("SaveMenu"));
    menu->addAction(bar.Action_Save);
    menu->addAction(action_);
    bar.SB_Save->setMenu(menu);
    bar.SB_Save->setPopupMode(QToolButton::MenuButtonPopup);
    connect(&doc_, &TreeDocument::fileChanged, this, &SaveAsCommand::follow);
    connect(&doc_, &TreeDocument::modeChanged, this, &SaveAsCommand::follow);
    connect(&pages_, &QStackedWidget::currentChanged, this, &SaveAsCommand::follow);
    follow();
}

SaveAsCommand::SaveAsCommand(WindowContext &ctx, TopBar &bar, DataFileController &files, QStackedWidget &pages,
                             QList<QWidget *> where)
    : SaveAsCommand(ctx.window(), bar, ctx.document(), files, pages, std::move(where))
{
    connect(&ctx, &WindowContext::languageChanged, this, [this, &ctx] { relabel(ctx.texts()); });
}

void SaveAsCommand::follow()
{
    action_->setEnabled(doc_.isOpen() && !doc_.editOpen() && where_.contains(pages_.currentWidget()));
}

void SaveAsCommand::relabel(const LangTextList &texts)
{
    action_->setText(langText(texts, LangRow::SaveAs));
    action_->setToolTip(HintText(langText(texts, LangRow::SaveAsTitle)) + QStringLiteral(" (") +
                        action_->shortcut().toString(QKeySequence::NativeText) + u')');
}

}  // namespace norvel
