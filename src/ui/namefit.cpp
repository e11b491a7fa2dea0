/*
 * Shortens a name that does not fit a pixel width.
 */
#include "namefit.h"

namespace norvel {

QString FitNameToWidth(const QString &text, const QFontMetrics &fm, int width)
{
    if (fm.horizontalAdvance(text) < width)
        return text;
    const qsizetype blank = text.indexOf(u' ');
    if (text.isEmpty() || blank < 0)
        return text;
    // The blank stays in the second part: "Anna Maria Lee" becomes "A. Maria Lee". The result is
    // not measured again.
    return text.left(1) + u'.' + text.mid(blank);
}

}  // namespace norvel
