/*
 * Turns the reason bits of a scored pair into one line of text by walking a fixed table of bits
 * and language rows; the texts passed in decide the language.
 */
#include "duplicatetexts.h"

#include <utility>

namespace norvel {

QString DuplicateReasonsText(uint32_t reasons, const LangTextList &texts)
{
    using R = DuplicateReason;
    // The order of the rows is the order in the text, which keeps the disagreements at the end. A
    // reason without a row here would be left out silently, so a new DuplicateReason needs one.
    static const std::pair<R, LangRow> rows[] = {
        {R::GivenSame, LangRow::DupGivenSame},
        {R::GivenAlike, LangRow::DupGivenAlike},
        {R::GivenInitial, LangRow::DupGivenInitial},
        {R::MiddleName, LangRow::DupMiddleName},
        {R::SurnameSame, LangRow::DupSurnameSame},
        {R::SurnameAlike, LangRow::DupSurnameAlike},
        {R::MarriedSurname, LangRow::DupMarriedSurname},
        {R::Swapped, LangRow::DupSwapped},
        {R::BirthSame, LangRow::DupBirthSame},
        {R::BirthNear, LangRow::DupBirthNear},
        {R::BirthPlace, LangRow::DupBirthPlace},
        {R::DeathSame, LangRow::DupDeathSame},
        {R::SexSame, LangRow::DupSexSame},
        {R::SameParents, LangRow::DupSameParents},
        {R::ParentsAlike, LangRow::DupParentsAlike},
        {R::SameSpouse, LangRow::DupSameSpouse},
        {R::SpouseAlike, LangRow::DupSpouseAlike},
        {R::SharedChildren, LangRow::DupSharedChildren},
        {R::ChildrenAlike, LangRow::DupChildrenAlike},
        {R::BirthFar, LangRow::DupBirthFar},
        {R::ParentsDiffer, LangRow::DupParentsDiffer},
        {R::SexDiffers, LangRow::DupSexDiffers},
        {R::RelativesDiffer, LangRow::DupRelativesDiffer},
    };
    QStringList parts;
    // For reasons 257 (1 + 256) the rows of GivenSame and BirthSame match and give two parts; for
    // 0 the result is empty.
    for (const auto &[reason, row] : rows)
        if (reasons & uint32_t(reason))
            parts.append(langText(texts, row));
    return parts.join(QStringLiteral("; "));
}

}  // namespace norvel
