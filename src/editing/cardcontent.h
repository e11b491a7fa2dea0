#pragma once

#include "dates.h"
#include "familytree.h"
#include "langtext.h"

#include <QList>
#include <QString>

namespace norvel {

class Messenger;

// One row of a relative list: the person it shows and the text before fitting.
struct CardRow {
    int32_t person = 0;
    QChar sex = u'-';
    QString text;
    QString hint;
};

struct CardParent {
    int32_t person = 0;  // 0: nobody
    QChar sex = u'-';
    QString caption;
    QString hint;
};

// Everything the person card shows for one person, built without any window, so the rules
// of the card are tested on their own.
struct CardContent {
    int32_t person = 0;
    QString ad, soyad, dogYer, dogTarih, olTarih, notes;
    // A date the file gives as a text the card holds no date for ("09 JUN", "JUNE 1944"): the
    // text, shown in the empty field, and the fields' hints (the date format otherwise).
    QString dogTarihAsRead, olTarihAsRead;
    QString dogTarihHint, olTarihHint;
    QString ageLine;
    int sexState = 0;  // 0 undetermined, 1 male, 2 female
    QChar sex = u'-';
    CardParent anne, baba;
    bool anneEkle = true, anneSil = false, babaEkle = true, babaSil = false;
    bool esiSil = false, marr = false;
    QList<CardRow> spouses, children, siblings;
    QString headingEsi, headingCocuklari, headingKardesleri;
    QString info;      // the title line: the person's name
    QString infoHint;  // "Famc: .. - Fams: .. -> .."
    QString recAdet, recNoMain;
};

// Fills the card for person n without changing the tree. Parent numbers out of range show as
// nobody (RepairOriginParents mends them before the card is shown); spouse and child numbers
// out of range are reported and skipped.
CardContent BuildCard(const FamilyTree &tree, int32_t n, const LangTextList &texts, Messenger &messenger,
                      const Clock &today = systemClock());

// For the bullets of the child list: true when child's family of origin has spouse as mother
// or father.
bool IsChildOf(const FamilyTree &tree, int32_t child, int32_t spouse);

}  // namespace norvel
