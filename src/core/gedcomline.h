#pragma once

namespace norvel {

// The longest line of a data file, in characters with its level and tag: the reader refuses a
// file with a longer line, so nothing the program writes may be longer. The one home of the
// rule for the reader, the writer and the checks before a save.
constexpr int kMaxGedcomLine = 270;

}  // namespace norvel
