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
// it, and its glyphs with their positions from the left end of the baseline, one run for each
// font the text's letters are in.
struct ShapedText {
    int advance = 0;
    QList<QGlyphRun> runs;
};

// Lays text out once (trailing blanks counted, never wrapped).
ShapedText ShapeText(const QString &text, const QFont &font, QPaintDevice *device);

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
    bool covers(const QString &text) const;
    // The text's glyphs and advance; only for a text covers() accepts.
    ShapedText compose(const QString &text) const;
    // The advance alone, as QFontMetrics::horizontalAdvance gives it.
    int advance(const QString &text) const;

private:
    static int slotOf(QChar c);
    bool usable_ = false;
    QRawFont font_;
    std::array<quint32, 17> glyph_{};
    std::array<qreal, 17> width_{};  // exact: whole 64ths of a pixel
};

// Texts of one font on one device, each shaped once and kept: a printed list repeats the same
// names, places and parents on many rows, and shaping a text costs far more than drawing its
// glyphs. Numbers and dates are composed from their letters' glyphs (PlainLetters) and not kept.
// At most `capacity` texts are kept; when more come, the kept ones are dropped and the cache
// fills again, so a list of any length stays in bounded memory.
class ShapedTexts {
public:
    ShapedTexts(const QFont &font, QPaintDevice *device, qsizetype capacity = 10000);
    ~ShapedTexts();

    // Valid until the next call.
    const ShapedText &get(const QString &text);
    int advance(const QString &text);
    // Draws text with the left end of its baseline at (x, baseline).
    void draw(QPainter &painter, int x, int baseline, const QString &text);

    qsizetype size() const { return cache_.size(); }

private:
    QFont font_;
    QPaintDevice *device_;
    qsizetype capacity_;
    std::unique_ptr<PlainLetters> plain_;
    QHash<QString, ShapedText> cache_;
    ShapedText composed_;
};

// The advances of texts of one font on one device, each measured once: numbers and dates
// composed (PlainLetters), other texts through QFontMetrics and kept. For a thread of its own.
class TextAdvances {
public:
    TextAdvances(const QFont &font, QPaintDevice *device);
    int advance(const QString &text);

private:
    QFont font_;
    QFontMetrics metrics_;
    PlainLetters plain_;
    QHash<QString, int> measured_;
};

// The glyphs of several texts on one baseline, gathered into one run for each font and drawn
// together: a paint engine that writes each drawing call with its own state (as the PDF writer
// does) then writes one call where it would write one for each text.
class GlyphLine {
public:
    // Adds text's glyphs with the left end of its baseline at x.
    void add(const ShapedText &text, int x);
    // Draws what was added with its baseline at baseline and starts empty again.
    void draw(QPainter &painter, int baseline);

private:
    struct Part {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    QList<Part> parts_;
};

}  // namespace norvel
