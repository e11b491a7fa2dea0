/*
 * Checks a typed generation limit and builds the limit and row count labels.
 */
#include "generationlimit.h"

#include "generationtable.h"

namespace norvel {

LimitAnswer ReadGenerationLimit(const QString &answer, int current)
{
    bool ok = false;
    int n = answer.trimmed().toInt(&ok, 10);
    if (!ok)
        n = 0;
    // Both bounds are themselves allowed; a refused answer hands back the current limit.
    if (n < kGenLimitMin || n > kGenLimitMax)
        return {LimitAnswer::Refused, current};
    return {n == current ? LimitAnswer::Unchanged : LimitAnswer::Changed, n};
}

QString GenerationLimitCaption(const LangTextList &texts, int limit)
{
    // The language's caption carries the start limit; a limit the user chose takes its place.
    QString caption = langText(texts, LangRow::GenerationLimit);
    // With a start limit of 15 and 20 chosen, "Max/Min 15" becomes "Max/Min 20"; a caption without
    // the start number stays unchanged.
    if (limit != kGenLimitStart)
        caption.replace(QString::number(kGenLimitStart), QString::number(limit));
    return caption;
}

QString GenerationCountText(const LangTextList &texts, uint64_t rows)
{
    return langText(texts, LangRow::TableCount) + QString::number(rows);
}

QString GenerationCountPlaceholder(const LangTextList &texts)
{
    return langText(texts, LangRow::TableCount) + QStringLiteral("----");
}

}  // namespace norvel
