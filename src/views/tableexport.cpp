/*
 * Writes the rows of a tree or table model, descending only into expanded ones, to a device as
 * HTML, RTF or delimited text. ExportTable picks an encoder and a writer for the format; the
 * writer pulls titles and cells from the model and pushes strings into one Sink, which encodes
 * them in chunks and remembers a failure. ForEachExportedRow alone decides which rows count and in
 * what order. Measuring the depth, writing, counting the rows and FindUnencodable each walk
 * through it again, so the model and its expanded state must not change between the walks.
 */
#include "tableexport.h"

#include "filesafety.h"

#include "datafile.h"
#include "encodings.h"
#include "viewroles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QtEndian>

#include <vector>

namespace norvel {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Text is gathered in a small buffer and encoded and written whenever a line ends past the
// buffer's size, so the content is never held whole and no character pair is split.
class Sink {
public:
    using Encoder = std::function<QByteArray(const QString &)>;
    // The device is held by reference and must outlive the sink. There is no destructor that
    // writes the rest, so the owner has to call flush() after the last line.
    Sink(QIODevice &device, Encoder encode) : device_(device), encode_(std::move(encode))
    {
        // The spare 1024 units leave room for the line that carries the buffer past kChunk, so
        // usual lines cause no new allocation.
        buffer_.reserve(kChunk + 1024);
    }
    Sink &operator<<(QStringView s)
    {
        buffer_ += s;
        return *this;
    }
    Sink &operator<<(QChar c)
    {
        buffer_ += c;
        return *this;
    }
    void lineEnd()
    {
        buffer_ += kCrLf;
        if (buffer_.size() >= kChunk)
            flush();
    }
    // Returns whether all writing so far has succeeded. After a failure it returns early without
    // emptying the buffer, so writers should stop adding rows once ok() is false, or the rest of
    // the table would pile up in memory.
    bool flush()
    {
        if (!ok_ || buffer_.isEmpty())
            return ok_;
        writeBytes(encode_(buffer_));
        buffer_.clear();
        return ok_;
    }
    void writeBytes(const QByteArray &bytes)
    {
        if (!ok_ || bytes.isEmpty())
            return;
        // A short write counts as a failure too. The first failure sticks, because later calls
        // return above and its error text is not overwritten.
        if (device_.write(bytes) != bytes.size()) {
            ok_ = false;
            error_ = device_.errorString();
        }
    }
    bool ok() const { return ok_; }
    QString error() const { return error_; }

private:
    // Counted in UTF-16 units, not in encoded bytes: 32768 of them.
    static constexpr qsizetype kChunk = 1 << 15;
    QIODevice &device_;
    Encoder encode_;
    QString buffer_;
    bool ok_ = true;
    QString error_;
};

// Two bytes for each UTF-16 unit, low byte first whatever the byte order of the machine. A
// surrogate pair simply becomes two units, four bytes.
QByteArray utf16le(const QString &s)
{
    QByteArray b(s.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(s.utf16(), s.size(), b.data());
    return b;
}

// A cell as exported: a name whose surname is empty (or a field typed with blanks at its end)
// leaves no blank before the next column.
QString cell(const QModelIndex &row, int column)
{
    QString text = row.siblingAtColumn(column).data(Qt::DisplayRole).toString();
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

QString title(const ExportSource &s, int column)
{
    return s.model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

bool centred(const ExportSource &s, int column)
{
    const int a = s.model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
    return (a & Qt::AlignHCenter) != 0;
}

// Depth of the deepest exported row, 0 for a flat or empty table. It takes a full walk of its own,
// because the delimited and RTF writers need the number before their first line.
int maxLevel(const ExportSource &s)
{
    int m = 0;
    ForEachExportedRow(s, [&](const QModelIndex &, int level) { m = std::max(m, level); });
    return m;
}

// ---- delimited text ----

void delimitedCell(Sink &out, const QString &text, QChar sep)
{
    // Quotes are put only around text that would otherwise break the line into wrong fields. Inner
    // quotes are doubled: a"b is written as "a""b".
    const bool quote = text.contains(sep) || text.contains(u'"') || text.contains(u'\r') ||
                       text.contains(u'\n');
    if (!quote) {
        out << text;
        return;
    }
    QString q = text;
    q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    out << u'"' << q << u'"';
}

void writeDelimited(Sink &out, const ExportSource &s, QChar sep, bool guardFormulas = false)
{
    // The guard runs before the quoting in delimitedCell, so the apostrophe it may add ends up
    // inside the quotes. Titles pass through it as well as cells.
    auto cellText = [guardFormulas](const QString &t) { return guardFormulas ? SpreadsheetSafeCell(t) : t; };
    const int m = maxLevel(s);
    auto line = [&](const std::function<QString(int)> &text, int level) {
        bool first = true;
        for (int c : s.columns) {
            if (!first)
                out << sep;
            first = false;
            const bool tree = c == s.treeColumn;
            // The tree column takes m + 1 fields, and a row's text stands in the field of its
            // level. With m = 2, a row at level 1 gets one separator before its text and one
            // after; the title line, at level 0, gets two after. So every line has the same number
            // of fields and the later columns stay aligned.
            if (tree)
                out << QString(level, sep);
            delimitedCell(out, cellText(text(c)), sep);
            if (tree)
                out << QString(m - level, sep);
        }
        out.lineEnd();
    };
    line([&](int c) { return title(s, c); }, 0);
    ForEachExportedRow(s, [&](const QModelIndex &row, int level) {
        if (out.ok())
            line([&](int c) { return cell(row, c); }, level);
    });
}

// ---- HTML ----

QString htmlEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        switch (ch.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        case u'\'': out += QStringLiteral("&#39;"); break;
        // Dropped so that a "\r\n" pair gives one <br>, made by the "\n".
        case u'\r': break;
        case u'\n': out += QStringLiteral("<br>"); break;
        default: out += ch;
        }
    }
    return out;
}

// A font name as a CSS string: only the characters a family name needs.
QString cssFamily(const QString &family)
{
    // Quotes, semicolons, braces and backslashes are dropped, so the name cannot end the CSS
    // string or the rule it is put into. The percent sign goes too, so the second arg() call in
    // writeHtml finds no place marker but its own.
    QString out;
    for (QChar ch : family) {
        if (ch.isLetterOrNumber() || ch == u' ' || ch == u'-' || ch == u'_')
            out += ch;
    }
    return out.isEmpty() ? QStringLiteral("Arial") : out;
}

void writeHtml(Sink &out, const ExportSource &s, const ExportOptions &o)
{
    out << QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 //EN\">") << kCrLf
        << QStringLiteral("<html>") << kCrLf << QStringLiteral("  <head>") << kCrLf
        << QStringLiteral("    <title>") << htmlEscaped(o.title) << QStringLiteral("</title>") << kCrLf
        << QStringLiteral("  </head>") << kCrLf << QStringLiteral("<body>");
    out.lineEnd();
    const QString font = QStringLiteral("font-family: \"%1\"; font-size: %2pt;")
                             .arg(cssFamily(o.fontFamily))
                             .arg(o.fontPointSize);
    out << QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
    out.lineEnd();
    out << QStringLiteral("<style type=\"text/css\">");
    out.lineEnd();
    out << QStringLiteral("table.norvel { border-collapse: collapse; border: 1px solid #808080; ") << font
        << QStringLiteral(" }");
    out.lineEnd();
    out << QStringLiteral("table.norvel caption { font-weight: bold; }");
    out.lineEnd();
    out << QStringLiteral("table.norvel th { ") << font
        << QStringLiteral(" font-weight: bold; background-color: #f0f0f0; border: 1px solid #808080; "
                          "padding: 1px 4px; text-align: left; }");
    out.lineEnd();
    out << QStringLiteral("table.norvel td { border: 1px solid #c0c0c0; padding: 1px 4px; "
                          "white-space: nowrap; }");
    out.lineEnd();
    out << QStringLiteral("</style>");
    out.lineEnd();
    out << QStringLiteral("<table class=\"norvel\">");
    out.lineEnd();
    out << QStringLiteral("<caption>NORVEL</caption>");
    out.lineEnd();
    out << QStringLiteral("<tr>");
    for (int c : s.columns)
        out << QStringLiteral("<th>") << htmlEscaped(title(s, c)) << QStringLiteral("</th>");
    out << QStringLiteral("</tr>");
    out.lineEnd();
    ForEachExportedRow(s, [&](const QModelIndex &row, int level) {
        if (!out.ok())
            return;
        out << QStringLiteral("<tr>");
        for (int c : s.columns) {
            // The tree column is tested first, so it is indented and not centred even when its
            // header asks for centring. The indent adds 16 pixels for each level to the normal 4:
            // level 2 gets 36.
            if (c == s.treeColumn)
                out << QStringLiteral("<td style=\"padding-left: %1px\">").arg(4 + 16 * level);
            else if (centred(s, c))
                out << QStringLiteral("<td align=\"center\">");
            else
                out << QStringLiteral("<td>");
            out << htmlEscaped(cell(row, c)) << QStringLiteral("</td>");
        }
        out << QStringLiteral("</tr>");
        out.lineEnd();
    });
    out << QStringLiteral("</table>");
    out.lineEnd();
    out << QStringLiteral("</body></html>");
}

// ---- RTF ----

QString rtfEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            // The backslash and the braces are RTF syntax, so each gets a backslash before it.
            out += u'\\';
            out += ch;
        } else if (u == u'\n') {
            // The blank ends the control word and is not shown; without it, letters that follow
            // would be read as part of the word.
            out += QStringLiteral("\\line ");
        } else if (u == u'\t') {
            out += QStringLiteral("\\tab ");
        } else if (u < 32) {
            continue;
        } else if (u < 128) {
            out += ch;
        } else {
            // One escape per UTF-16 unit, as a signed 16-bit number, with "?" for readers
            // that do not know it.
            out += QStringLiteral("\\u");
            out += QString::number(int(int16_t(u)));
            out += u'?';
        }
    }
    return out;
}

