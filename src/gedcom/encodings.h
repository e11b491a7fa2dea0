#pragma once

#include "encodingchoice.h"

#include <QByteArray>
#include <QString>

namespace norvel {


// How the bytes of a data file are to be decoded.
enum class TextCodec { UTF8, UTF7, UTF16LE, UTF16BE, Ansi, Ansel };

struct DetectedEncoding {
    TextCodec codec = TextCodec::Ansi;
    EncodingChoice choice = EncodingChoice::ANSI;  // what the writer will use at the next save
    int bomLength = 0;
};

// Looks at the byte-order mark, then at the bytes themselves and the header's CHAR line.
DetectedEncoding DetectEncoding(const QByteArray &bytes);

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

}  // namespace norvel
