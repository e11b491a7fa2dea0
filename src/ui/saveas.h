#pragma once

#include "filesafety.h"
#include "langtext.h"

#include <QObject>

class QAction;
class QStackedWidget;

namespace norvel {

class DataFileController;
class TopBar;
class TreeDocument;
class WindowContext;

// The "Save As" command of the window: Ctrl+Shift+S, and the save button's menu (Save, Save
// As). It is there whenever a file is open and no edit is, a read-only one included, so a tree
// that cannot be saved under its own name can always be saved under another.
class SaveAsCommand : public QObject {
    Q_OBJECT
public:
    // pages: the window's pages; the command (and its key) works on those listed in where, as
    // the table and print pages give Ctrl+Shift+S to their own save buttons.
    SaveAsCommand(QWidget &window, TopBar &bar, TreeDocument &doc, DataFileController &files, QStackedWidget &pages,
                  QList<QWidget *> where);
    // The window's command: it follows the context's language.
    SaveAsCommand(WindowContext &ctx, TopBar &bar, DataFileController &files, QStackedWidget &pages,
                  QList<QWidget *> where);
    void relabel(const LangTextList &texts);
    QAction *action() const { return action_; }

private:
    void follow();
    TreeDocument &doc_;
    QStackedWidget &pages_;
    QList<QWidget *> where_;
    QAction *action_;
};

}  // namespace norvel
