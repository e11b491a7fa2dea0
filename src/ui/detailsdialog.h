#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace norvel {

// A read-only text of the file in a window of its own, in a field that wraps and scrolls at
// every window size: the card's details (everything the file holds of the person that the
// card does not show) and the whole record of a source. name and memoName are the object
// names of the window and its text field.
class DetailsDialog : public QDialog {
    Q_OBJECT
public:
    explicit DetailsDialog(QWidget *parent = nullptr, const QString &name = QStringLiteral("DetailsDialog"),
                           const QString &memoName = QStringLiteral("Memo_Details"));
    void setup(const QString &title, const QString &text);

    QPlainTextEdit *Memo_Details;
};

}  // namespace norvel
