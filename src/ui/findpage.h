#pragma once

#include "findindex.h"
#include "langtext.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;
class QTreeView;

namespace norvel {

class ButtonKeys;
class FindResultModel;
class FindService;
struct FindResult;
class TreeDocument;
class WindowContext;

// The find page (TabSheet_Find): one search line over the names, the optional fields (given
// name, surname, names that sound alike, birth and death years from-to, birth place, sex, the
// five checks, a text in the notes and kept lines) and the list of the persons found, sortable
// by each column. Every change of a field asks the FindService for a new answer; the list shows
// the latest answer when it comes, so typing never waits for the search. A row opens the
// person's card (cardRequested); coming back finds the query, the order, the scroll position
// and the selection as they were, the answer renewed when the tree changed meanwhile.
class FindPage : public QWidget {
    Q_OBJECT
public:
    explicit FindPage(WindowContext &ctx, QWidget *parent = nullptr);
    ~FindPage() override;

    void relabel(const LangTextList &t);
    // The keys of the page's buttons.
    void assignKeys(ButtonKeys &keys);
    // The page is shown by its command: the search line takes the focus, its text selected.
    void enter();
    // The page is shown again from the card it opened: the list takes the focus, as it was.
    void comeBack();
    // True while the card shown is one this page opened (and the user has not gone to another
    // page since): the back key returns here.
    bool openedTheCard() const { return openedCard_; }
    void forgetOpenedCard() { openedCard_ = false; }

    // The query the fields make now.
    FindQuery query() const;
    FindResultModel *model() const { return model_; }
    // True while an answer to the latest change of the fields is still to come.
    bool searching() const;

    QToolButton *SB_F_Back;
    QLabel *Lb_F_Search, *Lb_F_Count;
    QLineEdit *Edit_F_Search;
    QScrollArea *Panel_F_Fields;
    QLabel *Lb_F_Ad, *Lb_F_Soyad, *Lb_F_Born, *Lb_F_Died, *Lb_F_Place, *Lb_F_Sex, *Lb_F_Text;
    QLineEdit *Edit_F_Ad, *Edit_F_Soyad, *Edit_F_BornFrom, *Edit_F_BornTo, *Edit_F_DiedFrom, *Edit_F_DiedTo,
        *Edit_F_Place, *Edit_F_Text;
    QLabel *Lb_F_BornDash, *Lb_F_DiedDash;
    QComboBox *ComboBox_F_Sex;
    QCheckBox *CB_F_Sounds, *CB_F_NoParents, *CB_F_NoSpouse, *CB_F_Pictures, *CB_F_Notes, *CB_F_Kept;
    QPushButton *BitBtn_F_Clear;
    QTreeView *VST_Find;

signals:
    // The user asked for the card of person n (Enter or a double click on its row).
    void cardRequested(int32_t person);
    // The back button: the card page.
    void backRequested();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void build();
    QWidget *buildFields();
    // A change of a field: a new request once the events of this moment are handled, so that
    // clearing every field asks once.
    void fieldsChanged();
    void request();
    void found(const FindResult &result);
    void showCount();
    void openRow(const QModelIndex &index);
    void clearFields();
    void followTree();
    void followNewTree();
    // The columns' widths: their least widths in the list's font, the rest of the list's width
    // shared out among them.
    void fitColumns();

    TreeDocument &doc_;
    const LangTextList &texts_;
    FindService *service_;
    FindResultModel *model_;
    QTimer *ask_;
    FindColumn column_ = FindColumn::Number;
    bool ascending_ = true;
    quint64 pending_ = 0;   // the serial of the latest request
    quint64 answered_ = 0;  // the serial of the answer shown
    // What the answer shown was asked for: a new answer to the same is a renewal, which keeps
    // the selected row and the scroll position.
    FindQuery shownQuery_;
    FindColumn shownColumn_ = FindColumn::Number;
    bool shownAscending_ = true;
    bool openedCard_ = false;
    bool stale_ = false;      // the tree changed since the answer shown
    int letterWidth_ = 0;     // the list font's average letter, for the column widths
    bool fitting_ = false;    // the page itself sets the column widths
    bool userColumns_ = false;  // the user has dragged a column's width
};

}  // namespace norvel
