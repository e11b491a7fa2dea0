#include "imagelistdialog.h"

#include "picturelogic.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScreen>
#include <QVBoxLayout>

namespace norvel {

ImageListDialog::ImageListDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm_Resimler"));
    SrcList = new QListWidget(this);
    SrcList->setObjectName(QStringLiteral("SrcList"));
    Memo_Info = new QPlainTextEdit(this);
    Memo_Info->setObjectName(QStringLiteral("Memo_Info"));
    Memo_Info->setReadOnly(true);
    Memo_Info->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo_Info->setFixedHeight(73);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(4);
    v->addWidget(SrcList, 1);
    v->addWidget(Memo_Info);
    resize(260, 240);
    connect(SrcList, &QListWidget::itemClicked, this, [this] {
        if (select_)
            setInfo(select_(SrcList->currentRow()));
    });
}

void ImageListDialog::fill(const QStringList &paths, int current, const QString &info,
                           const LangTextList &texts, std::function<QString(int)> select)
{
    select_ = std::move(select);
    SrcList->clear();
    SrcList->addItems(paths);
    SrcList->setCurrentRow(current - 1);
    setWindowTitle(langText(texts, LangRow::ImageList));
    setInfo(info);
    fitWidth();
    SrcList->setFocus();
}

void ImageListDialog::fitWidth()
{
    int width = 260;
    const QFontMetrics fm(SrcList->font());
    for (int i = 0; i < SrcList->count(); ++i) {
        const int w = fm.horizontalAdvance(SrcList->item(i)->text());
        if (width < w + 20)
            width = qMin(w + 20, 500);
    }
    resize(width, height());
}

void ImageListDialog::setInfo(const QString &info)
{
    Memo_Info->setPlainText(HintText(info));
}

void ImageListDialog::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

PictureWindow::PictureWindow(const QPixmap &picture, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PictureWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height()));
    auto *image = new QLabel;
    image->setObjectName(QStringLiteral("Image_Big"));
    image->setPixmap(picture);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(image);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(scroll);
    resize(PictureWindowClientSize(picture.size()));
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

}  // namespace norvel
