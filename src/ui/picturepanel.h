#pragma once

#include <QFrame>
#include <QLabel>

namespace norvel {

// The picture box of a page: a sunken panel with a caption behind the picture ("I M A G E")
// and the picture label Image_Resim placed and scaled inside it.
class PicturePanel : public QFrame {
    Q_OBJECT
public:
    PicturePanel(const QString &panelName, const QString &imageName, QWidget *parent = nullptr);

    QLabel *image() const { return image_; }
    void setCaption(const QString &c);
    QString caption() const { return caption_; }
    // Shows pixmap at the given rectangle inside the panel (scaled to it); an empty pixmap
    // clears the box. The pixmap may be decoded smaller than the picture: natural is the
    // picture's own size (the pixmap's when not given) and source the file it came from.
    void showPicture(const QPixmap &pixmap, const QRect &box, QSize natural = QSize(),
                     const QString &source = QString());
    void clearPicture();
    bool hasPicture() const { return !pixmap_.isNull(); }
    const QPixmap &picture() const { return pixmap_; }
    QSize naturalSize() const { return natural_; }
    QString source() const { return source_; }
    void setPanelSize(QSize s);

signals:
    void imageClicked();

protected:
    void paintEvent(QPaintEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QLabel *image_;
    QString caption_;
    QPixmap pixmap_;
    QRect box_;
    QSize natural_;
    QString source_;
    QSize fitted_;  // the panel size the picture was last fitted to
};

}  // namespace norvel
