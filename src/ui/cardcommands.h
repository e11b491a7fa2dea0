#pragma once

#include "linkremoval.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

class QPropertyAnimation;

namespace norvel {

class CardEditor;
class NotesDialog;
class DetailsDialog;
class PersonCard;
class TForm_MarrDlg;
class TopBar;
class WindowContext;

// The card's commands beside the editing cycle: the sex button (with the title's shake), the
// moves of spouses and children, the delete command, the removal of parent and spouse links,
// the marriage dialog and the notes window. Each change goes through the document, which shows
// the card again; the editor tells the mode and answers the dialogs.
class CardCommands : public QObject {
    Q_OBJECT
public:
    CardCommands(CardEditor &editor, WindowContext &ctx, PersonCard &card, TopBar &bar);

    void relabel();
    TForm_MarrDlg *marriageDialog() const { return marr_; }
    NotesDialog *notesDialog() const { return notes_; }
    DetailsDialog *detailsDialog() const { return details_; }

    void SB_SexClick();
    void SB_EsiUpDownClick(int step);
    void SB_CocuklariMoveClick(bool up);
    void SB_SilClick();
    void SB_AnneSilClick();
    void SB_BabaSilClick();
    void SB_EsiSilClick();
    void SB_MarrClick();
    void SB_BigNoteClick();
    // The details in a window of their own.
    void SB_DetailsClick();
    // The whole record of the source of that reference, in a window of its own.
    void showSource(const QString &reference);

private:
    void setTitleColourForSex(int sexState);
    void shakeTitle();
    void afterListChange(int32_t keepRowList, int row);
    void removeParentLink(ParentSide side, const QString &parentCaption);

    CardEditor &ed_;
    WindowContext &ctx_;
    PersonCard *card_;
    TForm_MarrDlg *marr_;
    NotesDialog *notes_;
    DetailsDialog *details_ = nullptr;
    DetailsDialog *source_ = nullptr;
    QPointer<QPropertyAnimation> shake_;
    QPoint shakeHome_;
};

}  // namespace norvel
