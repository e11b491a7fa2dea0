#pragma once

class QWidget;

namespace norvel {

class TreeDocument;

// The window's undo and redo commands: Ctrl+Z takes back the last change, Ctrl+Shift+Z and
// Ctrl+Y repeat it. They are actions of the window (objectNames "Action_Undo" and
// "Action_Redo"), usable only when the document has a step to move and no edit is open (there
// Escape cancels the edit).
void AddUndoActions(QWidget &window, TreeDocument &doc);

}  // namespace norvel
