// The window's side of the gallery page and of the options dialog.
#include "mainwindow.h"
#include "mainwindow_p.h"

#include "aboutpage.h"
#include "cardpictures.h"
#include "cardtext.h"
#include "collection.h"
#include "datafilecontroller.h"
#include "encodingcheck.h"
#include "encodings.h"
#include "gedassociation.h"
#include "gallerypage.h"
#include "messenger.h"
#include "optionscontroller.h"
#include "optionsform.h"
#include "personcard.h"
#include "reportpanel.h"
#include "settings.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStackedWidget>
#include <QToolButton>
#include <QToolTip>

namespace norvel {

void TForm_Main::wirePicturePages()
{
    images_ = new TabSheet_Images(doc_);
    PageControl_Main->addWidget(images_);

    // The options are there with or without an open file.
    Action_Options->setEnabled(true);
    connect(card_->SB_ResimList, &QToolButton::clicked, this, &TForm_Main::SB_ResimListClick);
    connect(images_, &TabSheet_Images::backRequested, this, &TForm_Main::showMainPage);
    connect(images_, &TabSheet_Images::personRequested, this, [this](int32_t person) {
        if (editOpen())
            return;
        showMainPage();
        doc_.setCurrentPerson(person);
    });
    connect(images_, &TabSheet_Images::reportRequested, this, [this] { report_->showPictureReport(images_->order()); });
    optionsCtl_ = new OptionsController(*ctx_, *files_, *card_->pictures(), *images_,
                                    [this](const QString &family) { ApplyScreenFont(family); }, this);
    connect(Action_Options, &QAction::triggered, optionsCtl_, [this] {
        if (!editOpen())
            optionsCtl_->open();
    });
}

TOptions_Form *TForm_Main::optionsForm() const
{
    return &optionsCtl_->form();
}

bool TForm_Main::galleryNeedsRebuild() const
{
    return images_->needsRebuild();
}

void TForm_Main::clearGalleryFlag()
{
    images_->clearRebuild();
}

void TForm_Main::SB_ResimListClick()
{
    if (editOpen() || !doc_.isOpen())
        return;
    PageControl_Main->setCurrentWidget(images_);
    const TTreeData *p = tree().person(tree().RecNoMain);
    images_->BitBtn_ImagesClick(TabSheet_Images::Sender::ResimList, p ? FillHint(tree(), *p) : QString());
}

}  // namespace norvel
