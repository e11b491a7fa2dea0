#include "pagepicture.h"

#include "linkedmedia.h"

#include "datafile.h"
#include "picturepaths.h"
#include "langtext.h"
#include "picturedecode.h"
#include "picturelogic.h"
#include "picturepanel.h"

namespace norvel {

PagePicture::PagePicture(PicturePanel *panel, QObject *parent)
    : QObject(parent), panel_(panel), loader_(new PictureLoader(this))
{
    connect(loader_, &PictureLoader::decoded, this, &PagePicture::decoded);
}

void PagePicture::setCaption(const QString &c)
{
    caption_ = c;
    if (panel_)
        panel_->setCaption(panel_->hasPicture() ? QString() : c);
}

void PagePicture::show(const FamilyTree &tree, int32_t n, const QString &hint)
{
    ticket_ = 0;  // a decoding still running for the previous person is not shown
    entry_.clear();
    path_.clear();
    if (!panel_)
        return;
    panel_->clearPicture();
    panel_->setCaption(caption_);
    panel_->image()->setToolTip(HintText(hint));
    // The person's first picture: their own, else that of the first media record they link.
    const QList<CardPicture> pictures = CardPictureList(tree, n);
    if (pictures.isEmpty())
        return;
    const CardPicture &first = pictures.first();
    entry_ = first.stored;
    path_ = first.linked < 0 ? resolvePicturePath(first.stored, tree.pictureFolder()) : first.path;
    const QString path = path_;
    if (!IsPictureFile(path))
        return;
    const QSize room = panel_->size() * 2 * panel_->devicePixelRatioF();
    ticket_ = loader_->request(path_, [room](QSize natural) { return FitPicture(natural, room).size(); });
}

void PagePicture::decoded(quint64 ticket, const DecodedPicture &picture)
{
    if (ticket != ticket_ || !panel_)
        return;
    ticket_ = 0;
    // A file that does not decode leaves the box empty; the card tells about it when it shows
    // the same picture.
    if (picture.image.isNull())
        return;
    panel_->setCaption(QString());
    panel_->showPicture(QPixmap::fromImage(picture.image), FitPicture(picture.natural, panel_->size()),
                        picture.natural, path_);
}

void PagePicture::waitForDone()
{
    loader_->waitForDone();
}

}  // namespace norvel
