#pragma once

#include "langtext.h"

#include <QTreeView>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace norvel {

class ButtonKeys;
class GenerationTableModel;
class Messenger;
class PagePicture;
class PersonButton;
class PicturePanel;
class TableSaver;
class TreeDocument;
class WindowContext;
struct ExportSource;

// The message when "expand all" stops at its bound: opened rows of total.
QString ExpandAllStoppedText(const LangTextList &texts, int64_t opened, uint64_t total);

// The grid of the generation table: solid tree lines with boxed expand buttons, and the text
// of a cell that does not fit shown as its tooltip.
class GenerationTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit GenerationTreeView(QWidget *parent = nullptr);
    // Sets the start widths again, grown with the grid's font and never narrower than the
    // column's title.
    void fitColumns();
    // The name column grows by one indentation for each generation opened below the first, so
    // the names of the deepest rows shown stay in sight; the indentation shrinks (to 8 pixels
    // at least) where that would take more than half the grid.
    void fitNameColumn();
    int deepestShown() const { return deepest_; }
    // A new table, or every row closed: the depth is counted again (the column keeps its width).
    void resetDepth()
    {
        deepest_ = 0;
        fitNameColumn();
    }

protected:
    void changeEvent(QEvent *e) override;
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    bool viewportEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    int basePixelSize_;
    int deepest_ = 0;  // the depth of the deepest row shown, 0 for the top rows
};

// TabSheet_TView: the generation table of the current person with its person buttons, picture,
// row count, generation limit and popup menu. It follows the document: while it is the shown
// page every change of the tree builds the table again, otherwise the table is dropped and
// built when the page is entered.
class TabSheet_TView : public QWidget {
    Q_OBJECT
public:
    TabSheet_TView(TreeDocument &doc, const LangTextList &texts, Messenger &messenger, QWidget *parent = nullptr);
    // A page of the window: it follows the context's language.
    explicit TabSheet_TView(WindowContext &ctx, QWidget *parent = nullptr);
    // The keys of the page's buttons.
    void assignKeys(ButtonKeys &keys);
    ~TabSheet_TView() override;

    // Builds the table of the current person (SB_TViewClick without the page switch).
    void build();
    void relabel(const LangTextList &t);
    int limit() const { return limit_; }
    GenerationTableModel *model() const { return model_; }
    PagePicture *picture() const { return picture_; }
    // The window's table saver; without one "Tabloyu Kaydet" stays off.
    void setTableSaver(TableSaver *saver);
    // What "Tabloyu Kaydet" writes: the rows as the view shows them (open branches with their
    // rows, closed ones without), the shown columns in the order the header shows them.
    ExportSource exportSource() const;

    // The menu commands and the limit button.
    void HepsiniA1Click();
    void HepsiniKapat1Click();
    void KisiBilgileriClick();
    void BitBtn_NesilClick();
    // Readies the popup menu for a right click on index (invalid: not on a row).
    void preparePopup(const QModelIndex &index);

    // The one-line input box: title, prompt, preset; returns the answer (the preset when
    // cancelled). Tests put their own in.
    std::function<QString(const QString &, const QString &, const QString &)> askText;

    GenerationTreeView *VST;
    PersonButton *SB_T1_Back, *SB_T1_New;
    PicturePanel *Panel_T1;
    QLabel *Image_T1, *Lb_VST_Count;
    QPushButton *BitBtn_Nesil, *BitBtn_Nesil_Save;
    QMenu *PMenu_VST;
    QAction *HepsiniA1, *HepsiniKapat1, *KisiBilgileri, *M_ArkadaResim, *M_SatirSecimi, *M_NesilNo,
        *M_DogumYeri, *M_DogumOlum, *M_Baba;

signals:
    // A person button or the picture was clicked; hint is the one it shows.
    void jumpRequested(const QString &hint);
    // "Kişi Bilgileri": open the card of this person.
    void cardRequested(int32_t person);

private:
    bool shown() const;
    void followDocument();
    void VSTChange(const QModelIndex &current);
    void showOnNewButton(int32_t person);
    void setBackgroundPicture(bool on);
    void buildMenu();
    void BitBtn_Nesil_SaveClick();

    TreeDocument &doc_;
    const LangTextList &texts_;
    Messenger &messenger_;
    TableSaver *saver_ = nullptr;
    GenerationTableModel *model_;
    PagePicture *picture_;
    int limit_;
    bool built_ = false;
};

}  // namespace norvel
