#include "encodings.h"

#include "ansel.h"

#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>

#include <uchardet/uchardet.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <cstring>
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

// What the header says about the text, read from its ASCII bytes: the CHAR line's value and
// the VERS line under it, the LANG line and whether the SOUR line names this program. Values
// are trimmed and upper-cased. Only the header record is looked at.
struct HeaderFacts {
    QByteArray charset;
    QByteArray charsetVersion;
    QByteArray language;
    bool ownFile = false;
};

HeaderFacts readHeaderFacts(const QByteArray &bytes, qsizetype from)
{
    HeaderFacts h;
    const qsizetype limit = std::min<qsizetype>(bytes.size(), from + (1 << 16));
    qsizetype pos = from;
    bool first = true;
    bool underChar = false;
    while (pos < limit) {
        qsizetype end = pos;
        while (end < limit && bytes.at(end) != '\n' && bytes.at(end) != '\r')
            ++end;
        const QByteArray line = bytes.mid(pos, end - pos).trimmed().toUpper();
        pos = end + 1;
        if (line.isEmpty())
            continue;
        if (!first && line.startsWith('0'))
            break;
        first = false;
        if (line.startsWith("1 ")) {
            underChar = false;
            if (line.startsWith("1 CHAR ")) {
                h.charset = line.mid(7).trimmed();
                underChar = true;
            } else if (line.startsWith("1 LANG ")) {
                h.language = line.mid(7).trimmed();
            } else if (line.startsWith("1 SOUR ")) {
                h.ownFile = line.mid(7).trimmed() == "NORVEL";
            }
        } else if (underChar && line.startsWith("2 VERS ")) {
            h.charsetVersion = line.mid(7).trimmed();
        }
    }
    return h;
}

// The code page a CHAR value names (with its VERS line for "ANSI"), 0 when it names none.
int codePageForCharset(const QByteArray &charset, const QByteArray &version)
{
    auto number = [](QByteArrayView digits) {
        bool ok = false;
        const int n = digits.toByteArray().toInt(&ok);
        return ok && isKnownCodePage(n) ? n : 0;
    };
    if (charset == "ANSI")
        return number(version);
    static const std::pair<const char *, int> named[] = {
        {"IBMPC", 437},      {"IBM-PC", 437},   {"IBM PC", 437},    {"MSDOS", 850},
        {"MS-DOS", 850},     {"MACINTOSH", 10000}, {"MACROMAN", 10000}, {"MAC", 10000},
        {"KOI8-R", 20866},   {"KOI8-U", 21866}, {"LATIN1", 28591},  {"LATIN-1", 28591},
    };
    for (const auto &[name, cp] : named) {
        if (charset == name)
            return cp;
    }
    for (const char *prefix : {"ISO-8859-", "ISO8859-", "ISO_8859-"}) {
        if (charset.startsWith(prefix))
            return number(QByteArray("2859") + charset.mid(qsizetype(strlen(prefix))));
    }
    for (const char *prefix : {"WINDOWS-", "WINDOWS", "WIN-", "WIN", "CP-", "CP", "MS-", "IBM-", "IBM"}) {
        if (charset.startsWith(prefix))
            return number(charset.mid(qsizetype(strlen(prefix))));
    }
    return 0;
}

struct LanguageCodePage {
    QLocale::Language language;
    int codePage;
};

