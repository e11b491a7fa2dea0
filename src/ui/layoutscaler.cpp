#include "layoutscaler.h"

#include "aboutpage.h"
#include "personcard.h"
#include "picturelogic.h"
#include "picturepanel.h"
#include "relativelist.h"
#include "startup.h"
#include "topbar.h"

#include <QAbstractButton>
#include <QAction>
#include <QToolButton>
#include <QLabel>

namespace norvel {

LayoutScaler::LayoutScaler(QWidget &window) : w_(window) {}

void LayoutScaler::setParts(QWidget *topBar, QLabel *appPicture, PersonCard *card)
{
    topBar_ = topBar;
    appPicture_ = appPicture;
    card_ = card;
}

namespace {

// The largest size a grown icon is drawn at.
constexpr int kLargestIcon = 64;

}  // namespace

void LayoutScaler::letIconGrow(QToolButton *b)
{
    // A style's icons come in a few pixel sizes and are never drawn larger than the largest,
    // so on a maximised window they would stay small in a grown button. A smoothly enlarged
    // copy of the largest one lets them fill the button (icons drawn at any size need none).
    QAction *action = b->defaultAction();
    const QIcon icon = action ? action->icon() : b->icon();
    const QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty())
        return;
    QSize largest;
    for (const QSize &s : sizes)
        if (s.width() > largest.width())
            largest = s;
    if (largest.width() >= kLargestIcon)
        return;
    QIcon grown = icon;
    grown.addPixmap(icon.pixmap(largest).scaled(kLargestIcon, kLargestIcon, Qt::KeepAspectRatio,
                                                Qt::SmoothTransformation));
    if (action)
        action->setIcon(grown);
    else
        b->setIcon(grown);
}

void LayoutScaler::capture(QWidget *root)
{
    // Fonts that the pages set themselves scale with the window like the rest. The top bar
    // above the pages scales with them: its buttons, captions and icons.
    QList<QWidget *> all = root->findChildren<QWidget *>();
    all.prepend(root);
    if (QWidget *bar = topBar_; bar && !all.contains(bar)) {
        all.append(bar);
        all.append(bar->findChildren<QWidget *>());
    }
    for (QWidget *w : all) {
        auto *button = qobject_cast<QAbstractButton *>(w);
        if (auto *tool = qobject_cast<QToolButton *>(w))
            letIconGrow(tool);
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
    appPicture_->setPixmap(AppPicture(int(64 * factor)));
    PersonCard *card = card_;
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
    if (!card_)
        return;  // the pages are not built yet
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
    PersonCard *card = card_;
    // Rows stay tall enough for the list's font at any scale.
    const int row = qMax(w * 14 / reference_.width(), card->ListBox_Esi->fontMetrics().height() + 2);
    card->setRowHeight(row);
    const double factor = double(w) / reference_.width();
    // The panel fits its picture again itself; nothing is decoded while the window resizes.
    card->Panel_Resim->setPanelSize(QSize(int(kPicturePanelWidth * factor), int(kPicturePanelHeight * factor)));
    card->refit();
}

}  // namespace norvel
