/*
 * Fills the person card's picture box and carries out the commands of its buttons. show() sets the
 * counter, the buttons and the tooltip from the person's picture list, then asks the loader for
 * the pixels and notes the ticket in pending_. When the loader is done, decoded() looks that
 * ticket up and hands the pixels to the panel. Prior, next and the list change only current_,
 * which counts from 1 with 0 for no picture, and draw again; adding and removing change the tree
 * through the document's edit().
 */
#include "cardpictures.h"

#include "cardtext.h"
#include "datafile.h"
#include "picturepaths.h"
#include "filedialogs.h"
#include "imagelistdialog.h"
#include "linkedmedia.h"
#include "messenger.h"
#include "personcard.h"
#include "picturecommands.h"
#include "picturedecode.h"
#include "picturelogic.h"
#include "picturepanel.h"
#include "windowcontext.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QToolButton>

namespace norvel {

// The card is the QObject parent, so it deletes this object together with itself.
CardPictures::CardPictures(WindowContext &ctx, PersonCard &card)
    : QObject(&card), ctx_(ctx), card_(card), loader_(new PictureLoader(this)),
      list_(new ImageListDialog(&ctx.window()))
{
    connect(loader_, &PictureLoader::decoded, this, &CardPictures::decoded);
    connect(card_.SB_ResimEkle, &QToolButton::clicked, this, &CardPictures::add);
    connect(card_.SB_ResimSil, &QToolButton::clicked, this, &CardPictures::remove);
    connect(card_.SB_ResimPrior, &QToolButton::clicked, this, &CardPictures::prior);
    connect(card_.SB_ResimNext, &QToolButton::clicked, this, &CardPictures::next);
    connect(card_.SB_ResimNo, &QToolButton::clicked, this, &CardPictures::showList);
    connect(card_.Panel_Resim, &PicturePanel::imageClicked, this, &CardPictures::imageClicked);
}

void CardPictures::show(int32_t person)
{
    const FamilyTree &tree = ctx_.tree();
    if (tree.personCount() == 0)
        return;
    info_ = PictureInvitation(ctx_.texts());
    PicturePanel *panel = card_.Panel_Resim;
    panel->clearPicture();
    // Forgetting the old ticket must come before the early returns below. Otherwise a decoding
    // still under way could fill the box again after the person has changed or lost the last
    // picture.
    pending_.remove(panel);
    infoTicket_ = 0;  // the information text now speaks for this call alone
    const TTreeData *p = tree.person(person);
    if (person != shownPerson_) {
        shownPerson_ = person;
        reported_.clear();
    }
    if (!p)
        return;
    // The person's own pictures and those of the media records the person links.
    shown_ = CardPictureList(tree, person);
    // PictureState() receives the wanted number and its answer replaces current_. The code below
    // takes shown_.at(b.current - 1) unchecked, so the answer has to be 0 or a number within the
    // list.
    const PictureButtons b = PictureState(int(shown_.size()), current_);
    current_ = b.current;
    card_.SB_ResimNo->setText(b.counter);
    card_.SB_ResimNo->setEnabled(b.counterEnabled);
    card_.SB_ResimEkle->setEnabled(b.add);
    card_.SB_ResimSil->setEnabled(b.remove);
    card_.SB_ResimNext->setEnabled(b.next);
    card_.SB_ResimPrior->setEnabled(b.prior);
    if (b.current == 0) {
        panel->setCaption(langText(ctx_.texts(), LangRow::ImageCaption));
        panel->image()->setToolTip(info_);
        return;
    }
    panel->setCaption(QString());
    const CardPicture &pic = shown_.at(b.current - 1);
    const QString stored = pic.stored;
    // A negative linked marks the person's own picture, whose stored path is resolved against the
    // tree's picture folder. A linked picture brings its path ready made.
    const QString path = pic.linked < 0 ? resolvePicturePath(stored, tree.pictureFolder()) : pic.path;
    if (!IsPictureFile(path)) {
        panel->image()->setToolTip(info_);
        return;
    }
    // The header gives the size at once; the pixels are decoded on a thread of their own and
    // only as large as the panel could show them, with room for a larger window.
    const QSize natural = PictureHeaderSize(path);
    // With no readable size in the header, info_ keeps the invitation text until decoded() knows
    // the size.
    if (natural.isValid()) {
        info_ = PictureInfoText(stored, natural, FileSizeOf(path));
        panel->image()->setToolTip(HintText(info_));
    }
    // In the screen's own pixels, so the picture is sharp on a screen of any device pixel ratio.
    const QSize room = panel->size() * 2 * panel->devicePixelRatioF();
    // The size is worked out from twice the panel in device pixels: a panel of 200 x 150 at a
    // ratio of 1.5 gives a room of 600 x 450. The room is captured by value, so the function stays
    // valid after show() returns.
    const quint64 ticket = loader_->request(path, [room](QSize n) { return FitPicture(n, room).size(); });
    // The entry is made after the request, so the loader must not emit decoded from within
    // request(): decoded() would find no ticket and drop the picture.
    pending_.insert(panel, {ticket, stored, path, panel});
    infoTicket_ = ticket;
}

void CardPictures::decoded(quint64 ticket, const DecodedPicture &picture)
{
    PicturePanel *panel = nullptr;
    // The table is keyed by panel, so the ticket is searched for among its values.
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it.value().ticket == ticket) {
            panel = it.key();
            break;
        }
    }
    if (!panel)
        return;  // the panel has been given another picture since
    // Taking the entry out first makes beingDecoded() false from here on, also for a picture that
    // failed, so a click on the box works again.
    const Pending pending = pending_.take(panel);
    // The key is a plain pointer and may dangle; the QPointer in the entry tells whether the panel
    // still exists, so nothing may use panel before this check.
    if (!pending.panel)
        return;
    if (picture.image.isNull()) {
        if (!reported_.contains(pending.path)) {
            // The path is noted before the message appears, so a second failure of the same file
            // arriving meanwhile stays silent.
            reported_.insert(pending.path);
            ctx_.messenger().ShowPlain(picture.error + QStringLiteral("\n") + pending.path);
        }
        return;
    }
    if (ticket == infoTicket_) {
        info_ = PictureInfoText(pending.stored, picture.natural, FileSizeOf(pending.path));
        panel->image()->setToolTip(HintText(info_));
    }
    // The size drawn is fitted to the panel as it is now, which may differ from its size at the
    // request. The natural size and the path go along for the large view that imageClicked()
    // opens.
    panel->showPicture(QPixmap::fromImage(picture.image), FitPicture(picture.natural, panel->size()),
                       picture.natural, pending.path);
}

