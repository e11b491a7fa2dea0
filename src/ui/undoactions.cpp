#include "undoactions.h"

#include "stephint.h"
#include "treedocument.h"
#include "windowcontext.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace norvel {

namespace {

// The card's fields take typing even while nothing is edited, and a text field claims Ctrl+Z
// for its own undo. While no edit is open the keys are the window's: the filter on each of the
// window's text fields keeps their claim back so that the actions receive them.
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
        // The filter sits on the application and so sees other windows too; dialogs keep their own
        // undo keys.
        if (!w || w->window() != &window_)
            return false;
        const auto *k = static_cast<QKeyEvent *>(e);
        const QKeySequence pressed(k->keyCombination());
        // A disabled action does not take the key: with nothing to undo, Ctrl+Z stays with the
        // field.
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
    keys_ = new UndoKeys(window, doc, {Action_Undo, Action_Redo});
}

void UndoActions::watchFields(QWidget &root)
{
    // The controls that claim Ctrl+Z for themselves: line fields (an editable chooser's too),
    // text fields and spin boxes.
    for (QWidget *w : root.findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w) ||
            qobject_cast<QAbstractSpinBox *>(w))
            w->installEventFilter(keys_);
    }
}

UndoActions::UndoActions(WindowContext &ctx, QAction &save) : UndoActions(ctx.window(), ctx.document(), save)
{
    connect(&ctx, &WindowContext::languageChanged, this, [this, &ctx] { relabel(ctx.texts()); });
}

void UndoActions::relabel(const LangTextList &texts)
{
    texts_ = texts;
    // The tooltip must hold the bare hint here. Reading back one that follow() has already
    // extended would make the step lines appear twice.
    saveHint_ = save_.toolTip();
    follow();
}

void UndoActions::follow()
{
    Action_Undo->setEnabled(doc_.canUndo());
    Action_Redo->setEnabled(doc_.canRedo());
    const QStringList lines = StepHintLines(texts_, doc_.undoLabel(), doc_.redoLabel());
    // An empty label leaves the other direction out; value(0) gives an empty string when no line
    // comes back.
    Action_Undo->setToolTip(StepHintLines(texts_, doc_.undoLabel(), QString()).value(0));
    Action_Redo->setToolTip(StepHintLines(texts_, QString(), doc_.redoLabel()).value(0));
    QStringList tip{saveHint_};
    tip << lines;
    // Drops empty entries, so that an empty save hint leaves no blank first line.
    tip.removeAll(QString());
    save_.setToolTip(tip.join(u'\n'));
}

}  // namespace norvel
