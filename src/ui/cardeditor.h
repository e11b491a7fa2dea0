#pragma once

#include "personcommit.h"

#include "addrelative.h"
#include "editstate.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QDialog;
class QToolButton;

namespace norvel {

class CardCommands;
class PersonCard;
class TForm_ListeDlg;
class TopBar;
class WindowContext;

// The editing cycle of the person card: opening an edit (the "Düzelt" button or typing into a
// field), the four "Ekle" preparations, the commit and the cancel, and the picker ("Liste",
// F6). The card's other commands are CardCommands, a part of this object. The card owns this
// object; it drives the card and the top bar's edit commands and changes the tree through the
// document.
class CardEditor : public QObject {
    Q_OBJECT
public:
    CardEditor(WindowContext &ctx, PersonCard &card, TopBar &bar);
    ~CardEditor() override;

    EditMode mode() const;
    // Shows a modal dialog; tests replace it to answer without a running loop.
    std::function<int(QDialog &)> execDialog;
    // Milliseconds per pixel of the title shake, an animation of 43 steps (0: no shake).
    int shakeDelayMs = 15;

    // --- the cycle ---
    void SB_DuzeltClick();
    void BeginEdit();
    void EndEdit();
    bool PrepareNewPerson();
    void SB_TamamClick();
    void SB_IptalClick();
    // The first person of an empty file (the window has emptied the card).
    void PrepareFirstPersonEdit();

    // --- adding relatives ---
    void SB_AnneEkleClick();
    void SB_BabaEkleClick();
    void SB_EsiEkleClick();
    void SB_CocuklariEkleClick();
    void ComboBox_ParentChange(int index);
    void SB_ListeClick();
    const NewRelativeCard &newRelative() const { return relative_; }

    TForm_ListeDlg *picker() const { return picker_; }
    CardCommands *commands() const { return commands_; }
    // While set, a change of the records does not draw the card's rows anew: the caller
    // keeps them itself (a commit, a spouse move during an edit).
    void keepRows(bool on) { keepRows_ = on; }

    void relabel();

signals:
    // The card's page, or the About page when the edit of an empty file's first person is
    // cancelled.
    void cardPageWanted();
    void aboutPageWanted();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void startAdding(EditMode mode);
    void showNewRelative();
    void setTitleColour(TitleColour c);
    void refreshRelativesKeepingTypedData();
    void placeChooser();
    void selectSpouseRow(int row);
    void colourFields(bool editing);
    QList<QToolButton *> speedButtons() const;
    PersonFields cardFields() const;
    // Ends the edit without storing it; asks first when a field differs from what the edit
    // started with. False when the user keeps the edit.
    bool cancelEdit();

    WindowContext &ctx_;
    TopBar &bar_;
    PersonCard *card_;
    TForm_ListeDlg *picker_;
    CardCommands *commands_;
    NewRelativeCard relative_;
    // What the edit found: the enabled state of every speed button and the spouse selection.
    // A top bar button's state is its action's; the other buttons hold their own.
    QList<QPair<QPointer<QObject>, bool>> enabledBefore_;
    int spouseRowBefore_ = -1;
    PersonFields fieldsAtStart_;  // the card's fields when the edit began
    QPointer<QWidget> chooserAnchor_;
    // Set while this object keeps the card's rows itself (a commit, a spouse move in an edit),
    // so a change of the records does not draw them anew under it.
    bool keepRows_ = false;
    // the parent label the other-parent chooser covers
};

}  // namespace norvel
