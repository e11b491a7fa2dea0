#pragma once

#include "langtext.h"

#include <QRect>
#include <QSize>
#include <QString>

namespace norvel {

// The size of the card's picture panel at the reference window size.
constexpr int kPicturePanelWidth = 111;
constexpr int kPicturePanelHeight = 136;

// The counter and the picture buttons for a person with n pictures when picture c was shown
// before; current is the picture to show now (0 for none).
struct PictureButtons {
    int current = 0;
    QString counter;
    bool counterEnabled = false;
    bool add = true;
    bool remove = false;
    bool next = false;
    bool prior = false;
};
PictureButtons PictureState(int n, int c);

// Where a picture of natural size goes inside a panel: scaled down (never up) to fit into the
// panel less 3 pixels, centred.
QRect FitPicture(QSize natural, QSize panel);

// The file's size in bytes, 0 when it cannot be opened.
qint64 FileSizeOf(const QString &path);

// The three-line picture information: path, pixel size, file size with grouped digits.
QString PictureInfoText(const QString &path, QSize size, qint64 bytes);
inline QString PictureInvitation(const LangTextList &texts) { return langText(texts, LangRow::PictureInvitation); }

// The client size of the picture window: the picture's size within 50..600 x 60..400.
QSize PictureWindowClientSize(QSize picture);

}  // namespace norvel
