#include "undoactions.h"

#include "treedocument.h"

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

void AddUndoActions(QWidget &window, TreeDocument &doc)
{
    auto *undo = new QAction(&window);
    undo->setObjectName(QStringLiteral("Action_Undo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    auto *redo = new QAction(&window);
    redo->setObjectName(QStringLiteral("Action_Redo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction *a : {undo, redo}) {
        a->setShortcutContext(Qt::WindowShortcut);
        window.addAction(a);
    }
    QObject::connect(undo, &QAction::triggered, &doc, [&doc] { doc.undo(); });
    QObject::connect(redo, &QAction::triggered, &doc, [&doc] { doc.redo(); });
    auto follow = [&doc, undo, redo] {
        undo->setEnabled(doc.canUndo());
        redo->setEnabled(doc.canRedo());
    };
    QObject::connect(&doc, &TreeDocument::stepsChanged, undo, follow);
    QObject::connect(&doc, &TreeDocument::modeChanged, undo, follow);
    QObject::connect(&doc, &TreeDocument::fileChanged, undo, follow);
    follow();
    QCoreApplication::instance()->installEventFilter(new UndoKeys(window, doc, {undo, redo}));
}

}  // namespace norvel
