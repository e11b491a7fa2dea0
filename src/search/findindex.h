#pragma once

#include "familytree.h"
#include "namekeys.h"

#include <QString>

#include <atomic>
#include <optional>
#include <string>
#include <cstdint>
#include <vector>

namespace norvel {

// What the find page and `norvel-cli find` look for. Every part that is set must hold; an empty
// query finds no one.
//
// Texts are split into words (NameWords); each word, folded (FoldText), must be part of the
// field: "ozt" finds "ÖZTÜRK", "konya tür" finds "Ereğli, Konya, Türkiye". With soundsLike the
// words of the three name texts must instead sound like a word of the field (NameSoundCodes).
struct YearRange {
    int from = 0;  // 0: open
    int to = 0;    // 0: open
    bool active() const { return from != 0 || to != 0; }
    // "1880", "1875-1885", "1875-", "-1885"; nullopt for any other text, an empty range for "".
    static std::optional<YearRange> parse(const QString &text);
    friend bool operator==(const YearRange &, const YearRange &) = default;
};

enum class SexFilter : uint8_t { Any, Male, Female, Unknown };

struct FindQuery {
    QString name;     // each word in the given names or in the surname
    QString given;    // each word in the given names
    QString surname;  // each word in the surname
    bool soundsLike = false;
    YearRange born, died;
    QString place;    // each word in the birth place
    SexFilter sex = SexFilter::Any;
    bool noParents = false;    // no family as a child, or one with neither father nor mother
    bool noSpouse = false;     // no family with a partner
    bool hasPictures = false;
    bool hasNotes = false;
    bool hasKeptLines = false;  // lines the card does not show: other events, sources, ...
    QString text;     // each word in the notes or in the kept lines

    bool isEmpty() const;
    friend bool operator==(const FindQuery &, const FindQuery &) = default;
};

// The columns of the result list, in their order there.
enum class FindColumn : uint8_t { Number, Given, Surname, Born, Died, Place, Father, Mother };
constexpr int kFindColumns = 8;

// One row of the result list, as shown.
struct FindRow {
    int32_t person = 0;
    QString given, surname;
    QString born, died;  // the date as the file gave it ("ABT 1880") or as the card shows it
    QString place;
    QString father, mother;  // "Given Surname", empty for none
    friend bool operator==(const FindRow &, const FindRow &) = default;
};

// The row of person n of tree (names, places and dates in their shown forms).
FindRow MakeFindRow(const FamilyTree &tree, int32_t n);
// The text of one column of a row ("12" for the number).
QString FindRowText(const FindRow &row, FindColumn column);

// The years a birth or death date stands for: a year alone or a partial date its year; a
// qualified date read from a file ("ABT 1880", "BET 1870 AND 1875", "BEF 1900") the years it
// allows: about, estimated and calculated dates 5 years either side, before and after 10 years
// to the one side, between and from-to their span. {0, 0} when there is no year.
struct YearSpan {
    int16_t lo = 0, hi = 0;
    friend bool operator==(const YearSpan &, const YearSpan &) = default;
};
YearSpan DateYearSpan(TSpDate date, QByteArrayView dateLine);
// The date line a file gave for the birth (death) of the person, when it still stands for the
// date the person has: "2 DATE ABT 1880"; empty otherwise.
QByteArrayView KeptDateLine(const FamilyTree &tree, const TTreeData &p, bool birth);

// The keys of every person that a search compares, made from one tree: folded names and
// place, years, flags; the sound keys and the folded notes and kept lines are made on the first
// search that needs them. A search reads only the keys, never the tree, so it can run on other
// threads while the tree changes; the keys follow the tree through update().
//
// Not thread-safe for writing: build, update, prepare and search are never to run at once with
// update or prepare (FindService keeps to that).
class FindIndex {
public:
    FindIndex() = default;
    // Keys for every person of tree, made on all cores.
    void build(const FamilyTree &tree);
    // The keys of these persons (numbers of the tree as it is now) made again; persons beyond
    // the end of the list are dropped, new ones at the end added.
    void update(const FamilyTree &tree, const std::vector<int32_t> &persons);
    int personCount() const { return int(entries_.size()); }
    Language language() const { return lang_; }

    // Makes the keys the query needs and that are not made yet (sound keys, text keys); reads
    // the tree, so it runs where the tree is not being changed.
    void prepare(const FamilyTree &tree, const FindQuery &query);
    bool ready(const FindQuery &query) const;

    // The numbers of the persons that match, sorted by column (ascending, ties by number; or
    // that list turned over). Runs on every core. The first search sorted by a column puts
    // every person in that column's order once; later ones only pick the matches from it.
    // Stops early and returns what it has when cancel comes on.
    std::vector<int32_t> search(const FindQuery &query, FindColumn column = FindColumn::Number,
                                bool ascending = true, const std::atomic<bool> *cancel = nullptr);
    // Sorts numbers of persons by column, on every core.
    void sort(std::vector<int32_t> &persons, FindColumn column, bool ascending) const;

private:
    struct Entry {
        uint32_t text = 0;  // offset into text_ of the folded given names, surname and place
        uint16_t givenLen = 0, surnameLen = 0, placeLen = 0;
        uint16_t flags = 0;
        YearSpan born, died;
        uint32_t bornSort = 0, diedSort = 0;  // year, month, day packed; 0 for none
        int32_t father = 0, mother = 0;
    };
    Entry makeEntry(const FamilyTree &tree, int32_t n, std::u16string &text) const;
    // The keys of persons [from, to) (positions), their codes (texts) appended to out.
    void makeSoundKeys(const FamilyTree &tree, int32_t from, int32_t to, std::vector<SoundCode> &out);
    void makeTextKeys(const FamilyTree &tree, int32_t from, int32_t to, std::u16string &out);
    bool matches(const struct CompiledQuery &q, int32_t index) const;
    QStringView given(const Entry &e) const;
    QStringView surname(const Entry &e) const;
    QStringView place(const Entry &e) const;
    bool less(FindColumn column, int32_t a, int32_t b) const;

    Language lang_ = Language::Turkish;
    std::vector<Entry> entries_;
    std::u16string text_;
    size_t textGarbage_ = 0;
    // Sound keys: for each person, the codes of its given names, then those of its surname.
    bool soundMade_ = false;
    std::vector<uint32_t> soundAt_;  // offset into sound_, by person
    std::vector<uint8_t> soundGiven_, soundSurname_;
    std::vector<SoundCode> sound_;
    // Every person's number in the order of each column, made on the first sort by it.
    std::vector<int32_t> order_[kFindColumns];
    // Folded notes and kept lines, by person.
    bool textMade_ = false;
    std::vector<uint32_t> freeAt_, freeLen_;
    std::u16string free_;
};

}  // namespace norvel
