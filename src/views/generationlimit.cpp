#include "generationlimit.h"

#include "generationtable.h"

namespace norvel {

LimitAnswer ReadGenerationLimit(const QString &answer, int current)
{
    bool ok = false;
    int n = answer.trimmed().toInt(&ok, 10);
    if (!ok)
        n = 0;
    if (n < kGenLimitMin || n > kGenLimitMax)
        return {LimitAnswer::Refused, current};
    return {n == current ? LimitAnswer::Unchanged : LimitAnswer::Changed, n};
}

QString GenerationLimitCaption(int limit)
{
    return QStringLiteral("Max/Min ") + QString::number(limit) + QStringLiteral(" Nesil");
}

QString GenerationCountText(const LangTextList &texts, uint64_t rows)
{
    return langText(texts, LangRow::TableCount) + QString::number(rows);
}

QString GenerationCountPlaceholder()
{
    return QStringLiteral("Listede ---- Kişi Vardır.");
}

}  // namespace norvel
