#pragma once

#include "language.h"

#include <QObject>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace norvel {

class Messenger;

// The key filters of the entry fields: every typed character goes through the field's rule
// before the field sees it. Date fields turn blanks and punctuation into the separator and
// refuse anything but digits with a beep; name and place fields take capitals only (Turkish
// i/ı pairs under the Turkish rules) and nothing at all on a read-only file; the notes take
// nothing on a read-only file. Control keys (Enter, Escape, Tab, Backspace, arrows) pass
// untouched, so the window's own keyboard handling still sees them. Pasted text loses the
// characters the keys would refuse (through a validator).
class KeyFilter : public QObject {
    Q_OBJECT
public:
    enum Kind { Date,
                Turkce,
                Notes };
    // lang and readOnly are asked at every key, so a language switch or another file takes
    // effect at once.
    KeyFilter(Kind kind, Messenger &messenger, std::function<Language()> lang,
              std::function<bool()> readOnly, QObject *parent = nullptr);

    Kind kind() const { return kind_; }
    // The text a field of this kind keeps of s (pasted or set text): without control
    // characters, and for dates without anything but digits, blanks and separators.
    QString clean(const QString &s) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Kind kind_;
    Messenger &messenger_;
    std::function<Language()> lang_;
    std::function<bool()> readOnly_;
};

// Installs the date filter on a line edit (at most 10 characters).
KeyFilter *WireDateField(QLineEdit *e, Messenger &m, std::function<bool()> readOnly);
// The property under which a wired field keeps its typing limit.
inline constexpr const char *kTypingLimitProperty = "typingLimit";
// Shows text in a wired field whole: the field's length limit is its typing limit, or the
// text's length when that is longer, so showing and storing never cut a value.
void SetFieldText(QLineEdit *e, const QString &text);

// Installs the name/place filter; maxLength 32 for names, 220 for places.
KeyFilter *WireTurkceField(QLineEdit *e, int maxLength, Messenger &m, std::function<Language()> lang,
                           std::function<bool()> readOnly);
KeyFilter *WireNotesField(QPlainTextEdit *e, Messenger &m, std::function<bool()> readOnly);

// A refused field: its whole text selected, the focus in it, and the beep.
void RefuseField(QLineEdit *e, Messenger &m);
// A refused date: refused as above, with a tooltip under the field saying which forms a date
// takes (forms: the language's text).
void RefuseDateField(QLineEdit *e, Messenger &m, const QString &forms);

}  // namespace norvel