QString rtfFontName(const QString &family)
{
    QString out;
    // cssFamily has already removed the backslash, the braces and the semicolon that would end the
    // font table entry. What is left above ASCII is dropped, since the name is written without
    // rtfEscaped.
    for (QChar ch : cssFamily(family)) {
        if (ch.unicode() < 128)
            out += ch;
    }
    return out.isEmpty() ? QStringLiteral("Arial") : out;
}

void writeRtf(Sink &out, const ExportSource &s, const ExportOptions &o)
{
    out << QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss ")
        << rtfFontName(o.fontFamily) << QStringLiteral(";}}");
    out.lineEnd();
    // A4 landscape with half-inch margins.
    out << QStringLiteral("\\paperw16838\\paperh11906\\landscape\\margl720\\margr720\\margt720\\margb720");
    out.lineEnd();
    // \fs counts half points, so 10 pt is written as \fs20.
    out << QStringLiteral("\\pard\\plain\\f0\\fs%1").arg(o.fontPointSize * 2);
    out.lineEnd();
    const int m = maxLevel(s);
    QString rowDef = QStringLiteral("\\trowd\\trgaph70\\trleft0");
    int right = 0;
    for (int c : s.columns) {
        int px = s.model->headerData(c, Qt::Horizontal, DefaultWidthRole).toInt();
        if (px <= 0)
            px = 50;
        // Room for the deepest indent: 16 pixels a level here equal the 240 twips a level that the
        // row lambda writes with \li. The two numbers must change together.
        if (c == s.treeColumn)
            px += 16 * m;
        // \cellx takes the right edge of a cell from the left of the row, not its width, so the
        // sum runs on. With a tree column of 100 pixels, m = 2 and a second column of 50, the
        // edges are (100 + 32) * 15 = 1980 and 1980 + 750 = 2730.
        right += px * 15;  // pixels at 96 per inch to twips
        rowDef += QStringLiteral("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                                 "\\clbrdrr\\brdrs\\brdrw10\\cellx%1")
                      .arg(right);
    }
    auto row = [&](const std::function<QString(int)> &text, int level, bool header) {
        // RTF has no table-wide column setting, so the full cell definition is repeated before
        // each row.
        out << rowDef;
        out.lineEnd();
        for (int c : s.columns) {
            out << QStringLiteral("\\pard\\intbl") << (centred(s, c) ? QStringLiteral("\\qc") : QStringLiteral("\\ql"));
            if (c == s.treeColumn && level > 0)
                out << QStringLiteral("\\li%1").arg(level * 240);
            // The blank after \b, or after the alignment or indent word in a plain row, closes
            // that control word. Without it, a cell that starts with a letter or digit would run
            // into it.
            out << (header ? QStringLiteral("\\b ") : QStringLiteral(" ")) << rtfEscaped(text(c))
                << (header ? QStringLiteral("\\b0\\cell") : QStringLiteral("\\cell"));
            out.lineEnd();
        }
        out << QStringLiteral("\\row");
        out.lineEnd();
    };
    row([&](int c) { return title(s, c); }, 0, true);
    ForEachExportedRow(s, [&](const QModelIndex &r, int level) {
        if (out.ok())
            row([&](int c) { return cell(r, c); }, level, false);
    });
    out << QStringLiteral("\\pard}");
    out.lineEnd();
}

}  // namespace