// The Windows code page of each language that has one, as Windows sets it for the language.
constexpr LanguageCodePage kLanguageCodePages[] = {
    {QLocale::Turkish, 1254},    {QLocale::Azerbaijani, 1254},
    {QLocale::Russian, 1251},    {QLocale::Ukrainian, 1251},   {QLocale::Bulgarian, 1251},
    {QLocale::Belarusian, 1251}, {QLocale::Serbian, 1251},     {QLocale::Macedonian, 1251},
    {QLocale::Kazakh, 1251},     {QLocale::Greek, 1253},
    {QLocale::Polish, 1250},     {QLocale::Czech, 1250},       {QLocale::Slovak, 1250},
    {QLocale::Hungarian, 1250},  {QLocale::Slovenian, 1250},   {QLocale::Croatian, 1250},
    {QLocale::Romanian, 1250},   {QLocale::Albanian, 1250},    {QLocale::Bosnian, 1250},
    {QLocale::Hebrew, 1255},     {QLocale::Yiddish, 1255},     {QLocale::Arabic, 1256},
    {QLocale::Persian, 1256},    {QLocale::Urdu, 1256},        {QLocale::Estonian, 1257},
    {QLocale::Latvian, 1257},    {QLocale::Lithuanian, 1257},  {QLocale::Vietnamese, 1258},
    {QLocale::Thai, 874},
    {QLocale::English, 1252},    {QLocale::German, 1252},      {QLocale::French, 1252},
    {QLocale::Spanish, 1252},    {QLocale::Italian, 1252},     {QLocale::Dutch, 1252},
    {QLocale::Portuguese, 1252}, {QLocale::Danish, 1252},      {QLocale::Swedish, 1252},
    {QLocale::NorwegianBokmal, 1252}, {QLocale::NorwegianNynorsk, 1252},
    {QLocale::Finnish, 1252},    {QLocale::Icelandic, 1252},   {QLocale::Catalan, 1252},
    {QLocale::Basque, 1252},     {QLocale::Galician, 1252},    {QLocale::Irish, 1252},
    {QLocale::Welsh, 1252},      {QLocale::Afrikaans, 1252},   {QLocale::Faroese, 1252},
    {QLocale::Luxembourgish, 1252}, {QLocale::Indonesian, 1252}, {QLocale::Malay, 1252},
};

int codePageForLanguage(QLocale::Language language)
{
    for (const LanguageCodePage &l : kLanguageCodePages) {
        if (l.language == language)
            return l.codePage;
    }
    return 0;
}

// The code page of a LANG value: a language name in English, as GEDCOM spells them.
int codePageForLanguageName(const QByteArray &upperName)
{
    static const std::pair<const char *, QLocale::Language> spellings[] = {
        {"SLOVENE", QLocale::Slovenian},      {"BYELORUSSIAN", QLocale::Belarusian},
        {"BELORUSIAN", QLocale::Belarusian},  {"NORWEGIAN", QLocale::NorwegianBokmal},
        {"LETTISH", QLocale::Latvian},        {"SERBO_CROA", QLocale::Croatian},
    };
    for (const auto &[name, language] : spellings) {
        if (upperName == name)
            return codePageForLanguage(language);
    }
    for (const LanguageCodePage &l : kLanguageCodePages) {
        if (QLocale::languageToString(l.language).toUpper().toLatin1() == upperName)
            return l.codePage;
    }
    return 0;
}

// What a scan of bytes as UTF-8 found: the well-formed sequences of more than one byte, the
// invalid ones (no overlong forms, no surrogates, nothing above U+10FFFF) and where the first
// invalid one starts.
struct Utf8Scan {
    qsizetype multiByte = 0;
    qsizetype invalid = 0;
    qsizetype firstInvalid = -1;
    bool highBytes() const { return multiByte > 0 || invalid > 0; }
};

Utf8Scan scanUtf8(const QByteArray &bytes, qsizetype from)
{
    Utf8Scan scan;
    const auto *begin = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *p = begin + from;
    const auto *end = begin + bytes.size();
    auto bad = [&] {
        if (scan.invalid++ == 0)
            scan.firstInvalid = p - begin;
        ++p;
    };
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
        // Text that is clearly not UTF-8 is not scanned to its end.
        if (scan.invalid > 4096 && scan.invalid > 4 * scan.multiByte)
            break;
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
            bad();
            continue;
        }
        if (end - p <= n) {
            bad();
            continue;
        }
        bool formed = true;
        for (int i = 1; i <= n && formed; ++i) {
            formed = (p[i] & 0xC0) == 0x80;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (!formed || (n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (n == 3 && (cp < 0x10000 || cp > 0x10FFFF))) {
            bad();
            continue;
        }
        ++scan.multiByte;
        p += n + 1;
    }
    return scan;
}

