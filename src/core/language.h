#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace norvel {

// The interface languages, in the order of the language chooser.
enum class Language { Turkish,
                      English,
                      Russian,
                      Ukrainian,
                      German };

// The chooser's text for a language ("Turkish", "English", ...).
QString languageName(Language lang);
// The language whose chooser text is name (exact match), none otherwise.
std::optional<Language> languageFromName(const QString &name);
QStringList languageNames();

}  // namespace norvel
