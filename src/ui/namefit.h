#pragma once

#include <QFontMetrics>
#include <QString>

namespace norvel {

// Fits "name surname..." into width pixels by shortening the first word to its initial once.
QString FitNameToWidth(const QString &text, const QFontMetrics &fm, int width);

}  // namespace norvel
