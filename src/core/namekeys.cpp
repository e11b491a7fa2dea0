/*
 * Turns names into keys that can be compared despite accents, case and spelling: folded capitals,
 * and six-digit sound codes. Folding looks each character up in tables filled once from foldChar.
 * The sound path respells a word in the letters a to z, cuts it into the longest patterns of the
 * coding table and extends a set of branches, one for each way of reading the word. The name-level
 * functions split their text with NameWords and work word by word. The only shared state is the
 * two static tables, built at first use and only read afterwards.
 */
#include "namekeys.h"

#include "textrules.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace norvel {

namespace {

// ---- Folding ----

bool isApostrophe(char16_t c)
{
    return c == u'\'' || c == 0x2019 || c == 0x02BC || c == u'`' || c == 0x00B4 || c == 0x2018;
}

// Unicode's general blocks of combining marks. Marks that belong to one script, such as Arabic
// vowel signs, lie outside them and so stay in the folded text.
bool isCombining(char16_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
        (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
        (c >= 0xFE20 && c <= 0xFE2F);
}

// Letters whose capital carries no accent to drop, spelled out in Latin capitals; nullptr when
// the character folds by decomposition.
const char *spelledOut(char16_t c)
{
    switch (c) {
    case 0x00DF:  // ß
    case 0x1E9E:  // ẞ
        return "SS";
    case 0x00C6: case 0x00E6: return "AE";
    case 0x0152: case 0x0153: return "OE";
    case 0x00D8: case 0x00F8: return "O";
    case 0x0141: case 0x0142: return "L";
    case 0x0110: case 0x0111: case 0x00D0: case 0x00F0: return "D";
    case 0x00DE: case 0x00FE: return "TH";
    case 0x0131: return "I";
    case 0x0126: case 0x0127: return "H";
    case 0x0166: case 0x0167: return "T";
    case 0x013F: case 0x0140: return "L";
    case 0x014A: case 0x014B: return "N";
    case 0x017F: return "S";
    case 0x0132: case 0x0133: return "IJ";
    default: return nullptr;
    }
}

// The fold of one character: up to two characters (0 where unused); none for a dropped one.
struct Folded {
    // Two zeros mean that the character is dropped; AppendFolded tests a and b one by one.
    char16_t a = 0, b = 0;
};

Folded foldChar(char16_t c, Language lang)
{
    if (isApostrophe(c) || isCombining(c))
        return {};
    // For a one-letter spelling s[1] is the terminating 0, which is just the mark for an unused b.
    // A spelling must therefore have one or two letters.
    if (const char *s = spelledOut(c))
        return {char16_t(s[0]), char16_t(s[1])};
    const QChar up = upperChar(QChar(c), lang);
    // Asked again for the capital, so that a small letter absent from the list still follows its
    // capital.
    if (const char *s = spelledOut(up.unicode()))
        return {char16_t(s[0]), char16_t(s[1])};
    if (up.unicode() < 0x80)
        return {up.unicode(), 0};
    // The decomposed form starts with the base letter: Ö gives O and U+0308, and only the O is
    // kept.
    const QString nfd = QString(up).normalized(QString::NormalizationForm_D);
    if (nfd.isEmpty() || isCombining(nfd.at(0).unicode()))
        return {up.unicode(), 0};
    return {nfd.at(0).unicode(), 0};
}

// The folds of the Latin, Greek and Cyrillic blocks and of the Latin letters with accents
// above them, made once: folding a large tree's names must not ask Qt to decompose each letter.
constexpr char16_t kFoldEnd = 0x0530;
constexpr char16_t kExtraFrom = 0x1E00;
constexpr char16_t kExtraEnd = 0x1F00;

// Row 1 is Turkish and row 0 serves the other languages, since upperChar treats only Turkish
// apart. English merely stands for them while the rows are filled.
struct FoldTables {
    Folded low[2][kFoldEnd];
    Folded extra[2][kExtraEnd - kExtraFrom];
    FoldTables()
    {
        for (int t = 0; t < 2; ++t) {
            const Language lang = t ? Language::Turkish : Language::English;
            for (char16_t c = 0; c < kFoldEnd; ++c)
                low[t][c] = foldChar(c, lang);
            for (char16_t c = kExtraFrom; c < kExtraEnd; ++c)
                extra[t][c - kExtraFrom] = foldChar(c, lang);
        }
    }
};

// A local static is initialised once even when several threads make the first call together, so
// callers need no lock.
const FoldTables &foldTables()
{
    static const FoldTables tables;
    return tables;
}

// Marks count so that a letter written with a separate accent stays in its word. Surrogates count
// because one half of a pair cannot be classed by itself, and the pair must not be cut in two.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || isApostrophe(c.unicode()) || c.isSurrogate();
}

// ---- Sound key ----

// One rule of the coding table: a run of letters and its codes at the start of a word, before
// a vowel and elsewhere. A code is a run of digits; "" codes nothing; "5|4" are two readings.
struct SoundRule {
    // Small letters a to z only, and never empty: the first one picks the list in RuleIndex, and
    // the length moves the coding on.
    const char *pattern;
    const char *atStart;
    const char *beforeVowel;
    const char *other;
};

// The table, by letter; the longest pattern that fits is taken (the lists are sorted by length
// at first use).
const SoundRule kRules[] = {
    {"ai", "0", "1", ""}, {"aj", "0", "1", ""}, {"ay", "0", "1", ""}, {"au", "0", "7", ""},
    {"a", "0", "", ""},
    {"b", "7", "7", "7"},
    {"chs", "5", "54", "54"}, {"ch", "5|4", "5|4", "5|4"}, {"ck", "5|45", "5|45", "5|45"},
    {"csz", "4", "4", "4"}, {"czs", "4", "4", "4"}, {"cz", "4", "4", "4"}, {"cs", "4", "4", "4"},
    {"c", "5|4", "5|4", "5|4"},
    {"drz", "4", "4", "4"}, {"drs", "4", "4", "4"}, {"dsh", "4", "4", "4"}, {"dsz", "4", "4", "4"},
    {"ds", "4", "4", "4"}, {"dzh", "4", "4", "4"}, {"dzs", "4", "4", "4"}, {"dz", "4", "4", "4"},
    {"dt", "3", "3", "3"}, {"d", "3", "3", "3"},
    {"ei", "0", "1", ""}, {"ej", "0", "1", ""}, {"ey", "0", "1", ""}, {"eu", "1", "1", ""},
    {"e", "0", "", ""},
    {"fb", "7", "7", "7"}, {"f", "7", "7", "7"},
    {"g", "5", "5", "5"},
    {"h", "5", "5", ""},
    {"ia", "1", "", ""}, {"ie", "1", "", ""}, {"io", "1", "", ""}, {"iu", "1", "", ""},
    {"i", "0", "", ""},
    {"j", "1|4", "1|4", "1|4"},
    {"ks", "5", "54", "54"}, {"kh", "5", "5", "5"}, {"k", "5", "5", "5"},
    {"l", "8", "8", "8"},
    {"mn", "66", "66", "66"}, {"m", "6", "6", "6"},
    {"nm", "66", "66", "66"}, {"n", "6", "6", "6"},
    {"oi", "0", "1", ""}, {"oj", "0", "1", ""}, {"oy", "0", "1", ""}, {"o", "0", "", ""},
    {"pf", "7", "7", "7"}, {"ph", "7", "7", "7"}, {"p", "7", "7", "7"},
    {"q", "5", "5", "5"},
    {"rz", "94|4", "94|4", "94|4"}, {"rs", "94|4", "94|4", "94|4"}, {"r", "9", "9", "9"},
    {"schtsch", "2", "4", "4"}, {"schtsh", "2", "4", "4"}, {"schtch", "2", "4", "4"},
    {"shtch", "2", "4", "4"}, {"shtsh", "2", "4", "4"}, {"stsch", "2", "4", "4"},
    {"shch", "2", "4", "4"}, {"strz", "2", "4", "4"}, {"strs", "2", "4", "4"},
    {"stsh", "2", "4", "4"}, {"stch", "2", "4", "4"}, {"szcz", "2", "4", "4"},
    {"szcs", "2", "4", "4"},
    {"scht", "2", "43", "43"}, {"schd", "2", "43", "43"}, {"sht", "2", "43", "43"},
    {"szt", "2", "43", "43"}, {"shd", "2", "43", "43"}, {"szd", "2", "43", "43"},
    {"sch", "4", "4", "4"}, {"sh", "4", "4", "4"}, {"sz", "4", "4", "4"},
    {"st", "2", "43", "43"}, {"sd", "2", "43", "43"}, {"sc", "2", "4", "4"},
    {"s", "4", "4", "4"},
    {"ttsch", "4", "4", "4"}, {"ttch", "4", "4", "4"}, {"tsch", "4", "4", "4"},
    {"ttsz", "4", "4", "4"}, {"tch", "4", "4", "4"}, {"trz", "4", "4", "4"},
    {"trs", "4", "4", "4"}, {"tsh", "4", "4", "4"}, {"tts", "4", "4", "4"},
    {"ttz", "4", "4", "4"}, {"tzs", "4", "4", "4"}, {"tsz", "4", "4", "4"},
    {"th", "3", "3", "3"}, {"ts", "4", "4", "4"}, {"tc", "4", "4", "4"}, {"tz", "4", "4", "4"},
    {"t", "3", "3", "3"},
    {"ui", "0", "1", ""}, {"uj", "0", "1", ""}, {"uy", "0", "1", ""}, {"ue", "0", "", ""},
    {"u", "0", "", ""},
    {"v", "7", "7", "7"}, {"w", "7", "7", "7"},
    {"x", "5", "54", "54"},
    {"y", "1", "", ""},
    {"zhdzh", "2", "4", "4"}, {"zdzh", "2", "4", "4"}, {"zsch", "4", "4", "4"},
    {"zdz", "2", "4", "4"}, {"zhd", "2", "43", "43"}, {"zsh", "4", "4", "4"},
    {"zd", "2", "43", "43"}, {"zh", "4", "4", "4"}, {"zs", "4", "4", "4"}, {"z", "4", "4", "4"},
};

// The lists hold pointers into kRules, which lives as long as the program. A new rule needs no
// fixed place in the table.
struct RuleIndex {
    std::array<std::vector<const SoundRule *>, 26> byLetter;
    RuleIndex()
    {
        for (const SoundRule &r : kRules)
            byLetter[size_t(r.pattern[0] - 'a')].push_back(&r);
        // Each letter has a one-letter rule, so some rule always fits.
        for (auto &list : byLetter) {
            // AppendWordSoundCodes stops at the first fit, so longer patterns must come first: for
            // "schmidt", "sch" has to be met before "sc" and "s". Patterns of equal length cannot
            // both fit at one place, so their order does not matter.
            std::stable_sort(list.begin(), list.end(), [](const SoundRule *x, const SoundRule *y) {
                return std::strlen(x->pattern) > std::strlen(y->pattern);
            });
        }
    }
};

const RuleIndex &ruleIndex()
{
    static const RuleIndex index;
    return index;
}

// The Latin spelling the coding table reads, for the letters the fold would spell wrongly for
// the ear (Turkish ç and ş) and for Cyrillic; nullptr for the others.
const char *soundSpelling(char16_t c)
{
    switch (c) {
    case 0x00E7: case 0x00C7: return "ch";  // ç
    case 0x015F: case 0x015E: return "sh";  // ş
    case 0x011F: case 0x011E: return "g";   // ğ
    default: break;
    }
    if (c >= 0x0410 && c <= 0x042F)
        c += 0x20;  // Cyrillic capitals А..Я to small letters
    else if (c >= 0x0400 && c <= 0x040F)
        c += 0x50;  // Ѐ..Џ to ѐ..џ
    else if (c == 0x0490)
        c = 0x0491;
    switch (c) {
    case 0x0430: return "a";
    case 0x0431: return "b";
    case 0x0432: return "v";
    case 0x0433: return "g";
    case 0x0491: return "g";
    case 0x0434: return "d";
    case 0x0435: return "e";
    case 0x0450: return "e";
    case 0x0451: return "yo";
    case 0x0454: return "ye";
    case 0x0436: return "zh";
    case 0x0437: return "z";
    case 0x0438: return "i";
    case 0x045D: return "i";
    case 0x0456: return "i";
    case 0x0457: return "yi";
    case 0x0439: return "y";
    case 0x043A: return "k";
    case 0x043B: return "l";
    case 0x043C: return "m";
    case 0x043D: return "n";
    case 0x043E: return "o";
    case 0x043F: return "p";
    case 0x0440: return "r";
    case 0x0441: return "s";
    case 0x0442: return "t";
    case 0x0443: return "u";
    case 0x045E: return "u";
    case 0x0444: return "f";
    case 0x0445: return "kh";
    case 0x0446: return "ts";
    case 0x0447: return "ch";
    case 0x0448: return "sh";
    case 0x0449: return "shch";
    // An empty spelling differs from nullptr: soundLetters takes the character as dealt with and
    // adds nothing.
    case 0x044A: return "";
    case 0x044B: return "y";
    case 0x044C: return "";
    case 0x044D: return "e";
    case 0x044E: return "yu";
    case 0x044F: return "ya";
    case 0x0452: return "dj";
    case 0x0453: return "g";
    case 0x0455: return "dz";
    case 0x0458: return "j";
    case 0x0459: return "l";
    case 0x045A: return "n";
    case 0x045B: return "ch";
    case 0x045C: return "k";
    case 0x045F: return "dzh";
    default: return nullptr;
    }
}

// The word in the small Latin letters the table reads; other characters left out.
std::string soundLetters(QStringView word)
{
    std::string out;
    out.reserve(size_t(word.size()) + 4);
    const FoldTables &tables = foldTables();
    for (const QChar qc : word) {
        const char16_t c = qc.unicode();
        // Asked before the fold, which would turn ş into a plain S and lose the "sh" sound.
        if (const char *s = soundSpelling(c)) {
            out += s;
            continue;
        }
        Folded f;
        if (c < kFoldEnd)
            f = tables.low[0][c];
        else if (c >= kExtraFrom && c < kExtraEnd)
            f = tables.extra[0][c - kExtraFrom];
        else
            continue;
        // Only a to z may enter the result, because the coding step uses each letter as an index
        // into 26 lists. An unused 0 fails both tests, and so does a Greek letter.
        for (const char16_t x : {f.a, f.b}) {
            if (x >= u'A' && x <= u'Z')
                out += char(x - u'A' + 'a');
            else if (x >= u'a' && x <= u'z')
                out += char(x);
        }
    }
    return out;
}

// y is not counted, so a pattern followed by y takes its "other" cell.
bool isVowel(char c)
{
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

// The readings of one table cell: one or two codes (split at '|'), each of at most two digits.
struct Code {
    // Unused places stay 0, which lets the default comparison treat equal codes as equal.
    char digits[3] = {};
    int length = 0;
    friend bool operator==(const Code &, const Code &) = default;
};
struct Readings {
    Code code[2];
    int count = 0;
};

// An empty cell still counts as one reading, with an empty code, so the branches live on through
// uncoded vowels. "5|45" gives the codes 5 and 45. A cell may hold one '|' at most, as there is
// room for two codes.
Readings readingsOf(const char *cell)
{
    Readings r;
    for (const char *p = cell;; ++p) {
        if (*p == '|' || *p == 0) {
            ++r.count;
            if (*p == 0)
                break;
            continue;
        }
        Code &c = r.code[r.count];
        if (c.length < 2)
            c.digits[c.length++] = *p;
    }
    return r;
}

// One reading of the word as far as it has been coded.
struct Branch {
    char digits[6] = {};
    int length = 0;
    bool started = false;
    Code last;  // the code of the previous sound; empty after an uncoded one
    void add(const Code &code)
    {
        // A sound coded as the one before it is the same sound spelt twice ("tt", "dt", "cks"),
        // unless a vowel (coded as nothing) stands between them.
        const bool repeat = started && code.length && last.length >= code.length &&
            std::memcmp(last.digits + last.length - code.length, code.digits,
                        size_t(code.length)) == 0;
        // The new code is compared with the end of the last one: after an x coded 54, an s coded 4
        // adds nothing. Digits beyond the sixth are dropped.
        if (!repeat) {
            for (int i = 0; i < code.length && length < 6; ++i)
                digits[length++] = code.digits[i];
        }
        // Set for an empty code too, which is what makes "nan" give 66: the a between clears the
        // last sound.
        last = code;
        started = true;
    }
    friend bool operator==(const Branch &, const Branch &) = default;
};

}  // namespace

// Reads the table row of lang where it can and calls foldChar for the rest. The halves of a
// surrogate pair are copied one after the other, so the pair stays whole.
void AppendFolded(QStringView s, Language lang, QString &out)
{
    const FoldTables &tables = foldTables();
    const int t = lang == Language::Turkish;
    for (const QChar qc : s) {
        const char16_t c = qc.unicode();
        Folded f;
        if (c < kFoldEnd)
            f = tables.low[t][c];
        else if (c >= kExtraFrom && c < kExtraEnd)
            f = tables.extra[t][c - kExtraFrom];
        else if (qc.isSurrogate())
            f = {c, 0};
        else
            f = foldChar(c, lang);
        if (f.a)
            out += QChar(f.a);
        if (f.b)
            out += QChar(f.b);
    }
}

QString FoldText(QStringView s, Language lang)
{
    QString out;
    out.reserve(s.size() + 2);
    AppendFolded(s, lang, out);
    return out;
}

// Each turn skips separators and then takes one run: "Ali-Can (Efe)" gives three words. The text
// behind s must outlive the views.
QList<QStringView> NameWords(QStringView s)
{
    QList<QStringView> words;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        while (i < n && !isWordChar(s.at(i)))
            ++i;
        const qsizetype from = i;
        while (i < n && isWordChar(s.at(i)))
            ++i;
        // Separators at the end of the text leave an empty run, which is not a word.
        if (i > from)
            words.append(s.sliced(from, i - from));
    }
    return words;
}