// UTF-8 is taken when its well-formed multi-byte sequences (and a header that says UTF-8)
// outweigh the invalid ones: a few damaged bytes in a UTF-8 file do not turn it into a code
// page, while 8-bit text, whose letters rarely form valid sequences, does not pass.
bool readsAsUtf8(const Utf8Scan &scan, bool saysUtf8)
{
    return scan.multiByte + (saysUtf8 ? 4 : 0) > scan.invalid;
}

// UTF-16 without a byte-order mark, told by its NULs: the header's ASCII characters have a
// NUL as their high byte, so nearly every second byte of the first lines is NUL, at odd
// positions for little-endian, at even ones for big-endian. 8-bit text and UTF-8 hold none.
std::optional<TextCodec> utf16ByNuls(const QByteArray &bytes)
{
    const qsizetype pairs = std::min<qsizetype>(bytes.size(), 512) / 2;
    qsizetype lowFirst = 0;  // text byte, then NUL
    qsizetype highFirst = 0; // NUL, then text byte
    for (qsizetype k = 0; k < pairs; ++k) {
        const bool evenNul = bytes.at(2 * k) == 0;
        const bool oddNul = bytes.at(2 * k + 1) == 0;
        lowFirst += !evenNul && oddNul;
        highFirst += evenNul && !oddNul;
    }
    if (pairs == 0)
        return std::nullopt;
    if (lowFirst * 2 > pairs && highFirst * 8 <= lowFirst)
        return TextCodec::UTF16LE;
    if (highFirst * 2 > pairs && lowFirst * 8 <= highFirst)
        return TextCodec::UTF16BE;
    return std::nullopt;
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

// The name iconv knows a Windows code page number by.
QByteArray iconvName(int codePage)
{
    if (codePage == 10000)
        return "MACINTOSH";
    if (codePage == 20866)
        return "KOI8-R";
    if (codePage == 21866)
        return "KOI8-U";
    if (codePage > 28590 && codePage < 28606)
        return "ISO-8859-" + QByteArray::number(codePage - 28590);
    return "CP" + QByteArray::number(codePage);
}

// The 256 characters of a single-byte code page, built once per code page with iconv.
// Bytes the code page leaves undefined keep their own value, so nothing is lost on a round
// trip through the same code page.
struct AnsiTable {
    std::array<char16_t, 256> toUnicode{};
    std::bitset<256> defined;  // the code page gives the byte a character of its own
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
    iconv_t cd = iconv_open("UTF-16LE", iconvName(codePage).constData());
    for (int b = 0; b < 256; ++b) {
        char16_t u = char16_t(b);
        if (b < 0x80)
            slot->defined.set(size_t(b));
        if (cd != iconv_t(-1) && b >= 0x80) {
            char in = char(b);
            char16_t out[4] = {};
            char *inp = &in;
            size_t inLeft = 1;
            char *outp = reinterpret_cast<char *>(out);
            size_t outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1) &&
                outp - reinterpret_cast<char *>(out) == 2) {
                u = out[0];
                slot->defined.set(size_t(b));
            }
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

// The code pages the charset detector may name, the Windows ones first: a tie between two that
// fit equally well goes to the earlier one.
constexpr int kGuessable[] = {1250, 1251, 1252, 1253, 1254, 1257, 866, 20866, 437,
                              850, 28592, 28593, 28594, 28595, 28596, 28597, 28598, 28605};

// The code pages this program knows that a name of the charset detector stands for. Where an
// ISO 8859 part has its letters where a Windows code page has them too and that code page holds
// more (Latin-1 and 1252, Latin-5 and 1254, Latin-7 and 1257), the Windows one is taken: files
// come from Windows far more often, and it reads the ISO text alike. The Greek pair differs in
// a few letters, so either may be meant.
QList<int> codePagesForDetectorName(const QByteArray &name)
{
    if (name == "ISO-8859-1")
        return {1252};
    if (name == "ISO-8859-9")
        return {1254};
    if (name == "ISO-8859-13")
        return {1257};
    if (name == "ISO-8859-7" || name == "WINDOWS-1253")
        return {1253, 28597};
    if (name == "ISO-8859-15")
        return {28605, 1252};
    if (name == "KOI8-R")
        return {20866};
    int cp = 0;
    bool ok = false;
    if (name.startsWith("WINDOWS-"))
        cp = name.mid(8).toInt(&ok);
    else if (name.startsWith("IBM"))
        cp = name.mid(3).toInt(&ok);
    else if (name.startsWith("ISO-8859-"))
        cp = 28590 + name.mid(9).toInt(&ok);
    if (!ok || std::find(std::begin(kGuessable), std::end(kGuessable), cp) == std::end(kGuessable))
        return {};
    return {cp};
}

QByteArray detectorAnswer(const QByteArray &sample)
{
    uchardet_t detector = uchardet_new();
    if (!detector)
        return {};
    QByteArray answer;
    if (uchardet_handle_data(detector, sample.constData(), size_t(sample.size())) == 0) {
        uchardet_data_end(detector);
        answer = QByteArray(uchardet_get_charset(detector)).toUpper();
    }
    uchardet_delete(detector);
    return answer;
}

// The lines of the text that hold bytes above 0x7F, joined by LF, up to about limit bytes.
QByteArray highByteLines(const QByteArray &bytes, qsizetype from, qsizetype limit,
                         qsizetype *highCount)
{
    QByteArray sample;
    qsizetype count = 0;
    qsizetype pos = from;
    const qsizetype size = bytes.size();
    while (pos < size && sample.size() < limit) {
        qsizetype end = pos;
        qsizetype high = 0;
        while (end < size && bytes.at(end) != '\n' && bytes.at(end) != '\r')
            high += uchar(bytes.at(end++)) >= 0x80;
        if (high > 0) {
            sample += QByteArrayView(bytes).sliced(pos, end - pos);
            sample += '\n';
            count += high;
        }
        pos = end + 1;
    }
    *highCount = count;
    return sample;
}

// How the sample reads in a code page: the sample written the way most text is (each word's
// first letter a capital, the others small), for the detector, which knows languages by their
// common text and is easily misled by names written in capitals only; and how plausible the
// reading is: names begin with a capital, so a word whose first byte above 0x7F reads as a
// small letter or no letter at all speaks against the code page, as does a control character.
struct Reading {
    QByteArray usualCase;
    qsizetype score = 0;
};

Reading readIn(const QByteArray &sample, const AnsiTable &t)
{
    Reading r;
    r.usualCase = sample;
    bool inWord = false;
    for (qsizetype i = 0; i < sample.size(); ++i) {
        const uchar b = uchar(sample.at(i));
        const QChar c(t.toUnicode[b]);
        if (b >= 0x80 && (!t.defined.test(b) || c.category() == QChar::Other_Control))
            --r.score;
        if (!c.isLetter()) {
            if (b >= 0x80)
                --r.score;
            inWord = c.isDigit() || c == u'\'';
            continue;
        }
        if (b >= 0x80 && !inWord)
            r.score += c.isUpper() ? 1 : -1;
        const QChar want = inWord ? c.toLower() : c.toUpper();
        inWord = true;
        if (want == c)
            continue;
        if (want.unicode() < 0x80) {
            r.usualCase[i] = char(want.unicode());
        } else if (const auto it = t.fromUnicode.find(want.unicode()); it != t.fromUnicode.end()) {
            r.usualCase[i] = char(it->second);
        }
    }
    return r;
}

// The alphabet a code page is for; a label that names a code page of another alphabet than
// the letters of the text is not believed.
enum class Script { Latin,
                    Cyrillic,
                    Greek,
                    Other };

Script scriptOf(int codePage)
{
    switch (codePage) {
    case 1251:
    case 855:
    case 866:
    case 20866:
    case 21866:
    case 28595:
        return Script::Cyrillic;
    case 1253:
    case 737:
    case 869:
    case 28597:
        return Script::Greek;
    case 1255:
    case 1256:
    case 862:
    case 864:
    case 874:
    case 28596:
    case 28598:
        return Script::Other;
    default:
        return Script::Latin;
    }
}

// True when every byte above 0x7F of the text is a character of the code page.
bool bytesFitCodePage(const QByteArray &bytes, qsizetype from, int codePage)
{
    const AnsiTable &t = ansiTable(codePage);
    for (qsizetype i = from; i < bytes.size(); ++i) {
        if (!t.defined.test(uchar(bytes.at(i))))
            return false;
    }
    return true;
}

}  // namespace

DetectedEncoding Gedcom7Encoding(const QByteArray &bytes, DetectedEncoding d)
{
    if (d.codec == TextCodec::UTF16LE || d.codec == TextCodec::UTF16BE)
        return d;
    d.bomLength = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    d.codec = TextCodec::UTF8;
    d.choice = EncodingChoice::UTF8;
    d.distrustedCharset.clear();
    const Utf8Scan scan = scanUtf8(bytes, d.bomLength);
    d.highBytes = scan.highBytes();
    d.firstBadByte = scan.firstInvalid;
    return d;
}

DetectedEncoding DetectEncoding(const QByteArray &bytes, const EncodingHints &hints)
{
    DetectedEncoding d;
    auto found = [&](TextCodec codec, EncodingChoice choice, int bomLength) {
        d.codec = codec;
        d.choice = choice;
        d.bomLength = bomLength;
    };
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF}))
        found(TextCodec::UTF8, EncodingChoice::UTF8, 3);
    else if (startsWith(bytes, {0xFF, 0xFE}))
        found(TextCodec::UTF16LE, EncodingChoice::Unicode, 2);
    else if (startsWith(bytes, {0xFE, 0xFF}))
        found(TextCodec::UTF16BE, EncodingChoice::BigEndianUnicode, 2);
    else if (const auto utf16 = utf16ByNuls(bytes))
        found(*utf16, *utf16 == TextCodec::UTF16LE ? EncodingChoice::Unicode
                                                   : EncodingChoice::BigEndianUnicode, 0);
    const bool utf16 = d.codec == TextCodec::UTF16LE || d.codec == TextCodec::UTF16BE;

    // The header of UTF-16 is not read as bytes; it then says nothing about a code page.
    const HeaderFacts header = utf16 ? HeaderFacts() : readHeaderFacts(bytes, d.bomLength);
    d.ownFile = header.ownFile;

    // The code page, should the text be 8-bit (or be saved as ANSI later). A file of this
    // program that names its code page was written in it, whatever the setting says now; its
    // older files (no code page named) were written in the setting's code page or 1254, never
    // in the locale's, and their LANG line names the interface language. For 8-bit text of
    // another program a label that names a code page counts only when the bytes fit it, and
    // the letters of the text decide before the locale does.
    const int named = codePageForCharset(header.charset, header.charsetVersion);
    auto choose = [&](bool eightBit) {
        int guessed = -1;
        auto guess = [&] {
            if (guessed < 0)
                guessed = guessCodePage(bytes, d.bomLength, hints.localeCodePage);
            return guessed;
        };
        auto labelHolds = [&] {
            if (!eightBit || !d.highBytes)
                return true;
            if (!bytesFitCodePage(bytes, d.bomLength, named))
                return false;
            return guess() == 0 || scriptOf(guess()) == scriptOf(named);
        };
        auto pick = [&](int cp, CodePageSource source) {
            d.codePage = cp;
            d.codePageSource = source;
        };
        if (header.ownFile && named)
            return pick(named, CodePageSource::OwnFile);
        if (hints.setting && isKnownCodePage(*hints.setting))
            return pick(*hints.setting, CodePageSource::Setting);
        if (named) {
            if (labelHolds())
                return pick(named, CodePageSource::Header);
            d.distrustedCharset = header.charset;
        }
        if (header.ownFile)
            return pick(kDefaultAnsiCodePage, CodePageSource::Default);
        if (const int byLanguage = codePageForLanguageName(header.language))
            return pick(byLanguage, CodePageSource::Language);
        if (eightBit && d.highBytes && guess() > 0)
            return pick(guess(), CodePageSource::Guessed);
        if (isKnownCodePage(hints.localeCodePage))
            return pick(hints.localeCodePage, CodePageSource::Locale);
        pick(kDefaultAnsiCodePage, CodePageSource::Default);
    };
    choose(false);

    if (d.bomLength > 0 || utf16)
        return d;

    const QByteArray &charset = header.charset;
    const bool saysUtf8 = charset == "UTF-8" || charset == "UTF8";
    const Utf8Scan scan = scanUtf8(bytes, 0);
    d.highBytes = scan.highBytes();
    if ((scan.multiByte > 0 || saysUtf8) && readsAsUtf8(scan, saysUtf8)) {
        found(TextCodec::UTF8, EncodingChoice::UTF8, 0);
        d.firstBadByte = scan.firstInvalid;
        return d;
    }
    if (charset == "UTF-7" || charset == "UTF7") {
        // UTF-7 is 7-bit throughout; 8-bit bytes mean the label is wrong.
        if (!d.highBytes) {
            found(TextCodec::UTF7, EncodingChoice::UTF7, 0);
            return d;
        }
        d.distrustedCharset = charset;
    } else if (charset == "ANSEL" && d.highBytes) {
        if (isBelievableAnsel(checkAnsel(bytes))) {
            found(TextCodec::Ansel, EncodingChoice::UTF8, 0);
            return d;
        }
        d.distrustedCharset = charset;
    } else if ((saysUtf8 || charset == "ASCII") && d.highBytes) {
        d.distrustedCharset = charset;
    }
    // 8-bit text: the code page is chosen again, now that the bytes may speak.
    if (d.highBytes)
        choose(true);
    return d;
}

