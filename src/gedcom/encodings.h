#pragma once

#include "encodingchoice.h"

#include <QByteArray>
#include <QLocale>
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

// The Windows code page of a locale's language, 0 when it has none of its own (C, POSIX).
int codePageForLocale(const QLocale &locale);
// The code page of the process locale (LC_ALL, else LC_CTYPE, else LANG), 0 when none.
int processLocaleCodePage();
// True for the single-byte code pages this program reads and writes.
bool isKnownCodePage(int codePage);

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
