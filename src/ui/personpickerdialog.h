#pragma once

#include "editstate.h"
#include "familytree.h"
#include "langtext.h"
#include "personpicker.h"

#include <QDialog>
#include <QLocale>

#include <array>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace norvel {

class PersonPickerModel;

// TForm_ListeDlg: the person picker. Lists the persons offered for the caller's mode (every
// person while browsing; the possible mothers, fathers, spouses or children in an adding mode),
// sorts by a header click, narrows by a name search at every key, and returns the person of
// the focused row. Created once and reused; every showing rebuilds the grid.
class TForm_ListeDlg : public QDialog {
    Q_OBJECT
public:
    explicit TForm_ListeDlg(QWidget *parent = nullptr);

    // What the next showing lists: the tree, the caller's mode copy and the current person.
    void setSource(const FamilyTree *tree, EditMode mode, int32_t current);
    void relabel(const LangTextList &texts);
    // The collator's locale for the name columns (the system's by default).
    void setCollationLocale(const QLocale &l) { locale_ = l; }
    // Browsing and adding use different background colours.
    void setAddingLook(bool adding);

    // Each showing: reset the dialog and fill the grid.
    void FormActivate();
    // Rebuilds the grid from the person list for the mode and the search text.
    void Filtrele();
    // The person of the focused (and selected) row, 0 when there is none.
    int32_t chosenPerson() const;
    int offeredCount() const;

    QTableView *VST_Liste;
    QLabel *Lb_Dikkat, *Lb_Ara;
    QLineEdit *Edit_Find;
    QPushButton *BitBtn_Tamam, *BitBtn_Iptal;
    PersonPickerModel *model() const { return model_; }

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // A header click: the sort column and direction, then the selected row to the tenth row.
    void VST_ListeHeaderClick(int column);
    void resetLook();
    void scrollToTenth(int row);
    // The columns as wide as the tree's names and years need; the grid and dialog follow.
    void fitColumns();
    void setColumnWidths(const std::array<int, 4> &widths);

    PersonPickerModel *model_;
    PersonPicker picker_;
    std::vector<int32_t> scratch_;
    const FamilyTree *tree_ = nullptr;
    EditMode mode_ = EditMode::Browsing;
    int32_t current_ = 0;
    LangTextList texts_;
    QLocale locale_ = QLocale::system();
};

}  // namespace norvel
