#pragma once

#include "language.h"

#include <QCollator>
#include <QString>

#include <vector>

namespace norvel {

// The rank of each text by the collator, compared by its capitals under the language's case
// rules: texts the collator finds equal share a rank, the ranks run from 0 without gaps. Each
// distinct text gets its sort key once; a long list is ranked on several threads (threads: 0
// chooses by the list's length, 1 ranks on this thread alone). The pointers must stay valid and
// the texts unchanged during the call.
std::vector<int> CollationRanks(const std::vector<const QString *> &texts, const QCollator &collator,
                                Language lang, int threads = 0);

// Sorts values ascending on up to threads threads (0: chosen by their number).
void SortOnThreads(std::vector<uint64_t> &values, int threads = 0);

}  // namespace norvel
