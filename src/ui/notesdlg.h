#pragma once

#include <QDialog>

#include <functional>

class QPlainTextEdit;

namespace norvel {

// The large notes window of the card: one monospaced text field filling a 500 × 400 window
// with only a close button, read-only on a read-only file.
class NotesDialog : public QDialog {
    Q_OBJECT
public:
    explicit NotesDialog(QWidget *parent = nullptr);
    // Prepares a showing: title, text and access.
    void setup(const QString &title, const QString &text, bool readOnly);
    QString text() const;

    QPlainTextEdit *Memo_BigNote;
};

// The card's big-notes command: shows `notes` in the window (through `exec`, which tests
// replace) and writes the text back into it when the window closes with a changed text, so
// that the change starts an edit like typing into the notes would.
void SB_BigNoteClick(NotesDialog &dlg, QPlainTextEdit *notes, const QString &title, bool readOnly,
                     const std::function<int(QDialog &)> &exec);

}  // namespace norvel
