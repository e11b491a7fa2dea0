#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace norvel {

// The card's details window: everything the file holds of the person that the card does not
// show (other events, sources, notes of other programs, further names), read-only, in a text
// field that wraps and scrolls at every window size.
class DetailsDialog : public QDialog {
    Q_OBJECT
public:
    explicit DetailsDialog(QWidget *parent = nullptr);
    void setup(const QString &title, const QString &text);

    QPlainTextEdit *Memo_Details;
};

}  // namespace norvel