int guessCodePage(const QByteArray &bytes, qsizetype from, int preferred)
{
    qsizetype high = 0;
    const QByteArray sample = highByteLines(bytes, from, 32 * 1024, &high);
    if (high < kGuessMinHighBytes)
        return 0;
    // Each code page the detector could name is tried: the sample is read in it, written in
    // usual case and shown to the detector, which must name that code page again. Of the code
    // pages that pass, the one whose reading is most plausible wins, then the one the detector
    // named for the bytes as they are, then the preferred one.
    const QList<int> asIs = codePagesForDetectorName(detectorAnswer(sample));
    int best = 0;
    qsizetype bestScore = 0;
    int bestRank = -1;
    for (const int cp : kGuessable) {
        const Reading r = readIn(sample, ansiTable(cp));
        if (!codePagesForDetectorName(detectorAnswer(r.usualCase)).contains(cp))
            continue;
        const int rank = (asIs.contains(cp) ? 2 : 0) + (cp == preferred ? 1 : 0);
        if (best == 0 || r.score > bestScore || (r.score == bestScore && rank > bestRank)) {
            best = cp;
            bestScore = r.score;
            bestRank = rank;
        }
    }
    return best;
}

QList<int> offeredCodePages()
{
    return {1254, 1251, 1252, 1250, 1253, 1257, 866, 20866, 21866, 437, 850, 857, 852, 855,
            28591, 28592, 28595, 28597, 28599, 28605, 10000};
}