QString ExportFilterList()
{
    // Descriptions and their patterns alternate, all parted by "|"; several patterns of one entry
    // are parted by ";".
    return QStringLiteral(
        "HTML file in UTF-8 (*.htm; *.html)|*.htm;*.html|Unicode UTF-16 text file (*.uni)|*.uni|"
        "Rich text UTF-16 file (*.rtf)|*.rtf|Comma separated values ANSI text file (*.csv)|*.csv|"
        "Plain ANSI text file (*.txt)|*.txt");
}

QString ExportFileName(const QString &chosen, ExportFormat format)
{
    const QString suffix = QFileInfo(chosen).suffix();
    // HTML keeps whatever suffix was typed, since both .htm and .html are offered; the other
    // formats replace it.
    if (format == ExportFormat::Html)
        return suffix.isEmpty() ? chosen + QStringLiteral(".html") : chosen;
    // Indexed by the number of the enum value, so the order must follow ExportFormat.
    static const char *const ext[] = {"", "", ".uni", ".rtf", ".csv", ".txt"};
    // The extra 1 takes off the dot: "list.csv" exported as RTF is cut to 8 - 3 - 1 = 4 characters
    // and becomes "list.rtf".
    const QString base = suffix.isEmpty() ? chosen : chosen.left(chosen.size() - suffix.size() - 1);
    return base + QLatin1String(ext[int(format)]);
}

