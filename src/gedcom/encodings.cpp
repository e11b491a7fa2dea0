#include "encodings.h"

#include "ansel.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace norvel {

namespace {

bool startsWith(const QByteArray &b, std::initializer_list<unsigned char> prefix)
{
    if (b.size() < qsizetype(prefix.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char c : prefix) {
        if (uchar(b.at(i++)) != c)
            return false;
    }
    return true;
}

// The value of the header's "1 CHAR" line (upper-cased, trimmed), looked for in the lines
// before the first record after the header. Only ASCII matters here.
QByteArray declaredCharset(const QByteArray &bytes)
{
    const qsizetype limit = std::min<qsizetype>(bytes.size(), 1 << 16);
    qsizetype pos = 0;
    bool first = true;
    while (pos < limit) {
        qsizetype end = pos;
        while (end < limit && bytes.at(end) != '\n' && bytes.at(end) != '\r')
            ++end;
        const QByteArray line = bytes.mid(pos, end - pos).trimmed();
        if (!first && line.startsWith('0'))
            break;
        first = false;
        if (line.size() > 6 && line.left(7).toUpper() == "1 CHAR ")
            return line.mid(7).trimmed().toUpper();
        pos = end + 1;
    }
    return {};
}

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing
// above U+10FFFF); multiByte tells whether any sequence longer than one byte occurs.
bool isValidUtf8(const QByteArray &bytes, qsizetype from, bool *multiByte)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData()) + from;
    const auto *end = reinterpret_cast<const unsigned char *>(bytes.constData()) + bytes.size();
    bool multi = false;
    while (p < end) {
        // Fast path over plain ASCII, eight bytes at a time.
        while (end - p >= 8) {
            uint64_t w;
            memcpy(&w, p, 8);
            if (w & 0x8080808080808080ull)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        multi = true;
        int n;
        uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= n)
            return false;
        for (int i = 1; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        p += n + 1;
    }
    if (multiByte)
        *multiByte = multi;
    return true;
}

bool hasHighBytes(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (uchar(c) >= 0x80)
            return true;
    }
    return false;
}

// Runs iconv over the whole input, flushing the converter's state at the end (UTF-7 keeps
// pending bits until then). Unconvertible input is replaced where possible.
QByteArray iconvConvert(const QByteArray &in, const char *to, const char *from, bool *ok)
{
    *ok = false;
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return {};
    QByteArray out;
    out.resize(in.size() * 4 + 16);
    char *inp = const_cast<char *>(in.constData());
    size_t inLeft = size_t(in.size());
    char *outp = out.data();
    size_t outLeft = size_t(out.size());
    bool good = true;
    while (inLeft > 0) {
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1))
            continue;
        if (errno == E2BIG) {
            const qsizetype used = outp - out.data();
            out.resize(out.size() * 2);
            outp = out.data() + used;
            outLeft = size_t(out.size() - used);
            continue;
        }
        // An invalid or incomplete sequence: skip one byte and go on.
        good = false;
        ++inp;
        --inLeft;
    }
    iconv(cd, nullptr, nullptr, &outp, &outLeft);
    out.resize(outp - out.data());
    iconv_close(cd);
    *ok = good;
    return out;
}

QString fromUtf16LE(const QByteArray &b)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(b.constData()), b.size() / 2);
}

// The 256 characters of a single-byte code page, built once per code page with iconv.
// Bytes the code page leaves undefined keep their own value, so nothing is lost on a round
// trip through the same code page.
struct AnsiTable {
    std::array<char16_t, 256> toUnicode{};
    std::unordered_map<char16_t, uint8_t> fromUnicode;
};

const AnsiTable &ansiTable(int codePage)
{
    static std::mutex mutex;
    static std::unordered_map<int, std::unique_ptr<AnsiTable>> tables;
    std::lock_guard lock(mutex);
    auto &slot = tables[codePage];
    if (slot)
        return *slot;
    slot = std::make_unique<AnsiTable>();
    const QByteArray name = "CP" + QByteArray::number(codePage);
    iconv_t cd = iconv_open("UTF-16LE", name.constData());
    for (int b = 0; b < 256; ++b) {
        char16_t u = char16_t(b);
        if (cd != iconv_t(-1) && b >= 0x80) {
            char in = char(b);
            char16_t out[4] = {};
            char *inp = &in;
            size_t inLeft = 1;
            char *outp = reinterpret_cast<char *>(out);
            size_t outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1) &&
                outp - reinterpret_cast<char *>(out) == 2)
                u = out[0];
        }
        slot->toUnicode[size_t(b)] = u;
    }
    if (cd != iconv_t(-1))
        iconv_close(cd);
    for (int b = 255; b >= 0; --b)
        slot->fromUnicode[slot->toUnicode[size_t(b)]] = uint8_t(b);
    return *slot;
}

