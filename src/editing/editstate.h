#pragma once

#include <QString>

namespace norvel {

// What the person card is doing: browsing, editing the current person, or collecting a new
// person who becomes the first person of the file or a relative of the current person.
enum class EditMode {
    Browsing,      // no edit open
    Editing,       // "Düzeltilmektedir": the current person's own data
    AddingFirst,   // "ilkEklenmektedir": the first person of an empty file
    AddingMother,  // "AnneEklenmektedir"
    AddingFather,  // "BabaEklenmektedir"
    AddingSpouse,  // "EşiEklenmektedir"
    AddingChild,   // "ÇocuklarıEklenmektedir"
};

// The mode's fixed text ("" while browsing); the window shows and compares these texts.
QString editStateText(EditMode mode);
// The mode whose fixed text is exactly text; Browsing for any other text.
EditMode editModeFromText(const QString &text);

// An edit is open in every mode but browsing.
constexpr bool isEditOpen(EditMode m) { return m != EditMode::Browsing; }
// The five adding modes, the first person included (their texts contain "Eklenmektedir").
constexpr bool isAdding(EditMode m)
{
    return m == EditMode::AddingFirst || m == EditMode::AddingMother ||
           m == EditMode::AddingFather || m == EditMode::AddingSpouse ||
           m == EditMode::AddingChild;
}
// The four modes that add a relative of the current person; the picker serves these.
constexpr bool isAddingRelative(EditMode m) { return isAdding(m) && m != EditMode::AddingFirst; }

// Sex button values: 0 undetermined, 1 male, 2 female.
enum SexState { SexUndetermined = 0,
                SexMale = 1,
                SexFemale = 2 };
QChar sexCode(int sexState);     // 'E', 'K' or '-'
int sexStateOf(QChar cinsiyet);  // 1 for 'E', 2 for 'K', else 0

}  // namespace norvel
