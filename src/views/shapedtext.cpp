/*
 * Turns strings into positioned glyph runs and widths, and avoids a full text layout where glyphs
 * found earlier can be reused. A text takes one of three routes: letter by letter from a table of
 * plain characters, word by word with blanks between, or laid out whole and cached. The first two
 * are open only after comparisons with Qt's own layout have matched exactly. Glyphs are gathered
 * in a GlyphLine, which groups them by font and is emptied when its runs are taken or drawn.
 */
#include "shapedtext.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <limits>

namespace norvel {

namespace {

constexpr char16_t kPlain[] = u"0123456789 ()-./:";
// Leaves out the terminating null. The assertion below also pins the blank to index 10, so
// inserting a character before it stops the build.
constexpr int kPlainCount = int(std::size(kPlain)) - 1;
static_assert(kPlainCount == 17 && kPlain[10] == u' ');

// Halves round away from zero: 12.5 becomes 13.
int roundedAdvance(qreal width)
{
    return int(std::lround(width));
}

// Compares exactly, without tolerance, and the order of the runs counts too. Both sides should
// therefore be grouped by font in the same way first.
bool sameRuns(const QList<QGlyphRun> &a, const QList<QGlyphRun> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!(a[i].rawFont() == b[i].rawFont()) || a[i].glyphIndexes() != b[i].glyphIndexes()
            || a[i].positions() != b[i].positions())
            return false;
    }
    return true;
}

// The runs with the glyphs of each font gathered into one, as GlyphLine gathers them.
QList<QGlyphRun> mergedByFont(const QList<QGlyphRun> &runs)
{
    GlyphLine line;
    for (const QGlyphRun &run : runs)
        line.add(run, 0);
    return line.takeRuns();
}

bool rightToLeftOrMark(QChar c)
{
    switch (c.direction()) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirPDF:
    case QChar::DirRLI:
    case QChar::DirLRI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        // A single QChar here is only half of a character, so its direction says nothing about the
        // whole letter.
        return c.isSurrogate();  // letters beyond the first plane: laid out whole, to be safe
    }
}

}  // namespace

ShapedText ShapeText(const QString &text, const QFont &font, QPaintDevice *device)
{
    ShapedText s;
    if (text.isEmpty())
        return s;
    QTextLayout layout(text, font, device);
    QTextOption option;
    // One line however long, trailing blanks counted, as QFontMetrics measures a text.
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        // Wide enough for a line of about 8.3 million units, yet divided down so that the value
        // still fits the fixed-point numbers Qt's layout calculates with.
        line.setLineWidth(std::numeric_limits<int>::max() / 256);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    if (!line.isValid())
        return s;
    s.width = line.horizontalAdvance();
    // Rounded once from the full width; the unrounded width is kept as well, so that words can be
    // added up without gathering rounding errors.
    s.advance = roundedAdvance(s.width);
    // Glyph positions from the baseline, so that drawing adds only the pen position.
    const qreal ascent = line.ascent();
    s.runs = layout.glyphRuns();
    for (QGlyphRun &run : s.runs) {
        QList<QPointF> positions = run.positions();
        // The layout measures y from the top of the line. With an ascent of 12, a glyph on the
        // baseline moves from y = 12 to 0.
        for (QPointF &p : positions)
            p.ry() -= ascent;
        run.setPositions(positions);
    }
    return s;
}

// Finds the part by a linear search and appends one on first use, so parts keep the order in which
// fonts appeared. The reference may dangle once another part is appended; use it before the next
// call.
GlyphLine::Part &GlyphLine::partFor(const QRawFont &font)
{
    for (Part &p : parts_) {
        if (p.font == font)
            return p;
    }
    parts_.append(Part{font, {}, {}});
    return parts_.last();
}

// Glyph numbers and positions are parallel lists, so both must grow by the same amount. Only x is
// shifted; y stays relative to the baseline.
void GlyphLine::add(const QGlyphRun &run, qreal x)
{
    Part &part = partFor(run.rawFont());
    part.glyphs.append(run.glyphIndexes());
    for (QPointF p : run.positions())
        part.positions.append(QPointF(p.x() + x, p.y()));
}

void GlyphLine::add(const ShapedText &text, qreal x)
{
    for (const QGlyphRun &run : text.runs)
        add(run, x);
}

void GlyphLine::addGlyph(const QRawFont &font, quint32 glyph, QPointF at)
{
    Part &part = partFor(font);
    part.glyphs.append(glyph);
    part.positions.append(at);
}

// Hands over one run per font and empties the line, so a second call without new glyphs returns
// nothing.
QList<QGlyphRun> GlyphLine::takeRuns()
{
    QList<QGlyphRun> runs;
    for (const Part &p : parts_) {
        QGlyphRun run;
        run.setRawFont(p.font);
        run.setGlyphIndexes(p.glyphs);
        run.setPositions(p.positions);
        runs.append(run);
    }
    parts_.clear();
    return runs;
}

