// The exported tables open cleanly in the programs users open them with: a browser for the
// HTML, a word processor for the RTF.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Every cell of the table, from its UTF-16 text export: Turkish and Cyrillic letters, markup
// and RTF's own signs among them.
QStringList cellsOf(const QString &table)
{
    QFile f(QStringLiteral(NORVEL_GOLDEN "/") + table + ".uni");
    // A missing export gives an empty list, which the callers catch with their check for more than
    // 10 cells; without it their loops would pass with nothing compared.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray b = f.readAll();
    // The byte order mark is dropped here, or it would stick to the first cell and that cell would
    // be found in no output.
    if (b.startsWith("\xFF\xFE"))
        b = b.mid(2);
    // The byte count is halved because each UTF-16 unit takes two bytes.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(b.constData()), b.size() / 2);
    QStringList cells;
    for (const QString &line : text.split("\r\n")) {
        for (QString cell : line.split(u'\t')) {
            // Undoes the export's quoting: "a ""b""" in quotes becomes a "b". The size check keeps
            // a lone quote sign from being taken as both the opening and the closing one.
            if (cell.size() > 1 && cell.startsWith(u'"') && cell.endsWith(u'"'))
                cell = cell.mid(1, cell.size() - 2).replace("\"\"", "\"");
            // Blank cells are left out, since an empty string is contained in every text and would
            // prove nothing.
            if (!cell.trimmed().isEmpty())
                cells << cell;
        }
    }
    return cells;
}

QString program(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

// Returns the standard output and sets code to the exit code, or to -1 after a crash, so that a
// comparison with 0 fails then too.
QString run(const QString &exe, const QStringList &args, int *code)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(exe, args);
    p.waitForFinished(120000);
    *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class TestExportViewers : public QObject {
    Q_OBJECT
private slots:
    void htmlInBrowser_data();
    void htmlInBrowser();
    void rtfInWordProcessor_data() { htmlInBrowser_data(); }
    void rtfInWordProcessor();
};

// The value is the base name shared by a table's .html, .rtf and .uni files.
void TestExportViewers::htmlInBrowser_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("print list") << "list";
    QTest::newRow("generation table") << "generations";
}

void TestExportViewers::htmlInBrowser()
{
    QFETCH(QString, table);
    const QString chromium = program("chromium");
    QVERIFY2(!chromium.isEmpty(), "chromium is installed by scripts/install-deps.sh");
    QTemporaryDir dir;
    const QString html = QStringLiteral(NORVEL_GOLDEN "/") + table + ".html";
    QStringList flags = {"--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                         "--disable-background-networking", "--disable-component-update",
                         "--disable-sync", "--user-data-dir=" + dir.filePath("profile")};
    if (geteuid() == 0)
        flags << "--no-sandbox";  // Chromium will not start as root without it
    int code = 0;
    const QString dom = run(chromium, flags + QStringList{"--dump-dom", "file://" + html}, &code);
    QCOMPARE(code, 0);
    // The browser built the table: every cell is there as text, the markup in a name as text.
    QVERIFY(dom.contains("<table"));
    const QStringList cells = cellsOf(table);
    QVERIFY(cells.size() > 10);
    for (const QString &cell : cells) {
        QString escaped = cell;
        // The ampersand must go first: done last, it would turn the new "&lt;" into "&amp;lt;".
        escaped.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;");
        QVERIFY2(dom.contains(escaped), qPrintable(cell));
    }

    const QString shot = dir.filePath(table + ".png");
    run(chromium, flags + QStringList{"--screenshot=" + shot, "--window-size=900,400", "file://" + html}, &code);
    QCOMPARE(code, 0);
    const QImage img(shot);
    QVERIFY(!img.isNull());
    // Samples every fourth pixel both ways, so a 900 by 400 picture gives 225 × 100 points. A
    // blank page would give a single colour.
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4)
            colours.insert(img.pixel(x, y));
    QVERIFY2(colours.size() > 3, "the page shows a table, not an empty page");
    // QFile::copy does not overwrite, so a picture kept from an earlier run stays until it is
    // deleted.
    if (qEnvironmentVariableIsSet("NORVEL_VIEWER_SHOTS"))
        QFile::copy(shot, qEnvironmentVariable("NORVEL_VIEWER_SHOTS") + "/" + table + ".png");
}

void TestExportViewers::rtfInWordProcessor()
{
    QFETCH(QString, table);
    const QString soffice = program("soffice");
    QVERIFY2(!soffice.isEmpty(), "soffice is installed by scripts/install-deps.sh");
    QTemporaryDir dir;
    const QString rtf = dir.filePath(table + ".rtf");
    QVERIFY(QFile::copy(QStringLiteral(NORVEL_GOLDEN "/") + table + ".rtf", rtf));
    int code = 0;
    // A profile of its own keeps the conversion from being handed to an office already running
    // under the user's profile.
    run(soffice, {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless",
                  "--convert-to", "txt:Text (encoded):UTF8", "--outdir", dir.path(), rtf},
        &code);
    QCOMPARE(code, 0);
    QFile txt(dir.filePath(table + ".txt"));
    QVERIFY(txt.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(txt.readAll());
    const QStringList cells = cellsOf(table);
    QVERIFY(cells.size() > 10);
    // Plain text needs no escaping, so cells are compared as they are.
    for (const QString &cell : cells)
        QVERIFY2(text.contains(cell), qPrintable(cell + " in\n" + text.left(800)));
}

QTEST_GUILESS_MAIN(TestExportViewers)
#include "test_exportviewers.moc"
