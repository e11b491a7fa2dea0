/*
 * Collects the tree's picture entries, lays one page of them out as tiles and fills the tiles as
 * worker threads deliver decoded images. BitBtn_ImagesClick is the way in for all choosers: it
 * runs collect when needed, then clearThumbs, then buildThumbs, in that order, since tiles hold
 * indexes into entries_. Results come back through thumbDecoded on the window's thread and count
 * only while their generation is the current one. The selection lives in selected_, in step with
 * entries_, while each tile carries a copy of its own state. eventFilter turns mouse events on the
 * tiles into marking, selecting and opening a person.
 */
#include "gallerypage.h"

#include "buttonkeys.h"
#include "windowcontext.h"

#include "sharedthumbnails.h"
#include "mainwindow_p.h"

#include "cardtext.h"
#include "datafile.h"
#include "filedialogs.h"
#include "filesafety.h"
#include "gedzip.h"
#include "gedzipexport.h"
#include "messenger.h"
#include "langtext.h"
#include "picturefile.h"
#include "treedocument.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace norvel {

namespace {

// The tile clicked last; BoxClick moves this colour from one tile to the next.
const QColor kMarkedColour(192, 220, 192);
// The colour of a thumbnail that is neither marked nor under the mouse.
const QColor kNormalColour(0xb9, 0xd1, 0xea);

// The colour goes into the palette's Window role and is painted only with autoFillBackground on.
// fillOf reads the same role back, so a fill also serves as stored state for the select-all
// indicator.
void fill(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Reads what fill stored. Panel_SelectImagesClick tells by this whether the page is already fully
// selected.
QColor fillOf(const QWidget *w)
{
    return w->palette().color(QPalette::Window);
}

}  // namespace

TabSheet_Images::TabSheet_Images(WindowContext &ctx, QWidget *parent)
    : QWidget(parent), ctx_(ctx), doc_(ctx.document()), texts_(ctx.texts())
{
    setObjectName(QStringLiteral("TabSheet_Images"));
    // A thumbnail of 200 px costs about 160 kB; a few pages of every size stay at hand.
    cache_.setMaxCost(64 * 1024);
    // At least two threads, even where idealThreadCount reports one, so that one slow photo does
    // not hold back the rest of the page.
    pool_.setMaxThreadCount(qMax(2, QThread::idealThreadCount()));

    Panel_Images = new QWidget;
    Panel_Images->setObjectName(QStringLiteral("Panel_Images"));
    auto *rows = new QVBoxLayout(Panel_Images);
    rows->setContentsMargins(6, 4, 6, 4);
    rows->setSpacing(2);
    auto *h = new QHBoxLayout;
    auto *h2 = new QHBoxLayout;
    rows->addLayout(h);
    rows->addLayout(h2);
    auto label = [](const char *name, const QString &text) {
        auto *l = new QLabel(text);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto combo = [](const char *name, const QStringList &items) {
        auto *c = new QComboBox;
        c->setObjectName(QLatin1String(name));
        c->addItems(items);
        return c;
    };
    // Member widgets are made without a parent here; the layouts hand them to their panel when
    // they are added.
    SB_Img_Back = new QToolButton;
    SB_Img_Back->setObjectName(QStringLiteral("SB_Img_Back"));
    SB_Img_Back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    SB_Img_Back->setAutoRaise(true);
    // The texts come with the language (relabel).
    Label2 = label("Label2", QString());
    ComboBox_ImgSort = combo("ComboBox_ImgSort", ImageOrderNames(texts_));
    Lb_ImagesPage = label("Lb_ImagesPage", QString());
    ComboBox_Images = combo("ComboBox_Images", {});
    ComboBox_Images->setMinimumContentsLength(9);
    Lb_ImagesSize = label("Lb_ImagesSize", QString());
    ComboBox_ImgSize = combo("ComboBox_ImgSize", ThumbnailSizeNames());
    ComboBox_ImgSize->setCurrentIndex(kDefaultThumbnailSizeIndex);
    Panel_SelectImages = new QFrame;
    Panel_SelectImages->setObjectName(QStringLiteral("Panel_SelectImages"));
    Panel_SelectImages->setFixedSize(14, 14);
    Panel_SelectImages->setFrameShape(QFrame::Box);
    Panel_SelectImages->setCursor(Qt::PointingHandCursor);
    fill(Panel_SelectImages, Qt::white);
    Panel_SelectImages->installEventFilter(this);
    Label1 = label("Label1", QString());
    Lb_SelectAll = label("Lb_SelectAll", QString());
    Lb_SelectedImages = label("Lb_SelectedImages", QString());
    h->addWidget(SB_Img_Back);
    for (QWidget *w : std::initializer_list<QWidget *>{Label2, ComboBox_ImgSort, Lb_ImagesPage, ComboBox_Images,
                                                       Lb_ImagesSize, ComboBox_ImgSize})
        h->addWidget(w);
    h->addStretch(1);
    h2->addSpacing(6);
    h2->addWidget(Panel_SelectImages);
    h2->addWidget(Label1);
    h2->addSpacing(16);
    h2->addWidget(Lb_SelectAll);
    h2->addSpacing(16);
    h2->addWidget(Lb_SelectedImages);
    h2->addStretch(1);

    // The scroll area is not told to resize its content, so inner_ keeps the size placeThumbs
    // gives it, and the scroll range follows from that.
    ScrollBox_Images = new QScrollArea;
    ScrollBox_Images->setObjectName(QStringLiteral("ScrollBox_Images"));
    ScrollBox_Images->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox_Images->setFocusPolicy(Qt::StrongFocus);
    ScrollBox_Images->verticalScrollBar()->setTracking(true);
    inner_ = new QWidget;
    inner_->setObjectName(QStringLiteral("ScrollBox_ImagesArea"));
    ScrollBox_Images->setWidget(inner_);
    // Resize, wheel and enter events arrive at the viewport, not at the scroll area, so the filter
    // has to sit there.
    ScrollBox_Images->viewport()->installEventFilter(this);

    Menu_Images = new QMenu(this);
    Menu_Images->setObjectName(QStringLiteral("Menu_Images"));
    Menu_ImgFullData = Menu_Images->addAction(QString());
    Menu_ImgFullData->setObjectName(QStringLiteral("Menu_ImgFullData"));
    Menu_Images->addSeparator();
    // Commands not offered here yet: shown, not enabled.
    for (int k = 0; k < 5; ++k)
        Menu_Images->addAction(QString())->setEnabled(false);
    Menu_Images->addSeparator();
    Menu_ImgArchive = Menu_Images->addAction(QString());
    Menu_ImgArchive->setObjectName(QStringLiteral("Menu_ImgArchive"));
    connect(Menu_ImgArchive, &QAction::triggered, this, &TabSheet_Images::writeArchive);
    ScrollBox_Images->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ScrollBox_Images, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { Menu_Images->popup(ScrollBox_Images->mapToGlobal(p)); });
    connect(Menu_ImgFullData, &QAction::triggered, this, &TabSheet_Images::reportRequested);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(Panel_Images);
    v->addWidget(ScrollBox_Images, 1);

    connect(SB_Img_Back, &QToolButton::clicked, this, &TabSheet_Images::backRequested);
    // The choosers use activated, which reports a user's choice only. BitBtn_ImagesClick clears
    // and refills ComboBox_Images itself, and currentIndexChanged would call it again from inside
    // that.
    connect(ComboBox_ImgSort, &QComboBox::activated, this, [this] { BitBtn_ImagesClick(Sender::Sort); });
    connect(ComboBox_Images, &QComboBox::activated, this, [this] { BitBtn_ImagesClick(Sender::Page); });
    connect(ComboBox_ImgSize, &QComboBox::activated, this, [this] { BitBtn_ImagesClick(Sender::Size); });

    // Entries carry record numbers and paths: any change of the tree makes them stale (a
    // deletion renumbers persons, a collection renames pictures).
    for (auto sig : {&TreeDocument::treeChanged, &TreeDocument::fileChanged})
        connect(&doc_, sig, this, [this] { rebuild_ = true; });
    connect(&doc_, &TreeDocument::picturesChanged, this, [this] { rebuild_ = true; });
    // Comes after all widgets and menu actions exist, because relabel writes to them without
    // checking for null.
    relabel();
    connect(&ctx, &WindowContext::languageChanged, this, &TabSheet_Images::relabel);
}

void TabSheet_Images::relabel()
{
    const LangTextList &t = texts_;
    if (t.isEmpty())
        return;  // before the first language is loaded
    Label2->setText(langText(t, LangRow::PictureOrder));
    Lb_ImagesPage->setText(langText(t, LangRow::PicturePages));
    Lb_ImagesSize->setText(langText(t, LangRow::PictureSize));
    Label1->setText(langText(t, LangRow::SelectAll));
    const QStringList orders = ImageOrderNames(t);
    // The texts are replaced in place, so the chosen order stays and nothing has to be collected
    // again.
    for (int i = 0; i < orders.size() && i < ComboBox_ImgSort->count(); ++i)
        ComboBox_ImgSort->setItemText(i, orders.at(i));
    const QList<QAction *> items = Menu_Images->actions();
    // These rows match the menu's actions by position, with separators skipped: the information
    // command, then the five disabled ones. The archive command is the seventh action and has no
    // row here, so the loop passes over it and it gets its text below. An action put in among the
    // first six needs its row at the same place.
    const LangRow rows[] = {LangRow::FilesInformation, LangRow::ReduceSize, LangRow::CollectImages,
                            LangRow::DeleteSelected,   LangRow::CopyPictures, LangRow::MovePictures};
    int k = 0;
    for (QAction *a : items) {
        if (a->isSeparator() || k >= int(std::size(rows)))
            continue;
        const LangRow row = rows[k++];
        a->setText(langText(t, row) + (row == LangRow::CollectImages ? QStringLiteral(" ...") : QString()));
    }
    Menu_ImgArchive->setText(langText(t, LangRow::WriteArchive) + QStringLiteral(" ..."));
    // The page's total is summed again from the entries, as buildThumbs does, because only the
    // finished text is kept in the label.
    qint64 total = 0;
    for (const Thumb &th : thumbs_)
        total += entries_[size_t(th.entry)].FileSize;
    Lb_SelectAll->setText(PageTotalText(t, int(thumbs_.size()), total));
    Lb_SelectedImages->setText(SelectedTotalText(t, selCount_, selBytes_));
    for (int i = 0; i < int(thumbs_.size()); ++i)
        thumbs_[size_t(i)].label->setToolTip(
            HintText(ThumbnailHint(t, entries_[size_t(thumbs_[size_t(i)].entry)], thumbs_[size_t(i)].entry + 1, thumbs_[size_t(i)].dims)));
}

TabSheet_Images::~TabSheet_Images()
{
    // Drops the tasks that have not started and waits for the running ones, which still use a
    // pointer to this page. A result already queued for the page is discarded by Qt when the
    // object goes.
    ++generation_;
    pool_.clear();
    pool_.waitForDone();
}

ImageOrder TabSheet_Images::order() const
{
    // The bounds also cover an index of -1, which a combo box without a choice returns: it becomes
    // the first order, 0.
    return ImageOrder(qBound(0, ComboBox_ImgSort->currentIndex(), 4));
}

int TabSheet_Images::thumbSize() const
{
    return ThumbnailSizeFromText(ComboBox_ImgSize->currentText());
}

// Offers a name next to the open file, packs the tree and its pictures, and reports the result. It
// does nothing without an open document or while an edit is open.
void TabSheet_Images::writeArchive()
{
    if (!doc_.isOpen() || doc_.editOpen())
        return;
    const FamilyTree &tree = doc_.tree();
    const QFileInfo info(tree.GedFile);
    // completeBaseName cuts the last suffix only: "smith.2.ged" suggests "smith.2.gdz" in the same
    // folder.
    const QString suggested = info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".gdz"));
    const QString chosen = ctx_.dialogs().chooseArchiveName(&ctx_.window(), langText(texts_, LangRow::WriteArchive), suggested);
    if (chosen.isEmpty())
        return;
    // Made absolute first, so that the comparison with the open file and the messages all speak of
    // the final path, suffix included.
    QString path = QFileInfo(chosen).absoluteFilePath();
    if (!IsGedzipPath(path))
        path += QStringLiteral(".gdz");
    Messenger &messenger = ctx_.messenger();
    // The open archive is never written: its unpacked pictures are the ones being packed.
    if (IsGedzipPath(tree.GedFile) && RealFilePath(path) == RealFilePath(tree.GedFile)) {
        messenger.MyMessageDialog(path + QStringLiteral("\r\r") + langText(texts_, LangRow::ArchiveReadOnly), MsgWarning,
                                  BtnsOk);
        return;
    }
    QString why;
    GedzipWritten written;
    bool ok;
    {
        // The block ends the busy cursor before a message box asks for the mouse.
        detail::BusyCursor busy;
        ok = WriteGedzipArchive(tree, path, SaveContext(), &why, &written);
    }
    if (!ok) {
        messenger.MyMessageDialog(path + QStringLiteral("\r\r") + langText(texts_, LangRow::SaveFailed) +
                                      SaveFailureReason(texts_, WriteProblemAt(path), why),
                                  MsgError, BtnsOk);
        return;
    }
    QString done = path + QStringLiteral("\r\r") + langText(texts_, LangRow::ArchiveWritten) + u' ' +
                   QString::number(written.pictures);
    if (!written.missing.isEmpty()) {
        done += QStringLiteral("\r\r") + langText(texts_, LangRow::ArchivePicturesMissing);
        // Ten missing pictures at most are named, so the message stays readable: with 12 missing,
        // ten names and a line of dots appear.
        const int shown = int(qMin<qsizetype>(written.missing.size(), 10));
        for (int i = 0; i < shown; ++i)
            done += u'\r' + written.missing.at(i);
        if (written.missing.size() > shown)
            done += QStringLiteral("\r...");
    }
    // Missing pictures do not make the archive a failure. It has been written, and the message
    // only changes from information to warning.
    messenger.MyMessageDialog(done, written.missing.isEmpty() ? MsgInformation : MsgWarning, BtnsOk);
}

