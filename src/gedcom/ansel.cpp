#include "ansel.h"

#include <array>

namespace norvel {

namespace {

// Spacing characters 0xA1..0xCF; 0 marks a byte without a character of its own.
constexpr std::array<char16_t, 0x30> kSpacing = {
    /* A0 */ 0,
    0x0141,
    0x00D8,
    0x0110,
    0x00DE,
    0x00C6,
    0x0152,
    0x02B9,
    /* A8 */ 0x00B7,
    0x266D,
    0x00AE,
    0x00B1,
    0x01A0,
    0x01AF,
    0x02BC,
    0,
    /* B0 */ 0x02BB,
    0x0142,
    0x00F8,
    0x0111,
    0x00FE,
    0x00E6,
    0x0153,
    0x02BA,
    /* B8 */ 0x0131,
    0x00A3,
    0x00F0,
    0,
    0x01A1,
    0x01B0,
    0x25A1,
    0x25A0,
    /* C0 */ 0x00B0,
    0x2113,
    0x2117,
    0x00A9,
    0x266F,
    0x00BF,
    0x00A1,
    0x00DF,
    /* C8 */ 0x20AC,
    0,
    0,
    0,
    0,
    0x0065,
    0x006F,
    0x00DF,
};

// Combining marks 0xE0..0xFE.
constexpr std::array<char16_t, 0x1F> kCombining = {
    /* E0 */ 0x0309,
    0x0300,
    0x0301,
    0x0302,
    0x0303,
    0x0304,
    0x0306,
    0x0307,
    /* E8 */ 0x0308,
    0x030C,
    0x030A,
    0xFE20,
    0xFE21,
    0x0315,
    0x030B,
    0x0310,
    /* F0 */ 0x0327,
    0x0328,
    0x0323,
    0x0324,
    0x0325,
    0x0333,
    0x0332,
    0x0326,
    /* F8 */ 0x031C,
    0x032E,
    0xFE22,
    0xFE23,
    0,
    0,
    0x0313,
};

char16_t combiningMark(unsigned char b)
{
    return b >= 0xE0 && b <= 0xFE ? kCombining[b - 0xE0] : 0;
}

// The C1 controls that ANSEL uses (joiners and non-sorting markers).
bool isAnselControl(unsigned char b)
{
    return b == 0x88 || b == 0x89 || b == 0x8D || b == 0x8E;
}

}  // namespace

AnselCheck checkAnsel(const QByteArray &bytes)
{
    AnselCheck c;
    const qsizetype n = bytes.size();
    auto flaw = [&](qsizetype at) {
        if (c.flaws++ == 0)
            c.firstFlaw = at;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        if (b < 0x80)
            continue;
        if (combiningMark(b)) {
            // The marks of a letter stand before it, one or several.
            qsizetype j = i + 1;
            while (j < n && combiningMark(uchar(bytes.at(j))))
                ++j;
            const auto next = j < n ? static_cast<unsigned char>(bytes.at(j)) : 0;
            const bool letter = next > 0x20 && next != 0x7F &&
                                (next < 0x80 || (next >= 0xA1 && next <= 0xCF && kSpacing[next - 0xA0]));
            if (letter)
                ++c.sound;
            else
                flaw(i);
            i = j - 1;
            continue;
        }
        if ((b >= 0xA1 && b <= 0xCF && kSpacing[b - 0xA0]) || isAnselControl(b))
            ++c.sound;
        else
            flaw(i);
    }
    return c;
}

QString decodeAnsel(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    QString pending;  // marks waiting for their letter
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (const char16_t mark = combiningMark(b)) {
            pending.append(QChar(mark));
            continue;
        }
        char16_t c = b;
        if (b >= 0xA0 && b <= 0xCF && kSpacing[b - 0xA0])
            c = kSpacing[b - 0xA0];
        // A line end never carries marks; marks left before it stay on their own.
        if ((c == u'\r' || c == u'\n') && !pending.isEmpty()) {
            out.append(pending);
            pending.clear();
        }
        out.append(QChar(c));
        if (!pending.isEmpty()) {
            out.append(pending);
            pending.clear();
        }
    }
    out.append(pending);
    return out.normalized(QString::NormalizationForm_C);
}

}  // namespace norvel
