#include "accessiblenames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <functional>

namespace norvel {

namespace {

// The property that marks a name this class gave, so that a name the program set itself is
// never replaced.
constexpr const char *kGiven = "norvelGivenName";

void give(QWidget *w, const QString &name)
{
    const QString current = w->accessibleName();
    if (!current.isEmpty() && current != w->property(kGiven).toString())
        return;
    if (current != name)
        w->setAccessibleName(name);
    w->setProperty(kGiven, name);
}

QString plain(const QString &text)
{
    QString t = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    t.replace(u'\n', u' ');
    return t.simplified();
}

// A button's or label's caption without its accelerator marks.
QString caption(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(u'&');
    t.replace(u'\x01', u'&');
    return plain(t);
}

bool isField(QWidget *w)
{
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
           qobject_cast<QAbstractScrollArea *>(w);
}

// Lists, tables and scroll areas are not named by a buddy label the way fields are: they take
// the label's text as their name.
bool namedByLabelText(QWidget *w)
{
    return qobject_cast<QAbstractItemView *>(w) || qobject_cast<QScrollArea *>(w);
}

QLabel *buddyOf(QWidget *w)
{
    const QWidget *parent = w->parentWidget();
    if (!parent)
        return nullptr;
    for (QLabel *l : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (l->buddy() == w)
            return l;
    }
    return nullptr;
}

// The label that names a field: a label of the same parent just left of it on the same line,
// or just above it, with text and no buddy yet.
QLabel *labelBeside(QWidget *field)
{
    QWidget *parent = field->parentWidget();
    if (!parent)
        return nullptr;
    const QRect f = field->geometry();
    QLabel *best = nullptr;
    int bestDistance = 0;
    for (QLabel *l : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (l->buddy() || !l->isVisible() || caption(l->text()).isEmpty() || !l->pixmap().isNull())
            continue;
        const QRect r = l->geometry();
        int distance = -1;
        const bool sameLine = r.top() < f.bottom() && r.bottom() > f.top();
        if (sameLine && r.right() <= f.left() + 2)
            distance = f.left() - r.right();
        else if (r.bottom() <= f.top() + 2 && r.left() < f.right() && r.right() > f.left())
            distance = f.top() - r.bottom() + 4;  // a label above counts a little further
        if (distance < 0 || distance > 40)
            continue;
        if (!best || distance < bestDistance) {
            best = l;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

void AccessibleNames::nameOne(QWidget *w) const
{
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        if (caption(b->text()).isEmpty()) {
            const QString name = AccessibleNames::nameFromTip(b->toolTip());
            if (!name.isEmpty())
                give(b, name);
        }
        return;
    }
    if (!isField(w))
        return;
    const QString own = w->accessibleName();
    if (!own.isEmpty() && own != w->property(kGiven).toString())
        return;  // named by the program itself
    QLabel *label = buddyOf(w);
    // A field is paired with its label only once both are laid out and shown. A buddy names
    // the field in the label's current language, and the label's accelerator moves the focus
    // to it.
    if (!label && w->isVisible()) {
        label = labelBeside(w);
        if (label)
            label->setBuddy(w);
    }
    if (label) {
        if (namedByLabelText(w))
            give(w, caption(label->text()));
        return;
    }
    QString name = fallback_ ? fallback_(w->objectName()) : QString();
    if (name.isEmpty())
        name = AccessibleNames::nameFromTip(w->toolTip());
    if (!name.isEmpty())
        give(w, name);
}

AccessibleNames::AccessibleNames(QWidget &root, Fallback names) : QObject(&root), fallback_(std::move(names)) {}

void AccessibleNames::follow(QWidget &root, Fallback names)
{
    auto *n = new AccessibleNames(root, std::move(names));
    const QList<QWidget *> inside = root.findChildren<QWidget *>();
    n->watch(&root);
    for (QWidget *w : inside)
        n->watch(w);
    n->nameOne(&root);
    for (QWidget *w : inside)
        n->nameOne(w);
}

void AccessibleNames::watch(QWidget *w)
{
    // Installing the same filter again only moves it to the front: a widget is watched once.
    w->installEventFilter(this);
}

QString AccessibleNames::nameFromTip(const QString &tip)
{
    QString t = plain(tip);
    static const QRegularExpression key(QStringLiteral("\\s*<[^<>]+>$"));
    t.remove(key);
    return t.trimmed();
}

bool AccessibleNames::eventFilter(QObject *o, QEvent *e)
{
    switch (e->type()) {
    case QEvent::ChildAdded: {
        // A widget built inside a watched one, or moved into it (a layout takes a widget made
        // without a parent): watched from now on, named once it is polished. It may still be
        // under construction here, so it is only watched.
        QObject *child = static_cast<QChildEvent *>(e)->child();
        if (child->isWidgetType()) {
            auto *w = static_cast<QWidget *>(child);
            watch(w);
            // What it brings along (a part built before it was put in) is watched too.
            for (QWidget *c : w->findChildren<QWidget *>())
                watch(c);
        }
        break;
    }
    case QEvent::Show:
    case QEvent::FocusIn:  // before the screen reader hears of the focus: the label's text now
    case QEvent::ToolTipChange:
    case QEvent::Polish:
        if (o->isWidgetType())
            nameOne(static_cast<QWidget *>(o));
        break;
    default:
        break;
    }
    return false;
}

}  // namespace norvel