QString codePageDisplayName(int codePage)
{
    static const std::pair<int, const char *> names[] = {
        {1250, "Central European (Windows)"},
        {1251, "Cyrillic (Windows)"},
        {1252, "Western European (Windows)"},
        {1253, "Greek (Windows)"},
        {1254, "Turkish (Windows)"},
        {1257, "Baltic (Windows)"},
        {866, "Cyrillic (DOS)"},
        {20866, "Cyrillic (KOI8-R)"},
        {21866, "Ukrainian (KOI8-U)"},
        {437, "United States (DOS)"},
        {850, "Western European (DOS)"},
        {857, "Turkish (DOS)"},
        {852, "Central European (DOS)"},
        {855, "Cyrillic (DOS 855)"},
        {28591, "Western European (ISO 8859-1)"},
        {28592, "Central European (ISO 8859-2)"},
        {28595, "Cyrillic (ISO 8859-5)"},
        {28597, "Greek (ISO 8859-7)"},
        {28599, "Turkish (ISO 8859-9)"},
        {28605, "Western European (ISO 8859-15)"},
        {10000, "Western European (Mac)"},
    };
    for (const auto &[cp, name] : names) {
        if (cp == codePage)
            return QStringLiteral("%1 %2").arg(cp).arg(QLatin1String(name));
    }
    return QString::number(codePage);
}

