#pragma once

#include <QFont>
#include <QList>
#include <QSize>

class QLabel;
class QToolButton;
class QWidget;

namespace norvel {

class PersonCard;

// Scales the pages with the window: fonts, fixed sizes and icon sizes of every control grow
// from what they were at the reference size, by the width the pages take (the window's, or the
// width that keeps the reference proportions when the window is relatively wider).
class LayoutScaler {
public:
    explicit LayoutScaler(QWidget &window);
    // What grows beside the fonts: the top bar above the pages, the program's picture on the
    // About page, and the card's rows, sex glyph and picture box.
    void setParts(QWidget *topBar, QLabel *appPicture, PersonCard *card);

    // Notes what each control under root looks like now, at the reference size.
    void capture(QWidget *root);
    QSize referenceSize() const { return reference_; }
    // Scales to the window's present size (nothing when the width to scale to is unchanged).
    void rescale();
    // The screen font of every control; sizes and styles stay.
    void applyScreenFont(const QString &family);

private:
    void scaleFonts(double factor);
    static void letIconGrow(QToolButton *b);

    struct BaseLook {
        QWidget *widget;
        QFont font;
        QSize minimum, maximum, icon;
    };
    QWidget &w_;
    QWidget *topBar_ = nullptr;
    QLabel *appPicture_ = nullptr;
    PersonCard *card_ = nullptr;
    QSize reference_{644, 442};
    int lastScaledWidth_ = 644;
    QList<BaseLook> baseLooks_;
};

}  // namespace norvel
