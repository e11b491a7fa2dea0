#pragma once

#include "langtext.h"
#include "messenger.h"

#include <QStringList>

#include <memory>

class QMessageBox;
class QWidget;

namespace norvel {

// The title of a question box: text 186 + " - " + the kind's title text + " !".
QString MessageTitle(const LangTextList &texts, int dlgType);

// Builds the message box of MyMessageDialog without showing it: icon by kind, buttons in the
// fixed order, default and escape buttons, title and captions from the language table
// (or from captions / dialogCaption when given).
std::unique_ptr<QMessageBox> BuildMessageBox(const LangTextList &texts, const QString &msg,
                                             int dlgType, int buttons,
                                             const QStringList &captions = {},
                                             const QString &dialogCaption = {},
                                             QWidget *parent = nullptr);

// The window's messenger: modal message boxes that speak the active language.
class MessageBoxMessenger : public Messenger {
public:
    MessageBoxMessenger(const LangTextList &texts, QWidget *parent) : texts_(texts), parent_(parent) {}
    void ShowPlain(const QString &text) override;
    int MyMessageDialog(const QString &msg, int dlgType, int buttons) override;
    void Beep() override;

private:
    const LangTextList &texts_;
    QWidget *parent_;
};

}  // namespace norvel