QByteArray charsetLabel(EncodingChoice choice, int ansiCodePage)
{
    switch (choice) {
    case EncodingChoice::UTF8: return "UTF-8";
    case EncodingChoice::UTF7: return "UTF-7";
    case EncodingChoice::Unicode:
    case EncodingChoice::BigEndianUnicode: return "UNICODE";
    case EncodingChoice::ASCII: return "ASCII";
    case EncodingChoice::ANSI: break;
    }
    const QByteArray name = iconvName(ansiCodePage);
    if (ansiCodePage >= 1250 && ansiCodePage <= 1258)
        return "WINDOWS-" + QByteArray::number(ansiCodePage);
    return name;
}

QString westernMisreadCharacters(const QString &text, EncodingChoice choice, int ansiCodePage,
                                 int max)
{
    QString found;
    if (choice == EncodingChoice::UTF8 || choice == EncodingChoice::Unicode ||
        choice == EncodingChoice::BigEndianUnicode)
        return found;
    const AnsiTable &western = ansiTable(1252);
    const AnsiTable *own = choice == EncodingChoice::ANSI ? &ansiTable(ansiCodePage) : nullptr;
    QSet<char16_t> readRight;
    for (qsizetype i = 0; i < text.size() && found.size() < max; ++i) {
        const char16_t c = text.at(i).unicode();
        if (readRight.contains(c) || found.contains(QChar(c)))
            continue;
        bool misread = false;
        if (choice == EncodingChoice::UTF7) {
            // Characters UTF-7 does not write as themselves arrive as its shift sequences.
            misread = c >= 0x80 || encodeBody(QString(QChar(c)), choice, 0) != QByteArray(1, char(c));
        } else if (own && c >= 0x80) {
            const auto it = own->fromUnicode.find(c);
            misread = it != own->fromUnicode.end() && western.toUnicode[it->second] != c;
        }
        if (!misread)
            readRight.insert(c);
        if (misread && !found.contains(QChar(c)))
            found += QChar(c);
    }
    return found;
}

