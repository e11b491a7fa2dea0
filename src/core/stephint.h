#pragma once

#include "langtext.h"

namespace norvel {

// The lines that tell what undo and redo would do ("Undo: Delete – AHMET YILMAZ (Ctrl+Z)"),
// one for each that can do something; the labels are the document's.
QStringList StepHintLines(const LangTextList &texts, const QString &undoLabel, const QString &redoLabel);

// The sentence that tells, below the question before a picture is removed, that undo gives back
// the picture's place in the list but not a file deleted from the disk.
QString PictureFileNotUndone(const LangTextList &texts);

}  // namespace norvel
