#pragma once

#include "langtext.h"

#include <QByteArray>
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace norvel {

// Reads an 8-bit file in a code page the user picks: the code pages on the left, the first
// names of the file as they read in the selected one on the right. OK is enabled once a code
// page other than the one the file was read in is selected.
class CodePageDialog : public QDialog {
    Q_OBJECT
public:
    CodePageDialog(const QByteArray &bytes, int currentCodePage, const LangTextList &texts,
                   QWidget *parent = nullptr);
    int chosenCodePage() const;

    QLabel *Lb_CodePage;
    QListWidget *ListBox_CodePage, *ListBox_Preview;
    QPushButton *OKBtn, *CancelBtn;

private:
    void showPreview();

    QByteArray bytes_;
    int current_;
};

}  // namespace norvel
