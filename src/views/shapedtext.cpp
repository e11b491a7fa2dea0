#include "shapedtext.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <limits>

namespace norvel {

namespace {

constexpr char16_t kPlain[] = u"0123456789 ()-./:";
constexpr int kPlainCount = int(std::size(kPlain)) - 1;
static_assert(kPlainCount == 17);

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
        line.setLineWidth(std::numeric_limits<int>::max() / 256);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    if (!line.isValid())
        return s;
    s.advance = int(std::lround(line.horizontalAdvance()));
    // Glyph positions from the baseline, so that drawing adds only the pen position.
    const qreal ascent = line.ascent();
    s.runs = layout.glyphRuns();
    for (QGlyphRun &run : s.runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF &p : positions)
            p.ry() -= ascent;
        run.setPositions(positions);
    }
    return s;
}

int PlainLetters::slotOf(QChar c)
{
    for (int i = 0; i < kPlainCount; ++i) {
        if (kPlain[i] == c.unicode())
            return i;
    }
    return -1;
}

PlainLetters::PlainLetters(const QFont &font, QPaintDevice *device)
{
    // Each letter alone: one glyph of one font, on the baseline.
    for (int i = 0; i < kPlainCount; ++i) {
        const ShapedText one = ShapeText(QString(QChar(kPlain[i])), font, device);
        if (one.runs.size() != 1 || one.runs[0].glyphIndexes().size() != 1)
            return;
        const QGlyphRun &run = one.runs[0];
        if (i == 0)
            font_ = run.rawFont();
        else if (!(run.rawFont() == font_))
            return;
        if (run.positions()[0] != QPointF(0, run.positions()[0].y()) || run.positions()[0].y() != 0)
            return;
        glyph_[size_t(i)] = run.glyphIndexes()[0];
        // The advance of the letter, from the pair of it with itself below.
        const ShapedText two = ShapeText(QString(2, QChar(kPlain[i])), font, device);
        if (two.runs.size() != 1 || two.runs[0].positions().size() != 2)
            return;
        width_[size_t(i)] = two.runs[0].positions()[1].x();
    }
    // Every pair side by side: the two glyphs, the second one letter's width on.
    for (int a = 0; a < kPlainCount; ++a) {
        for (int b = 0; b < kPlainCount; ++b) {
            const QString pair = QString(QChar(kPlain[a])) + QChar(kPlain[b]);
            const ShapedText two = ShapeText(pair, font, device);
            if (two.runs.size() != 1 || !(two.runs[0].rawFont() == font_))
                return;
            const QList<quint32> glyphs = two.runs[0].glyphIndexes();
            const QList<QPointF> at = two.runs[0].positions();
            if (glyphs != QList<quint32>{glyph_[size_t(a)], glyph_[size_t(b)]}
                || at != QList<QPointF>{QPointF(0, 0), QPointF(width_[size_t(a)], 0)})
                return;
            if (two.advance != int(std::lround(width_[size_t(a)] + width_[size_t(b)])))
                return;
        }
    }
    usable_ = true;
}

bool PlainLetters::covers(const QString &text) const
{
    if (!usable_ || text.isEmpty())
        return false;
    for (QChar c : text) {
        if (slotOf(c) < 0)
            return false;
    }
    return true;
}

ShapedText PlainLetters::compose(const QString &text) const
{
    ShapedText s;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(text.size());
    positions.reserve(text.size());
    qreal x = 0;
    for (QChar c : text) {
        const size_t slot = size_t(slotOf(c));
        glyphs.append(glyph_[slot]);
        positions.append(QPointF(x, 0));
        x += width_[slot];
    }
    QGlyphRun run;
    run.setRawFont(font_);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    s.runs.append(run);
    s.advance = int(std::lround(x));
    return s;
}

int PlainLetters::advance(const QString &text) const
{
    qreal x = 0;
    for (QChar c : text)
        x += width_[size_t(slotOf(c))];
    return int(std::lround(x));
}

ShapedTexts::ShapedTexts(const QFont &font, QPaintDevice *device, qsizetype capacity)
    : font_(font), device_(device), capacity_(std::max<qsizetype>(1, capacity)),
      plain_(std::make_unique<PlainLetters>(font, device))
{
}

ShapedTexts::~ShapedTexts() = default;

const ShapedText &ShapedTexts::get(const QString &text)
{
    if (plain_->covers(text)) {
        composed_ = plain_->compose(text);
        return composed_;
    }
    auto it = cache_.constFind(text);
    if (it != cache_.constEnd())
        return *it;
    if (cache_.size() >= capacity_)
        cache_.clear();
    return *cache_.insert(text, ShapeText(text, font_, device_));
}

int ShapedTexts::advance(const QString &text)
{
    return plain_->covers(text) ? plain_->advance(text) : get(text).advance;
}

void ShapedTexts::draw(QPainter &painter, int x, int baseline, const QString &text)
{
    const QPointF at(x, baseline);
    for (const QGlyphRun &run : get(text).runs)
        painter.drawGlyphRun(at, run);
}

TextAdvances::TextAdvances(const QFont &font, QPaintDevice *device)
    : font_(font), metrics_(font, device), plain_(font, device)
{
}

int TextAdvances::advance(const QString &text)
{
    if (plain_.covers(text))
        return plain_.advance(text);
    auto it = measured_.constFind(text);
    if (it == measured_.constEnd())
        it = measured_.insert(text, metrics_.horizontalAdvance(text));
    return *it;
}

void GlyphLine::add(const ShapedText &text, int x)
{
    for (const QGlyphRun &run : text.runs) {
        const QRawFont font = run.rawFont();
        Part *part = nullptr;
        for (Part &p : parts_) {
            if (p.font == font) {
                part = &p;
                break;
            }
        }
        if (!part) {
            parts_.append(Part{font, {}, {}});
            part = &parts_.last();
        }
        part->glyphs.append(run.glyphIndexes());
        for (QPointF p : run.positions())
            part->positions.append(QPointF(p.x() + x, p.y()));
    }
}

void GlyphLine::draw(QPainter &painter, int baseline)
{
    for (const Part &p : parts_) {
        QGlyphRun run;
        run.setRawFont(p.font);
        run.setGlyphIndexes(p.glyphs);
        run.setPositions(p.positions);
        painter.drawGlyphRun(QPointF(0, baseline), run);
    }
    parts_.clear();
}

}  // namespace norvel
