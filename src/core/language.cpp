/*
 * Converts between languages and their chooser names through one list, whose order must match the
 * Language enum because positions are cast both ways.
 */
#include "language.h"

namespace norvel {

QStringList languageNames()
{
    return {QStringLiteral("Turkish"), QStringLiteral("English"), QStringLiteral("Russian"),
            QStringLiteral("Ukrainian"), QStringLiteral("German")};
}

QString languageName(Language lang)
{
    return languageNames().at(int(lang));
}

std::optional<Language> languageFromName(const QString &name)
{
    const int at = int(languageNames().indexOf(name));
    if (at < 0)
        return std::nullopt;
    return Language(at);
}

}  // namespace norvel
