#pragma once

#include "familytree.h"
#include "langtext.h"
#include "marriage.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace norvel {

class Messenger;

// TForm_MarrDlg: the marriage and divorce place and date of one couple. Created once and
// reused; the fields keep their last texts between uses until the next couple fills them.
class TForm_MarrDlg : public QDialog {
    Q_OBJECT
public:
    TForm_MarrDlg(Messenger &messenger, std::function<Language()> lang,
                  std::function<bool()> readOnly, QWidget *parent = nullptr);

    void relabel(const LangTextList &texts);
    // Shows the couple (the current person's label bold and underlined) and fills the fields
    // from their family.
    void showCouple(const FamilyTree &tree, const MarriageCouple &couple, int32_t current);
    MarriageFields fields() const;
    void setFields(const MarriageFields &f);

    // OK: an unreadable date keeps the dialog open with that field selected and a beep.
    void OKBtnClick();

    QLabel *Lb_Anne, *Lb_Baba, *Lb_AnneName, *Lb_BabaName;
    QLabel *Lb_MarPlace, *Lb_MarTarih, *Lb_DivPlace, *Lb_DivTarih;
    QLineEdit *Edit_MarPlace, *Edit_MarTarih, *Edit_DivPlace, *Edit_DivTarih;
    QPushButton *OKBtn, *CancelBtn;

protected:
    void showEvent(QShowEvent *e) override;

private:
    Messenger &messenger_;
    QString dateForms_;  // the forms a date takes, in the interface language
};

// The card's marriage command for the current person c and the spouse s: fills and shows the
// dialog modally (through `exec`, which tests replace) and stores the fields when it closes
// with OK on a writable file. True when the family changed.
bool RunMarriageDialog(TForm_MarrDlg &dlg, FamilyTree &tree, int32_t c, int32_t s,
                       const std::function<int(QDialog &)> &exec);

}  // namespace norvel
