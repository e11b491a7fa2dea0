#pragma once

#include "language.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace norvel {

// Keys that let names and places be found and compared the way a user means them, not letter
// for letter: a folded form for "contains" searches and equality, a sound key for "sounds like",
// and the initials. All functions are pure and safe to call from several threads at once.

// ---- Folding --------------------------------------------------------------------------------
//
// The folded form of a text: every letter in capitals by the case rules of lang (upperChar, one
// character for one, Turkish i -> İ and ı -> I), then without its accents (Ö -> O, Ç -> C,
// Й -> И, Ё -> Е, Ї -> І), with the letters that have no accent to drop spelled out in Latin
// capitals (ß -> SS, Æ -> AE, Œ -> OE, Ø -> O, Ł -> L, Đ/Ð -> D, Þ -> TH). Since İ, I and ı
// all fold to I, a folded "i" finds each of them in every language. Apostrophes (' ’ ʼ ` ´)
// and lone combining marks are dropped; every other character (digits, blanks, commas, other
// scripts) is kept as it is. Cyrillic stays Cyrillic: the sound key, not the fold, bridges
// scripts.
//
// So a part of a name matches when FoldText(part) occurs in FoldText(name): "ozturk" finds
// "ÖZTÜRK", "strasse" finds "Straße", "Ismail" finds "İSMAİL" and "ısmaıl".
QString FoldText(QStringView s, Language lang);
// The same, appended to out (which keeps its capacity: a caller folding many texts reuses it).
void AppendFolded(QStringView s, Language lang, QString &out);

// The words of a name or place: the runs of letters, digits, combining marks and apostrophes;
// blanks, hyphens, commas, full stops, slashes and brackets separate them. Views into s.
QList<QStringView> NameWords(QStringView s);

// The folded first letter of each word of a name ("Mehmet ali" -> "MA", "Şükrü" -> "S").
QString NameInitials(QStringView name, Language lang);

// ---- Sound key --------------------------------------------------------------------------------
//
// A phonetic key of the Daitch–Mokotoff kind for one word: six digits, each for a group of
// consonant sounds (the first position also codes a leading vowel as 0), with letters that sound
// alike coded alike, so "Schmidt" and "Schmitt" (463000), "Müller", "Mueller" and "Miller"
// (689000) share a code. Letters that can be read two ways (C, CH, CK, J, RS, RZ) give a code for
// each reading, so one word has one or more codes.
//
// Before coding, the word is written in lower-case Latin letters: Turkish ç -> ch, ş -> sh,
// ğ -> g, ı/İ -> i; German ä/ö/ü -> a/o/u (the "ue" spelling codes the same), ß -> ss; Russian
// and Ukrainian Cyrillic transliterated (ш -> sh, щ -> shch, ч -> ch, ж -> zh, х -> kh,
// ц -> ts, я -> ya, ю -> yu, є -> ye, ї -> yi, ь and ъ dropped), so "Шмидт" sounds like
// "Schmidt"; other accented Latin letters through the fold. Characters that are not letters,
// and letters of other scripts, are not coded.
//
// A code is a number from 0 to 999999 whose six decimal digits are the key ("463000" is 463000,
// "076700" is 76700).
using SoundCode = uint32_t;

// The distinct codes of one word, ascending, appended to out; nothing for a word without a
// letter that is coded or a leading vowel. At most kMaxSoundCodes codes per word.
constexpr int kMaxSoundCodes = 16;
void AppendWordSoundCodes(QStringView word, std::vector<SoundCode> &out);
std::vector<SoundCode> WordSoundCodes(QStringView word);

// The codes of every word of a name (NameWords), ascending and distinct.
std::vector<SoundCode> NameSoundCodes(QStringView name);

// The six digits of a code ("463000").
QString SoundCodeText(SoundCode code);

// Whether two words share a code: they may sound alike.
bool WordsSoundAlike(QStringView a, QStringView b);
// Whether every word of query sounds like some word of name (so "Mehmet" sounds like
// "MEHMED ALİ", and "Ali Mehmet" like "Mehmet Ali"). False when query has no coded word.
bool NameSoundsLike(QStringView name, QStringView query);

}  // namespace norvel