bool CardPictures::beingDecoded(PicturePanel *panel) const
{
    return pending_.contains(panel);
}

// Adding and removing need an open, writable document, no edit in progress and a valid current
// person. Moving between pictures does not ask this.
bool CardPictures::commandsAllowed() const
{
    const TreeDocument &doc = ctx_.document();
    return doc.isOpen() && !doc.readOnly() && !doc.editOpen() && doc.tree().validPerson(doc.currentPerson());
}

void CardPictures::showCurrent()
{
    show(ctx_.tree().RecNoMain);
}

void CardPictures::add()
{
    if (!commandsAllowed())
        return;
    // The file dialog starts in the folder of the last file added, or in the working directory
    // before the first one.
    const QString folder = lastFile_.isEmpty() ? QDir::currentPath() : QFileInfo(lastFile_).absolutePath();
    const QString chosen =
        ctx_.dialogs().choosePicture(&ctx_.window(), langText(ctx_.texts(), LangRow::SelectImageFile), folder);
    if (!chosen.isEmpty())
        addFile(chosen);
}

void CardPictures::addFile(const QString &file)
{
    // Checked here as well as in add(), because this method can be called directly with a file.
    if (!commandsAllowed())
        return;
    lastFile_ = file;
    if (const QString chosen = QFileInfo(lastFile_).absolutePath(); !folders_.contains(chosen))
        folders_ << chosen;
    const QString stored = RelativePicturePath(lastFile_, ctx_.tree().GedFile);
    // The picture already in the list is shown; a new one is added, and the document's
    // announcement shows it.
    AddPictureResult r;
    const bool added = ctx_.document().edit(
        [&](FamilyTree &t) {
            r = AddPictureCommand(t, t.RecNoMain, stored, ctx_.texts(), ctx_.messenger());
            // current_ is set inside the edit, so the drawing that follows the change already
            // picks the new picture.
            if (r.ok)
                current_ = r.shown;
            return r.added;
        },
        TreeDocument::Kind::Pictures, langText(ctx_.texts(), LangRow::AddImage));
    // A picture already in the list leaves the tree unchanged, so the box is drawn from here.
    if (r.ok && !added)
        showCurrent();
}

