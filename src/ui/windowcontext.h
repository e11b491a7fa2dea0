#pragma once

#include "dates.h"
#include "langtext.h"
#include "treedocument.h"

#include <QObject>

class QWidget;

namespace norvel {

class FileDialogs;
class Messenger;

// What the window's parts share, and all they are given of the window: the document of the
// open tree, the texts of the interface language (languageChanged when another language is
// chosen), the messenger that asks and tells, the file dialogs, the clock of the ages, and the
// window as the parent of the dialogs. Each page, dialog and controller follows the document
// and the language by their signals.
class WindowContext : public QObject {
    Q_OBJECT
public:
    // texts is where the texts are kept (the message boxes read them from there too).
    WindowContext(TreeDocument &doc, LangTextList &texts, Messenger &messenger, FileDialogs &dialogs,
                  QWidget &window, Clock clock, QObject *parent = nullptr)
        : QObject(parent), doc_(doc), messenger_(messenger), dialogs_(dialogs), window_(window),
          clock_(std::move(clock)), texts_(texts)
    {
    }

    TreeDocument &document() const { return doc_; }
    const FamilyTree &tree() const { return doc_.tree(); }
    // The texts of the interface language. The list object stays the same for the window's
    // life, so a part may keep a reference to it.
    const LangTextList &texts() const { return texts_; }
    // Takes the texts of another language and announces them.
    void setTexts(LangTextList texts)
    {
        texts_ = std::move(texts);
        emit languageChanged();
    }
    Messenger &messenger() const { return messenger_; }
    FileDialogs &dialogs() const { return dialogs_; }
    // The parent of the dialogs and the owner of the window-wide keys.
    QWidget &window() const { return window_; }
    const Clock &clock() const { return clock_; }

signals:
    void languageChanged();

private:
    TreeDocument &doc_;
    Messenger &messenger_;
    FileDialogs &dialogs_;
    QWidget &window_;
    Clock clock_;
    LangTextList &texts_;
};

}  // namespace norvel
