#pragma once

#include <QFont>
#include <QList>
#include <QSize>

class QToolButton;
class QWidget;

namespace norvel {

class TForm_Main;

// Scales the pages with the window: fonts, fixed sizes and icon sizes of every control grow
// from what they were at the reference size, by the width the pages take (the window's, or the
// width that keeps the reference proportions when the window is relatively wider).
class LayoutScaler {
public:
    explicit LayoutScaler(TForm_Main &window);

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
    TForm_Main &w_;
    QSize reference_{644, 442};
    int lastScaledWidth_ = 644;
    QList<BaseLook> baseLooks_;
};

}  // namespace norvel
