#pragma once

#include "editstate.h"
#include "familytree.h"

#include <QString>

#include <vector>

namespace norvel {

// The person picker's filter. prepare() reads the tree once per opening of the picker and
// keeps a compact search index (every person's "AD SOYAD" in capitals in one buffer, sex and
// parent flags); filtrele() then answers each keystroke with one pass over that index, writing into
// a buffer whose capacity is reused, so typing allocates nothing on a large file.
//
// The tree must not change between prepare() and the last filtrele() of one opening.
class PersonPicker {
public:
    void prepare(const FamilyTree &tree);
    int personCount() const { return int(flags_.size()); }

    // The persons offered for a mode (Browsing: everyone) and a search text, in ascending
    // number. In a relative adding mode the current person and every relative the card shows
    // for it are left out, and so are the persons of the wrong sex (a mother is not 'E', a
    // father not 'K', a spouse not of the current person's sex) and, for a child, the persons
    // whose family of origin already has a parent in the current person's place. The search
    // text is trimmed and upper-cased with the tree's case rules and must occur in the
    // person's "Ad Soyad". `rows` is overwritten.
    void filtrele(const FamilyTree &tree, EditMode mode, int32_t current, const QString &search,
                  std::vector<int32_t> &rows) const;

    // The row of the current person in rows (while browsing), -1 when it is not offered.
    static int focusedRow(const std::vector<int32_t> &rows, EditMode mode, int32_t current);

private:
    enum Flag : uint8_t {
        Male = 1,
        Female = 2,
        OriginHasFather = 4,
        OriginHasMother = 8,
    };
    bool offered(uint8_t flags, EditMode mode, uint8_t currentSex) const;

    QString keys_;                   // "AD SOYAD" of every person, each followed by kSep
    std::vector<qsizetype> starts_;  // start of person k+1's key; one more entry at the end
    std::vector<uint8_t> flags_;
};

}  // namespace norvel
