#pragma once

#include <QString>

#include <functional>

class QFontMetrics;

namespace norvel {

// How wide a text is drawn, in the pixels of the place it is drawn in.
using TextMeasure = std::function<int(const QString &)>;
TextMeasure MeasureWith(const QFontMetrics &fm);

// The text whole when it fits width, else its start with "…" after the last character that
// lets it fit (a pair of surrogates is never split). When not even the first character with
// "…" fits, the result is "…" alone.
QString ElidedEnd(const QString &text, const TextMeasure &measure, int width);

// Fits a name line, "given names surname" with an optional " - ..." (the years of a list row)
// or " (...)" (a remark) after it, into width. Shortened in this order, each step only when the one before does not
// fit:
// - the whole line;
// - the name part whole and what follows it ended in "…";
// - the first given name shrunk to its initial and a full stop, all after its first blank kept
//   (the further given names and the whole surname): "M. Ali YILMAZ - 1920 & ----";
// - that, with what follows the name ended in "…";
// - the initial and the surname alone ("M. YILMAZ"), then with what follows ended in "…"; the
//   surname is given, or else the name part's last word;
// - else that line (or, for a name without a blank, the whole line) ended in "…".
// A name without a blank (a surname alone, or a given name without surname) is never shrunk to
// an initial, which would leave nothing of it ("F."): it ends in "…".
QString FitNameLine(const QString &text, const TextMeasure &measure, int width,
                    const QString &surname = QString());

}  // namespace norvel
