#pragma once

#include "encodingchoice.h"
#include "langtext.h"

#include <QDialog>
#include <QProcessEnvironment>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace norvel {

class WindowContext;

// TOptions_Form: the screen font, the data file's encoding, the backup option, the ".ged"
// association and the picture collection with its move option. The dialog only holds the
// values; the window applies and stores them when it closes with OK. Every close that is not
// OK (Cancel, Escape, the title bar) puts the encoding, backup and move boxes back as they
// were when the dialog was shown.
class TOptions_Form : public QDialog {
    Q_OBJECT
public:
    explicit TOptions_Form(QWidget *parent = nullptr);
    // The window's dialog: a child of the context's window that follows its language.
    explicit TOptions_Form(WindowContext &ctx);

    // Every text of the dialog in the language of t.
    void relabel(const LangTextList &t);

    // What the dialog is opened with; set by the window just before it shows the dialog.
    struct Opening {
        QString windowFont;           // the main window's font family
        EncodingChoice encoding = EncodingChoice::ASCII;
        bool backup = true;
        bool associated = false;      // the ".ged" association as the desktop reports it
        QString workingFolder;
        QString language;             // the interface language's chooser name
    };
    void prepare(const Opening &o);

    // The snapshot of the current showing, and what changed against it.
    const Opening &snapshot() const { return snap_; }
    bool fontChanged() const { return fontChanged_; }
    bool associationChanged() const;
    EncodingChoice encoding() const;
    void setEncoding(EncodingChoice e);
    bool backup() const;
    bool moveOption() const;
    // The interface language chosen in the dialog (a chooser name).
    QString language() const;
    QString selectedFont() const;
    int fontCount() const;

    // Called by BitBtn_Resim with the move box as it stands.
    std::function<void(bool move)> onCollect;

    QTabWidget *PageControl_Options;
    QWidget *TabSheet_Fonts, *TabSheet_Coding, *TabSheet_Images, *TabSheet_Errors;
    QLabel *Lb_Language;
    // The interface language, as on the About page.
    QComboBox *ComboBox_Language;
    QLabel *Lb_FontPage, *Lb_FontCount, *Lb_Font, *Lb_Code, *Lb_Encoding, *Lb_Images, *Lb_CurrentDir;
    // Shown while ANSI is chosen: other programs may read it as Western European; UTF-8 is safe.
    QLabel *Lb_EncodingNote;
    QListWidget *ListBox_Font;
    QPlainTextEdit *Memo_Font;
    QPushButton *Button_DefFont, *BitBtn_Resim, *OKBtn, *CancelBtn;
    QComboBox *ComboBox_Encoding;
    QCheckBox *CheckBox_BackUp, *CheckBox_GED, *CheckBox_RSil;

    void done(int r) override;

private:
    void FormCreate();
    void ListBox_FontClick();
    void Button_DefFontClick();
    void selectFont(const QString &family);

    Opening snap_;
    LangTextList texts_;
    bool moveAtOpening_ = false;
    bool fontChanged_ = false;
};

}  // namespace norvel