// Refuses the open data file and its backup as targets, so an export cannot replace either. With
// no data file there is nothing to protect.
bool ExportTargetAllowed(const QString &path, const QString &gedFile)
{
    if (gedFile.isEmpty())
        return true;
    auto same = [](const QString &a, const QString &b) {
        // Canonical paths see through symbolic links but exist only for existing files; if either
        // file is missing, the cleaned absolute paths are compared instead.
        const QFileInfo fa(a), fb(b);
        if (fa.exists() && fb.exists())
            return fa.canonicalFilePath() == fb.canonicalFilePath();
        return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
    };
    return !same(path, gedFile) && !same(path, BackupPathFor(gedFile));
}

QString SpreadsheetSafeCell(const QString &text)
{
    if (text.isEmpty())
        return text;
    const char16_t first = text.front().unicode();
    if (first != u'=' && first != u'+' && first != u'-' && first != u'@' && first != u'\t' && first != u'\r')
        return text;
    // A signed number, or a date cell such as "-1850" or "---- & 02 01 2001", holds nothing a
    // spreadsheet could run: no name of a function or a cell, no bracket, no other operator.
    if (first == u'+' || first == u'-') {
        static const QString kRunnable = QStringLiteral("()=@!$|[]{}\"';%^<>*\t\r\n");
        bool plain = true;
        // Starts after the sign. "-1850" and a lone "-" stay as they are, while "-A1" has a letter
        // and "+(2)" a bracket, so both get the apostrophe.
        for (qsizetype i = 1; i < text.size() && plain; ++i) {
            const QChar c = text.at(i);
            plain = !c.isLetter() && !kRunnable.contains(c);
        }
        if (plain)
            return text;
    }
    return u'\'' + text;
}

QChar ListSeparatorFor(const QLocale &locale)
{
    // Where the comma is the decimal sign, a number such as 1,5 would clash with a comma between
    // fields.
    return locale.decimalPoint() == QStringLiteral(",") ? u';' : u',';
}

void ForEachExportedRow(const ExportSource &source,
                        const std::function<void(const QModelIndex &, int)> &visit)
{
    const QAbstractItemModel *m = source.model;
    if (!m)
        return;
    // One open parent: the index whose children are being visited, the next child to visit and how
    // many there are.
    struct Level {
        QModelIndex parent;
        int next;
        int count;
    };
    std::vector<Level> stack{{QModelIndex(), 0, m->rowCount()}};
    while (!stack.empty()) {
        Level &top = stack.back();
        if (top.next >= top.count) {
            stack.pop_back();
            continue;
        }
        // The counter moves on before the visit, so when the children pushed below are finished,
        // the walk resumes with the next sibling.
        const QModelIndex row = m->index(top.next++, 0, top.parent);
        const int level = int(stack.size()) - 1;
        visit(row, level);
        // Children follow directly after their parent. Without an isExpanded function only the top
        // rows are visited. push_back may move the stack's storage, so top must not be used after
        // it.
        if (source.isExpanded && m->hasChildren(row) && source.isExpanded(row))
            stack.push_back({row, 0, m->rowCount(row)});
    }
}

