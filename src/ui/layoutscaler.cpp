#include "layoutscaler.h"

#include "aboutpage.h"
#include "mainwindow.h"
#include "personcard.h"
#include "picturelogic.h"
#include "picturepanel.h"
#include "relativelist.h"
#include "startup.h"

#include <QAbstractButton>
#include <QLabel>

namespace norvel {

LayoutScaler::LayoutScaler(TForm_Main &window) : w_(window) {}

void LayoutScaler::capture(QWidget *root)
{
    // Fonts that the pages set themselves scale with the window like the rest.
    QList<QWidget *> all = root->findChildren<QWidget *>();
    all.prepend(root);
    for (QWidget *w : all) {
        auto *button = qobject_cast<QAbstractButton *>(w);
        baseLooks_.append({w, w->font(), w->minimumSize(), w->maximumSize(), button ? button->iconSize() : QSize()});
    }
    lastScaledWidth_ = reference_.width();
}

void LayoutScaler::scaleFonts(double factor)
{
    auto scaled = [factor](int v) { return v >= QWIDGETSIZE_MAX ? v : int(v * factor); };
    for (const BaseLook &b : baseLooks_) {
        QFont f = b.font;
        if (b.font.pixelSize() > 0)
            f.setPixelSize(qMax(1, int(b.font.pixelSize() * factor)));
        else
            f.setPointSizeF(b.font.pointSizeF() * factor);
        b.widget->setFont(f);
        // Controls of a fixed size (buttons, date fields) grow with the rest.
        if (b.minimum.width() == b.maximum.width() && b.minimum.width() > 0) {
            b.widget->setMinimumWidth(scaled(b.minimum.width()));
            b.widget->setMaximumWidth(scaled(b.maximum.width()));
        }
        if (b.minimum.height() == b.maximum.height() && b.minimum.height() > 0) {
            b.widget->setMinimumHeight(scaled(b.minimum.height()));
            b.widget->setMaximumHeight(scaled(b.maximum.height()));
        } else if (b.minimum.height() > 0) {
            b.widget->setMinimumHeight(scaled(b.minimum.height()));
        }
        if (b.icon.isValid())
            static_cast<QAbstractButton *>(b.widget)->setIconSize(b.icon * factor);
    }
    w_.about()->Image_App->setPixmap(AppPicture(int(64 * factor)));
    PersonCard *card = w_.card();
    card->setSexGlyph(card->sexGlyph());
    card->fitLabels();
}

void LayoutScaler::applyScreenFont(const QString &family)
{
    QFont f = w_.font();
    f.setFamily(family);
    w_.setFont(f);
    for (BaseLook &b : baseLooks_)
        b.font.setFamily(family);
    scaleFonts(double(lastScaledWidth_) / reference_.width());
}

void LayoutScaler::rescale()
{
    const QSize inner(qMax(w_.width(), reference_.width()), qMax(w_.height(), reference_.height()));
    const int w = EffectiveWidth(reference_, inner);
    if (w != lastScaledWidth_) {
        scaleFonts(double(w) / reference_.width());
        lastScaledWidth_ = w;
    }
    // A maximised window is the window manager's to place: a move would take it out of that state.
    const bool placedByManager = w_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (!placedByManager && (w_.pos().y() < 0 || w_.pos().x() < 0))
        w_.move(qMax(0, w_.pos().x()), qMax(0, w_.pos().y()));
    PersonCard *card = w_.card();
    // Rows stay tall enough for the list's font at any scale.
    const int row = qMax(w * 14 / reference_.width(), card->ListBox_Esi->fontMetrics().height() + 2);
    card->setRowHeight(row);
    const double factor = double(w) / reference_.width();
    // The panel fits its picture again itself; nothing is decoded while the window resizes.
    card->Panel_Resim->setPanelSize(QSize(int(kPicturePanelWidth * factor), int(kPicturePanelHeight * factor)));
    card->refit();
}

}  // namespace norvel