QString TabSheet_Images::dataFolder() const
{
    // A document without a file name has no folder to look in, so an empty string stands for it.
    return doc_.fileName().isEmpty() ? QString() : doc_.tree().pictureFolder();
}

// Replaces the entries and clears the selection with its totals, since selected_ must have one
// element for each entry. The tiles in thumbs_ still index the old entries afterwards, so
// clearThumbs and buildThumbs have to follow before anything reads them.
void TabSheet_Images::collect()
{
    entries_ = doc_.isOpen() ? CollectImages(doc_.tree(), dataFolder(), order()) : std::vector<TImgData>();
    selected_.assign(entries_.size(), 0);
    selCount_ = 0;
    selBytes_ = 0;
}

void TabSheet_Images::BitBtn_ImagesClick(Sender sender, const QString &backHint)
{
    // The back button is set before the early stop, so it names the person the card shows.
    if (sender == Sender::ResimList) {
        SB_Img_Back->setToolTip(HintText(backHint));
        if (!rebuild_)
            return;
    }
    detail::BusyCursor busy;
    // Paging keeps the collected entries; everything else collects them again.
    if (sender != Sender::Page || rebuild_)
        collect();
    // The page size depends on the thumbnail size, so it is read after the user's choice and
    // before the page list is made.
    const int pageSize = GalleryPageSize(thumbSize());
    if (sender != Sender::Page) {
        // A new order or size gives other pages, so the list is made anew and starts at the first
        // page. Paging itself must leave the list alone, as its current index is what buildThumbs
        // reads.
        ComboBox_Images->clear();
        ComboBox_Images->addItems(GalleryPageLabels(int(entries_.size()), pageSize));
        ComboBox_Images->setCurrentIndex(0);
    }
    // The old tiles go first: buildThumbs writes new pointers into thumbs_ and takes over the
    // generation that clearThumbs has just raised.
    clearThumbs();
    buildThumbs();
    rebuild_ = false;
}