ExportResult ExportTable(QIODevice &device, ExportFormat format, const ExportSource &source,
                         const ExportOptions &options)
{
    ExportResult r;
    if (!source.model) {
        r.error = QStringLiteral("Nothing to export.");
        return r;
    }
    Sink::Encoder encode;
    QByteArray mark;
    switch (format) {
    case ExportFormat::Html: encode = [](const QString &t) { return t.toUtf8(); }; break;
    case ExportFormat::Utf16: encode = utf16le; break;
    // Latin-1 loses nothing here, because rtfEscaped and rtfFontName leave only ASCII.
    case ExportFormat::Rtf: encode = [](const QString &t) { return t.toLatin1(); }; break;
    case ExportFormat::Csv:
    case ExportFormat::Txt:
        if (options.utf8) {
            mark = QByteArrayLiteral("\xEF\xBB\xBF");
            encode = [](const QString &t) { return t.toUtf8(); };
        } else {
            const int cp = options.ansiCodePage;
            encode = [cp](const QString &t) { return encodeBody(t, EncodingChoice::ANSI, cp); };
        }
        break;
    }
    Sink out(device, encode);
    // The byte order mark goes straight to the device ahead of any buffered text; for the formats
    // without one it is empty and nothing is written.
    out.writeBytes(mark);
    switch (format) {
    case ExportFormat::Html: writeHtml(out, source, options); break;
    case ExportFormat::Utf16: writeDelimited(out, source, u'\t'); break;
    case ExportFormat::Rtf: writeRtf(out, source, options); break;
    case ExportFormat::Csv: writeDelimited(out, source, options.separator, true); break;
    case ExportFormat::Txt: writeDelimited(out, source, u'\t'); break;
    }
    // Writes what lineEnd() left below the chunk size; a small table reaches the device only here.
    r.ok = out.flush();
    r.error = out.error();
    // Rows are counted only after success, so a failed export reports none.
    if (r.ok)
        ForEachExportedRow(source, [&](const QModelIndex &, int) { ++r.rows; });
    return r;
}

ExportResult ExportTableToFile(const QString &path, ExportFormat format, const ExportSource &source,
                               const ExportOptions &options)
{
    // Only a regular file is replaced: a pipe, a device or a folder of that name stays.
    if (!WriterMayReplace(path))
        return {false, NotRegularFileText(), 0};
    // The data goes to a temporary file that takes the target's place only at commit(), so an
    // existing file stays intact if the export fails halfway.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {false, file.errorString(), 0};
    }
    ExportResult r = ExportTable(file, format, source, options);
    if (!r.ok) {
        file.cancelWriting();
        return r;
    }
    // Errors in the final write or the renaming show up only now, so success must not be reported
    // before this.
    if (!file.commit()) {
        r.ok = false;
        r.error = file.errorString();
    }
    return r;
}

// Lists the characters that the ANSI code page cannot hold and the persons whose rows contain
// them. It reads through title() and cell(), so it judges the same text that the writers export.
UnencodableExport FindUnencodable(const ExportSource &source, int ansiCodePage)
{
    UnencodableExport u;
    QSet<int32_t> seen;
    auto note = [&](const QString &text) {
        bool ascii = true;
        for (QChar ch : text)
            ascii &= ch.unicode() < 128;
        // Pure ASCII text skips the code page test, which spares most of the work in a long list
        // of plain names and numbers.
        if (ascii || canEncode(text, EncodingChoice::ANSI, ansiCodePage))
            return false;
        for (QChar ch : unencodableCharacters(text, EncodingChoice::ANSI, ansiCodePage)) {
            if (!u.characters.contains(ch))
                u.characters += ch;
        }
        return true;
    };
    if (!source.model)
        return u;
    for (int c : source.columns)
        u.titlesToo |= note(title(source, c));
    ForEachExportedRow(source, [&](const QModelIndex &row, int) {
        bool bad = false;
        // |= calls note() for every column even after a hit; a short-circuiting || would miss
        // characters in the later cells.
        for (int c : source.columns)
            bad |= note(cell(row, c));
        if (bad) {
            const int32_t n = row.data(PersonRole).toInt();
            // A person can stand on several rows of a tree; each number is listed once, in the
            // order first met.
            if (!seen.contains(n)) {
                seen.insert(n);
                u.persons.append(n);
            }
        }
    });
    return u;
}

}  // namespace norvel
