#include "mainwindow.h"
#include "mainwindow_p.h"

#include "aboutpage.h"
#include "cardcontent.h"
#include "filedialogs.h"
#include "familylinks.h"
#include "imagelistdialog.h"
#include "langtexts.h"
#include "messageboxmessenger.h"
#include "personcard.h"
#include "personlabel.h"
#include "picturedecode.h"
#include "picturecommands.h"
#include "picturelogic.h"
#include "picturepanel.h"
#include "relativelist.h"
#include "startup.h"
#include "structurecheck.h"
#include "structurerepair.h"
#include "textrules.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace norvel {

using detail::BusyCursor;

// ---------------------------------------------------------------- person card

void TForm_Main::followCard()
{
    // While an edit is open the card shows what is typed; the editing cycle keeps it.
    if (!doc_.isOpen() || editOpen() || tree().personCount() == 0)
        return;
    ShowPerson(tree().RecNoMain);
}

void TForm_Main::ShowPerson(int32_t n)
{
    if (!tree().validPerson(n))
        return;
    // A parent number out of range is repaired before the card shows the person; the repair
    // is an edit like any other, and its announcement shows the card.
    if (n == tree().RecNoMain &&
        doc_.edit([&](FamilyTree &t) { return RepairOriginParents(t, n, *messenger_); }))
        return;
    const CardContent c = BuildCard(tree(), n, texts_, *messenger_, options_.clock);
    card_->showContent(c);
    pictureTarget = 0;
    ResimGoster(tree().RecNoMain);
}

void TForm_Main::SB_GosterFromLabel(int32_t person)
{
    if (editOpen() || person <= 0)
        return;
    doc_.setCurrentPerson(person);
}

void TForm_Main::SB_GosterFromList(RelativeList *list)
{
    if (editOpen() || list->count() == 0)
        return;
    if (list->selectedItems().isEmpty()) {
        list->setCurrentRow(0);
        return;
    }
    doc_.setCurrentPerson(list->selectedPerson());
}

void TForm_Main::ListBox_EsiClick()
{
    RelativeList *esi = card_->ListBox_Esi;
    if (esi->count() == 0)
        return;
    card_->ListBox_Cocuklari->viewport()->update();
    if (tree().readOnly())
        return;
    const bool selected = !esi->selectedItems().isEmpty();
    const int row = selected ? esi->currentRow() : -1;
    card_->SB_Esi_Up->setEnabled(selected && row > 0);
    card_->SB_Esi_Down->setEnabled(selected && row < esi->count() - 1);
}

void TForm_Main::ListBox_CocuklariClick()
{
    RelativeList *coc = card_->ListBox_Cocuklari;
    if (tree().readOnly() || !Action_Duzelt->isEnabled())
        return;
    const bool selected = !coc->selectedItems().isEmpty();
    const int row = selected ? coc->currentRow() : -1;
    card_->SB_Cocuklari_Up->setEnabled(selected && row > 0);
    card_->SB_Cocuklari_Down->setEnabled(selected && row < coc->count() - 1);
}

// ---------------------------------------------------------------- pictures

void TForm_Main::ResimGoster(int32_t siraNo)
{
    if (tree().personCount() == 0)
        return;
    pictureInfo_ = PictureInvitation();
    // The box of the picture target; the caption of the card's panel, the counter and the
    // picture buttons always belong to the card.
    PicturePanel *panel = picturePanels_.value(pictureTarget, card_->Panel_Resim);
    PicturePanel *cardPanel = card_->Panel_Resim;
    panel->clearPicture();
    pendingPictures_.remove(panel);
    infoTicket_ = 0;  // the information text now speaks for this call alone
    const TTreeData *p = tree().person(siraNo);
    if (!p)
        return;
    const PictureButtons b = PictureState(int(p->Obje.size()), currentPicture_);
    currentPicture_ = b.current;
    card_->SB_ResimNo->setText(b.counter);
    card_->SB_ResimNo->setEnabled(b.counterEnabled);
    card_->SB_ResimEkle->setEnabled(b.add);
    card_->SB_ResimSil->setEnabled(b.remove);
    card_->SB_ResimNext->setEnabled(b.next);
    card_->SB_ResimPrior->setEnabled(b.prior);
    if (b.current == 0) {
        cardPanel->setCaption(langText(texts_, LangRow::ImageCaption));
        panel->image()->setToolTip(pictureInfo_);
        return;
    }
    cardPanel->setCaption(QString());
    const QString stored = p->Obje.at(b.current - 1);
    const QString path = StoredPathToLocal(stored);
    if (!IsPictureFile(path)) {
        panel->image()->setToolTip(pictureInfo_);
        return;
    }
    // The header gives the size at once; the pixels are decoded on a thread of their own and
    // only as large as the panel could show them, with room for a larger window.
    const QSize natural = PictureHeaderSize(path);
    if (natural.isValid()) {
        pictureInfo_ = PictureInfoText(stored, natural, FileSizeOf(path));
        panel->image()->setToolTip(HintText(pictureInfo_));
    }
    // In the screen's own pixels, so the picture is sharp on a screen of any device pixel ratio.
    const QSize room = panel->size() * 2 * panel->devicePixelRatioF();
    const quint64 ticket = pictureLoader_->request(path, [room](QSize n) { return FitPicture(n, room).size(); });
    pendingPictures_.insert(panel, {ticket, stored, path, panel});
    infoTicket_ = ticket;
}

