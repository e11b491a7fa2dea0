#pragma once

#include <QObject>

class QAction;
class QWidget;

namespace norvel {

class TForm_Main;

// The window's keys as actions of the main window, so they act only while it is the active
// window and a dialog keeps its own keys:
//   Enter   in a one-line field moves on to the next control, like Tab (Action_Enter is on only
//           while such a field has the focus, so the notes and the lists get Enter as usual)
//   Escape  cancels an open edit, else closes the report panel, else goes back to the card;
//           a selected spouse or child row just drops its selection
// F6 ("Liste") and F9 ("Options") are the top bar's actions' own shortcuts; this switches them
// on while the card page is shown and off on the other pages.
class WindowKeys : public QObject {
    Q_OBJECT
public:
    explicit WindowKeys(TForm_Main &window);

    QAction *enter() const { return enter_; }
    QAction *escape() const { return escape_; }

private:
    QAction *make(const char *name, const QList<QKeySequence> &keys);
    void followFocus(QWidget *now);
    void onEnter();
    void onEscape();
    bool onCardPage() const;

    TForm_Main &w_;
    QAction *enter_, *escape_;
};

}  // namespace norvel
