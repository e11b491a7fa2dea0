#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <memory>

class QPaintDevice;
class QPainter;

namespace norvel {

// A text laid out on one line in one font: its advance as QFontMetrics::horizontalAdvance gives
// it (and unrounded, in whole 64ths of a pixel as the layout adds them up), and its glyphs with
// their positions from the left end of the baseline, in runs of one font each.
struct ShapedText {
    int advance = 0;
    qreal width = 0;
    QList<QGlyphRun> runs;
};

// Lays text out once (trailing blanks counted, never wrapped).
ShapedText ShapeText(const QString &text, const QFont &font, QPaintDevice *device);

// The glyphs of several texts on one baseline, gathered into one run for each font and drawn
// together: a paint engine that writes each drawing call with its own state (as the PDF writer
// does) then writes one call where it would write one for each text.
class GlyphLine {
public:
    // Adds text's glyphs with the left end of its baseline at x.
    void add(const ShapedText &text, qreal x);
    void add(const QGlyphRun &run, qreal x);
    // Adds one glyph of font at the given place from the left end of the baseline.
    void addGlyph(const QRawFont &font, quint32 glyph, QPointF at);
    // Draws what was added with its baseline at baseline and starts empty again.
    void draw(QPainter &painter, int baseline);
    // What was added, one run for each font in the order the fonts came; starts empty again.
    QList<QGlyphRun> takeRuns();

private:
    struct Part {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    Part &partFor(const QRawFont &font);
    QList<Part> parts_;
};

// The digits, the blank and the marks of record numbers and dates ("0123456789 ()-./:"), when
// the font shapes each of them to one glyph of its own and puts any two of them side by side
// without kerning or ligature: then a text of these letters alone is its letters' glyphs one
// after the other, made without shaping. Each pair is shaped once to find out; a font where
// any pair differs composes nothing, and its texts are shaped as usual.
class PlainLetters {
public:
    PlainLetters(const QFont &font, QPaintDevice *device);

    bool usable() const { return usable_; }
    // Whether text is made of these letters alone (and not empty).
    bool covers(QStringView text) const;
    // The text's glyphs with the left end of its baseline at x; only for a text covers() accepts.
    void addTo(GlyphLine &line, QStringView text, qreal x) const;
    // The unrounded advance; only for a text covers() accepts.
    qreal width(QStringView text) const;
    qreal blankWidth() const { return width_[kBlank]; }
    quint32 blankGlyph() const { return glyph_[kBlank]; }
    const QRawFont &font() const { return font_; }

private:
    static constexpr size_t kBlank = 10;  // the slot of ' '
    static int slotOf(QChar c);
    bool usable_ = false;
    QRawFont font_;
    std::array<quint32, 17> glyph_{};
    std::array<qreal, 17> width_{};  // exact: whole 64ths of a pixel
};

// Texts of one font on one device, each shaped once and kept: a printed list repeats the same
// names, places and parents on many rows, and shaping a text costs far more than drawing its
// glyphs. A text of several words is put together from its words, each shaped once, where the
// font neither kerns nor joins a letter with the blank beside it (each letter next to a blank is
// checked once, and the first texts put together are compared with a full layout; a font that
// fails either check shapes whole texts; so does a text with right-to-left letters or direction
// marks, whose words the layout reorders); numbers and dates are composed from their letters'
// glyphs (PlainLetters). At most `capacity` words and texts are kept; when more come, the kept
// ones are dropped and the cache fills again, so a list of any length stays in bounded memory.
// One object belongs to the thread that made it.
class ShapedTexts {
public:
    ShapedTexts(const QFont &font, QPaintDevice *device, qsizetype capacity = 10000);
    ~ShapedTexts();

    // The text's glyphs and advance, as ShapeText gives them (runs of one font each).
    ShapedText get(const QString &text);
    int advance(const QString &text);
    // Adds the text's glyphs to line with the left end of its baseline at x.
    void addTo(GlyphLine &line, const QString &text, qreal x);
    // Draws text with the left end of its baseline at (x, baseline).
    void draw(QPainter &painter, int x, int baseline, const QString &text);

    qsizetype size() const { return cache_.size(); }
    // Whether texts of several words are put together from their words.
    bool composesWords() const { return words_; }

private:
    const ShapedText &kept(const QString &text);
    bool blankSafe(QChar c);
    // Whether text can be put together from its words; checks the letters beside its blanks.
    bool composable(const QString &text);
    // The unrounded advance of a composable text, and its glyphs added to line (when given).
    qreal compose(const QString &text, GlyphLine *line, qreal x);
    // The first texts put together are compared with a full layout; false (and no more putting
    // together) when one differs.
    bool verified(const QString &text);

    QFont font_;
    QPaintDevice *device_;
    qsizetype capacity_;
    std::unique_ptr<PlainLetters> plain_;
    QHash<QString, ShapedText> cache_;
    QHash<char16_t, bool> blankSafe_;
    bool words_ = false;
    int toVerify_ = 200;
};

}  // namespace norvel
