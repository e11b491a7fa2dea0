/*
 * Works out what the picture card and the picture window show: button states, placement,
 * information text and window size. Apart from reading a file's size, the functions compute from
 * their arguments alone and keep no state.
 */
#include "picturelogic.h"

#include <QFile>
#include <QLocale>

#include <algorithm>

namespace norvel {

PictureButtons PictureState(int n, int c)
{
    PictureButtons b;
    if (n <= 0)
        return b;
    // A number out of range falls to the last picture: with 3 pictures left, a former 4 shows 3.
    if (c > n || c <= 0)
        c = n;
    b.current = c;
    b.counter = n == 1 ? QStringLiteral("1") : QStringLiteral("%1/%2").arg(c).arg(n);
    b.counterEnabled = true;
    b.remove = true;
    b.next = n >= 2 && c < n;
    b.prior = n > 1 && c > 1;
    return b;
}

QRect FitPicture(QSize natural, QSize panel)
{
    int w = natural.width(), h = natural.height();
    const int pw = panel.width() - 3, ph = panel.height() - 3;
    if (w <= 0 || h <= 0)
        return QRect();
    if (w >= pw || h >= ph) {
        // The tighter side sets the scale: 216x100 in a 111x136 panel gives 108/216 = 0.5, so
        // 108x50 placed at (1, 43).
        const double r = std::min(double(pw) / w, double(ph) / h);
        w = int(w * r);
        h = int(h * r);
    }
    return QRect((panel.width() - w) / 2, (panel.height() - h) / 2, w, h);
}

qint64 FileSizeOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return std::max<qint64>(0, f.size());
}

QString PictureInfoText(const QString &path, QSize size, qint64 bytes)
{
    QLocale loc = QLocale::system();
    loc.setNumberOptions(QLocale::DefaultNumberOptions);
    return path + u'\r' +
           QStringLiteral("W x H : %1 x %2 Pixels").arg(size.width()).arg(size.height()) + u'\r' +
           QStringLiteral("File Size : ") + loc.toString(bytes) + QStringLiteral(" bytes");
}

QSize PictureWindowClientSize(QSize picture)
{
    return QSize(std::clamp(picture.width(), 50, 600), std::clamp(picture.height(), 60, 400));
}

}  // namespace norvel
