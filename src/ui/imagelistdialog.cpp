/*
 * Shows a person's picture paths in a list with an information box below, and one picture enlarged
 * in a scrolling window. The list dialog hands a clicked row to the callback it got with the list
 * and puts the returned text in the box. The picture window starts with the preview it is given
 * and swaps in the decoded file when the loader's signal delivers it.
 */
#include "imagelistdialog.h"
#include "dialogtitle.h"

#include "picturedecode.h"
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
    KeepTitleRoom(*this);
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
    // itemClicked comes from the mouse alone, so the setCurrentRow in fill does not call select_.
    // The test covers a dialog not yet filled.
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
    // current counts from 1; 0 becomes row -1, which leaves no row selected.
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
    // The widest row wins: 300 pixels of text give 320, while 490 would give 510 and is cut to
    // 500.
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

PictureWindow::PictureWindow(const QPixmap &preview, QSize natural, const QString &source,
                             QWidget *parent)
    : QDialog(parent), image_(new QLabel)
{
    KeepTitleRoom(*this);
    setObjectName(QStringLiteral("PictureWindow"));
    // The window deletes itself on close, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    if (!natural.isValid())
        natural = preview.size();
    setWindowTitle(QStringLiteral("%1x%2").arg(natural.width()).arg(natural.height()));
    image_->setObjectName(QStringLiteral("Image_Big"));
    // The label stretches a smaller preview to the natural size, so the scroll range is there
    // before the file is decoded.
    image_->setScaledContents(true);
    image_->setPixmap(preview);
    image_->resize(natural);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(image_);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(scroll);
    resize(PictureWindowClientSize(natural));
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());

    // A preview already at natural size needs no decoding.
    full_ = preview.size() == natural;
    if (full_ || source.isEmpty())
        return;
    // As a child and with this as the connection's context, the loader cannot call back into a
    // closed, deleted window.
    auto *loader = new PictureLoader(this);
    connect(loader, &PictureLoader::decoded, this, [this](quint64, const DecodedPicture &picture) {
        if (picture.image.isNull())
            return;
        image_->setPixmap(QPixmap::fromImage(picture.image));
        image_->resize(picture.image.size());
        full_ = true;
    });
    loader->request(source, ShownSize(), true);
}

}  // namespace norvel
