/*
 * Translates between edit modes and their fixed texts, and between sex button values and the
 * stored letters. One table serves both directions of the mode translation, so a text written by
 * editStateText is read back as the same mode.
 */
#include "editstate.h"

#include <array>

namespace norvel {

namespace {
struct ModeText {
    EditMode mode;
    const char16_t *text;
};
// Browsing has no row on purpose: both lookups fall through to their default for it. A new mode
// needs a row here, or its text would be empty and read back as Browsing.
constexpr std::array<ModeText, 6> kModeTexts = {{
    {EditMode::Editing, u"Düzeltilmektedir"},
    {EditMode::AddingFirst, u"ilkEklenmektedir"},
    {EditMode::AddingMother, u"AnneEklenmektedir"},
    {EditMode::AddingFather, u"BabaEklenmektedir"},
    {EditMode::AddingSpouse, u"EşiEklenmektedir"},
    {EditMode::AddingChild, u"ÇocuklarıEklenmektedir"},
}};
}  // namespace

QString editStateText(EditMode mode)
{
    for (const ModeText &m : kModeTexts) {
        if (m.mode == mode)
            return QString::fromUtf16(m.text);
    }
    return QString();
}

EditMode editModeFromText(const QString &text)
{
    for (const ModeText &m : kModeTexts) {
        if (text == QString::fromUtf16(m.text))
            return m.mode;
    }
    return EditMode::Browsing;
}

QChar sexCode(int sexState)
{
    switch (sexState) {
    case SexMale: return u'E';
    case SexFemale: return u'K';
    default: return u'-';
    }
}

// Any letter other than E or K, a null character included, counts as undetermined.
int sexStateOf(QChar cinsiyet)
{
    if (cinsiyet == u'E')
        return SexMale;
    if (cinsiyet == u'K')
        return SexFemale;
    return SexUndetermined;
}

}  // namespace norvel
