#pragma once

#include <QColor>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace norvel {

// Relative luminance of a colour (0 black .. 1 white), as contrast ratios are worked out.
inline double Luminance(const QColor &c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
inline double Contrast(const QColor &a, const QColor &b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// colour as it stays readable on background: unchanged where the contrast is at least 3,
// else mixed towards white (on a dark background) or black until it is.
inline QColor ReadableOn(const QColor &colour, const QColor &background)
{
    if (!colour.isValid() || !background.isValid() || Contrast(colour, background) >= 3.0)
        return colour;
    const bool dark = Luminance(background) < 0.18;
    QColor c = colour;
    for (int step = 1; step <= 10 && Contrast(c, background) < 3.0; ++step) {
        const double t = step / 10.0;
        const double to = dark ? 1.0 : 0.0;
        c = QColor::fromRgbF(float(colour.redF() + (to - colour.redF()) * t),
                             float(colour.greenF() + (to - colour.greenF()) * t),
                             float(colour.blueF() + (to - colour.blueF()) * t));
    }
    return c;
}

// The colour rule for persons: 'E' blue, 'K' red, anything else the normal text colour; the
// blue and red keep their contrast against background (the window palette's base unless
// given), so a dark palette gets lighter ones.
inline QColor PersonColor(QChar sex, const QColor &normal, const QColor &background = QPalette().color(QPalette::Base))
{
    if (sex == u'E')
        return ReadableOn(QColor(0x00, 0x00, 0xff), background);
    if (sex == u'K')
        return ReadableOn(QColor(0xff, 0x00, 0x00), background);
    return normal;
}

// The background of a hovered row (the inactive caption's gradient colour).
inline QColor HoverColor()
{
    return QColor(0xd7, 0xe4, 0xf2);
}

}  // namespace norvel
