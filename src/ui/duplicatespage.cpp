/*
 * Searches the tree for pairs of persons, compares the chosen pair, and merges it or marks it as
 * not the same. A search copies the tree, runs on a detached thread and posts its pairs to
 * showPairs, which keeps them in found_ and gives model_ those of person_. The current row fills
 * rows_ and the table; ticks change rows_, from which merge takes its choices. generation_ rises
 * when the document reports a change, and the pairs count as current while searched_ equals it;
 * merge and markNotSame return early otherwise.
 */
#include "duplicatespage.h"

#include "duplicatetexts.h"
#include "merge.h"
#include "messenger.h"
#include "notsame.h"
#include "pairlistmodel.h"
#include "personlines.h"
#include "windowcontext.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <thread>

namespace norvel {

DuplicatesPage::DuplicatesPage(WindowContext &ctx, QWidget *parent)
    : QWidget(parent), ctx_(ctx), model_(new PairListModel(ctx.document().tree(), ctx.texts(), this)),
      alive_(std::make_shared<std::atomic<bool>>(true))
{
    setObjectName(QStringLiteral("TabSheet_Duplicates"));
    List_Pairs = new QTreeView(this);
    List_Pairs->setObjectName(QStringLiteral("List_Pairs"));
    List_Pairs->setModel(model_);
    List_Pairs->setRootIsDecorated(false);
    List_Pairs->setUniformRowHeights(true);
    List_Pairs->setSelectionMode(QAbstractItemView::SingleSelection);
    List_Pairs->setSelectionBehavior(QAbstractItemView::SelectRows);
    List_Pairs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List_Pairs->header()->resizeSection(0, 60);
    List_Pairs->header()->resizeSection(1, 240);
    List_Pairs->header()->resizeSection(2, 240);
    Table_Compare = new QTableWidget(this);
    Table_Compare->setObjectName(QStringLiteral("Table_Compare"));
    Table_Compare->setColumnCount(2);
    Table_Compare->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Table_Compare->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table_Compare->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto button = [this](const char *name) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    BitBtn_Search = button("BitBtn_Search");
    BitBtn_Merge = button("BitBtn_Merge");
    BitBtn_NotSame = button("BitBtn_NotSame");
    BitBtn_Back = button("BitBtn_Back");
    Lb_Status = new QLabel(this);
    Lb_Status->setObjectName(QStringLiteral("Lb_Status"));
    Lb_Hint = new QLabel(this);
    Lb_Hint->setObjectName(QStringLiteral("Lb_Hint"));
    Lb_Hint->setWordWrap(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn_Search);
    buttons->addWidget(Lb_Status, 1);
    buttons->addWidget(BitBtn_NotSame);
    buttons->addWidget(BitBtn_Merge);
    buttons->addWidget(BitBtn_Back);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(List_Pairs, 2);
    layout->addWidget(Lb_Hint);
    layout->addWidget(Table_Compare, 3);
    layout->addLayout(buttons);

    connect(BitBtn_Search, &QPushButton::clicked, this, [this] {
        // generation_ counts up from 0, so this value marks the pairs as out of date: until the
        // new search ends, they can be neither merged nor marked, and choosing a row shows no
        // comparison.
        searched_ = ~0ull;
        search();
    });
    connect(BitBtn_Back, &QPushButton::clicked, this, &DuplicatesPage::backRequested);
    connect(BitBtn_Merge, &QPushButton::clicked, this, &DuplicatesPage::merge);
    connect(BitBtn_NotSame, &QPushButton::clicked, this, &DuplicatesPage::markNotSame);
    connect(List_Pairs->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &DuplicatesPage::showComparison);
    // A tick in a side's cell chooses that side for the field.
    connect(Table_Compare, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Changes made by the page itself are skipped. An item outside the table has row -1, which
        // becomes a huge size_t and fails the range test.
        if (filling_ || size_t(item->row()) >= rows_.size() || !rows_[size_t(item->row())].choosable)
            return;
        CompareRow &r = rows_[size_t(item->row())];
        const MergeSide side = item->column() == 0 ? MergeSide::First : MergeSide::Second;
        // One side stays chosen whatever is clicked: unticking the first side chooses the second,
        // and the reverse.
        r.chosen = item->checkState() == Qt::Checked ? side
                                                     : (side == MergeSide::First ? MergeSide::Second : MergeSide::First);
        // Setting a check state raises itemChanged again; the flag stops this handler from
        // answering its own changes.
        filling_ = true;
        Table_Compare->item(item->row(), 0)->setCheckState(r.chosen == MergeSide::First ? Qt::Checked : Qt::Unchecked);
        Table_Compare->item(item->row(), 1)->setCheckState(r.chosen == MergeSide::Second ? Qt::Checked : Qt::Unchecked);
        filling_ = false;
    });
    connect(&ctx_.document(), &TreeDocument::treeChanged, this, [this] {
        // Counted before the list is emptied, so that showComparison already sees the old pairs as
        // out of date and clears the table. A hidden page does not search here; the next enter
        // does.
        ++generation_;
        // The pairs name persons by number, which a change may give to others: none is shown
        // until the search of the changed tree ends.
        model_->setPairs({});
        showComparison();
        if (isVisible())
            search();
    });
    connect(&ctx_.document(), &TreeDocument::fileChanged, this, [this] { ++generation_; });
    connect(&ctx_, &WindowContext::languageChanged, this, &DuplicatesPage::relabel);
    // Runs last, since it writes to the buttons, labels and model made above.
    relabel();
}