void CardPictures::remove()
{
    if (!commandsAllowed())
        return;
    const QString info = card_.Lb_Info->text();
    const QList<CardPicture> pictures = CardPictureList(ctx_.tree(), ctx_.tree().RecNoMain);
    // The list is read afresh from the tree, so current_ is checked against it; 0, for no picture,
    // stops here too.
    if (current_ < 1 || current_ > pictures.size())
        return;
    // A linked picture goes by its link line alone; the media record and its file stay.
    const CardPicture picture = pictures.at(current_ - 1);
    ctx_.document().edit(
        [&](FamilyTree &t) {
            if (picture.linked >= 0)
                return RemoveLinkedPictureCommand(t, t.RecNoMain, picture, info, ctx_.texts(), ctx_.messenger());
            return RemovePictureCommand(t, t.RecNoMain, current_, info, ctx_.texts(), ctx_.messenger());
        },
        TreeDocument::Kind::Pictures, langText(ctx_.texts(), LangRow::DeleteImage));
}

void CardPictures::showPicture(int index)
{
    // The index counts from 0 and current_ from 1, so index 2 shows the third picture.
    current_ = index + 1;
    showCurrent();
}

void CardPictures::prior()
{
    --current_;
    if (current_ < 1)
        current_ = 1;
    showCurrent();
}

void CardPictures::next()
{
    // No upper limit is applied here; show() passes the number to PictureState() along with the
    // size of the list.
    ++current_;
    showCurrent();
}

void CardPictures::showList()
{
    const QList<CardPicture> pictures = CardPictureList(ctx_.tree(), ctx_.tree().RecNoMain);
    if (pictures.isEmpty())
        return;
    // A linked picture names its media record, as norvel-cli show does.
    QStringList rows;
    for (const CardPicture &pic : pictures)
        rows << (pic.linked < 0 ? pic.stored : pic.stored + QStringLiteral(" (") + pic.reference + u')');
    // The rows keep the order of the picture list, so row 0 becomes current_ 1. The function given
    // to the dialog draws that picture in the card and returns info_, which show() has just
    // renewed.
    list_->fill(rows, current_, info_, ctx_.texts(), [this](int row) {
        current_ = row + 1;
        showCurrent();
        return info_;
    });
    list_->exec();
}

void CardPictures::imageClicked()
{
    // While the card's picture is being decoded a click does nothing.
    if (beingDecoded(card_.Panel_Resim))
        return;
    // An empty box acts as the add button, and add() makes its own check whether adding is
    // allowed.
    if (!card_.Panel_Resim->hasPicture()) {
        add();
        return;
    }
    PicturePanel *shown = card_.Panel_Resim;
    // The large view starts from the pixels already decoded for the box and also gets the natural
    // size and the source path.
    auto *w = new PictureWindow(shown->picture(), shown->naturalSize(), shown->source(), &ctx_.window());
    w->setModal(true);
    w->show();
}

}  // namespace norvel
