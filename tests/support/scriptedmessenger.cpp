/*
 * Records each question, then uses up the preset answers in order, one per call.
 */
#include "scriptedmessenger.h"

namespace norvel {

int ScriptedMessenger::MyMessageDialog(const QString &msg, int dlgType, int buttons)
{
    questions.append({msg, dlgType, buttons});
    return answers.isEmpty() ? ResOk : answers.takeFirst();
}

}  // namespace norvel