void TabSheet_Images::clearThumbs()
{
    // Results still coming for the old thumbnails are dropped by their generation.
    ++generation_;
    // Tasks still waiting are removed from the queue. Those already running finish, but
    // thumbDecoded turns them away before it counts them, so pending_ can start from zero.
    pool_.clear();
    pending_ = 0;
    // Deleting the panel also deletes the picture, caption and selection box, which are its
    // children.
    for (Thumb &t : thumbs_)
        delete t.panel;
    thumbs_.clear();
    // marked_ is an index into thumbs_ and would point at another tile on the next page.
    marked_ = -1;
}

// Makes the tiles of the chosen page. Each one gets its caption first, then its picture from the
// cache or from a task in the pool. It expects thumbs_ to be empty and entries_ to be current.
void TabSheet_Images::buildThumbs()
{
    const int s = thumbSize();
    const int pageSize = GalleryPageSize(s);
    const PageSpan span = GalleryPageSpan(qMax(0, ComboBox_Images->currentIndex()), int(entries_.size()), pageSize);
    const int boxWidth = ScrollBox_Images->viewport()->width();
    const int border = ThumbnailBorderWidth(s);
    const QString folder = dataFolder();
    const FamilyTree &tree = doc_.tree();
    qint64 total = 0;
    int bottom = 0;
    // The tasks take this number by value. A later clearThumbs raises generation_, and the copy
    // then shows that the result is out of date.
    const quint64 gen = generation_;
    thumbs_.resize(size_t(span.count));
    for (int i = 0; i < span.count; ++i) {
        Thumb &t = thumbs_[size_t(i)];
        // Tiles count from 0 on the page and entries from 0 over all pages: with span.first at 50,
        // tile 3 stands for entry 53 and is named "Pnl_4".
        t.entry = span.first + i;
        const TImgData &e = entries_[size_t(t.entry)];
        const QString n = QString::number(i + 1);
        t.panel = new QFrame(inner_);
        t.panel->setObjectName(QStringLiteral("Pnl_") + n);
        t.panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        t.panel->setLineWidth(2);
        t.panel->setGeometry(QRect(ThumbnailPosition(i, s, boxWidth), QSize(s, s)));
        fill(t.panel, kNormalColour);
        bottom = qMax(bottom, t.panel->geometry().bottom());

        t.label = new QLabel(t.panel);
        t.label->setObjectName(QStringLiteral("Lbl_") + n);
        QFont f = t.label->font();
        f.setPointSize(8);
        t.label->setFont(f);
        t.label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        t.label->setWordWrap(true);

        t.image = new QLabel(t.panel);
        t.image->setObjectName(QStringLiteral("Img_") + n);
        t.image->setAlignment(Qt::AlignCenter);
        t.image->setCursor(Qt::PointingHandCursor);
        // jump reads this record number back when the tile is double-clicked.
        t.image->setProperty("recNo", e.IndiID);
        if (const TTreeData *person = tree.person(e.IndiID))
            t.image->setToolTip(HintText(FillHint(tree, *person)));
        t.image->installEventFilter(this);

        // Sizes without a selection box leave t.box null. setSelected then ignores the tile, and
        // the other methods test the pointer before using it.
        if (HasSelectionBox(s)) {
            t.box = new QFrame(t.panel);
            t.box->setObjectName(QStringLiteral("Box_") + n);
            t.box->setGeometry(5, 5, 14, 14);
            t.box->setFrameStyle(QFrame::Box | QFrame::Plain);
            t.box->setCursor(Qt::PointingHandCursor);
            t.box->setProperty("fileSize", qlonglong(e.FileSize));
            t.box->setToolTip(ImageSortKey(e, tree, order()));
            fill(t.box, Qt::white);
            t.box->installEventFilter(this);
            // Restores a selection made before the user paged away. It sets the tile directly, as
            // setSelected would add the entry to the totals a second time.
            if (selected_[size_t(t.entry)]) {
                t.selected = true;
                fill(t.box, Qt::red);
            }
        }
        // A double click anywhere on the tile opens the person.
        t.panel->installEventFilter(this);
        t.label->installEventFilter(this);
        // The caption has to be laid out before the picture is asked for, because its height
        // decides how much room the picture gets.
        applyLabel(i);
        t.panel->show();
        total += e.FileSize;

        // The picture itself: from the cache, else decoded on a thread of its own.
        const QString path = StatStoredPicture(e.FileName, folder).path;
        // Height left between the borders and above the caption. For a size of 200, a border of 5
        // and a caption 26 high that is 200 - 10 - 26 = 164; a tall caption still leaves 8.
        const int imgSide = qMax(8, s - 2 * border - t.label->height());
        // Kept by the box in the screen's pixels: on a screen of another pixel ratio it is made anew.
        const qreal dpr = devicePixelRatioF();
        const QSize box(s - 2 * border, imgSide);
        // File size and change time are part of the key, so an edited picture misses the cache and
        // is decoded again. The box counts in device pixels: 190 x 164 at a ratio of 1.5 becomes
        // 285 x 246.
        const ThumbnailKey key{path, e.FileSize, e.FileTime, (QSizeF(box) * dpr).toSize()};
        if (const CachedThumb *c = cache_.object(key)) {
            t.dims = c->dims;
            showThumbImage(i, c->image);
            // The caption is laid out a second time because the picture's dimensions are now known
            // and can change its text and height.
            applyLabel(i);
            continue;
        }
        ++pending_;
        QPointer<TabSheet_Images> self(this);
        // Runs on a pool thread and touches no widget. It works with copies of the key and the box
        // and returns a QImage, since a QPixmap belongs to the window's thread.
        pool_.start([self, gen, i, key, box, dpr] {
            const QImage img = GalleryThumbnail(key.path, box, dpr, SharedThumbnails());
            const QSize dims = PictureDimensions(key.path);
            if (!self)
                return;
            // The queued call brings the result to the window's thread, where tiles, cache and
            // counter may be changed without a lock.
            QMetaObject::invokeMethod(
                self.data(), [self, gen, i, key, img, dims] {
                    if (self)
                        self->thumbDecoded(gen, i, key, img, dims);
                },
                Qt::QueuedConnection);
        });
    }
    Q_UNUSED(bottom);
    // Gives inner_ its height; until then the scroll area does not know how far the page reaches.
    placeThumbs();
    Lb_SelectAll->setText(PageTotalText(texts_, span.count, total));
    updateSelectedText();
}

