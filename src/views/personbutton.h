#pragma once

#include "familytree.h"

#include <QFontMetrics>
#include <QString>

#include <optional>

namespace norvel {

// Shortens a name line to fit width pixels by the rules of FitNameLine (namefitting.h): the
// first given name's initial and the whole surname stay, or the line ends in "…".
QString FitNameText(const QFontMetrics &fm, const QString &text, int width);

// What a person button shows: the fitted name padded with blanks to the caption width (so the
// name stands at the left next to the picture), the person's hint, and the sex code for the colour.
struct PersonButtonText {
    int32_t person = 0;  // 0: the button shows nobody
    QString caption;
    QString hint;
    QChar sex = u'-';
    friend bool operator==(const PersonButtonText &, const PersonButtonText &) = default;
};

// The caption area of a button is its width less 20 pixels for the picture and the frame.
PersonButtonText PersonButtonFor(const FamilyTree &tree, int32_t person, const QFontMetrics &fm,
                                 int buttonWidth);

// The number of blanks that make text at least width pixels wide, worked out from the width of
// one blank (0 when it is already that wide or a blank has no width).
int PaddingBlanks(const QFontMetrics &fm, const QString &text, int width);

// The record number a person button's hint starts with (the text before the first blank), when
// it names a person of the list; none for an empty hint, a text that is not a number, or a
// number outside 1 to personCount (a button left over from before a deletion).
std::optional<int32_t> PersonFromHint(const QString &hint, int personCount);

}  // namespace norvel