int codePageForLocale(const QLocale &locale)
{
    return codePageForLanguage(locale.language());
}

int processLocaleCodePage()
{
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty())
            return codePageForLocale(QLocale(QString::fromLatin1(value)));
    }
    return 0;
}

bool isKnownCodePage(int codePage)
{
    static const int known[] = {437,   737,   775,   850,   852,   855,   857,   860,   861,
                                862,   863,   864,   865,   866,   869,   874,   1250,  1251,
                                1252,  1253,  1254,  1255,  1256,  1257,  1258,  10000, 20866,
                                21866, 28591, 28592, 28593, 28594, 28595, 28596, 28597, 28598,
                                28599, 28603, 28605};
    return std::find(std::begin(known), std::end(known), codePage) != std::end(known);
}

QString encodingDisplayName(EncodingChoice choice, int ansiCodePage)
{
    if (choice == EncodingChoice::ANSI)
        return QStringLiteral("ANSI (%1)").arg(ansiCodePage);
    return encodingName(choice);
}

qsizetype lineIndexAt(const QByteArray &bytes, qsizetype from, qsizetype offset)
{
    // CR LF and LF CR end one line, as the line split counts them.
    qsizetype line = 0;
    const qsizetype end = std::min(offset, bytes.size());
    for (qsizetype k = from; k < end; ++k) {
        const char c = bytes.at(k);
        if (c != '\r' && c != '\n')
            continue;
        ++line;
        if (k + 1 < end && (bytes.at(k + 1) == '\r' || bytes.at(k + 1) == '\n') &&
            bytes.at(k + 1) != c)
            ++k;
    }
    return line;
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

QString unencodableCharacters(const QString &text, EncodingChoice choice, int ansiCodePage, int max)
{
    QString found;
    int count = 0;
    if (choice != EncodingChoice::ANSI && choice != EncodingChoice::ASCII)
        return found;
    const AnsiTable *table = choice == EncodingChoice::ANSI ? &ansiTable(ansiCodePage) : nullptr;
    for (qsizetype i = 0; i < text.size() && count < max; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80 || (table && table->fromUnicode.find(c) != table->fromUnicode.end()))
            continue;
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                          text.at(i + 1).isLowSurrogate();
        const QString character = text.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
        if (found.contains(character))
            continue;
        found += character;
        ++count;
    }
    return found;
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