void TabSheet_Images::placeThumbs()
{
    // The rows follow the scroll box's width.
    const int s = thumbSize();
    const int boxWidth = ScrollBox_Images->viewport()->width();
    int bottom = 0;
    for (int i = 0; i < int(thumbs_.size()); ++i) {
        thumbs_[size_t(i)].panel->move(ThumbnailPosition(i, s, boxWidth));
        bottom = qMax(bottom, thumbs_[size_t(i)].panel->geometry().bottom());
    }
    // The area is as wide as the viewport and ends 6 pixels below the lowest tile. An empty page
    // leaves it 6 high, so there is nothing to scroll.
    inner_->resize(boxWidth, bottom + 6);
}

// Takes one decoded picture on the window's thread, stores it in the cache and fills its tile.
void TabSheet_Images::thumbDecoded(quint64 generation, int i, const ThumbnailKey &key, const QImage &img, QSize dims)
{
    // Leaves before pending_ is lowered: clearThumbs has already reset the counter, and an old
    // result would make it too small for the new page.
    if (generation != generation_ || i >= int(thumbs_.size()))
        return;
    --pending_;
    // The cache owns the new object and counts its cost in kB: 200 x 200 pixels of 4 bytes are
    // 160000 bytes, a cost of 156. An undecodable picture costs 1 and is kept too, so its file is
    // not tried again on each visit. The tile is filled from img, as QCache may drop an object on
    // insertion.
    cache_.insert(key, new CachedThumb{img, dims}, qMax<qsizetype>(1, img.sizeInBytes() / 1024));
    thumbs_[size_t(i)].dims = dims;
    showThumbImage(i, img);
    applyLabel(i);
}

