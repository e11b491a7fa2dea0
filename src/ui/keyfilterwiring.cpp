#include "keyfilterwiring.h"

#include <algorithm>

#include "keyfilters.h"
#include "messenger.h"
#include "textrules.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolTip>
#include <QValidator>

namespace norvel {

namespace {

// Pasted text loses what the field's keys would have refused.
class CleaningValidator : public QValidator {
public:
    CleaningValidator(const KeyFilter *filter, QObject *parent) : QValidator(parent), filter_(filter) {}
    State validate(QString &input, int &pos) const override
    {
        const QString cleaned = filter_->clean(input);
        if (cleaned != input) {
            // Keep the cursor after the same characters it stood after.
            const int before = int(filter_->clean(input.left(pos)).size());
            input = cleaned;
            pos = qMin(before, int(input.size()));
        }
        return Acceptable;
    }

private:
    const KeyFilter *filter_;
};

bool isTypedText(const QKeyEvent *k)
{
    if (k->text().isEmpty())
        return false;
    if (k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;  // shortcuts (copy, paste, select all) are not typing
    const QChar c = k->text().front();
    return c.unicode() >= 32 && c.unicode() != 127;
}

void insertText(QObject *w, const QString &s)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->insert(s);
    else if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        m->insertPlainText(s);
}

}  // namespace

KeyFilter::KeyFilter(Kind kind, Messenger &messenger, std::function<Language()> lang,
                     std::function<bool()> readOnly, QObject *parent)
    : QObject(parent), kind_(kind), messenger_(messenger), lang_(std::move(lang)),
      readOnly_(std::move(readOnly))
{
}

QString KeyFilter::clean(const QString &s) const
{
    // QLineEdit validates setText() as well, so this must leave every text the card shows
    // for stored data as it is ("15 06 1970", names as stored): it only drops what no key
    // could have typed. Capitals follow at the commit.
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        switch (kind_) {
        case Date:
            if (DateKeyPress(c).kind == KeyVerdict::Accept)
                out += c;
            break;
        case Turkce:
            if (c.unicode() >= 32)
                out += c;
            break;
        case Notes: out += c; break;
        }
    }
    return out;
}

bool KeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *k = static_cast<QKeyEvent *>(event);
    if (!isTypedText(k))
        return false;
    const bool readOnly = readOnly_ && readOnly_();
    const Language lang = lang_ ? lang_() : Language::Turkish;
    QString typed;
    for (const QChar c : k->text()) {
        KeyVerdict v;
        switch (kind_) {
        case Date: v = DateKeyPress(c); break;
        case Turkce: v = TurkceKeyPress(c, lang, readOnly); break;
        case Notes: v = Memo_NotlarKeyPress(c, readOnly); break;
        }
        if (v.kind == KeyVerdict::RefuseAndBeep) {
            messenger_.Beep();
            return true;
        }
        if (v.kind == KeyVerdict::Discard)
            return true;
        typed += kind_ == Turkce ? upperChar(v.ch, lang) : v.ch;
    }
    if (typed == k->text())
        return false;  // the field inserts it itself (and keeps its own undo and limits)
    insertText(watched, typed);
    return true;
}

void SetFieldText(QLineEdit *e, const QString &text)
{
    // A field holds the whole value it shows: the typing limit grows to a longer stored value
    // (a name or place read from a file) instead of cutting it.
    const QVariant limit = e->property(kTypingLimitProperty);
    const int typing = limit.isValid() ? limit.toInt() : e->maxLength();
    e->setMaxLength(std::max(typing, int(text.size())));
    e->setText(text);
}

KeyFilter *WireDateField(QLineEdit *e, Messenger &m, std::function<bool()> readOnly)
{
    auto *f = new KeyFilter(KeyFilter::Date, m, {}, std::move(readOnly), e);
    e->setMaxLength(kDateFieldMax);
    e->setProperty(kTypingLimitProperty, kDateFieldMax);
    e->installEventFilter(f);
    e->setValidator(new CleaningValidator(f, e));
    return f;
}

KeyFilter *WireTurkceField(QLineEdit *e, int maxLength, Messenger &m, std::function<Language()> lang,
                           std::function<bool()> readOnly)
{
    auto *f = new KeyFilter(KeyFilter::Turkce, m, std::move(lang), std::move(readOnly), e);
    e->setMaxLength(maxLength);
    e->setProperty(kTypingLimitProperty, maxLength);
    e->installEventFilter(f);
    e->setValidator(new CleaningValidator(f, e));
    return f;
}

KeyFilter *WireNotesField(QPlainTextEdit *e, Messenger &m, std::function<bool()> readOnly)
{
    auto *f = new KeyFilter(KeyFilter::Notes, m, {}, std::move(readOnly), e);
    e->installEventFilter(f);
    return f;
}

void RefuseField(QLineEdit *e, Messenger &m)
{
    e->setFocus(Qt::OtherFocusReason);
    e->selectAll();
    m.Beep();
}

void RefuseDateField(QLineEdit *e, Messenger &m, const QString &forms)
{
    RefuseField(e, m);
    // The beep alone does not say what is wrong: the expected forms stand under the field
    // until the user moves on (or for ten seconds).
    QToolTip::showText(e->mapToGlobal(QPoint(0, e->height())), forms, e, QRect(), 10000);
}

}  // namespace norvel
