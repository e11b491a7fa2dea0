#pragma once

#include "langtext.h"

#include <QWidget>

class QComboBox;
class QKeySequence;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QToolButton;

namespace norvel {

class ButtonKeys;
class PersonLabel;
class WindowContext;

// The About page: program title and version, the About text, the links, the language chooser,
// the buttons that open a data file, and the report panel laid over the About text.
class AboutPage : public QWidget {
    Q_OBJECT
public:
    explicit AboutPage(QWidget *parent = nullptr);
    // A page of the window: it follows the context's language, and its file and report
    // commands have keys of the window (Ctrl+O and Ctrl+N open a file from every page, F5 and
    // Ctrl+R act while their button is shown).
    explicit AboutPage(WindowContext &ctx, QWidget *parent = nullptr);
    // The buttons' tooltips name their keys (Escape closes the report through the window's
    // keys).
    void assignKeys(ButtonKeys &keys);

    void relabel(const LangTextList &texts, const QString &aboutHtml);
    // The report panel: lines, and whether it shows a load report (window colour) or another
    // report (information colour). A report starts without the code-page button.
    void showReport(const QStringList &lines, const QColor &background);
    void hideReport();
    bool reportVisible() const;
    void setBusy(bool busy);  // while a file loads: buttons and chooser disabled, progress shown
    void setProgress(qsizetype done, qsizetype total);

    QLabel *Lb_Title, *Lb_Version, *Lb_Lang, *Image_App;
    PersonLabel *Lb_www, *Lb_Mail;
    QTextEdit *RichEdit_About;
    QComboBox *ComboBox_Lang;
    QPushButton *BitBtn_Devam, *BitBtn_Dosya;
    QPlainTextEdit *Memo_Errors;
    QProgressBar *ProgressBar_Load;
    QToolButton *SB_ErrorClose, *SB_FixErrors;
    QToolButton *SB_CodePage;  // a load report of 8-bit text: read the file in another code page
    QWidget *Panel_Report;
    QMenu *PMenu_Files;
    QMenu *LastFiles;
    QAction *YeniDosya;

private:
    QAction *windowKey(QWidget &window, const char *name, const QKeySequence &key);
    void createTitles();
    void createReportPanel();
    void createCommands();
    void layOut();
};

// The program's picture on the About page, drawn in code: a small family tree.
QPixmap AppPicture(int size);

}  // namespace norvel
