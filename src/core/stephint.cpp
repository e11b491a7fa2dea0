#include "stephint.h"

namespace norvel {

namespace {

// The row holds the undo line, the redo line and the picture sentence, in that order.
QString part(const LangTextList &texts, int k)
{
    return langText(texts, LangRow::StepHints).split(u'\r').value(k);
}

}  // namespace

QStringList StepHintLines(const LangTextList &texts, const QString &undoLabel, const QString &redoLabel)
{
    QStringList lines;
    if (!undoLabel.isEmpty())
        lines << part(texts, 0).arg(undoLabel);
    if (!redoLabel.isEmpty())
        lines << part(texts, 1).arg(redoLabel);
    return lines;
}

QString PictureFileNotUndone(const LangTextList &texts)
{
    return part(texts, 2);
}

}  // namespace norvel