void TabSheet_Images::showThumbImage(int i, const QImage &img)
{
    // A picture that cannot be decoded stays an empty box; the gallery goes on.
    Thumb &t = thumbs_[size_t(i)];
    t.image->setPixmap(img.isNull() ? QPixmap() : QPixmap::fromImage(img));
}

// Sets the caption and divides the tile between caption and picture. It runs again once the
// dimensions are known, so it must give the same layout for the same input.
void TabSheet_Images::applyLabel(int i)
{
    Thumb &t = thumbs_[size_t(i)];
    const TImgData &e = entries_[size_t(t.entry)];
    const int s = thumbSize();
    const int border = ThumbnailBorderWidth(s);
    const int width = s - 2 * border;
    QString caption = shortenedPath(e.FileName, width);
    if (s > 120)
        caption += HintText(ThumbnailSecondLine(e, t.dims));
    t.label->setText(caption);
    t.label->setToolTip(HintText(ThumbnailHint(texts_, e, t.entry + 1, t.dims)));
    // The width is fixed before adjustSize, so the wrapped text finds its height. The caption then
    // sits on the lower border and the picture takes the rest: with size 200, border 5 and height
    // 26, its top is at 169.
    t.label->setFixedWidth(width);
    t.label->adjustSize();
    t.label->move(border, s - border - t.label->height());
    t.image->setGeometry(border, border, width, qMax(1, s - 2 * border - t.label->height()));
    if (t.box)
        t.box->raise();
}