// The search thread is not waited for. It holds its own share of the flag, which therefore
// outlives the page.
DuplicatesPage::~DuplicatesPage()
{
    *alive_ = false;
}

void DuplicatesPage::relabel()
{
    const LangTextList &t = ctx_.texts();
    BitBtn_Search->setText(langText(t, LangRow::DupSearch));
    BitBtn_Merge->setText(langText(t, LangRow::DupMerge));
    BitBtn_NotSame->setText(langText(t, LangRow::DupNotSame));
    BitBtn_Back->setText(langText(t, LangRow::Cancel));
    Lb_Hint->setText(langText(t, LangRow::DupChooseHint));
    // The buttons keep room for their captions in every language.
    for (QPushButton *b : {BitBtn_Search, BitBtn_Merge, BitBtn_NotSame, BitBtn_Back})
        b->setMinimumWidth(b->sizeHint().width());
    model_->setTitles({langText(t, LangRow::DupScore), langText(t, LangRow::Name), langText(t, LangRow::Name),
                       langText(t, LangRow::DupReasons)});
    // The pairs' texts and the comparison in the new language; the chosen pair stays chosen.
    model_->forgetRows();
    // During a search the status line holds the searching text, which a count must not replace.
    // The call from the constructor also stops here, as nothing has been searched yet.
    if (!searching() && searched_ == generation_) {
        showCount();
        showComparison();
    }
}

void DuplicatesPage::showCount()
{
    const LangTextList &t = ctx_.texts();
    // Counts the pairs left after the choice of person, not all of found_.
    const size_t shown = model_->pairs().size();
    Lb_Status->setText(shown == 0 ? langText(t, LangRow::DupNone) : langText(t, LangRow::DupCount).arg(shown));
}

void DuplicatesPage::enter(int32_t person)
{
    // Set before either branch, because showPairs filters by it, also when a search ends later.
    // With current pairs, going from one person to all needs no new search.
    person_ = person;
    if (searched_ != generation_)
        search();
    else
        showPairs(found_, generation_);
}

void DuplicatesPage::search()
{
    if (!ctx_.document().isOpen())
        return;
    // The search reads a copy (its texts are shared, so the copy is cheap), so the tree may
    // change while it runs; the result of an older tree is dropped.
    auto tree = std::make_shared<FamilyTree>(ctx_.tree());
    const uint64_t generation = generation_;
    // A counter rather than a flag, because searches can overlap: a change of the tree may start a
    // second while the first still runs. Each result that reaches the page takes one off.
    ++running_;
    Lb_Status->setText(langText(ctx_.texts(), LangRow::DupSearching));
    BitBtn_Merge->setEnabled(false);
    BitBtn_NotSame->setEnabled(false);
    QPointer<DuplicatesPage> self(this);
    std::shared_ptr<std::atomic<bool>> alive = alive_;
    // The thread works on its own copy of the tree and does not touch the page's members; self is
    // only passed on to the posted call.
    std::thread([tree, generation, self, alive] {
        std::vector<DuplicatePair> found = FindDuplicates(*tree, DuplicateOptions());
        QCoreApplication *app = QCoreApplication::instance();
        if (!*alive || !app)
            return;
        // Posted to the application object, since the page may be gone by then. The call runs on
        // the application's thread, where widgets live and die, so the page cannot vanish between
        // the test and its use.
        QMetaObject::invokeMethod(
            app, [self, alive, generation, found = std::move(found)]() mutable {
                if (!*alive || !self)
                    return;
                // Lowered first, because showPairs asks searching() to decide whether an outdated
                // result calls for a new search.
                --self->running_;
                self->showPairs(std::move(found), generation);
            },
            Qt::QueuedConnection);
    }).detach();
}

void DuplicatesPage::showPairs(std::vector<DuplicatePair> pairs, uint64_t generation)
{
    // Only the last search still running may start another. If the tree changes twice during the
    // search of generation 4, a visible page also searches 5 and 6; ending in that order, 4 and 5
    // are dropped without a new search, and 6 is shown.
    if (generation != generation_) {
        if (!searching() && isVisible())
            search();
        return;
    }
    found_ = std::move(pairs);
    searched_ = generation;
    // Holds back showComparison while the rows are replaced, should the current row change
    // meanwhile.
    filling_ = true;
    model_->setPairs(PairsOfPerson(found_, person_));
    filling_ = false;
    showCount();
    // Choosing the first row leads to showComparison through currentRowChanged. An empty list has
    // no row to choose, so the direct call clears the table and disables the buttons.
    if (!model_->pairs().empty())
        List_Pairs->setCurrentIndex(model_->index(0, 0));
    else
        showComparison();
    // Also sent when enter shows the kept pairs without a search; not sent for a dropped result.
    emit searchFinished();
}

