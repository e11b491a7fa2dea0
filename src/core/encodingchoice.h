#pragma once

#include <QString>

#include <optional>

namespace norvel {

// The Windows code page that stands for "the system's 8-bit code page" unless a setting says
// otherwise: files without a byte-order mark mostly come from Turkish Windows systems.
inline constexpr int kDefaultAnsiCodePage = 1254;

// The file encoding choice, by its position in the options dialog's chooser.
enum class EncodingChoice { UTF8 = 0,
                            UTF7 = 1,
                            Unicode = 2,
                            ANSI = 3,
                            BigEndianUnicode = 4,
                            ASCII = 5 };

// The chooser's text: "UTF8", "UTF7", "Unicode", "ANSI", "BigEndianUnicode", "ASCII".
QString encodingName(EncodingChoice e);
// The choice whose text is name, ignoring case; none otherwise.
std::optional<EncodingChoice> encodingFromName(const QString &name);

}  // namespace norvel
