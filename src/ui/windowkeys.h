#pragma once

#include <QObject>

class QAbstractButton;
class QAction;
class QStackedWidget;
class QWidget;

namespace norvel {

class AboutPage;
class ButtonKeys;
class TopBar;

// The window's keys as actions of the main window, so they act only while it is the active
// window and a dialog keeps its own keys:
//   Enter   in a one-line field moves on to the next control, like Tab (Action_Enter is on only
//           while such a field has the focus, so the notes and the lists get Enter as usual)
//   Escape  cancels an open edit, else closes the report panel, else goes back to the card;
//           a selected spouse or child row just drops its selection; on the card itself it
//           asks to go back to where the card was opened from (backFromCard)
//   Enter   elsewhere on the About page presses its "CONTINUE" (the report's while a report is
//           shown), unless a button or a chooser has the focus
// The top bar's commands have their keys on their own actions, so each key works on every page
// where its button can be used; the About page's file and report buttons have theirs on the page.
class WindowKeys : public QObject {
    Q_OBJECT
public:
    // What the keys act on: the window, its page stack with the card among the pages, the top
    // bar, and the About page with its report panel.
    struct Parts {
        QWidget &window;
        QStackedWidget &pages;
        QWidget &cardPage;
        TopBar &bar;
        AboutPage &about;
    };
    explicit WindowKeys(const Parts &parts);

    QAction *enter() const { return enter_; }
    QAction *escape() const { return escape_; }
    // The pages' buttons name their keys again, in the language Qt now speaks.
    void relabel();
    // The keys of the pages' buttons: each page gives its own (its assignKeys).
    void setButtons(ButtonKeys *buttons) { buttons_ = buttons; }
    ButtonKeys *buttons() const { return buttons_; }

signals:
    // Escape on the card with nothing else to do.
    void backFromCard();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *make(const char *name, const QList<QKeySequence> &keys);
    void followFocus(QWidget *now);
    // The About page's "CONTINUE" that Enter presses with focus where it is, or none.
    QAbstractButton *continueTarget(QWidget *focus) const;
    void onEnter();
    void onEscape();
    bool onCardPage() const;

    Parts p_;
    QAction *enter_, *escape_;
    ButtonKeys *buttons_ = nullptr;
};

}  // namespace norvel
