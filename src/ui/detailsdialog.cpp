/*
 * Builds a resizable window for long read-only text once in the constructor; setup() then fills in
 * title and text, and can be called again to show another.
 */
#include "detailsdialog.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace norvel {

DetailsDialog::DetailsDialog(QWidget *parent, const QString &name, const QString &memoName) : QDialog(parent)
{
    setObjectName(name);
    Memo_Details = new QPlainTextEdit(this);
    Memo_Details->setObjectName(memoName);
    Memo_Details->setReadOnly(true);
    Memo_Details->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so its click arrives as rejected; without this
    // connection it would not close the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo_Details, 1);
    layout->addWidget(buttons);
    resize(560, 480);
}

void DetailsDialog::setup(const QString &title, const QString &text)
{
    setWindowTitle(title);
    Memo_Details->setPlainText(text);
    Memo_Details->moveCursor(QTextCursor::Start);
}

}  // namespace norvel
