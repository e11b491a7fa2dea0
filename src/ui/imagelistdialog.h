#pragma once

#include "langtext.h"

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace norvel {

// TForm_Resimler: the pictures of the current person, one path per row, with the information
// of the shown picture below. A click on a row shows that picture on the card.
class ImageListDialog : public QDialog {
    Q_OBJECT
public:
    explicit ImageListDialog(QWidget *parent = nullptr);

    // Fills the list and selects row current - 1. select(row) shows a picture on the card and
    // returns its information text.
    void fill(const QStringList &paths, int current, const QString &info, const LangTextList &texts,
              std::function<QString(int row)> select);
    // The width rule of the dialog (260, widened for long rows up to 500).
    void fitWidth();

    QListWidget *SrcList;
    QPlainTextEdit *Memo_Info;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void setInfo(const QString &info);
    std::function<QString(int)> select_;
};

// The picture window: the card's picture at natural size, in a window of at most 600 x 400
// that scrolls, titled width + "x" + height. The card holds the picture only as large as it
// shows it, so the window shows that copy at first and decodes the file whole on a thread of
// its own; until it comes (or when it cannot be decoded whole) the copy stays.
class PictureWindow : public QDialog {
    Q_OBJECT
public:
    PictureWindow(const QPixmap &preview, QSize natural, const QString &source,
                  QWidget *parent = nullptr);
    // True once the whole picture is shown.
    bool showsFullPicture() const { return full_; }

private:
    QLabel *image_;
    bool full_ = false;
};

}  // namespace norvel
