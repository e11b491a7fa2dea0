#pragma once

#include "messenger.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace norvel {

// A Messenger for tests: records every message and answers questions from a queue of preset
// results (ResOk when the queue is empty).
class ScriptedMessenger : public Messenger {
public:
    struct Question {
        QString msg;
        int kind;
        int buttons;
    };

    void ShowPlain(const QString &text) override { plain.append(text); }
    int MyMessageDialog(const QString &msg, int dlgType, int buttons) override;
    void Beep() override { ++beeps; }

    void answer(int result) { answers.append(result); }

    QStringList plain;
    QList<Question> questions;
    QList<int> answers;
    int beeps = 0;
};

}  // namespace norvel