// Keeps the start of the path and the file's suffix when the whole path is too wide. The start
// grows one character at a time until the text fills the width: at n = 6, "photos/beach.jpg" gives
// "photos.. jpg".
QString TabSheet_Images::shortenedPath(const QString &path, int width) const
{
    // Measured with the tile's smaller font, which is the same on all tiles; without tiles the
    // page's own font stands in.
    const QFontMetrics fm(thumbs_.empty() ? font() : thumbs_.front().label->font());
    if (fm.horizontalAdvance(path) <= width - 6)
        return path;
    const QString ext = QFileInfo(path).suffix();
    QString text;
    for (int n = 2; n <= path.size(); ++n) {
        text = path.left(n) + QStringLiteral(".. ") + ext;
        if (fm.horizontalAdvance(text) >= width - 6)
            break;
    }
    return text;
}

// Finds the tile that a watched widget belongs to, or -1 for a widget of no tile. The eventFilter
// relies on the -1 to pass such events on.
int TabSheet_Images::thumbIndexOf(QObject *o) const
{
    for (size_t i = 0; i < thumbs_.size(); ++i)
        if (thumbs_[i].image == o || thumbs_[i].box == o || thumbs_[i].label == o || thumbs_[i].panel == o)
            return int(i);
    return -1;
}

