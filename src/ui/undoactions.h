#pragma once

#include "langtext.h"

#include <QObject>

class QAction;
class QWidget;

namespace norvel {

class TreeDocument;
class WindowContext;

// The window's undo and redo commands: Ctrl+Z takes back the last change, Ctrl+Shift+Z and
// Ctrl+Y repeat it. They are actions of the window (objectNames "Action_Undo" and
// "Action_Redo"), usable only when the document has a step to move and no edit is open (there
// Escape cancels the edit). The save command's hint tells what they would do.
class UndoActions : public QObject {
    Q_OBJECT
public:
    UndoActions(QWidget &window, TreeDocument &doc, QAction &save);
    // The window's undo and redo: they follow the context's language (after the top bar, whose
    // save hint they take).
    UndoActions(WindowContext &ctx, QAction &save);
    // The hints in another language; the save command's own hint is set before this.
    void relabel(const LangTextList &texts);
    // Keeps the undo keys from the text fields under root while no edit is open; the window
    // calls it once its pages are built.
    void watchFields(QWidget &root);

    QAction *Action_Undo;
    QAction *Action_Redo;

private:
    void follow();
    QObject *keys_ = nullptr;

    TreeDocument &doc_;
    QAction &save_;
    LangTextList texts_;
    QString saveHint_;  // the save command's hint without the lines added here
};

}  // namespace norvel