void TForm_Main::pictureDecoded(quint64 ticket, const DecodedPicture &picture)
{
    PicturePanel *panel = nullptr;
    for (auto it = pendingPictures_.begin(); it != pendingPictures_.end(); ++it) {
        if (it.value().ticket == ticket) {
            panel = it.key();
            break;
        }
    }
    if (!panel)
        return;  // the panel has been given another picture since
    const PendingPicture pending = pendingPictures_.take(panel);
    if (!pending.panel)
        return;
    if (picture.image.isNull()) {
        messenger_->ShowPlain(picture.error + QStringLiteral("\n") + pending.path);
        return;
    }
    if (ticket == infoTicket_) {
        pictureInfo_ = PictureInfoText(pending.stored, picture.natural, FileSizeOf(pending.path));
        panel->image()->setToolTip(HintText(pictureInfo_));
    }
    panel->showPicture(QPixmap::fromImage(picture.image), FitPicture(picture.natural, panel->size()),
                       picture.natural, pending.path);
}

bool TForm_Main::pictureBeingDecoded(PicturePanel *panel) const
{
    return pendingPictures_.contains(panel);
}

void TForm_Main::setPicturePanel(int target, PicturePanel *panel)
{
    picturePanels_.insert(target, panel);
}

bool TForm_Main::pictureCommandsAllowed() const
{
    return doc_.isOpen() && !tree().readOnly() && !editOpen() && tree().validPerson(tree().RecNoMain);
}

void TForm_Main::SB_ResimEkleClick()
{
    if (!pictureCommandsAllowed())
        return;
    const QString folder = lastPictureFile_.isEmpty() ? QDir::currentPath()
                                                      : QFileInfo(lastPictureFile_).absolutePath();
    const QString chosen = dialogs_->choosePicture(this, langText(texts_, LangRow::SelectImageFile), folder);
    if (!chosen.isEmpty())
        addPictureFile(chosen);
}

void TForm_Main::addPictureFile(const QString &file)
{
    if (!pictureCommandsAllowed())
        return;
    lastPictureFile_ = file;
    if (const QString chosen = QFileInfo(lastPictureFile_).absolutePath(); !pictureFolders_.contains(chosen))
        pictureFolders_ << chosen;
    const QString stored = RelativePicturePath(lastPictureFile_, tree().GedFile);
    // The picture already in the list is shown; a new one is added, and the document's
    // announcement shows it.
    AddPictureResult r;
    const bool added = doc_.edit(
        [&](FamilyTree &t) {
            r = AddPictureCommand(t, t.RecNoMain, stored, texts_, *messenger_);
            if (r.ok)
                currentPicture_ = r.shown;
            return r.added;
        },
        TreeDocument::Kind::Pictures, langText(texts_, LangRow::AddImage));
    if (r.ok && !added)
        showCardPicture();
}

void TForm_Main::SB_ResimSilClick()
{
    if (!pictureCommandsAllowed())
        return;
    const QString info = card_->Lb_Info->text();
    doc_.edit(
        [&](FamilyTree &t) {
            return RemovePictureCommand(t, t.RecNoMain, currentPicture_, info, texts_, *messenger_);
        },
        TreeDocument::Kind::Pictures, langText(texts_, LangRow::DeleteImage));
}

void TForm_Main::showCardPicture()
{
    // Another picture of the same person: only the picture box and its buttons change.
    pictureTarget = 0;
    ResimGoster(tree().RecNoMain);
}

void TForm_Main::SB_ResimPriorClick()
{
    --currentPicture_;
    if (currentPicture_ < 1)
        currentPicture_ = 1;
    showCardPicture();
}

void TForm_Main::SB_ResimNextClick()
{
    ++currentPicture_;
    showCardPicture();
}

void TForm_Main::SB_ResimNoClick()
{
    const TTreeData *p = tree().person(tree().RecNoMain);
    if (!p || p->Obje.isEmpty())
        return;
    imageList_->fill(p->Obje, currentPicture_, pictureInfo_, texts_, [this](int row) {
        currentPicture_ = row + 1;
        showCardPicture();
        return pictureInfo_;
    });
    imageList_->exec();
}

void TForm_Main::Image_ResimClick()
{
    // While the card's picture is being decoded a click does nothing.
    if (pictureBeingDecoded(card_->Panel_Resim))
        return;
    if (!card_->Panel_Resim->hasPicture()) {
        SB_ResimEkleClick();
        return;
    }
    PicturePanel *shown = card_->Panel_Resim;
    auto *w = new PictureWindow(shown->picture(), shown->naturalSize(), shown->source(), this);
    w->setModal(true);
    w->show();
}

}  // namespace norvel
