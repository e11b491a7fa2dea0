#pragma once

#include <QLabel>

namespace norvel {

// A one-line label whose text keeps its start and ends in "…" when it is wider than the label
// (a centred QLabel would cut it on both sides). text() stays the whole text; the label asks
// for no more width than a few letters, so a long name never widens the window.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // The text as drawn in the present width.
    QString shownText() const;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
};

}  // namespace norvel
