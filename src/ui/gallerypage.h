#pragma once

#include "gallery.h"
#include "thumbnail.h"

#include <QCache>
#include <QImage>
#include <QThreadPool>
#include <QWidget>

#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QAction;
class QScrollArea;
class QToolButton;

namespace norvel {

class ButtonKeys;
class WindowContext;

class TreeDocument;

// TabSheet_Images: every picture of the open file as sorted, paged thumbnails. The collected
// entries are kept while the user pages; a new order, a new size or a change of the tree
// (pictures, deletions, renumbering, a file read) collects them again. Thumbnails are decoded
// on threads of their own at their shown size, with an empty box first and a cache keyed by
// file, size, change time and box, so a page of large photos never holds the window up.
class TabSheet_Images : public QWidget {
    Q_OBJECT
public:
    // Follows the context's document and relabels itself when the language changes.
    explicit TabSheet_Images(WindowContext &ctx, QWidget *parent = nullptr);
    ~TabSheet_Images() override;

    // What starts a build: the card's gallery button or one of the three choosers.
    enum class Sender { ResimList, Sort, Page, Size };
    // BitBtn_ImagesClick: builds the shown page. From the card's button a page that needs no
    // rebuild is shown as it was; backHint becomes the back button's hint first.
    void BitBtn_ImagesClick(Sender sender, const QString &backHint = QString());

    bool needsRebuild() const { return rebuild_; }
    void markForRebuild() { rebuild_ = true; }
    void clearRebuild() { rebuild_ = false; }
    const std::vector<TImgData> &entries() const { return entries_; }
    int thumbnailCount() const { return int(thumbs_.size()); }
    int selectedCount() const { return selCount_; }
    qint64 selectedBytes() const { return selBytes_; }
    ImageOrder order() const;
    // Waits until the page's thumbnails are decoded and shown (tests, screenshots).
    void waitForThumbnails();
    int pendingThumbnails() const { return pending_; }

    QWidget *Panel_Images;
    QLabel *Label2, *Lb_ImagesPage, *Lb_ImagesSize, *Label1, *Lb_SelectAll, *Lb_SelectedImages;
    QComboBox *ComboBox_ImgSort, *ComboBox_Images, *ComboBox_ImgSize;
    QFrame *Panel_SelectImages;
    // The keys of the page's buttons.
    void assignKeys(ButtonKeys &keys);
    QToolButton *SB_Img_Back;
    QScrollArea *ScrollBox_Images;
    QMenu *Menu_Images;
    QAction *Menu_ImgFullData;
    // Writes the tree and its pictures as one GEDZIP archive (.gdz) under a name the user picks.
    QAction *Menu_ImgArchive;

signals:
    void backRequested();
    // A double click on a thumbnail: show that person's card at that picture (its place in the
    // person's list, from 0).
    void personRequested(int32_t person, int picture);
    // "Genel Dosya Bilgisi" of the context menu.
    void reportRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Thumb {
        QFrame *panel = nullptr;
        QLabel *image = nullptr;
        QLabel *label = nullptr;
        QFrame *box = nullptr;
        int entry = 0;  // index into entries_
        bool selected = false;
        QSize dims;     // the picture's own size, once known
    };
    void relabel();
    void collect();
    void clearThumbs();
    void buildThumbs();
    void placeThumbs();
    void showThumbImage(int i, const QImage &img);
    void applyLabel(int i);
    void BoxClick(int i);
    void Panel_SelectImagesClick();
    void jump(int i);
    void setSelected(Thumb &t, bool on);
    void paintPanel(int i, bool hovered);
    void updateSelectedText();
    void thumbDecoded(quint64 generation, int i, const ThumbnailKey &key, const QImage &img, QSize dims);
    QString dataFolder() const;
    void writeArchive();
    QString shortenedPath(const QString &path, int width) const;
    int thumbSize() const;
    int thumbIndexOf(QObject *o) const;

    WindowContext &ctx_;
    TreeDocument &doc_;
    const LangTextList &texts_;
    bool rebuild_ = true;
    std::vector<TImgData> entries_;
    std::vector<Thumb> thumbs_;
    QWidget *inner_;
    int marked_ = -1;
    // The selection by entry, so that it stays while the user pages; a new collection clears it.
    std::vector<char> selected_;
    int selCount_ = 0;
    qint64 selBytes_ = 0;
    quint64 generation_ = 0;
    int pending_ = 0;
    QThreadPool pool_;
    struct CachedThumb {
        QImage image;
        QSize dims;
    };
    QCache<ThumbnailKey, CachedThumb> cache_;
};

}  // namespace norvel