void TabSheet_Images::paintPanel(int i, bool hovered)
{
    Thumb &t = thumbs_[size_t(i)];
    // The hover colour wins over the mark. When the mouse leaves, painting with hovered false
    // brings back the marked or the normal colour.
    const QColor c = hovered ? palette().color(QPalette::Highlight) : (i == marked_ ? kMarkedColour : kNormalColour);
    fill(t.panel, c);
    t.panel->setProperty("tag", i == marked_ ? 1 : 0);
}

// Marks the tile and toggles its selection. The mark moves at every size, the selection only where
// the tile has a box.
void TabSheet_Images::BoxClick(int i)
{
    const int before = marked_;
    marked_ = i;
    // All tiles are repainted, so the one marked before loses its colour.
    for (int k = 0; k < int(thumbs_.size()); ++k)
        paintPanel(k, false);
    Q_UNUSED(before);
    Thumb &t = thumbs_[size_t(i)];
    if (t.box)
        setSelected(t, !t.selected);
    updateSelectedText();
}

// The one place where a user's selection changes. The tile, selected_, the box colour and both
// totals move together here.
void TabSheet_Images::setSelected(Thumb &t, bool on)
{
    // A tile already in the wanted state is left alone; otherwise selecting a whole page would
    // count its selected pictures twice.
    if (!t.box || t.selected == on)
        return;
    const qint64 size = entries_[size_t(t.entry)].FileSize;
    t.selected = on;
    selected_[size_t(t.entry)] = on;
    fill(t.box, on ? Qt::red : Qt::white);
    selCount_ += on ? 1 : -1;
    selBytes_ += on ? size : -size;
}

void TabSheet_Images::Panel_SelectImagesClick()
{
    // The page's thumbnails all selected, or all unselected when they already were; the
    // selections on other pages stay.
    const bool all = fillOf(Panel_SelectImages) != QColor(Qt::red);
    for (Thumb &t : thumbs_)
        setSelected(t, all);
    updateSelectedText();
}

