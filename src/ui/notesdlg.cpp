#include "notesdlg.h"
#include "dialogtitle.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace norvel {

NotesDialog::NotesDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    KeepTitleRoom(*this);
    setObjectName(QStringLiteral("Form_BigNote"));
    setModal(true);
    Memo_BigNote = new QPlainTextEdit(this);
    Memo_BigNote->setObjectName(QStringLiteral("Memo_BigNote"));
    QFont f(QStringLiteral("Courier"));
    f.setStyleHint(QFont::Monospace);
    Memo_BigNote->setFont(f);
    Memo_BigNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(Memo_BigNote);
    resize(500, 400);
}

void NotesDialog::setup(const QString &title, const QString &text, bool readOnly)
{
    setWindowTitle(title);
    Memo_BigNote->setPlainText(text);
    Memo_BigNote->setReadOnly(readOnly);
    Memo_BigNote->moveCursor(QTextCursor::Start);
    if (const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

QString NotesDialog::text() const
{
    return Memo_BigNote->toPlainText();
}

void SB_BigNoteClick(NotesDialog &dlg, QPlainTextEdit *notes, const QString &title, bool readOnly,
                     const std::function<int(QDialog &)> &exec)
{
    dlg.setup(title, notes->toPlainText(), readOnly);
    exec(dlg);
    // Closing is the only way out (there is no cancel): the text goes back to the card. An
    // unchanged text is not written, so only looking at the notes does not open an edit.
    if (!readOnly && dlg.text() != notes->toPlainText())
        notes->setPlainText(dlg.text());
}

}  // namespace norvel
