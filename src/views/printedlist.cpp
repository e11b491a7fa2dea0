#include "printedlist.h"

#include "dates.h"
#include "namefitting.h"
#include "parallelparts.h"
#include "shapedtext.h"
#include "textrules.h"

#include <QFont>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>

namespace norvel {

namespace {

// Nearest integer, an exact half going to the even neighbour.
int rounded(double v)
{
    return int(std::nearbyint(v));
}

QString dateText(TSpDate d)
{
    return SpDateDolu(d) ? SpDateToText(d, true) : QStringLiteral("----");
}

QString parentText(const FamilyTree &tree, int32_t n)
{
    const TTreeData *p = tree.person(n);
    if (!p)
        return QString();
    return ShownName(p->Ad, tree.Lang) + QStringLiteral(" (") + QString::number(n) + u')';
}

// Fonts, millimetres and the places every page shares, in the device's pixels.
struct Geometry {
    // The fonts and metrics made here are provisional: geometryFor replaces them with the sized
    // ones and then calls init. Until that has happened the positions are 0.
    Geometry(QPagedPaintDevice &device, const QString &family)
        : dpiX(device.logicalDpiX()), dpiY(device.logicalDpiY()), width(device.width()),
          height(device.height()), title(family), bold(family), regular(family),
          titleFm(title, &device), boldFm(bold, &device), regularFm(regular, &device)
    {
    }
    void init()
    {
        // The title and the page number differ in height but both end at 23 mm, so they sit on a
        // common lower edge.
        titleTop = mmY(23) - titleFm.height();
        pageTop = mmY(23) - boldFm.height();
        titlesY = pageTop + rounded(1.4 * boldFm.boundingRect(QStringLiteral("XX")).height());
        step = regularFm.height();
        rowBase = titlesY + rounded(0.1 * regularFm.horizontalAdvance(u'X'));
        footerTop = height - regularFm.height();
    }
    int mmX(double mm) const { return rounded(dpiX * mm / 25.4); }
    int mmY(double mm) const { return rounded(dpiY * mm / 25.4); }
    int linesPerPage() const
    {
        // Row k starts at rowBase + k * step, so one step is lost above the first row. With
        // footerTop 3200, rowBase 300 and step 40, 2900 / 40 = 72 gives 71 rows, the last ending
        // at 3180. The lower bound of 1 keeps the page count from dividing by zero.
        const int fit = step > 0 ? (footerTop - rowBase) / step - 1 : 0;
        return std::clamp(fit, 1, kPrintedListMaxLines);
    }

