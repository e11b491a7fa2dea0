/*
 * Builds the program's message boxes and turns the pressed button into a result number.
 * MyMessageDialog lets BuildMessageBox set up icon, title, buttons and captions, runs the box and
 * maps the clicked button through resultOf. ShowPlain takes a shorter way with a single OK button
 * and the program's title. Texts are looked up in the language table each time a box is built.
 */
#include "messageboxmessenger.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace norvel {

namespace {

// The platform's buttons in the dialog's fixed order; bit k of the set is entry k.
const QMessageBox::StandardButton kOrder[] = {
    QMessageBox::Yes,
    QMessageBox::No,
    QMessageBox::Ok,
    QMessageBox::Cancel,
    QMessageBox::Abort,
    QMessageBox::Retry,
    QMessageBox::Ignore,
    QMessageBox::NoButton,
    QMessageBox::NoToAll,
    QMessageBox::YesToAll,
    QMessageBox::Help,
    QMessageBox::Close,
};

// NoToAll, YesToAll, Help and Close have no result of their own and count as ResCancel.
int resultOf(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Ok: return ResOk;
    case QMessageBox::Yes: return ResYes;
    case QMessageBox::No: return ResNo;
    case QMessageBox::Abort: return 3;
    case QMessageBox::Retry: return 4;
    case QMessageBox::Ignore: return 5;
    default: return ResCancel;
    }
}

// Gives each button a letter of its caption that no other button of the box uses, so the box
// answers to that letter (and Alt with it) where the platform's style shows mnemonics; a caption
// that names its own letter keeps it.
void giveLetters(const QList<QPushButton *> &buttons)
{
    // Letters already marked in captions are collected first, so that a button earlier in the list
    // cannot take one that a later caption names. A doubled ampersand is a literal sign and claims
    // nothing.
    QString taken;
    for (QPushButton *b : buttons) {
        const QString text = b->text();
        const qsizetype amp = text.indexOf(u'&');
        if (amp >= 0 && amp + 1 < text.size() && text.at(amp + 1) != u'&')
            taken += text.at(amp + 1).toUpper();
    }
    for (QPushButton *b : buttons) {
        const QString text = b->text();
        if (text.contains(u'&'))
            continue;
        // The first free letter or digit wins, compared in upper case: after "Close" has become
        // "&Close", "Cancel" finds C taken and becomes "C&ancel". If every character is taken, the
        // caption stays without a letter.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i).toUpper();
            if (!text.at(i).isLetterOrNumber() || taken.contains(c))
                continue;
            taken += c;
            b->setText(text.left(i) + u'&' + text.mid(i));
            break;
        }
    }
}

}  // namespace

QString MessageTitle(const LangTextList &texts, int dlgType)
{
    if (dlgType < 0 || dlgType > 4)
        return QString();
    // The kind is added to the row of the warning title, so the five title rows must stay
    // consecutive and in the order of the kinds; kind 2 takes the second row after WarningMessage.
    return langText(texts, LangRow::Attention) + QStringLiteral(" - ") + langText(texts, LangRow(int(LangRow::WarningMessage) + dlgType)) +
           QStringLiteral(" !");
}

std::unique_ptr<QMessageBox> BuildMessageBox(const LangTextList &texts, const QString &msg,
                                             int dlgType, int buttons, const QStringList &captions,
                                             const QString &dialogCaption, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    QString text = msg;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box->setText(HintText(text));
    // Names and paths in the message may contain characters such as "<"; plain text keeps them
    // from being read as markup.
    box->setTextFormat(Qt::PlainText);
    switch (dlgType) {
    case 0: box->setIcon(QMessageBox::Warning); break;
    case 1: box->setIcon(QMessageBox::Critical); break;
    case 2: box->setIcon(QMessageBox::Information); break;
    case 3: box->setIcon(QMessageBox::Question); break;
    default: box->setIcon(QMessageBox::NoIcon); break;
    }
    if (!dialogCaption.isEmpty())
        box->setWindowTitle(dialogCaption);
    else if (dlgType >= 0 && dlgType <= 4)
        box->setWindowTitle(MessageTitle(texts, dlgType));

    int k = 0;
    QList<QPushButton *> added;
    QPushButton *ok = nullptr, *yes = nullptr, *retry = nullptr, *cancel = nullptr, *no = nullptr;
    for (int bit = 0; bit < 12; ++bit) {
        // A set of 10 has bits 1 and 3, which gives No and Cancel, added in that order.
        if (!(buttons & (1 << bit)))
            continue;
        const QMessageBox::StandardButton sb = kOrder[bit];
        // Bit 7 stands for no button. It is skipped before k advances, so it uses up no caption.
        QPushButton *b = sb == QMessageBox::NoButton ? nullptr : box->addButton(sb);
        if (!b)
            continue;
        if (!captions.isEmpty()) {
            // Given captions go by position among the buttons actually added, not by bit: for No
            // and Cancel, the first caption belongs to No. A button past the end of the list keeps
            // the platform's text.
            if (k < captions.size())
                b->setText(captions.at(k));
        } else {
            switch (resultOf(sb)) {
            case ResOk: b->setText(langText(texts, LangRow::Ok)); break;
            case ResCancel:
                // Help, Close and the two "to all" buttons also map to ResCancel, but must not be
                // labelled as Cancel.
                if (sb == QMessageBox::Cancel)
                    b->setText(langText(texts, LangRow::Cancel));
                break;
            case ResYes: b->setText(langText(texts, LangRow::Yes)); break;
            case ResNo: b->setText(langText(texts, LangRow::No)); break;
            default: break;
            }
        }
        ++k;
        added << b;
        if (sb == QMessageBox::Ok)
            ok = b;
        if (sb == QMessageBox::Yes)
            yes = b;
        if (sb == QMessageBox::Retry)
            retry = b;
        if (sb == QMessageBox::Cancel)
            cancel = b;
        if (sb == QMessageBox::No)
            no = b;
    }
    giveLetters(added);
    // Enter presses No when the caller asked for that and the box has one; otherwise Ok, Yes or
    // Retry, whichever is found first.
    if (QPushButton *def = (buttons & BtnDefaultNo) && no ? no : ok ? ok : (yes ? yes : retry))
        box->setDefaultButton(def);
    // Escape prefers the answer that changes least: a Yes/No box answers No, and a box with only
    // Ok answers Ok.
    if (QPushButton *esc = cancel ? cancel : (no ? no : ok))
        box->setEscapeButton(esc);
    return box;
}

void MessageBoxMessenger::ShowPlain(const QString &text)
{
    QMessageBox box(parent_);
    box.setWindowTitle(langText(texts_, LangRow::AppTitle));  // the program's title
    box.setText(text);
    box.setTextFormat(Qt::PlainText);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

int MessageBoxMessenger::MyMessageDialog(const QString &msg, int dlgType, int buttons)
{
    auto box = BuildMessageBox(texts_, msg, dlgType, buttons, {}, {}, parent_);
    box->exec();
    QAbstractButton *clicked = box->clickedButton();
    if (!clicked)
        return ResCancel;  // closed without a button
    // The box must still exist here, because it is what knows which standard button was clicked.
    return resultOf(box->standardButton(clicked));
}

void MessageBoxMessenger::Beep()
{
    QApplication::beep();
}

}  // namespace norvel
