#pragma once

#include "encodingchoice.h"

#include <QByteArray>
#include <QLocale>
#include <QList>
#include <QString>

#include <optional>

namespace norvel {


// How the bytes of a data file are to be decoded.
enum class TextCodec { UTF8, UTF7, UTF16LE, UTF16BE, Ansi, Ansel };

// Where the code page of 8-bit text was taken from.
enum class CodePageSource {
    OwnFile,   // a file of this program that names the code page it was written in
    Setting,   // the AnsiCodePage setting (or --ansi-codepage)
    Header,    // the header's CHAR line (with its VERS line)
    Language,  // the header's LANG line, in a file of another program
    Guessed,   // the letters of the text, through the charset detector
    Locale,    // the process locale
    Default,   // nothing said otherwise
};

// What the caller knows besides the file when the code page of 8-bit text is chosen.
struct EncodingHints {
    std::optional<int> setting;  // the AnsiCodePage setting, only when the user set one
    int localeCodePage = 0;      // the process locale's code page, 0 when it names none
};

struct DetectedEncoding {
    TextCodec codec = TextCodec::Ansi;
    EncodingChoice choice = EncodingChoice::ANSI;  // what the writer will use at the next save
    int bomLength = 0;
    // The code page of 8-bit text; for other encodings the one a later save as ANSI would use.
    int codePage = kDefaultAnsiCodePage;
    CodePageSource codePageSource = CodePageSource::Default;
    bool ownFile = false;           // the header's SOUR line names this program
    bool highBytes = false;         // 8-bit text holds bytes above 0x7F
    QByteArray distrustedCharset;   // the header's CHAR value when the bytes do not fit it
    qsizetype firstBadByte = -1;    // UTF-8 without mark: start of the first invalid sequence
};

// Looks at the byte-order mark, the pattern of NUL bytes, then at the bytes themselves and the
// header's CHAR, VERS and LANG lines.
DetectedEncoding DetectEncoding(const QByteArray &bytes, const EncodingHints &hints = {});
// A GEDCOM 7 file is UTF-8 whatever its bytes or its header say: what DetectEncoding found,
// made UTF-8 (a UTF-16 file stays UTF-16), with the first byte that is not UTF-8 marked.
DetectedEncoding Gedcom7Encoding(const QByteArray &bytes, DetectedEncoding detected);

// The Windows code page of a locale's language, 0 when it has none of its own (C, POSIX).
int codePageForLocale(const QLocale &locale);
// The code page of the process locale (LC_ALL, else LC_CTYPE, else LANG), 0 when none.
int processLocaleCodePage();
// True for the single-byte code pages this program reads and writes.
bool isKnownCodePage(int codePage);

// The fewest bytes above 0x7F that 8-bit text must hold before its code page is guessed.
inline constexpr qsizetype kGuessMinHighBytes = 12;
// The code page whose letters the 8-bit text (from offset from on) is written in, by the
// charset detector: 0 when the text holds too few bytes above 0x7F or no code page this program
// knows fits. preferred (the locale's code page) settles a tie between code pages that fit
// equally well.
int guessCodePage(const QByteArray &bytes, qsizetype from = 0, int preferred = 0);
// The code pages a user may read a file in by hand, in the order they are offered.
QList<int> offeredCodePages();
// A code page as the user reads it: "1251 Cyrillic (Windows)".
QString codePageDisplayName(int codePage);

// The header's CHAR value for a file written in the encoding: for 8-bit text the name of its
// code page that other programs look up as well ("WINDOWS-1254", "CP866", "KOI8-R",
// "ISO-8859-5"), which this program's reader takes for the same code page.
QByteArray charsetLabel(EncodingChoice choice, int ansiCodePage);
// The distinct characters of text (at most max) that a program which takes a file labelled
// with anything but UTF-8 or UTF-16 for Western European (Windows-1252) shows as other letters
// when the file is written in the encoding. Empty for UTF-8 and UTF-16, and for 8-bit text
// whose letters all lie where Windows-1252 has them.
QString westernMisreadCharacters(const QString &text, EncodingChoice choice, int ansiCodePage,
                                 int max = 64);

// The encoding as the user reads it: "ANSI (1251)" for the code page, else its chooser name.
QString encodingDisplayName(EncodingChoice choice, int ansiCodePage);

// The index of the line (counted from 0, as the reader counts them) that holds the byte at
// offset, counting line ends from the byte at from on.
qsizetype lineIndexAt(const QByteArray &bytes, qsizetype from, qsizetype offset);

// Decodes bytes (without the byte-order mark) into text.
QString decodeText(const QByteArray &bytes, TextCodec codec, int ansiCodePage);

// Encodes text for the encoding choice, with the byte-order mark where the choice has one.
// unmappable counts the characters that had to be replaced by a substitute.
QByteArray encodeText(const QString &text, EncodingChoice choice, int ansiCodePage,
                      qsizetype *unmappable = nullptr);

// The byte-order mark the file starts with for that choice (empty for UTF7, ANSI, ASCII).
QByteArray byteOrderMark(EncodingChoice choice);
// Encodes text for the choice without a byte-order mark.
QByteArray encodeBody(const QString &text, EncodingChoice choice, int ansiCodePage,
                      qsizetype *unmappable = nullptr);

// True when every character of text can be written in that encoding unchanged.
bool canEncode(const QString &text, EncodingChoice choice, int ansiCodePage);
// The distinct characters of text that encoding cannot hold, in the order they first occur,
// at most max of them.
QString unencodableCharacters(const QString &text, EncodingChoice choice, int ansiCodePage,
                              int max = 64);

}  // namespace norvel
