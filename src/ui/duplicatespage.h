#pragma once

#include "comparison.h"
#include "duplicatefinder.h"

#include <QWidget>

#include <atomic>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;
class QTreeView;

namespace norvel {

class PairListModel;
class WindowContext;

// The duplicates page: the pairs of persons that may be one person, highest score first, and
// for the chosen pair both persons side by side, field by field, the differences marked; the
// user ticks per field which value the merged person keeps (the more precise date and the place
// that is not empty ticked first), merges the pair, or marks it "not the same". The search runs
// on a copy of the tree on a thread of its own, so the window never waits; a change of the tree
// starts it again when the page is shown.
class DuplicatesPage : public QWidget {
    Q_OBJECT
public:
    explicit DuplicatesPage(WindowContext &ctx, QWidget *parent = nullptr);
    ~DuplicatesPage() override;

    // Shows the page's pairs, searching first when the tree changed since the last search:
    // every pair, or only those of one person (from the card).
    void enter(int32_t person = 0);
    void relabel();
    // The pairs shown, and whether a search is running.
    const std::vector<DuplicatePair> &pairs() const;
    bool searching() const { return running_ != 0; }

    // The pairs, painted from the rows of pairModel.
    QTreeView *List_Pairs;
    PairListModel *pairModel() const { return model_; }
    QTableWidget *Table_Compare;
    QPushButton *BitBtn_Search, *BitBtn_Merge, *BitBtn_NotSame, *BitBtn_Back;
    QLabel *Lb_Status, *Lb_Hint;

signals:
    void backRequested();
    // A search ended (the pairs are shown).
    void searchFinished();

private:
    void search();
    void showPairs(std::vector<DuplicatePair> pairs, uint64_t generation);
    void showComparison();
    void showCount();
    void merge();
    void markNotSame();
    const DuplicatePair *currentPair() const;

    WindowContext &ctx_;
    std::vector<DuplicatePair> found_;  // every pair of the last search
    PairListModel *model_;              // those shown
    int32_t person_ = 0;                // 0: every pair; else only this person's
    std::vector<CompareRow> rows_;
    uint64_t generation_ = 0;   // counts the changes of the tree
    uint64_t searched_ = ~0ull;  // the generation the pairs belong to
    int running_ = 0;
    bool filling_ = false;
    // Cleared when the page goes, so a search still running drops its result.
    std::shared_ptr<std::atomic<bool>> alive_;
};

}  // namespace norvel
