#include "shapedtext.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QtTest>

#include <cmath>
#include <thread>

using namespace norvel;

namespace {

QFont listFont()
{
    QFont f;
    f.setPointSize(8);
    return f;
}

// The glyphs of a shaped text, for comparison: advance, and for each font its family, glyph
// indexes and positions (the glyphs of one font gathered, as a line of glyphs draws them).
QString glyphDump(const ShapedText &s)
{
    QString out = QString::number(s.advance) + u'/' + QString::number(s.width, 'f', 6);
    GlyphLine merged;
    merged.add(s, 0);
    for (const QGlyphRun &run : merged.takeRuns()) {
        out += u'|' + run.rawFont().familyName() + u':';
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> at = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            out += QStringLiteral(" %1@%2,%3").arg(glyphs[i]).arg(at[i].x(), 0, 'f', 6).arg(at[i].y(), 0, 'f', 6);
    }
    return out;
}

}  // namespace

class TestShapedText : public QObject {
    Q_OBJECT
    QBuffer pdf_;
    std::unique_ptr<QPdfWriter> writer_;

private slots:
    void initTestCase()
    {
        pdf_.open(QIODevice::WriteOnly);
        writer_ = std::make_unique<QPdfWriter>(&pdf_);
        writer_->setResolution(600);
    }

    void texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("latin") << QStringLiteral("Jürgen KRÄMER");
        QTest::newRow("one word") << QStringLiteral("Lieselotte");
        QTest::newRow("parent") << QStringLiteral("Hans-jürgen Uwe (4611)");
        QTest::newRow("place") << QStringLiteral("Fürth, Bayern");
        QTest::newRow("blanks inside") << QStringLiteral(" Ali  Veli ");
        QTest::newRow("scripts mixed") << QStringLiteral("Ayşe Ольга Käthe");
        QTest::newRow("right to left") << QStringLiteral("\u0645\u062D\u0645\u062F \u0639\u0644\u064A");
        QTest::newRow("right to left in brackets") << QStringLiteral("Ali (\u0645\u062D\u0645\u062F) Veli");
        QTest::newRow("direction mark") << QStringLiteral("Ali \u202EVeli Can");
        QTest::newRow("mark after a blank") << QStringLiteral("Ali \u0308Veli");
        QTest::newRow("turkish") << QStringLiteral("Şanlıurfa, Türkiye İĞDE");
        QTest::newRow("cyrillic") << QStringLiteral("Ксения ФЁДОРОВ (4606)");
        QTest::newRow("kerning and ligatures") << QStringLiteral("AVATAR To office ffi");
        QTest::newRow("trailing blank") << QStringLiteral("Mehmet ");
        QTest::newRow("blanks only") << QStringLiteral("   ");
        QTest::newRow("number") << QStringLiteral("1000000");
        QTest::newRow("date") << QStringLiteral("00 12 1969");
        QTest::newRow("no date") << QStringLiteral("----");
        QTest::newRow("marks of dates") << QStringLiteral("12.03.1950 12/3/1950 (1) 10:20");
        QTest::newRow("empty") << QString();
    }

    // The advance is what QFontMetrics measures, the glyphs those of a fresh layout, whether the
    // text is shaped whole, kept, put together from its words or its digits, or measured on a
    // thread of its own.
    void texts()
    {
        QFETCH(QString, text);
        const QFont font = listFont();
        const QFontMetrics fm(font, writer_.get());
        const ShapedText fresh = ShapeText(text, font, writer_.get());
        QCOMPARE(fresh.advance, fm.horizontalAdvance(text));
        ShapedTexts cache(font, writer_.get());
        QCOMPARE(cache.advance(text), fm.horizontalAdvance(text));
        QCOMPARE(glyphDump(cache.get(text)), glyphDump(fresh));
        QCOMPARE(glyphDump(cache.get(text)), glyphDump(fresh));  // from the cache now
        // Past the first texts, which are compared with a full layout.
        ShapedTexts trusted(font, writer_.get());
        for (int i = 0; i < 300; ++i)
            trusted.advance(QStringLiteral("Ali Veli %1").arg(i));
        QVERIFY(trusted.composesWords());
        QCOMPARE(trusted.advance(text), fm.horizontalAdvance(text));
        QCOMPARE(glyphDump(trusted.get(text)), glyphDump(fresh));
        int elsewhere = -1;
        std::thread([&] {
            ShapedTexts own(font, writer_.get());
            elsewhere = own.advance(text);
        }).join();
        QCOMPARE(elsewhere, fm.horizontalAdvance(text));

        const PlainLetters plain(font, writer_.get());
        if (plain.covers(text)) {
            GlyphLine line;
            plain.addTo(line, text, 0);
            ShapedText composed;
            composed.width = plain.width(text);
            composed.advance = int(std::lround(composed.width));
            composed.runs = line.takeRuns();
            QCOMPARE(glyphDump(composed), glyphDump(fresh));
        }
    }

    // The test's font composes digits (else the composed path above is never taken).
    void digitsCompose()
    {
        const PlainLetters plain(listFont(), writer_.get());
        if (!plain.usable())
            QSKIP("the font kerns or joins digits; numbers are shaped as they come");
        QVERIFY(plain.covers(QStringLiteral("00 12 1969")));
        QVERIFY(ShapedTexts(listFont(), writer_.get()).composesWords());
        QVERIFY(!plain.covers(QStringLiteral("Ali (2)")));
        QVERIFY(!plain.covers(QString()));
    }

    // Texts drawn as one line of glyphs put the same pixels where drawText puts each text.
    void drawnAsDrawText()
    {
        const QStringList cells = {QStringLiteral("6869"), QStringLiteral("K"), QStringLiteral("Ксения ФЁДОРОВ"),
                                   QStringLiteral("Şanlıurfa, Türkiye"), QStringLiteral("00 12 1969"),
                                   QStringLiteral("Ayşe (4606)")};
        QImage a(1600, 60, QImage::Format_RGB32), b(a.size(), a.format());
        a.fill(Qt::white);
        b.fill(Qt::white);
        const QFont font = listFont();
        {
            QPainter p(&a);
            p.setFont(font);
            for (int i = 0; i < cells.size(); ++i)
                p.drawText(17 + 250 * i, 40, cells[i]);
        }
        {
            QPainter p(&b);
            ShapedTexts cache(font, &b);
            GlyphLine line;
            for (int i = 0; i < cells.size(); ++i)
                cache.addTo(line, cells[i], 17 + 250 * i);
            line.draw(p, 40);
            // The line is empty after drawing: nothing is drawn twice.
            line.draw(p, 55);
        }
        QCOMPARE(b, a);
    }

    // A full cache starts again: every text still comes out right and the cache stays small.
    void boundedCache()
    {
        const QFont font = listFont();
        const QFontMetrics fm(font, writer_.get());
        ShapedTexts cache(font, writer_.get(), 3);
        for (int i = 0; i < 10; ++i) {
            const QString text = QStringLiteral("Kişi%1 ÇAĞLAR").arg(i);
            QCOMPARE(cache.advance(text), fm.horizontalAdvance(text));
            QVERIFY(cache.size() <= 3);
        }
        // Numbers and dates are never kept, texts of several words keep their words.
        cache.advance(QStringLiteral("12 03 1950"));
        QVERIFY(cache.size() <= 3);
    }
};

QTEST_MAIN(TestShapedText)
#include "test_shapedtext.moc"
