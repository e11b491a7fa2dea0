/*
 * Turns a family tree into the rows, texts, icons and colours of a table of one person's ancestors
 * and descendants. The free functions work out single cells, styles and titles and hold no state.
 * GenerationTable keeps its rows in one growing vector, nodes_, where the index of a row is its
 * identity: the constructor enters the top level, and makeChildren() appends a row's children when
 * rowCount() or child() first asks for them. hasChildren() and totalRows() answer without adding
 * rows, while expandAll() creates what it opens. The table stores a pointer to the tree, so the
 * tree must outlive it.
 */
#include "generationtable.h"

#include "cardrelatives.h"
#include "dates.h"
#include "langtext.h"
#include "personlines.h"
#include "textrules.h"

#include <algorithm>
#include <limits>

namespace norvel {

namespace {

QString dateOrDashes(TSpDate d)
{
    return SpDateDolu(d) ? SpDateToText(d, true) : QStringLiteral("----");
}

// A number without a record gives an empty string, so callers can pass on what FatherOf() or
// MotherOf() returns without a check of their own.
QString firstNameOf(const FamilyTree &tree, int32_t n)
{
    const TTreeData *p = tree.person(n);
    return p ? ShownName(p->Ad, tree.Lang) : QString();
}

// Follows Fams order, so a spouse shared by two families is named twice. Families without a record
// or without a spouse for p are left out.
QString spousesText(const FamilyTree &tree, const TTreeData &p)
{
    QString out;
    for (int32_t fn : p.Fams) {
        const TFamData *f = tree.family(fn);
        if (!f)
            continue;
        const int32_t s = SpouseIn(tree, p, *f);
        if (!s)
            continue;
        // Tests the text and not the loop position: when the first family is skipped, the next
        // name must not start with a separator.
        if (!out.isEmpty())
            out += QStringLiteral(" & ");
        out += firstNameOf(tree, s);
    }
    return out;
}

// Unsigned addition wraps on overflow, and a wrapped sum is smaller than either operand: the
// largest value plus 1 gives 0, which is below a, so the maximum is returned instead.
uint64_t saturatingAdd(uint64_t a, uint64_t b)
{
    const uint64_t s = a + b;
    return s < a ? std::numeric_limits<uint64_t>::max() : s;
}

}  // namespace

// The base number comes from the generation, and a female adds 1: generation 3 with sex K gives 4
// + 1 = 5, generation 2 with sex E gives 6. The arithmetic depends on the numbering of GenIcon.
GenIcon GenerationIcon(int32_t nesil, QChar sex)
{
    const bool male = sex == u'E';
    const bool female = sex == u'K';
    // An undetermined sex leaves before the generation is looked at, so even the table's own
    // person gets icon 0 then.
    if (!male && !female)
        return GenIcon::AncestorMale;
    const uint16_t f = female ? 1 : 0;
    if (nesil < 0)
        return GenIcon(0 + f);
    if (nesil == 0)
        return GenIcon(2 + f);
    // Only positive generations get this far, so the remainder is 0 or 1; for a negative odd
    // number % gives -1 and the test for 1 would fail.
    return GenIcon((nesil % 2 == 1 ? 4 : 6) + f);
}

// One filled date is enough for a text; the other one then shows as dashes, so a birth date alone
// reads as that date followed by " & ----".
QString BirthDeathText(TSpDate birth, TSpDate death)
{
    if (!SpDateDolu(birth) && !SpDateDolu(death))
        return QString();
    return dateOrDashes(birth) + QStringLiteral(" & ") + dateOrDashes(death);
}

// A person without a record gives a default record, with not even the ID filled in. The texts come
// from the same helpers as in GenerationCellText(), so a change to one of them belongs in both
// functions.
TVTreeData GenerationRowData(const FamilyTree &tree, int32_t person, int32_t nesil)
{
    TVTreeData d;
    const TTreeData *p = tree.person(person);
    if (!p)
        return d;
    d.ID = person;
    d.Nesil = nesil;
    d.AdSoyad = NameLine(*p, tree.Lang);
    d.DogYer = ShownPlace(p->DogYer, tree.Lang);
    d.DogOl = BirthDeathText(p->DogTarih, p->OlTarih);
    d.Cinsiyet = p->Cinsiyet;
    d.Anne = firstNameOf(tree, MotherOf(tree, *p));
    d.Baba = firstNameOf(tree, FatherOf(tree, *p));
    d.Esleri = spousesText(tree, *p);
    d.ImageIndex = uint16_t(GenerationIcon(nesil, p->Cinsiyet));
    return d;
}

QString GenerationCellText(const FamilyTree &tree, int32_t person, int32_t nesil, int column)
{
    const TTreeData *p = tree.person(person);
    if (!p)
        return QString();
    // The column is a GenColumn number, not a place on the screen. A number outside the
    // enumeration matches no case and ends at the empty string below.
    switch (GenColumn(column)) {
    case GenColumn::AdSoyad: return NameLine(*p, tree.Lang);
    case GenColumn::DogYer: return ShownPlace(p->DogYer, tree.Lang);
    case GenColumn::DogOl: return BirthDeathText(p->DogTarih, p->OlTarih);
    case GenColumn::Baba: return firstNameOf(tree, FatherOf(tree, *p));
    case GenColumn::Anne: return firstNameOf(tree, MotherOf(tree, *p));
    case GenColumn::Esleri: return spousesText(tree, *p);
    case GenColumn::RecNo: return QString::number(person);
    case GenColumn::Nesil: return QString::number(nesil);
    }
    return QString();
}

// Later steps overwrite earlier ones: the colour for the sex is set first, then the current
// person's yellow replaces it and the sex moves to the text colour. With an undetermined sex the
// colours stay invalid, apart from that yellow.
GenCellStyle GenerationCellStyle(QChar sex, int32_t person, int column, int32_t recNoMain)
{
    GenCellStyle s;
    if (sex == u'E')
        s.background = QColor(128, 255, 255);
    else if (sex == u'K')
        s.background = QColor(255, 128, 128);
    s.bold = column == int(GenColumn::Nesil);
    if (person == recNoMain) {
        s.background = QColor(255, 255, 0);
        s.bold = true;
        s.larger = true;
        if (sex == u'E')
            s.text = QColor(0, 0, 255);
        else if (sex == u'K')
            s.text = QColor(255, 0, 0);
    }
    return s;
}

QColor GenerationGridColor()
{
    return QColor(255, 255, 221);
}

// The titles stand in the order of the GenColumn numbers, because the model looks them up by
// section number.
QStringList GenerationTitles(const QStringList &texts, Language lang)
{
    // A list of 119 entries or fewer, the empty one included, gives the built-in titles;
    // langText() is reached only from 120 entries on.
    if (texts.size() <= 119)
        return {QStringLiteral("Ad Soyad"), QStringLiteral("Dogum Yeri"), QStringLiteral("Dogum Ölüm"),
                QStringLiteral("Baba"),     QStringLiteral("Anne"),       QStringLiteral("Esleri"),
                QStringLiteral("Rec No"),   QStringLiteral("Nesil")};
    return {langText(texts, LangRow::Name) + u' ' + langText(texts, LangRow::Surname),
            langText(texts, LangRow::BirthPlace),
            langText(texts, LangRow::BirthAndDeath),
            NameLowerCase(langText(texts, LangRow::Father), lang),
            NameLowerCase(langText(texts, LangRow::Mother), lang),
            NameLowerCase(langText(texts, LangRow::Spouses), lang),
            QStringLiteral("Rec No"),
            langText(texts, LangRow::Generation)};
}

// The limit is forced into 1 to 99: 0 becomes 1 and 500 becomes 99. For a person without a record
// the body returns early, which leaves selfRow_ at -1 and topCount_ at 0, an empty table.
GenerationTable::GenerationTable(const FamilyTree &tree, int32_t person, int limit)
    : tree_(&tree), person_(person), limit_(qBound(kGenLimitMin, limit, kGenLimitMax))
{
    const TTreeData *p = tree.person(person);
    if (!p)
        return;
    const int32_t father = FatherOf(tree, *p);
    const int32_t mother = MotherOf(tree, *p);
    auto addTop = [&](int32_t n, int32_t nesil) {
        // The position is the size of nodes_ before the push, so for a top-level row position and
        // index are the same number; child() relies on that.
        Node node{n, nesil, -1, int32_t(nodes_.size())};
        node.repeated = nesil < 0 && n == person;  // the person's own parent
        nodes_.push_back(node);
    };
    if (tree.validPerson(father))
        addTop(father, -1);
    if (tree.validPerson(mother))
        addTop(mother, -1);
    selfRow_ = int(nodes_.size());
    addTop(person, 0);
    topCount_ = int(nodes_.size());
}

// Appends one generation and goes no deeper, so the children of a row lie side by side in nodes_,
// as firstChild and childCount require. The sign of nesil picks the direction: below 0 the
// parents, from 0 on the children.
void GenerationTable::appendChildrenOf(int32_t n, int32_t nesil, int32_t parentRow) const
{
    const TTreeData *p = tree_->person(n);
    if (!p)
        return;
    int32_t position = 0;
    auto add = [&](int32_t c, int32_t g) {
        // position moves on only for rows really added: without a valid father the mother gets
        // position 0.
        Node node{c, g, parentRow, position++};
        node.repeated = onLine(parentRow, c);
        nodes_.push_back(node);
    };
    if (nesil < 0) {
        // With a limit of 15 a row of generation -15 ends here, because -16 is below -15.
        if (nesil - 1 < -limit_)
            return;
        const int32_t father = FatherOf(*tree_, *p);
        const int32_t mother = MotherOf(*tree_, *p);
        if (tree_->validPerson(father))
            add(father, nesil - 1);
        if (tree_->validPerson(mother))
            add(mother, nesil - 1);
        return;
    }
    if (nesil + 1 > limit_)
        return;
    for (int32_t fn : p->Fams) {
        const TFamData *f = tree_->family(fn);
        if (!f)
            continue;
        for (int32_t c : f->Cocuklari) {
            if (tree_->validPerson(c))
                add(c, nesil + 1);
        }
    }
}

// Climbs the parent links up to the top level. An ancestor line hangs from a parent's row and not
// from the person's, so the climb does not meet the person there; the comparison at the end covers
// that case.
bool GenerationTable::onLine(int32_t parentRow, int32_t person) const
{
    for (int32_t r = parentRow; r >= 0; r = nodes_[size_t(r)].parent) {
        if (nodes_[size_t(r)].person == person)
            return true;
    }
    return person == person_;
}

// Does its work once per row: childCount goes from -1 to the real count, 0 included, and later
// calls return at once. A repeated row gets 0 without a look at the tree, which is what ends a
// loop.
void GenerationTable::makeChildren(int row) const
{
    if (nodes_[size_t(row)].childCount >= 0)
        return;
    const size_t first = nodes_.size();
    // A copy, because appendChildrenOf() grows nodes_ and may move its storage, which would leave
    // a reference dangling. For the same reason the row is looked up again by index afterwards.
    const Node n = nodes_[size_t(row)];
    if (!n.repeated)
        appendChildrenOf(n.person, n.nesil, row);
    nodes_[size_t(row)].firstChild = int32_t(first);
    nodes_[size_t(row)].childCount = int32_t(nodes_.size() - first);
}

int GenerationTable::rowCount(int row) const
{
    if (row < 0)
        return topCount_;
    makeChildren(row);
    return nodes_[size_t(row)].childCount;
}

int GenerationTable::child(int row, int i) const
{
    // The call to rowCount() also fills firstChild, so it has to come before the line that reads
    // it.
    if (i < 0 || i >= rowCount(row))
        return -1;
    return row < 0 ? i : nodes_[size_t(row)].firstChild + i;
}

// Once the children exist, their count decides. Until then the tests repeat those of
// appendChildrenOf() and must stay in step with it, or a branch could offer to open with nothing
// in it, or hide rows it has.
bool GenerationTable::hasChildren(int row) const
{
    if (row < 0)
        return topCount_ > 0;
    const Node &n = nodes_[size_t(row)];
    if (n.childCount >= 0)
        return n.childCount > 0;
    if (n.repeated)
        return false;
    const TTreeData *p = tree_->person(n.person);
    if (!p)
        return false;
    if (n.nesil < 0) {
        return n.nesil - 1 >= -limit_ &&
               (tree_->validPerson(FatherOf(*tree_, *p)) || tree_->validPerson(MotherOf(*tree_, *p)));
    }
    if (n.nesil + 1 > limit_)
        return false;
    for (int32_t fn : p->Fams) {
        if (const TFamData *f = tree_->family(fn)) {
            for (int32_t c : f->Cocuklari) {
                if (tree_->validPerson(c))
                    return true;
            }
        }
    }
    return false;
}

// A top-level row has level 0, since its parent is -1; a child of the person's row has level 1.
int GenerationTable::level(int row) const
{
    int l = 0;
    for (int r = parent(row); r >= 0; r = parent(r))
        ++l;
    return l;
}

// If both parents have the same father, he arrives in generation -2 with 2 lines, adds 2 to the
// total and passes 2 on to each of his own parents.
uint64_t GenerationTable::totalRows() const
{
    // The rows of one generation are the lines of descent that reach it: a person carried by
    // m lines passes m lines on to each parent (or child). Counting lines per person and
    // generation visits each person once per generation, however many rows they stand for.
    const TTreeData *root = tree_->person(person_);
    if (!root)
        return 0;
    // Lines are counted per person only while no line can come back to a person on it.
    if (loopReachable())
        return countRowsOneByOne();
    const size_t count = size_t(tree_->personCount());
    // lines belongs to the generation at hand and next to the one being built, both indexed by
    // person number less 1. next must be all zero when a round starts, since step() reads zero as
    // not yet reached.
    std::vector<uint64_t> lines(count, 0), next(count, 0);
    std::vector<int32_t> layer, nextLayer;
    uint64_t total = 0;

    auto step = [&](int32_t to, uint64_t m) {
        if (!tree_->validPerson(to))
            return;
        uint64_t &slot = next[size_t(to - 1)];
        // A person enters nextLayer once, however many lines lead there. This works because m is
        // at least 1 and saturatingAdd() does not wrap back to 0.
        if (slot == 0)
            nextLayer.push_back(to);
        slot = saturatingAdd(slot, m);
    };
    auto run = [&](int generations, bool up) {
        // layer/lines hold the first generation; each round adds it to the total and moves on.
        for (int g = 0;; ++g) {
            for (int32_t n : layer)
                total = saturatingAdd(total, lines[size_t(n - 1)]);
            // generations includes the starting layer, so the last layer is added to the total but
            // not stepped from.
            if (g + 1 >= generations)
                break;
            for (int32_t n : layer) {
                const TTreeData &p = tree_->IndiList[size_t(n - 1)];
                const uint64_t m = lines[size_t(n - 1)];
                if (up) {
                    step(FatherOf(*tree_, p), m);
                    step(MotherOf(*tree_, p), m);
                } else {
                    for (int32_t fn : p.Fams) {
                        if (const TFamData *f = tree_->family(fn)) {
                            for (int32_t c : f->Cocuklari)
                                step(c, m);
                        }
                    }
                }
            }
            // Clearing before the swap hands step() an all-zero next again. Only the entries of
            // this layer are touched, which spares a pass over every person in the tree.
            for (int32_t n : layer)
                lines[size_t(n - 1)] = 0;
            layer.swap(nextLayer);
            nextLayer.clear();
            lines.swap(next);
            if (layer.empty())
                break;
        }
        // When the limit ended the loop, the last layer still has its counts; they go back to zero
        // because the following run starts on the same vectors.
        for (int32_t n : layer)
            lines[size_t(n - 1)] = 0;
        layer.clear();
    };

    // Ancestors: generations -1 .. -limit.
    for (int r = 0; r < selfRow_; ++r) {
        const int32_t n = nodes_[size_t(r)].person;
        if (!tree_->validPerson(n))
            continue;
        // Father and mother can be the same record, which then enters the layer once but with 2
        // lines.
        if (lines[size_t(n - 1)] == 0)
            layer.push_back(n);
        lines[size_t(n - 1)] = saturatingAdd(lines[size_t(n - 1)], 1);
    }
    if (!layer.empty())
        run(limit_, true);
    // The person and the descendants: generations 0 .. limit.
    layer.push_back(person_);
    lines[size_t(person_ - 1)] = 1;
    // Generation 0 is a layer of its own, hence the extra one: a limit of 15 gives the sixteen
    // layers 0 to 15. The ancestors start at -1 and need just limit_ layers.
    run(limit_ + 1, false);
    return total;
}

// Keeps its own stack instead of recursing, so a long line does not use up the call stack. The two
// directions are searched apart with fresh states, since going up to a parent and down again
// reaches the person without being a loop.
bool GenerationTable::loopReachable() const
{
    // Depth-first colouring from the person along parents, then along children.
    const size_t count = size_t(tree_->personCount()) + 1;
    for (const bool up : {true, false}) {
        std::vector<char> state(count, 0);  // 0 unseen, 1 on the way, 2 done
        std::vector<std::pair<int32_t, std::vector<int32_t>>> stack;
        auto next = [&](int32_t n) {
            std::vector<int32_t> out;
            const TTreeData &p = tree_->IndiList[size_t(n - 1)];
            if (up) {
                for (int32_t q : {FatherOf(*tree_, p), MotherOf(*tree_, p)})
                    if (tree_->validPerson(q))
                        out.push_back(q);
            } else {
                for (int32_t fn : p.Fams)
                    if (const TFamData *f = tree_->family(fn))
                        for (int32_t c : f->Cocuklari)
                            if (tree_->validPerson(c))
                                out.push_back(c);
            }
            return out;
        };
        state[size_t(person_)] = 1;
        stack.push_back({person_, next(person_)});
        while (!stack.empty()) {
            // These references hold only until the push_back() below, which may move the stack;
            // nothing reads them after it.
            auto &[n, rest] = stack.back();
            if (rest.empty()) {
                state[size_t(n)] = 2;
                stack.pop_back();
                continue;
            }
            const int32_t q = rest.back();
            rest.pop_back();
            // State 1 means q is still on the stack, so this step leads back into the current
            // line. State 2 is merely a person met on another line before, such as a grandfather
            // shared by both parents, and is not followed again.
            if (state[size_t(q)] == 1)
                return true;
            if (state[size_t(q)] == 0) {
                state[size_t(q)] = 1;
                stack.push_back({q, next(q)});
            }
        }
    }
    return false;
}

// Which rows exist, and which of them repeat, must match appendChildrenOf() and onLine(); here the
// line is a vector of persons instead of a chain of parent links.
uint64_t GenerationTable::countRowsOneByOne() const
{
    // Walks every row the table would hold, each line with the persons on it, as the rows are
    // made; stops counting at a bound no window shows.
    constexpr uint64_t kBound = uint64_t(kExpandAllBound) * 50;
    uint64_t total = uint64_t(topCount_);
    std::vector<int32_t> line;
    struct Item {
        int32_t person, nesil, depth;
    };
    std::vector<Item> stack;
    for (int r = 0; r < topCount_; ++r) {
        const Node &n = nodes_[size_t(r)];
        if (!n.repeated)
            stack.push_back({n.person, n.nesil, 0});
    }
    // The bound of 200000 * 50 = 10000000 is tested between rows, so the result can pass it by the
    // children of the last row taken.
    while (!stack.empty() && total < kBound) {
        const Item it = stack.back();
        stack.pop_back();
        // Rows come off the stack depth first, so the first depth entries are still the persons
        // this row hangs from, and the cut drops what a finished branch left behind. At depth 2,
        // entries 0 and 1 stay and this person becomes entry 2.
        line.resize(size_t(it.depth));
        line.push_back(it.person);
        auto onThisLine = [&](int32_t c) {
            return c == person_ || std::find(line.begin(), line.end(), c) != line.end();
        };
        // A repeated person counts as a row but is not pushed, so nothing is counted below it.
        auto add = [&](int32_t c, int32_t g) {
            ++total;
            if (!onThisLine(c))
                stack.push_back({c, g, it.depth + 1});
        };
        const TTreeData &p = tree_->IndiList[size_t(it.person - 1)];
        if (it.nesil < 0) {
            if (it.nesil - 1 < -limit_)
                continue;
            for (int32_t q : {FatherOf(*tree_, p), MotherOf(*tree_, p)})
                if (tree_->validPerson(q))
                    add(q, it.nesil - 1);
            continue;
        }
        if (it.nesil + 1 > limit_)
            continue;
        for (int32_t fn : p.Fams)
            if (const TFamData *f = tree_->family(fn))
                for (int32_t c : f->Cocuklari)
                    if (tree_->validPerson(c))
                        add(c, it.nesil + 1);
    }
    return total;
}

ExpandAllResult GenerationTable::expandAll(int64_t bound) const
{
    ExpandAllResult r;
    std::vector<int> stack;
    // Pushed last to first, so that the stack gives the rows back in display order. Children are
    // pushed the same way, which puts a whole branch before the next sibling.
    for (int i = topCount_ - 1; i >= 0; --i)
        stack.push_back(i);
    int64_t rows = topCount_;
    while (!stack.empty()) {
        const int row = stack.back();
        stack.pop_back();
        if (!hasChildren(row))
            continue;
        const int64_t children = rowCount(row);
        // A branch opens whole or not at all: at 199990 rows and a bound of 200000, one with 10
        // children still opens, while one with 11 ends the walk and appears in neither expanded
        // nor rows.
        if (rows + children > bound) {
            r.stopped = true;
            break;
        }
        rows += children;
        r.expanded.push_back(row);
        // Taken after rowCount(), which may have moved nodes_; the loop below adds no rows, so the
        // reference holds.
        const Node &m = nodes_[size_t(row)];
        for (int i = m.childCount - 1; i >= 0; --i)
            stack.push_back(m.firstChild + i);
    }
    r.rows = rows;
    return r;
}

}  // namespace norvel
