#pragma once

#include "familytree.h"
#include "langtext.h"

namespace norvel {

class Messenger;

enum class ParentSide { Mother,
                        Father };

// Removes the link of person c to its mother (or father). When the card shows the other
// parent, c alone moves into that parent's family without the removed parent (the first such
// family, or a new one) and the family of origin keeps both parents and the siblings;
// otherwise c alone leaves the family of origin (its Famc becomes 0), which goes only when it is
// left with its one parent and no child. False when there is no such parent.
bool RemoveParentLink(FamilyTree &tree, int32_t c, ParentSide side);
// The question before it: info + " " + text 89 (90) + " >> " + the parent's caption + two
// line breaks + text 97; Yes removes the link and switches the unsaved-changes mark on.
bool RemoveParentLinkCommand(FamilyTree &tree, int32_t c, ParentSide side, const QString &info,
                             const QString &parentCaption, const LangTextList &texts,
                             Messenger &messenger);

// The family in which c holds its own place and spouse the other (c's Fams order), or 0.
int32_t CoupleFamily(const FamilyTree &tree, int32_t c, int32_t spouse);

// Removes the link of c to spouse: their family keeps c and the children without the spouse,
// or goes altogether when it has no children. False when the two have no family.
bool RemoveSpouseLink(FamilyTree &tree, int32_t c, int32_t spouse);
// The spouse row to act on: the selected one, or the last row when none is selected; -1 for
// an empty list.
int SpouseRowToRemove(int rowCount, int selectedRow);
// The question before it: info + " " + text 91 + " >> " + the row's text + two line breaks +
// text 97; Yes removes the link and switches the unsaved-changes mark on. When the two have
// children, each child's list line follows the row's text on a line of its own (indented by two
// blanks) and No is the default button.
bool RemoveSpouseLinkCommand(FamilyTree &tree, int32_t c, int32_t spouse, const QString &info,
                             const QString &rowText, const LangTextList &texts,
                             Messenger &messenger);

}  // namespace norvel
