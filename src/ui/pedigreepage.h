#pragma once

#include "langtext.h"
#include "pedigree.h"

#include <QWidget>

#include <array>

class QLabel;
class QToolButton;

namespace norvel {

class ButtonKeys;
class Messenger;
class PagePicture;
class PersonButton;
class PersonLabel;
class PicturePanel;
class RelativeList;
class TreeDocument;
class WindowContext;
class WindowPrinter;

// The arrows behind the pedigree's slots, drawn from the slots' places: a blue one from each
// father and a pink one from each mother to the slot of their child (the parents' arrows to
// the centred person's button).
class PedigreeArrows : public QWidget {
    Q_OBJECT
public:
    PedigreeArrows(const std::array<PersonLabel *, kPedigreeSlots> &labels, QWidget *centre, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    std::array<PersonLabel *, kPedigreeSlots> slots_;
    QWidget *centre_;
};

// TabSheet_Tree: the pedigree of the centred person over four generations, the centred
// person's picture, name, spouses and children. Centring the page on someone leaves the
// current person as it is; the person buttons and the picture open a card.
class TabSheet_Tree : public QWidget {
    Q_OBJECT
public:
    TabSheet_Tree(TreeDocument &doc, const LangTextList &texts, Messenger &messenger, QWidget *parent = nullptr);
    // A page of the window: it follows the context's language.
    explicit TabSheet_Tree(WindowContext &ctx, QWidget *parent = nullptr);
    // The keys of the page's buttons.
    void assignKeys(ButtonKeys &keys);

    // Entering the page (SB_TreeClick without the page switch): centred on the current person.
    void enter();
    void ShowPedigree(int32_t person);
    int32_t centre() const { return centre_; }
    void relabel(const LangTextList &t);
    // The lists' row height, the card's spouse list's.
    void setRowHeight(int h);
    PagePicture *picture() const { return picture_; }
    PersonLabel *slotLabel(int number) const { return slots_[size_t(number - 2)]; }
    // The window's printer; without one the print buttons stay off.
    void setPrinter(WindowPrinter *printer);

    // The page's places at its design size; the page scales them to its own size.
    static constexpr QSize kDesignSize{644, 410};

    std::array<PersonLabel *, kPedigreeSlots> slots_;
    QLabel *Image_Tree, *Lb_T_Esi, *Lb_T_Cocuklari, *Image_T;
    PedigreeArrows *Image2;
    PersonButton *SB_T_Back, *SB_T_New;
    QToolButton *SB_T_Yazdir, *SB_T_Preview;
    PicturePanel *Panel_T;
    RelativeList *ListBox_T_Esi, *ListBox_T_Cocuklari;

signals:
    // A person button or the picture was clicked; hint is the one it shows.
    void jumpRequested(const QString &hint);

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool shown() const;
    void followDocument();
    void Lb_T_Click(int slot);
    void ListBox_T_DblClick(RelativeList *list);
    void fillLists();
    void place();
    void fitRows();
    void SB_T_YazdirClick();
    void SB_T_PreviewClick();

    TreeDocument &doc_;
    const LangTextList &texts_;
    Messenger &messenger_;
    WindowPrinter *printer_ = nullptr;
    PagePicture *picture_;
    int32_t centre_ = 0;
    // Set by a change that adds, removes or renumbers persons or moves the current person (a
    // deletion, its undo and redo): the page then centres on the current person again, since
    // its own centre's number may now name someone else.
    bool followCurrent_ = false;
    int baseRowHeight_ = 14;
    double scale_ = 1.0;
    PedigreeData data_;
    QList<std::pair<QWidget *, QRect>> places_;  // every control's rectangle at the design size
};

}  // namespace norvel
