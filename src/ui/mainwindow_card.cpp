#include "mainwindow.h"
#include "mainwindow_p.h"

#include "aboutpage.h"
#include "cardcontent.h"
#include "filedialogs.h"
#include "imagelistdialog.h"
#include "langtexts.h"
#include "messageboxmessenger.h"
#include "personcard.h"
#include "personlabel.h"
#include "picturedecode.h"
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
using detail::tip;

// ---------------------------------------------------------------- person card

void TForm_Main::ShowPerson(int32_t n)
{
    if (!tree_.validPerson(n))
        return;
    const CardContent c = BuildCard(tree_, n, texts_, *messenger_, options_.clock);
    card_->showContent(c);
    pictureTarget = 0;
    ResimGoster(tree_.RecNoMain);
}

void TForm_Main::SB_GosterFromLabel(int32_t person)
{
    if (editOpen() || person <= 0)
        return;
    tree_.RecNoMain = person;
    ShowPerson(tree_.RecNoMain);
}

void TForm_Main::SB_GosterFromList(RelativeList *list)
{
    if (editOpen() || list->count() == 0)
        return;
    if (list->selectedItems().isEmpty()) {
        list->setCurrentRow(0);
        return;
    }
    tree_.RecNoMain = list->selectedPerson();
    ShowPerson(tree_.RecNoMain);
}

void TForm_Main::ListBox_EsiClick()
{
    RelativeList *esi = card_->ListBox_Esi;
    if (esi->count() == 0)
        return;
    card_->ListBox_Cocuklari->viewport()->update();
    if (tree_.readOnly())
        return;
    const bool selected = !esi->selectedItems().isEmpty();
    const int row = selected ? esi->currentRow() : -1;
    card_->SB_Esi_Up->setEnabled(selected && row > 0);
    card_->SB_Esi_Down->setEnabled(selected && row < esi->count() - 1);
}

void TForm_Main::ListBox_CocuklariClick()
{
    RelativeList *coc = card_->ListBox_Cocuklari;
    if (tree_.readOnly() || !SB_Duzelt->isEnabled())
        return;
    const bool selected = !coc->selectedItems().isEmpty();
    const int row = selected ? coc->currentRow() : -1;
    card_->SB_Cocuklari_Up->setEnabled(selected && row > 0);
    card_->SB_Cocuklari_Down->setEnabled(selected && row < coc->count() - 1);
}

// ---------------------------------------------------------------- pictures

void TForm_Main::ResimGoster(int32_t siraNo)
{
    if (tree_.personCount() == 0)
        return;
    pictureInfo_ = PictureInvitation();
    // The box of the picture target; the caption of the card's panel, the counter and the
    // picture buttons always belong to the card.
    PicturePanel *panel = picturePanels_.value(pictureTarget, card_->Panel_Resim);
    PicturePanel *cardPanel = card_->Panel_Resim;
    panel->clearPicture();
    pendingPictures_.remove(panel);
    infoTicket_ = 0;  // the information text now speaks for this call alone
    const TTreeData *p = tree_.person(siraNo);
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
        cardPanel->setCaption(langText(texts_, 42));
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
        panel->image()->setToolTip(tip(pictureInfo_));
    }
    const QSize room = panel->size() * 2;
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
        panel->image()->setToolTip(tip(pictureInfo_));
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
    return fileOpen_ && !tree_.readOnly() && !editOpen() && tree_.validPerson(tree_.RecNoMain);
}

void TForm_Main::SB_ResimEkleClick()
{
    if (!pictureCommandsAllowed())
        return;
    const QString folder = lastPictureFile_.isEmpty() ? QDir::currentPath()
                                                      : QFileInfo(lastPictureFile_).absolutePath();
    lastPictureFile_ = dialogs_->choosePicture(this, langText(texts_, 2), folder);
    if (lastPictureFile_.isEmpty())
        return;
    const QString stored = RelativePicturePath(lastPictureFile_, tree_.GedFile);
    if (!PicturePathFits(stored)) {
        messenger_->MyMessageDialog(langText(texts_, kTextPicturePathTooLong) + QStringLiteral("\r\r") + stored,
                                    MsgError, BtnsOk);
        return;
    }
    TTreeData *p = tree_.person(tree_.RecNoMain);
    qsizetype at = -1;
    for (qsizetype i = 0; i < p->Obje.size(); ++i)
        if (p->Obje.at(i).compare(stored, Qt::CaseInsensitive) == 0) {
            at = i;
            break;
        }
    if (at < 0) {
        p->Obje.append(stored);
        at = p->Obje.size() - 1;
        setModified(true);
    }
    currentPicture_ = int(at) + 1;
    galleryDirty_ = true;
    ShowPerson(tree_.RecNoMain);
}

void TForm_Main::SB_ResimSilClick()
{
    if (!pictureCommandsAllowed())
        return;
    TTreeData *p = tree_.person(tree_.RecNoMain);
    if (currentPicture_ < 1 || currentPicture_ > p->Obje.size())
        return;
    const QString path = p->Obje.at(currentPicture_ - 1);
    const QString msg = card_->Lb_Info->text() + QStringLiteral(" - ") + langText(texts_, 100) +
                        QStringLiteral("\r\r  ") + path + QStringLiteral("\r\r") + langText(texts_, 101);
    const int answer = messenger_->MyMessageDialog(msg, MsgWarning, BtnsYesNoCancel);
    if (answer != ResYes && answer != ResNo)
        return;
    if (answer == ResYes)
        QFile::remove(StoredPathToLocal(path));
    p->Obje.removeAt(currentPicture_ - 1);
    setModified(true);
    galleryDirty_ = true;
    ShowPerson(tree_.RecNoMain);
}

void TForm_Main::SB_ResimPriorClick()
{
    --currentPicture_;
    if (currentPicture_ < 1)
        currentPicture_ = 1;
    ShowPerson(tree_.RecNoMain);
}

void TForm_Main::SB_ResimNextClick()
{
    ++currentPicture_;
    ShowPerson(tree_.RecNoMain);
}

void TForm_Main::SB_ResimNoClick()
{
    const TTreeData *p = tree_.person(tree_.RecNoMain);
    if (!p || p->Obje.isEmpty())
        return;
    imageList_->fill(p->Obje, currentPicture_, pictureInfo_, texts_, [this](int row) {
        currentPicture_ = row + 1;
        ShowPerson(tree_.RecNoMain);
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
