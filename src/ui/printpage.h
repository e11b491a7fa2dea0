#pragma once

#include "langtext.h"
#include "printlist.h"

#include <QWidget>

#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class QScrollArea;
class QTreeView;

namespace norvel {

class ButtonKeys;
class PrintListModel;
class WindowContext;
class TableSaver;
class TreeDocument;
class WindowPrinter;
struct ExportSource;

// The print list page (TabSheet_Print): every person with a check box, the scope chooser, the
// hide/show choice for the unmarked rows, the column switches, the three counters, the person
// button of the current person and the buttons that print and save the table. It follows the
// document: another current person is shown at once, a changed tree empties the list until the
// page is entered again (the list holds record numbers, which a change may reuse).
class PrintPage : public QWidget {
    Q_OBJECT
public:
    PrintPage(TreeDocument &doc, const LangTextList &texts, TableSaver &saver, QWidget *parent = nullptr);
    // A page of the window: it follows the context's language.
    PrintPage(WindowContext &ctx, TableSaver &saver, QWidget *parent = nullptr);
    // The keys of the page's buttons.
    void assignKeys(ButtonKeys &keys);
    ~PrintPage() override;

    void relabel(const LangTextList &t);
    // SB_YazClick once the page is current: every person, the current one focused, the chosen
    // scope marked, "Göster".
    void enter();

    PrintListModel *model() const { return model_; }
    // What "Tabloyu Kaydet ..." writes: the rows as they stand, the shown columns in the order
    // the header shows them.
    ExportSource exportSource() const;
    // The window's printer; without one the print buttons stay off.
    void setPrinter(WindowPrinter *printer);

    QTreeView *VST_Print;
    QComboBox *ComboBox_P_Liste;
    QLabel *Lb_P_Liste, *Lb_P_Tplm, *Lb_P_Visible, *Lb_P_Checked, *Lb_P_Info, *Lb_P_Save;
    QGroupBox *RG_P_Checks;
    QRadioButton *RB_P_Gizle, *RB_P_Goster;
    QCheckBox *CB_DogYer, *CB_DogOl, *CB_Anne, *CB_Baba, *CB_Esi, *CB_Cocuk;
    QToolButton *SB_P_Back;
    QWidget *Panel_P_Print, *Panel_P_Kaydet;
    QPushButton *BitBtn_Yaz, *BitBtn_P_Kaydet, *BitBtn_P_Preview;

signals:
    // The user asked for a person's card (the person button, a double click); the document's
    // current person is already that person.
    void cardRequested();

protected:
    // The window's font grows with its size: the controls' column follows it.
    void changeEvent(QEvent *e) override;
    // The controls' column asks for a new layout after its texts change: it is fitted then.
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void ComboBox_P_ListeChange();
    void RG_P_ChecksClick(PrintShowMode mode);
    void CheckBoxVST_ColumnsClick(QCheckBox *box);
    void VST_PrintColumnDblClick(const QModelIndex &index);
    void SB_P_BackClick();
    void BitBtn_P_KaydetClick();
    void BitBtn_YazClick();
    void BitBtn_P_PreviewClick();
    // The checked persons in the grid's order.
    std::vector<int32_t> checkedPersons() const;

    void build();
    void followTree();
    void followCurrentPerson();
    // The counters, the scope chooser and the radio group as the list stands.
    void showMarks();
    void focusCurrentRow();
    void scrollToFocus(int row);
    void showPersonButton();
    // The shown columns as wide as their contents need; the controls' column as its texts.
    void fitColumns();
    void fitControls();

    TreeDocument &doc_;
    const LangTextList &texts_;
    TableSaver &saver_;
    WindowPrinter *printer_ = nullptr;
    PrintListModel *model_;
    QButtonGroup *showGroup_;
    QScrollArea *controls_ = nullptr;
    bool entered_ = false;
};

}  // namespace norvel
