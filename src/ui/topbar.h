#pragma once

#include "langtext.h"

#include <QHash>
#include <QKeySequence>
#include <QWidget>

class QAction;
class QToolButton;

namespace norvel {

class TreeDocument;
class WindowContext;

// The window's top bar: the commands of the card (with captions) and of the file, the pages and
// the window (icons only). Each command is a QAction ("Action_" + its name) with its texts and
// shortcut, shown by a speed button that keeps the command's name as its objectName and has the
// action as its default action. The window connects the actions; the buttons follow them.
// When a command can be used follows the document (the top bar of the window): editing and
// deleting in a writable open file, the list and the print list while it has persons, the save
// while the document can save, the generation table and the pedigree page while the current
// person is valid, the find page while there are persons, the options always. The editing
// cycle switches the commands off for an edit and gives them back at its end; while it runs the
// document's changes leave them as they are.
class TopBar : public QWidget {
    Q_OBJECT
public:
    explicit TopBar(QWidget *parent = nullptr);
    // The window's top bar: it follows the context's language and document.
    explicit TopBar(WindowContext &ctx, QWidget *parent = nullptr);

    void relabel(const LangTextList &t);
    // When the captions of a language need more room than width, the captioned buttons give
    // way as little as that room asks: the other commands first (their icons, then their
    // captions), Edit's and Delete's icons last.
    void fitInto(int width);

    // The key a command's tooltip names (Escape for "Iptal", which the window's keys handle).
    QKeySequence key(QAction *a) const { return keys_.value(a); }

    QToolButton *SB_Duzelt, *SB_Tamam, *SB_Iptal, *SB_Sil, *SB_Liste, *SB_Yaz, *SB_Save,
        *SB_Options, *SB_Tree, *SB_TView, *SB_Find, *SB_About, *SB_Exit;
    QAction *Action_Duzelt, *Action_Tamam, *Action_Iptal, *Action_Sil, *Action_Liste, *Action_Yaz,
        *Action_Save, *Action_Options, *Action_Tree, *Action_TView, *Action_Find, *Action_About, *Action_Exit;

private:
    void followDocument(const TreeDocument &doc);
    // Editing, deleting, the list and the print list, after another file or another access.
    void followFile(const TreeDocument &doc);
    void followViewCommands(const TreeDocument &doc);
    QList<QToolButton *> captioned() const;
    void setKey(QAction *a, const QList<QKeySequence> &keys, bool own = true);
    QHash<QAction *, QKeySequence> keys_;
};

}  // namespace norvel
