#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace norvel {

class CardPictures;
class DataFileController;
class TOptions_Form;
class TabSheet_Images;
class WindowContext;

// The options dialog's work: it opens the dialog with what the window and the open file have
// now and applies what the user chose (the screen font, the backup choice, the open file's
// encoding, asked first when the file would not read back alike, the .ged association), and
// runs the picture collection the dialog starts.
class OptionsController : public QObject {
    Q_OBJECT
public:
    // applyFont sets the screen font of the window and of every control.
    OptionsController(WindowContext &ctx, DataFileController &files, CardPictures &pictures, TabSheet_Images &gallery,
                      std::function<void(const QString &)> applyFont, QObject *parent = nullptr);

    TOptions_Form &form() const { return form_; }
    // The options command: the dialog, and what it chose applied.
    void open();
    // Copies (or moves) the pictures outside the data file's folder into it.
    void collect(bool move);

signals:
    // Another interface language was chosen in the dialog (its chooser name).
    void languageChosen(const QString &name);

private:
    WindowContext &ctx_;
    DataFileController &files_;
    CardPictures &pictures_;
    TabSheet_Images &gallery_;
    std::function<void(const QString &)> applyFont_;
    TOptions_Form &form_;
};

}  // namespace norvel
