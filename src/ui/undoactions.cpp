#include "undoactions.h"

#include "stephint.h"
#include "treedocument.h"
#include "windowcontext.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace norvel {

namespace {

// The card's fields take typing even while nothing is edited, and a line field claims Ctrl+Z
// for its own undo. While no edit is open the keys are the window's: their claim is kept back
// so that the actions receive them.
class UndoKeys : public QObject {
public:
    UndoKeys(QWidget &window, TreeDocument &doc, QList<QAction *> actions)
        : QObject(&window), window_(window), doc_(doc), actions_(std::move(actions))
    {
    }

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (e->type() != QEvent::ShortcutOverride || doc_.editOpen())
            return false;
        auto *w = qobject_cast<QWidget *>(obj);
        if (!w || w->window() != &window_)
            return false;
        const auto *k = static_cast<QKeyEvent *>(e);
        const QKeySequence pressed(k->keyCombination());
        for (const QAction *a : actions_)
            if (a->isEnabled() && a->shortcuts().contains(pressed))
                return true;  // not accepted: the shortcut goes to the action
        return false;
    }

private:
    QWidget &window_;
    TreeDocument &doc_;
    QList<QAction *> actions_;
};

}  // namespace

UndoActions::UndoActions(QWidget &window, TreeDocument &doc, QAction &save)
    : QObject(&window), doc_(doc), save_(save)
{
    Action_Undo = new QAction(&window);
    Action_Undo->setObjectName(QStringLiteral("Action_Undo"));
    Action_Undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Action_Redo = new QAction(&window);
    Action_Redo->setObjectName(QStringLiteral("Action_Redo"));
    Action_Redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction *a : {Action_Undo, Action_Redo}) {
        a->setShortcutContext(Qt::WindowShortcut);
        window.addAction(a);
    }
    connect(Action_Undo, &QAction::triggered, &doc, [&doc] { doc.undo(); });
    connect(Action_Redo, &QAction::triggered, &doc, [&doc] { doc.redo(); });
    connect(&doc, &TreeDocument::stepsChanged, this, &UndoActions::follow);
    connect(&doc, &TreeDocument::modeChanged, this, &UndoActions::follow);
    connect(&doc, &TreeDocument::fileChanged, this, &UndoActions::follow);
    follow();
    QCoreApplication::instance()->installEventFilter(new UndoKeys(window, doc, {Action_Undo, Action_Redo}));
}

UndoActions::UndoActions(WindowContext &ctx, QAction &save) : UndoActions(ctx.window(), ctx.document(), save)
{
    connect(&ctx, &WindowContext::languageChanged, this, [this, &ctx] { relabel(ctx.texts()); });
}

void UndoActions::relabel(const LangTextList &texts)
{
    texts_ = texts;
    saveHint_ = save_.toolTip();
    follow();
}

void UndoActions::follow()
{
    Action_Undo->setEnabled(doc_.canUndo());
    Action_Redo->setEnabled(doc_.canRedo());
    const QStringList lines = StepHintLines(texts_, doc_.undoLabel(), doc_.redoLabel());
    Action_Undo->setToolTip(StepHintLines(texts_, doc_.undoLabel(), QString()).value(0));
    Action_Redo->setToolTip(StepHintLines(texts_, QString(), doc_.redoLabel()).value(0));
    QStringList tip{saveHint_};
    tip << lines;
    tip.removeAll(QString());
    save_.setToolTip(tip.join(u'\n'));
}

}  // namespace norvel