// Shows the totals of the whole collection, then colours the indicator from the current page
// alone. It has to follow each change of selection, because Panel_SelectImagesClick decides by
// that colour.
void TabSheet_Images::updateSelectedText()
{
    Lb_SelectedImages->setText(SelectedTotalText(texts_, selCount_, selBytes_));
    // The indicator speaks for the page shown.
    int boxes = 0, onPage = 0;
    for (const Thumb &t : thumbs_) {
        boxes += t.box ? 1 : 0;
        onPage += t.selected ? 1 : 0;
    }
    switch (SelectAllState(onPage, boxes)) {
    case SelectAllMark::None: fill(Panel_SelectImages, Qt::white); break;
    case SelectAllMark::All: fill(Panel_SelectImages, Qt::red); break;
    case SelectAllMark::Some: fill(Panel_SelectImages, Qt::gray); break;
    }
}

void TabSheet_Images::jump(int i)
{
    // A double click brings two presses, which toggled the selection twice: it stays as it was.
    const Thumb &t = thumbs_[size_t(i)];
    // Record numbers count from 1, so 0 and numbers past the last person are not passed on.
    const int32_t person = t.image->property("recNo").toInt();
    if (person >= 1 && person <= doc_.tree().personCount())
        emit personRequested(person, entries_[size_t(t.entry)].OrderNo);
}

bool TabSheet_Images::eventFilter(QObject *watched, QEvent *event)
{
    // The indicator is a plain frame, so its click and its raised look under the mouse are made
    // here.
    if (watched == Panel_SelectImages) {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            Panel_SelectImagesClick();
            return true;
        }
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
            Panel_SelectImages->setFrameShadow(event->type() == QEvent::Enter ? QFrame::Raised : QFrame::Plain);
        return false;
    }
    if (watched == ScrollBox_Images->viewport()) {
        // Focus follows the mouse, so that the keyboard scrolls the pictures without a click
        // first.
        if (event->type() == QEvent::Enter)
            ScrollBox_Images->setFocus();
        if (event->type() == QEvent::Resize)
            placeThumbs();
        // One line per turn of the wheel, down or up.
        if (event->type() == QEvent::Wheel) {
            // A turn towards the user gives a negative delta and moves the bar down by one single
            // step, whatever the size of the delta. Returning true keeps the scroll area from
            // scrolling a second time.
            const int dy = static_cast<QWheelEvent *>(event)->angleDelta().y();
            QScrollBar *bar = ScrollBox_Images->verticalScrollBar();
            if (dy != 0)
                bar->setValue(bar->value() + (dy < 0 ? bar->singleStep() : -bar->singleStep()));
            return true;
        }
        return false;
    }
    const int i = thumbIndexOf(watched);
    if (i < 0)
        return QWidget::eventFilter(watched, event);
    const bool isImage = watched == thumbs_[size_t(i)].image;
    const bool isBox = watched == thumbs_[size_t(i)].box;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The picture and its box select; the caption and the frame only open on a double click.
        if ((isImage || isBox) && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            BoxClick(i);
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (!isBox && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            jump(i);
            return true;
        }
        break;
    case QEvent::Enter:
        if (isImage) {
            // The tile covers the viewport, so entering its picture sets the focus as entering the
            // viewport does.
            ScrollBox_Images->setFocus();
            paintPanel(i, true);
        } else if (isBox) {
            thumbs_[size_t(i)].box->setFrameShadow(QFrame::Raised);
        }
        break;
    case QEvent::Leave:
        if (isImage)
            paintPanel(i, false);
        else if (isBox)
            thumbs_[size_t(i)].box->setFrameShadow(QFrame::Plain);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Waiting for the pool alone is not enough: pending_ falls in thumbDecoded, which runs only when
// queued events are processed. The loop therefore waits in slices of 50 ms, handles events between
// them, and gives up after 30 seconds.
void TabSheet_Images::waitForThumbnails()
{
    QElapsedTimer t;
    t.start();
    while (pending_ > 0 && t.elapsed() < 30000) {
        pool_.waitForDone(50);
        QCoreApplication::processEvents();
    }
}

void TabSheet_Images::assignKeys(ButtonKeys &keys)
{
    keys.name(SB_Img_Back, BackKey());
}

}  // namespace norvel
