/*
 * Fits a name line by giving FitNameLine a font's measure.
 */
#include "namefit.h"

#include "namefitting.h"

namespace norvel {

QString FitNameToWidth(const QString &text, const QFontMetrics &fm, int width)
{
    return FitNameLine(text, MeasureWith(fm), width);
}

}  // namespace norvel
