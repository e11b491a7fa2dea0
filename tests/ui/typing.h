#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace norvel {

// Types text one character at a time. QTest::keyClicks takes ASCII only, so other characters
// go as text-only key events, the way a keyboard layout delivers them.
inline void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128 && c.unicode() >= 32)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

}  // namespace norvel