void GlyphLine::draw(QPainter &painter, int baseline)
{
    for (const QGlyphRun &run : takeRuns())
        painter.drawGlyphRun(QPointF(0, baseline), run);
}

int PlainLetters::slotOf(QChar c)
{
    for (int i = 0; i < kPlainCount; ++i) {
        if (kPlain[i] == c.unicode())
            return i;
    }
    return -1;
}

// Tests 17 single characters and all 289 pairs, and sets usable_ only at the very end; any
// mismatch returns early.
PlainLetters::PlainLetters(const QFont &font, QPaintDevice *device)
{
    // Each letter alone: one glyph of one font, on the baseline.
    for (int i = 0; i < kPlainCount; ++i) {
        const ShapedText one = ShapeText(QString(QChar(kPlain[i])), font, device);
        if (one.runs.size() != 1 || one.runs[0].glyphIndexes().size() != 1)
            return;
        const QGlyphRun &run = one.runs[0];
        // The first letter's font becomes the reference, because addTo() draws every plain
        // character with this one font.
        if (i == 0)
            font_ = run.rawFont();
        else if (!(run.rawFont() == font_))
            return;
        if (run.positions()[0] != QPointF(0, 0))
            return;
        glyph_[size_t(i)] = run.glyphIndexes()[0];
        width_[size_t(i)] = one.width;
    }
    // Every pair side by side: the two glyphs, the second one letter's width on.
    for (int a = 0; a < kPlainCount; ++a) {
        for (int b = 0; b < kPlainCount; ++b) {
            const QString pair = QString(QChar(kPlain[a])) + QChar(kPlain[b]);
            const ShapedText two = ShapeText(pair, font, device);
            if (two.runs.size() != 1 || !(two.runs[0].rawFont() == font_))
                return;
            // Rules out kerning, ligatures and substituted glyphs. If "1" and "2" are each 7 wide,
            // "12" must be the same two glyphs at 0 and 7 with a total width of 14.
            if (two.runs[0].glyphIndexes() != QList<quint32>{glyph_[size_t(a)], glyph_[size_t(b)]}
                || two.runs[0].positions() != QList<QPointF>{QPointF(0, 0), QPointF(width_[size_t(a)], 0)}
                || two.width != width_[size_t(a)] + width_[size_t(b)])
                return;
        }
    }
    usable_ = true;
}

bool PlainLetters::covers(QStringView text) const
{
    if (!usable_ || text.isEmpty())
        return false;
    for (QChar c : text) {
        if (slotOf(c) < 0)
            return false;
    }
    return true;
}

// Needs a text that covers() accepts: for another character slotOf() gives -1, which is no valid
// index. The same holds for width().
void PlainLetters::addTo(GlyphLine &line, QStringView text, qreal x) const
{
    for (QChar c : text) {
        const size_t slot = size_t(slotOf(c));
        line.addGlyph(font_, glyph_[slot], QPointF(x, 0));
        x += width_[slot];
    }
}

qreal PlainLetters::width(QStringView text) const
{
    qreal x = 0;
    for (QChar c : text)
        x += width_[size_t(slotOf(c))];
    return x;
}

// A capacity below 1 is raised to 1. Since words_ is initialised from plain_, plain_ must be
// declared before it in the class; word composition also needs the blank glyph that plain_
// supplies.
ShapedTexts::ShapedTexts(const QFont &font, QPaintDevice *device, qsizetype capacity)
    : font_(font), device_(device), capacity_(std::max<qsizetype>(1, capacity)),
      plain_(std::make_unique<PlainLetters>(font, device)), words_(plain_->usable())
{
}

ShapedTexts::~ShapedTexts() = default;

// A full cache is emptied as a whole before the new text goes in. The returned reference is
// therefore good only until the next call, which may clear the cache.
const ShapedText &ShapedTexts::kept(const QString &text)
{
    auto it = cache_.constFind(text);
    if (it != cache_.constEnd())
        return *it;
    if (cache_.size() >= capacity_)
        cache_.clear();
    return *cache_.insert(text, ShapeText(text, font_, device_));
}