    int dpiX, dpiY, width, height;
    // The fonts must stay declared before the metrics: members are built in this order, and the
    // constructor measures with the fonts.
    QFont title, bold, regular;
    QFontMetrics titleFm, boldFm, regularFm;
    int titleTop = 0, pageTop = 0, titlesY = 0, step = 0, rowBase = 0, footerTop = 0;
};

QFont sized(const QString &family, int points, bool bold)
{
    QFont f;
    if (!family.isEmpty())
        f.setFamily(family);
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

std::unique_ptr<Geometry> geometryFor(QPagedPaintDevice &device, const QString &family)
{
    auto g = std::make_unique<Geometry>(device, family);
    g->title = sized(family, 14, true);
    g->bold = sized(family, 8, true);
    g->regular = sized(family, 8, false);
    g->titleFm = QFontMetrics(g->title, &device);
    g->boldFm = QFontMetrics(g->bold, &device);
    g->regularFm = QFontMetrics(g->regular, &device);
    g->init();
    return g;
}

// The widest text of the columns that depend on the rows (number, name, place, parents) over
// persons, in the device's pixels; the other columns are 0. The rows are measured in parts on
// several threads, each with fonts of its own and the words it has measured, since names,
// places and parents repeat.
std::array<int, kPrintedListColumns> widestCells(QPagedPaintDevice &device, const QString &family,
                                                 const FamilyTree &tree, const std::vector<int32_t> &persons)
{
    const int parts = PartsFor(int64_t(persons.size()), 5000);
    std::vector<std::array<int, kPrintedListColumns>> widest{size_t(parts)};
    RunInParts(int64_t(persons.size()), parts, [&](int k, int64_t from, int64_t to) {
        ShapedTexts advances(sized(family, 8, false), &device);
        std::array<int, kPrintedListColumns> &w = widest[size_t(k)];
        w.fill(0);
        for (int64_t i = from; i < to; ++i) {
            const auto cells = PrintedListCells(tree, persons[size_t(i)]);
            for (int c : {0, 2, 3, 6, 7}) {
                const QString &text = cells[size_t(c)];
                if (c == 3 && text == QLatin1String("---"))
                    continue;
                w[size_t(c)] = std::max(w[size_t(c)], advances.advance(text));
            }
        }
    });
    std::array<int, kPrintedListColumns> result{};
    for (const auto &w : widest) {
        for (int c = 0; c < kPrintedListColumns; ++c)
            result[size_t(c)] = std::max(result[size_t(c)], w[size_t(c)]);
    }
    return result;
}

// A cell's text shortened into width: the person's name keeps the initial and the surname; a
// parent's name is shortened before its " (number)", which stays; the rest ends in "…".
QString fittedCell(const FamilyTree &tree, int32_t person, int column, const QString &text,
                   const TextMeasure &measure, int width)
{
    if (column == 2) {
        const TTreeData *p = tree.person(person);
        return FitNameLine(text, measure, width, p ? p->Soyad : QString());
    }
    if (column == 6 || column == 7) {
        const qsizetype open = text.lastIndexOf(QLatin1String(" ("));
        if (open > 0 && text.endsWith(u')')) {
            const QString number = text.mid(open);
            const int room = width - measure(number);
            if (room > measure(QStringLiteral("W…")))
                return FitNameLine(text.left(open), measure, room) + number;
        }
        return FitNameLine(text, measure, width);
    }
    return ElidedEnd(text, measure, width);
}

}  // namespace

std::array<QString, kPrintedListColumns> PrintedListCells(const FamilyTree &tree, int32_t person)
{
    const TTreeData *p = tree.person(person);
    if (!p)
        return {};
    const QString place = ShownPlace(p->DogYer.trimmed(), tree.Lang);
    return {QString::number(person),
            QString(p->Cinsiyet),
            ShownName(p->Ad, tree.Lang) + u' ' + p->Soyad,
            place.isEmpty() ? QStringLiteral("---") : place,
            dateText(p->DogTarih),
            dateText(p->OlTarih),
            parentText(tree, MotherOf(tree, *p)),
            parentText(tree, FatherOf(tree, *p))};
}

std::array<QString, kPrintedListColumns> PrintedListTitles(const LangTextList &texts)
{
    return {QStringLiteral("No"),
            QString(),
            langText(texts, LangRow::Name) + u' ' + langText(texts, LangRow::Surname),
            langText(texts, LangRow::BirthPlace),
            langText(texts, LangRow::Birth),
            langText(texts, LangRow::Death),
            langText(texts, LangRow::ParentMother),
            langText(texts, LangRow::ParentFather)};
}

std::array<int, kPrintedListColumns> FittedColumns(const std::array<int, kPrintedListColumns> &natural, int room)
{
    int sum = 0;
    for (int w : natural)
        sum += w;
    if (sum <= room)
        return natural;
    std::array<int, kPrintedListColumns> width = natural;
    // The name, the place and the parents share what the fixed columns leave, 31 : 23 : 23 : 23;
    // a column that needs less than its share keeps its own width and leaves the rest to the
    // others.
    static constexpr std::array<int, 4> shared{2, 3, 6, 7};
    static constexpr std::array<int, 4> weight{31, 23, 23, 23};
    const int fixed = sum - natural[2] - natural[3] - natural[6] - natural[7];
    int rest = room - fixed;
    if (rest < room / 4) {
        // Too narrow a page for the fixed columns as they are: every column gives its part.
        int given = 0;
        for (int c = 0; c < kPrintedListColumns; ++c) {
            width[size_t(c)] = int(int64_t(natural[size_t(c)]) * room / sum);
            given += width[size_t(c)];
        }
        width[2] += room - given;
        return width;
    }
    std::array<bool, 4> open{true, true, true, true};
    for (bool changed = true; changed;) {
        changed = false;
        int weights = 0;
        for (size_t k = 0; k < 4; ++k)
            weights += open[k] ? weight[k] : 0;
        for (size_t k = 0; k < 4 && weights > 0; ++k) {
            if (open[k] && int64_t(natural[size_t(shared[k])]) * weights <= int64_t(rest) * weight[k]) {
                open[k] = false;
                rest -= natural[size_t(shared[k])];
                changed = true;
                break;
            }
        }
    }
    int weights = 0, last = -1;
    for (size_t k = 0; k < 4; ++k) {
        if (open[k]) {
            weights += weight[k];
            last = int(k);
        }
    }
    int left = rest;
    for (size_t k = 0; k < 4; ++k) {
        if (!open[k])
            continue;
        // The last open share takes what rounding left, so the table ends at the printable edge.
        const int w = int(k) == last ? left : rounded(double(rest) * weight[k] / weights);
        width[size_t(shared[k])] = w;
        left -= w;
    }
    return width;
}

int PrintedListLinesPerPage(QPagedPaintDevice &device, const QString &fontFamily)
{
    return geometryFor(device, fontFamily)->linesPerPage();
}

PrintedListResult PrintPersonList(QPagedPaintDevice &device, const FamilyTree &tree,
                                  const std::vector<int32_t> &persons, const PrintedListOptions &options)
{
    PrintedListResult r;
    if (persons.empty()) {
        r.error = langText(options.texts, LangRow::NoCheckedPerson);
        return r;
    }
    const std::unique_ptr<Geometry> gp = geometryFor(device, options.fontFamily);
    const Geometry &g = *gp;
    const int lines = g.linesPerPage();
    const int total = int((persons.size() + size_t(lines) - 1) / size_t(lines));
    r.linesPerPage = lines;
    r.pageCount = total;

    // Column widths: the widest text of each column over every printed row, plus 2 mm, fitted
    // into the printable width between the margins of the title.
    std::array<int, kPrintedListColumns> width = widestCells(device, options.fontFamily, tree, persons);
    width[1] = g.regularFm.horizontalAdvance(QStringLiteral("E"));
    width[4] = width[5] = g.regularFm.horizontalAdvance(QStringLiteral("00 00 0000"));
    // A column is never narrower than its title or the "---" of a missing place, so neither
    // runs into the next column when the texts below are short.
    const auto titles = PrintedListTitles(options.texts);
    width[3] = std::max(width[3], g.regularFm.horizontalAdvance(QStringLiteral("---")));
    for (int c = 0; c < kPrintedListColumns; ++c)
        width[size_t(c)] = std::max(width[size_t(c)], g.boldFm.horizontalAdvance(titles[size_t(c)]));
    for (int &w : width)
        w += g.mmX(2);
    const int margin = std::min(g.mmX(8), g.width / 20);
    const int room = std::max(1, g.width - 2 * margin);
    const std::array<int, kPrintedListColumns> natural = width;
    width = FittedColumns(natural, room);
    int sum = 0;
    for (int w : width)
        sum += w;
    std::array<int, kPrintedListColumns> start{};
    start[0] = margin + rounded((room - sum) / 2.0);
    for (int c = 1; c < kPrintedListColumns; ++c)
        start[size_t(c)] = start[size_t(c - 1)] + width[size_t(c - 1)];

    r.columnStart = start;
    r.columnWidth = width;
    r.firstRowTop = g.rowBase + g.step;
    r.rowStep = g.step;

    QPainter painter;
    if (!painter.begin(&device)) {
        r.error = langText(options.texts, LangRow::PrinterNotOpened);
        return r;
    }
    auto header = [&](int page) {
        painter.setFont(g.title);
        painter.drawText(g.mmX(8), g.titleTop + g.titleFm.ascent(), options.title);
        painter.setFont(g.bold);
        const QString number = langText(options.texts, LangRow::PageNumber).arg(page).arg(total);
        painter.drawText(g.width - g.mmX(8) - g.boldFm.horizontalAdvance(number), g.pageTop + g.boldFm.ascent(),
                         number);
        for (int c = 0; c < kPrintedListColumns; ++c) {
            const int room = width[size_t(c)] - g.mmX(1);
            painter.drawText(start[size_t(c)], g.titlesY + g.boldFm.ascent(),
                             ElidedEnd(titles[size_t(c)], MeasureWith(g.boldFm), room));
        }
        painter.setFont(g.regular);
        painter.drawText(g.width - g.regularFm.horizontalAdvance(options.footer),
                         g.footerTop + g.regularFm.ascent(), options.footer);
    };
    // Names, places and parents repeat from row to row: each distinct word is shaped once;
    // numbers and dates are composed from their digits. The texts of a row that need no
    // clipping are drawn as one line of glyphs.
    ShapedTexts shaped(g.regular, &device);
    GlyphLine glyphs;
    auto row = [&](int y, int32_t n) {
        const auto cells = PrintedListCells(tree, n);
        const int baseline = y + g.regularFm.ascent();
        for (int c = 0; c < kPrintedListColumns; ++c) {
            QString text = cells[size_t(c)];
            if (text.isEmpty())
                continue;
            // A text wider than its column, less a millimetre before the next, is shortened:
            // names keep their surname after the first given name's initial, the rest ends
            // in "…"; what is still too wide (a single letter in a sliver) is clipped.
            const int w = width[size_t(c)] - g.mmX(1);
            if (shaped.advance(text) > w) {
                const TextMeasure measure = [&shaped](const QString &t) { return shaped.advance(t); };
                text = fittedCell(tree, n, c, text, measure, w);
            }
            if (shaped.advance(text) > w) {
                painter.save();
                painter.setClipRect(QRect(start[size_t(c)], y, std::max(0, w), g.step));
                shaped.draw(painter, start[size_t(c)], baseline, text);
                painter.restore();
            } else {
                shaped.addTo(glyphs, text, start[size_t(c)]);
            }
        }
        glyphs.draw(painter, baseline);
    };

    const int from = options.pageRange ? std::max(1, options.pageRange->first) : 1;
    const int to = options.pageRange ? std::min(total, options.pageRange->second) : total;
    int line = 1;
    int page = 1;
    int y = 0;
    for (int32_t n : persons) {
        if (page > to)
            break;
        const bool inRange = page >= from;
        if (inRange && line == 1) {
            if (r.pagesPrinted > 0 && !device.newPage()) {
                r.error = langText(options.texts, LangRow::PageNotStarted);
                painter.end();
                return r;
            }
            header(page);
            y = g.rowBase;
            ++r.pagesPrinted;
        }
        if (inRange) {
            y += g.step;
            row(y, n);
            ++r.rowsPrinted;
        }
        ++line;
        if (line > lines) {
            if (inRange && options.progress && !options.progress(page, total)) {
                r.cancelled = true;
                break;
            }
            line = 1;
            ++page;
        }
    }
    r.ok = painter.end();
    if (!r.ok)
        r.error = langText(options.texts, LangRow::PrintNotFinished);
    return r;
}

}  // namespace norvel