QByteArray encodeSingleByte(const QString &text, EncodingChoice choice, int codePage,
                            qsizetype *unmappable)
{
    QByteArray out;
    out.reserve(text.size());
    qsizetype bad = 0;
    const AnsiTable *table = choice == EncodingChoice::ANSI ? &ansiTable(codePage) : nullptr;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            out.append(char(c));
            continue;
        }
        if (table) {
            const auto it = table->fromUnicode.find(c);
            if (it != table->fromUnicode.end()) {
                out.append(char(it->second));
                continue;
            }
        }
        // One substitute per character, also for a surrogate pair.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        out.append('?');
        ++bad;
    }
    if (unmappable)
        *unmappable = bad;
    return out;
}

}  // namespace

DetectedEncoding DetectEncoding(const QByteArray &bytes)
{
    DetectedEncoding d;
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF}))
        return {TextCodec::UTF8, EncodingChoice::UTF8, 3};
    if (startsWith(bytes, {0xFF, 0xFE}))
        return {TextCodec::UTF16LE, EncodingChoice::Unicode, 2};
    if (startsWith(bytes, {0xFE, 0xFF}))
        return {TextCodec::UTF16BE, EncodingChoice::BigEndianUnicode, 2};
    if (startsWith(bytes, {'0', 0x00}))
        return {TextCodec::UTF16LE, EncodingChoice::Unicode, 0};
    if (startsWith(bytes, {0x00, '0'}))
        return {TextCodec::UTF16BE, EncodingChoice::BigEndianUnicode, 0};

    const QByteArray charset = declaredCharset(bytes);
    bool multiByte = false;
    if (isValidUtf8(bytes, 0, &multiByte) && (multiByte || charset == "UTF-8" || charset == "UTF8"))
        return {TextCodec::UTF8, EncodingChoice::UTF8, 0};
    if (charset == "UTF-7" || charset == "UTF7")
        return {TextCodec::UTF7, EncodingChoice::UTF7, 0};
    if (charset == "ANSEL" && hasHighBytes(bytes))
        return {TextCodec::Ansel, EncodingChoice::UTF8, 0};
    return d;
}

QString decodeText(const QByteArray &bytes, TextCodec codec, int ansiCodePage)
{
    switch (codec) {
    case TextCodec::UTF8:
        return QString::fromUtf8(bytes);
    case TextCodec::UTF16LE:
        return QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless)(bytes);
    case TextCodec::UTF16BE:
        return QStringDecoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless)(bytes);
    case TextCodec::UTF7: {
        bool ok = false;
        return fromUtf16LE(iconvConvert(bytes, "UTF-16LE", "UTF-7", &ok));
    }
    case TextCodec::Ansel:
        return decodeAnsel(bytes);
    case TextCodec::Ansi: {
        const AnsiTable &t = ansiTable(ansiCodePage);
        QString out(bytes.size(), Qt::Uninitialized);
        char16_t *d = reinterpret_cast<char16_t *>(out.data());
        for (qsizetype i = 0; i < bytes.size(); ++i)
            d[i] = t.toUnicode[uchar(bytes.at(i))];
        return out;
    }
    }
    return {};
}

QByteArray byteOrderMark(EncodingChoice choice)
{
    switch (choice) {
    case EncodingChoice::UTF8:
        return QByteArray("\xEF\xBB\xBF");
    case EncodingChoice::Unicode:
        return QByteArray("\xFF\xFE");
    case EncodingChoice::BigEndianUnicode:
        return QByteArray("\xFE\xFF");
    default:
        return {};
    }
}

QByteArray encodeBody(const QString &text, EncodingChoice choice, int ansiCodePage,
                      qsizetype *unmappable)
{
    if (unmappable)
        *unmappable = 0;
    switch (choice) {
    case EncodingChoice::UTF8:
        return text.toUtf8();
    case EncodingChoice::UTF7: {
        const QByteArray le(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        bool ok = false;
        return iconvConvert(le, "UTF-7", "UTF-16LE", &ok);
    }
    case EncodingChoice::Unicode:
        return QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless)(text);
    case EncodingChoice::BigEndianUnicode:
        return QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::Stateless)(text);
    case EncodingChoice::ANSI:
    case EncodingChoice::ASCII:
        return encodeSingleByte(text, choice, ansiCodePage, unmappable);
    }
    return {};
}

QByteArray encodeText(const QString &text, EncodingChoice choice, int ansiCodePage,
                      qsizetype *unmappable)
{
    return byteOrderMark(choice) + encodeBody(text, choice, ansiCodePage, unmappable);
}

bool canEncode(const QString &text, EncodingChoice choice, int ansiCodePage)
{
    if (choice != EncodingChoice::ANSI && choice != EncodingChoice::ASCII)
        return true;
    const AnsiTable *table = choice == EncodingChoice::ANSI ? &ansiTable(ansiCodePage) : nullptr;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x80)
            continue;
        if (!table || table->fromUnicode.find(c) == table->fromUnicode.end())
            return false;
    }
    return true;
}

}  // namespace norvel