const std::vector<DuplicatePair> &DuplicatesPage::pairs() const
{
    return model_->pairs();
}

const DuplicatePair *DuplicatesPage::currentPair() const
{
    const QModelIndex current = List_Pairs->currentIndex();
    return current.isValid() ? model_->pairAt(current.row()) : nullptr;
}

void DuplicatesPage::showComparison()
{
    if (filling_)
        return;
    const DuplicatePair *p = currentPair();
    const bool fresh = searched_ == generation_;
    // The pairs of an older tree are not compared, as their numbers may now belong to others.
    // rows_ is built anew each time, so ticks made before are not carried over.
    rows_ = p && fresh ? ComparePersons(ctx_.tree(), p->first, p->second, ctx_.texts()) : std::vector<CompareRow>();
    filling_ = true;
    Table_Compare->clearContents();
    Table_Compare->setRowCount(int(rows_.size()));
    QStringList captions;
    for (size_t k = 0; k < rows_.size(); ++k) {
        const CompareRow &r = rows_[k];
        captions.append(r.caption);
        for (int side = 0; side < 2; ++side) {
            auto *item = new QTableWidgetItem(side == 0 ? r.first : r.second);
            if (r.choosable) {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                // With the second side chosen, side 0 gives true == false, unticked, and side 1
                // gives false == false, ticked.
                item->setCheckState((side == 0) == (r.chosen == MergeSide::First) ? Qt::Checked : Qt::Unchecked);
            } else {
                item->setFlags(Qt::ItemIsEnabled);
            }
            if (r.differs) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            Table_Compare->setItem(int(k), side, item);
        }
    }
    Table_Compare->setVerticalHeaderLabels(captions);
    filling_ = false;
    // A read-only document still shows the comparison, but its pairs can be neither merged nor
    // marked.
    const bool usable = p && fresh && !ctx_.document().readOnly();
    BitBtn_Merge->setEnabled(usable);
    BitBtn_NotSame->setEnabled(usable);
}

void DuplicatesPage::merge()
{
    const DuplicatePair *p = currentPair();
    if (!p || searched_ != generation_)
        return;
    const LangTextList &t = ctx_.texts();
    const DuplicatePair pair = *p;
    // Taken before the merge, since a treeChanged signal empties both the model's pairs and rows_.
    const MergeChoice choice = ChoiceOf(rows_, langText(t, LangRow::MergeKeptNote));
    const MergeResult r = MergePersonsIn(ctx_.document(), pair.first, pair.second, choice,
                                         langText(t, LangRow::DupMerge));
    if (r.refusal != MergeRefusal::None) {
        const LangRow why = r.refusal == MergeRefusal::Spouses         ? LangRow::DupRefusedSpouses
                            : r.refusal == MergeRefusal::ParentAndChild ? LangRow::DupRefusedParent
                                                                        : LangRow::DupRefusedAncestor;
        ctx_.messenger().ShowPlain(langText(t, why));
        return;
    }
    // Families that now hold the same couple are offered for merging, one question each.
    for (auto [f, g] : r.sameCouples) {
        // Fetched and tested anew for each couple, because a family merge accepted in an earlier
        // round may have changed the tree.
        const FamilyTree &tree = ctx_.tree();
        if (!FamiliesCanMerge(tree, f, g))
            continue;
        // Family numbers start at 1 and the list at 0: family 3 is FamList[2].
        const TFamData &fam = tree.FamList[size_t(f - 1)];
        QStringList names;
        for (const int32_t n : {fam.Baba, fam.Anne})
            if (const TTreeData *x = tree.person(n))
                names.append(NameLine(*x, tree.Lang));
        const QString question = HintText(langText(t, LangRow::DupSameCouple).arg(names.join(QStringLiteral(" & "))));
        if (ctx_.messenger().MyMessageDialog(question, MsgConfirmation, BtnsYesNo) == ResYes)
            MergeFamiliesIn(ctx_.document(), f, g, langText(t, LangRow::MergeKeptNote), langText(t, LangRow::DupMerge));
    }
}

void DuplicatesPage::markNotSame()
{
    const DuplicatePair *p = currentPair();
    // The numbers of an outdated pair could mark the wrong persons.
    if (!p || searched_ != generation_)
        return;
    MarkNotSameIn(ctx_.document(), p->first, p->second, langText(ctx_.texts(), LangRow::DupNotSame));
}

}  // namespace norvel