QString NameInitials(QStringView name, Language lang)
{
    QString out;
    for (const QStringView w : NameWords(name)) {
        // The first character that folds to something (an apostrophe folds to nothing).
        for (qsizetype i = 0; i < w.size(); ++i) {
            QString f;
            // A surrogate pair is taken as one character of two units. The same length then cuts a
            // fold that grew: ß folds to SS but gives the initial S, while a pair keeps both
            // halves.
            const qsizetype len = w.at(i).isHighSurrogate() && i + 1 < w.size() ? 2 : 1;
            AppendFolded(w.sliced(i, len), lang, f);
            if (!f.isEmpty()) {
                out += f.left(len);
                break;
            }
        }
    }
    return out;
}

void AppendWordSoundCodes(QStringView word, std::vector<SoundCode> &out)
{
    const std::string letters = soundLetters(word);
    if (letters.empty())
        return;
    const RuleIndex &index = ruleIndex();
    // One empty branch to start from; without it no reading would have anything to extend.
    std::vector<Branch> branches(1);
    std::vector<Branch> next;
    size_t pos = 0;
    while (pos < letters.size()) {
        const char c = letters[pos];
        const SoundRule *rule = nullptr;
        // A rule is always found, since the letters are a to z and each has a one-letter rule. The
        // use of rule below depends on that.
        for (const SoundRule *r : index.byLetter[size_t(c - 'a')]) {
            const size_t len = std::strlen(r->pattern);
            if (letters.compare(pos, len, r->pattern) == 0) {
                rule = r;
                break;
            }
        }
        const size_t len = std::strlen(rule->pattern);
        // The start cell goes by position in the whole word, the vowel test by the letter after
        // the pattern. "muller" gives 6 for m, nothing for u, 8 for the two l, nothing for e and 9
        // for r: 689000.
        const char *cell = pos == 0 ? rule->atStart
            : (pos + len < letters.size() && isVowel(letters[pos + len])) ? rule->beforeVowel
                                                                            : rule->other;
        const Readings readings = readingsOf(cell);
        next.clear();
        // Each branch goes on once for each reading, so a leading "c" leaves two branches, 5 and
        // 4. Once kMaxSoundCodes branches are held, further ones are left out.
        for (const Branch &b : branches) {
            for (int k = 0; k < readings.count; ++k) {
                Branch nb = b;
                nb.add(readings.code[k]);
                // Two readings that led to the same digits and the same last sound are one.
                if (std::find(next.begin(), next.end(), nb) == next.end() &&
                    int(next.size()) < kMaxSoundCodes)
                    next.push_back(nb);
            }
        }
        branches.swap(next);
        pos += len;
    }
    // Codes already in out belong to the caller; sorting and removing doubles start behind them.
    const size_t first = out.size();
    for (const Branch &b : branches) {
        SoundCode code = 0;
        // Short keys are filled up with zeros on the right: 463 becomes 463000.
        for (int i = 0; i < 6; ++i)
            code = code * 10 + SoundCode(i < b.length ? b.digits[i] - '0' : 0);
        out.push_back(code);
    }
    // Branches that differ only in their last sound end as the same number, so doubles can still
    // occur here.
    std::sort(out.begin() + ptrdiff_t(first), out.end());
    out.erase(std::unique(out.begin() + ptrdiff_t(first), out.end()), out.end());
}