// Tells whether a letter keeps its shape and place beside a blank, and remembers the answer per
// character. It uses the plain blank glyph, so it relies on composable() having checked words_
// first.
bool ShapedTexts::blankSafe(QChar c)
{
    auto it = blankSafe_.constFind(c.unicode());
    if (it != blankSafe_.constEnd())
        return *it;
    bool safe = false;
    if (!c.isSurrogate() && !c.isMark() && c.category() != QChar::Other_Format) {
        // The letter before a blank and after one: its own glyphs, the blank's glyph at its
        // own place, nothing moved or joined.
        const ShapedText alone = ShapeText(QString(c), font_, device_);
        const QString blank(u' ');
        GlyphLine before, after;
        before.add(alone, 0);
        before.addGlyph(plain_->font(), plain_->blankGlyph(), QPointF(alone.width, 0));
        after.addGlyph(plain_->font(), plain_->blankGlyph(), QPointF(0, 0));
        after.add(alone, plain_->blankWidth());
        const ShapedText letterBlank = ShapeText(QString(c) + blank, font_, device_);
        const ShapedText blankLetter = ShapeText(blank + QString(c), font_, device_);
        const qreal both = alone.width + plain_->blankWidth();
        // Both orders must match in width and glyphs, since a font may kern "A " but not " A". A
        // letter that yields no runs is refused.
        safe = !alone.runs.isEmpty() && letterBlank.width == both && blankLetter.width == both
               && sameRuns(mergedByFont(letterBlank.runs), before.takeRuns())
               && sameRuns(mergedByFont(blankLetter.runs), after.takeRuns());
    }
    blankSafe_.insert(c.unicode(), safe);
    return safe;
}

bool ShapedTexts::composable(const QString &text)
{
    if (!words_ || !text.contains(u' '))
        return false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Right-to-left letters and direction marks reorder words and mirror brackets across
        // the whole text: such a text is laid out whole.
        if (rightToLeftOrMark(text[i]))
            return false;
        if (text[i] != u' ')
            continue;
        // Only letters touching a blank matter, because the inside of a word is laid out together.
        // For "Ali Kaya" these are "i" and "K".
        if (i > 0 && text[i - 1] != u' ' && !blankSafe(text[i - 1]))
            return false;
        if (i + 1 < n && text[i + 1] != u' ' && !blankSafe(text[i + 1]))
            return false;
    }
    return verified(text);
}

// With a null line it only measures. "Ali 12" takes "Ali" from the cache, adds the blank's glyph
// and builds "12" from plain letters. The result is the width covered, not the end position.
qreal ShapedTexts::compose(const QString &text, GlyphLine *line, qreal x)
{
    const qreal start = x;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (text[i] == u' ') {
            if (line)
                line->addGlyph(plain_->font(), plain_->blankGlyph(), QPointF(x, 0));
            x += plain_->blankWidth();
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && text[end] != u' ')
            ++end;
        const QStringView word = QStringView(text).mid(i, end - i);
        if (plain_->covers(word)) {
            if (line)
                plain_->addTo(*line, word, x);
            x += plain_->width(word);
        } else {
            // The reference is used up before the loop can reach kept() again.
            const ShapedText &shaped = kept(word.toString());
            if (line)
                line->add(shaped, x);
            x += shaped.width;
        }
        i = end;
    }
    return x - start;
}

// While toVerify_ lasts, each text is also laid out whole and compared. One difference clears
// words_, and from then on texts with blanks that are not fully plain go through kept(). Once the
// allowance is spent, texts pass without a comparison.
bool ShapedTexts::verified(const QString &text)
{
    if (toVerify_ <= 0)
        return true;
    --toVerify_;
    const ShapedText fresh = ShapeText(text, font_, device_);
    GlyphLine line;
    const qreal width = compose(text, &line, 0);
    if (width == fresh.width && sameRuns(mergedByFont(fresh.runs), line.takeRuns()))
        return true;
    words_ = false;
    return false;
}

ShapedText ShapedTexts::get(const QString &text)
{
    if (!plain_->covers(text) && !composable(text))
        return kept(text);
    GlyphLine line;
    ShapedText s;
    // compose() measures and fills the line in one go, while the plain route only measures here
    // and adds its glyphs in the next step.
    s.width = plain_->covers(text) ? plain_->width(text) : compose(text, &line, 0);
    if (plain_->covers(text))
        plain_->addTo(line, text, 0);
    s.advance = roundedAdvance(s.width);
    s.runs = line.takeRuns();
    return s;
}

int ShapedTexts::advance(const QString &text)
{
    if (plain_->covers(text))
        return roundedAdvance(plain_->width(text));
    // The sum is rounded, not each word: two pieces of 10.4 give 21, where rounding them
    // separately would give 20.
    if (composable(text))
        return roundedAdvance(compose(text, nullptr, 0));
    return kept(text).advance;
}

// Chooses among the same routes in the same order as advance(), so that the drawn glyphs agree
// with the measured width.
void ShapedTexts::addTo(GlyphLine &line, const QString &text, qreal x)
{
    if (plain_->covers(text))
        plain_->addTo(line, text, x);
    else if (composable(text))
        compose(text, &line, x);
    else
        line.add(kept(text), x);
}

// The x offset goes into the glyph positions and the baseline into the drawing origin, so neither
// is applied twice.
void ShapedTexts::draw(QPainter &painter, int x, int baseline, const QString &text)
{
    GlyphLine line;
    addTo(line, text, x);
    line.draw(painter, baseline);
}

}  // namespace norvel
