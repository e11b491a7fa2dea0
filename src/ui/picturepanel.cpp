/*
 * Shows a picture in a label laid over a fixed-size frame, with a caption painted on the frame
 * itself. showPicture and clearPicture keep the stored pixmap, natural size and source in step
 * with the label, and setPanelSize uses them to fit the picture again. Clicks on the label are
 * caught by an event filter and sent out as imageClicked.
 */
#include "picturepanel.h"

#include "picturelogic.h"

#include <QMouseEvent>
#include <QPainter>

namespace norvel {

PicturePanel::PicturePanel(const QString &panelName, const QString &imageName, QWidget *parent)
    : QFrame(parent), image_(new QLabel(this))
{
    setObjectName(panelName);
    image_->setObjectName(imageName);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setPanelSize(QSize(kPicturePanelWidth, kPicturePanelHeight));
    // The pixmap is stretched to the label's geometry, so the box alone decides the size on
    // screen.
    image_->setScaledContents(true);
    image_->setCursor(Qt::PointingHandCursor);
    image_->installEventFilter(this);
    clearPicture();
}

void PicturePanel::setPanelSize(QSize s)
{
    // fitted_ starts as an invalid size, so the constructor's call gets past this check.
    if (s == fitted_)
        return;
    fitted_ = s;
    setFixedSize(s);
    if (!hasPicture())
        image_->setGeometry(rect());
    else
        showPicture(pixmap_, FitPicture(natural_, s), natural_, source_);
}

void PicturePanel::setCaption(const QString &c)
{
    caption_ = c;
    update();
}

void PicturePanel::showPicture(const QPixmap &pixmap, const QRect &box, QSize natural,
                               const QString &source)
{
    pixmap_ = pixmap;
    // A default QSize is invalid, so a 400 by 300 pixmap passed without a size counts as 400 by
    // 300.
    natural_ = natural.isValid() ? natural : pixmap.size();
    source_ = source;
    box_ = box;
    image_->setPixmap(pixmap);
    image_->setGeometry(box);
}

void PicturePanel::clearPicture()
{
    pixmap_ = QPixmap();
    natural_ = QSize();
    source_.clear();
    image_->clear();
    // An empty box still takes clicks over the whole panel: a click adds a picture.
    image_->setGeometry(rect());
}

void PicturePanel::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    if (caption_.isEmpty())
        return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, caption_);
}

bool PicturePanel::eventFilter(QObject *o, QEvent *e)
{
    if (o == image_ && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
        emit imageClicked();
        // Returning true ends the handling here; other events go on to the label.
        return true;
    }
    return QFrame::eventFilter(o, e);
}

}  // namespace norvel