std::vector<SoundCode> WordSoundCodes(QStringView word)
{
    std::vector<SoundCode> out;
    AppendWordSoundCodes(word, out);
    return out;
}

std::vector<SoundCode> NameSoundCodes(QStringView name)
{
    std::vector<SoundCode> out;
    for (const QStringView w : NameWords(name))
        AppendWordSoundCodes(w, out);
    // Each word's codes are sorted only among themselves, so the whole list is sorted before
    // doubles are removed.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Puts back the leading zeros that the number lost: 76700 gives "076700".
QString SoundCodeText(SoundCode code)
{
    return QStringLiteral("%1").arg(code % 1000000, 6, 10, QLatin1Char('0'));
}

// The intersection needs both lists ascending, as AppendWordSoundCodes leaves them. A word without
// codes sounds like nothing, not even itself.
bool WordsSoundAlike(QStringView a, QStringView b)
{
    const std::vector<SoundCode> x = WordSoundCodes(a);
    const std::vector<SoundCode> y = WordSoundCodes(b);
    if (x.empty() || y.empty())
        return false;
    std::vector<SoundCode> both;
    std::set_intersection(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(both));
    return !both.empty();
}

// The name is coded once, then each query word looks for a shared code in any of its words. One
// name word may answer several query words, so "Ali Ali" matches "Ali".
bool NameSoundsLike(QStringView name, QStringView query)
{
    std::vector<std::vector<SoundCode>> nameWords;
    for (const QStringView w : NameWords(name))
        nameWords.push_back(WordSoundCodes(w));
    bool any = false;
    for (const QStringView q : NameWords(query)) {
        const std::vector<SoundCode> qc = WordSoundCodes(q);
        // A query word without codes, such as a number, is passed over and neither helps nor
        // prevents a match.
        if (qc.empty())
            continue;
        any = true;
        const bool found = std::any_of(nameWords.begin(), nameWords.end(), [&](const auto &nw) {
            return std::find_first_of(nw.begin(), nw.end(), qc.begin(), qc.end()) != nw.end();
        });
        if (!found)
            return false;
    }
    return any;
}

}  // namespace norvel
