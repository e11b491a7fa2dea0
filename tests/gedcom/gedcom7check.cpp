/*
 * Reads tab-separated tables of GEDCOM 7 structures into hash maps and checks the bytes of a file
 * against them, gathering readable problems. The check walks the lines once with a stack of open
 * structures and finds each line's structure from its tag and the structure above it. Payload and
 * substructure counts are judged when a structure leaves the stack, because later lines can still
 * add to both. Pointers are kept until the last line has been read, so a pointer may stand before
 * the record it names. The tables have to be loaded first: without them no tag is known.
 */
#include "gedcom7check.h"

#include <QFile>
#include <QRegularExpression>

#include <vector>

namespace {

// Only the length of this prefix is used: close() in check() cuts that many characters from a
// structure's URI to get the short name for a message, without testing that the URI begins with
// it.
const QString kV7 = QStringLiteral("https://gedcom.io/terms/v7/");

// An unreadable file gives the same empty list as a table without rows. Rows may differ in length,
// so callers test the size before they index a cell.
QList<QStringList> readTable(const QString &path)
{
    QList<QStringList> rows;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {  // the first line names the columns
        // Dropping the carriage return lets tables with either kind of line ending work. The empty
        // piece after the final newline is skipped below.
        const QString line = QString::fromUtf8(lines.at(i)).remove(u'\r');
        if (!line.isEmpty())
            rows.append(line.split(u'\t'));
    }
    return rows;
}

// The tag an enumeration value stands for: "enum-ADOP-HUSB" is HUSB, ".../v7/ADOP" is ADOP.
QString enumTag(const QString &uri)
{
    QString last = uri.section(u'/', -1);
    // "enum-ADOP-HUSB" loses five characters to become "ADOP-HUSB", and the part after the last
    // dash is "HUSB". A name without the prefix is returned whole, dashes included.
    if (last.startsWith(QLatin1String("enum-")))
        last = last.mid(5).section(u'-', -1);
    return last;
}

bool matches(const QString &pattern, const QString &text)
{
    // The group keeps both anchors on every alternative. Without it "TO x|FROM y" would read as
    // "begins with TO x, or ends with FROM y".
    const QRegularExpression re(QStringLiteral("^(?:") + pattern + QStringLiteral(")$"));
    return re.match(text).hasMatch();
}

const QString kExtTag = QStringLiteral("_[A-Z0-9_]+");

QString datePattern()
{
    const QString calendar = QStringLiteral("(?:(?:GREGORIAN|JULIAN|FRENCH_R|HEBREW|%1) )?").arg(kExtTag);
    const QString month = QStringLiteral("(?:[A-Z][A-Z0-9_]*|%1)").arg(kExtTag);
    // The day sits inside the optional month group, so it cannot stand without a month: "14 JAN
    // 1920", "JAN 1920" and "1920" fit, "14 1920" does not. Month names are matched by form alone.
    // No group captures, so the pattern can be pasted several times into a larger one.
    return calendar + QStringLiteral("(?:(?:[0-9]+ )?%1 )?[0-9]+(?: (?:BCE|%2))?").arg(month, kExtTag);
}

bool isDateValue(const QString &v)
{
    const QString d = datePattern();
    // arg() replaces every %1 at once, so both ends of a period or range get the same date
    // pattern. The alternatives are left ungrouped here and rely on the group that matches() adds.
    const QString period = QStringLiteral("TO %1|FROM %1(?: TO %1)?").arg(d);
    const QString range = QStringLiteral("BET %1 AND %1|AFT %1|BEF %1").arg(d);
    const QString approx = QStringLiteral("(?:ABT|CAL|EST) %1").arg(d);
    return v.isEmpty() || matches(QStringList{d, period, range, approx}.join(u'|'), v);
}

}  // namespace

// A missing table leaves its map empty without any error, and empty() looks only at the
// substructures. Where a key is repeated in a table, the last row wins.
Gedcom7Grammar Gedcom7Grammar::load(const QString &folder)
{
    Gedcom7Grammar g;
    for (const QStringList &r : readTable(folder + QStringLiteral("/substructures.tsv"))) {
        if (r.size() >= 3)
            g.under_[r.at(0)].insert(r.at(1), r.at(2));
    }
    for (const QStringList &r : readTable(folder + QStringLiteral("/cardinalities.tsv"))) {
        if (r.size() >= 3)
            g.cardinality_[r.at(0)].insert(r.at(1), r.at(2));
    }
    // A row without a second cell is kept with an empty type, which payloadProblem() takes to mean
    // that the structure allows no payload.
    for (const QStringList &r : readTable(folder + QStringLiteral("/payloads.tsv"))) {
        if (!r.isEmpty())
            g.payload_.insert(r.at(0), r.value(1));
    }
    // Gathered before the next table is read, because that one ties a structure to the name of a
    // set and not to the tags. A set name not found here gives the structure an empty set.
    QHash<QString, QSet<QString>> sets;
    for (const QStringList &r : readTable(folder + QStringLiteral("/enumerationsets.tsv"))) {
        if (r.size() >= 2)
            sets[r.at(0)].insert(enumTag(r.at(1)));
    }
    for (const QStringList &r : readTable(folder + QStringLiteral("/enumerations.tsv"))) {
        if (r.size() >= 2)
            g.enumTags_.insert(r.at(0), sets.value(r.at(1)));
    }
    return g;
}

QString Gedcom7Grammar::structureUnder(const QString &superstructure, const QString &tag) const
{
    // value() yields an empty default at both steps and inserts nothing, so an unknown
    // superstructure and an unknown tag both come back as an empty string.
    return under_.value(superstructure).value(tag);
}

// Why the payload does not fit the structure's payload type; empty when it does. present tells
// a line without a payload from one with an empty payload (CONT lines only).
QString Gedcom7Grammar::payloadProblem(const QString &uri, const QString &v, bool present) const
{
    const QString type = payload_.value(uri);
    // Both arguments go into one arg() call, so a "%2" inside the payload itself is not taken for
    // a place marker.
    auto bad = [&](const char *what) {
        return QStringLiteral("payload \"%1\" is not %2").arg(v, QLatin1String(what));
    };
    if (type.isEmpty())
        return present ? QStringLiteral("payload \"%1\" where none is allowed").arg(v) : QString();
    if (type == QLatin1String("Y|<NULL>"))
        return !present || v == QLatin1String("Y") ? QString() : bad("Y or nothing");
    // Only the form is judged here, and @VOID@ has that form too. Whether the pointer names a
    // record of the right kind is decided at the end of check().
    if (type.startsWith(u'@'))
        return present && matches(QStringLiteral("@[A-Z0-9_]+@"), v) ? QString() : bad("a pointer");
    // Free text is accepted before the presence test below, so these types may also come without a
    // payload.
    if (type.endsWith(QLatin1String("#string")) || type.endsWith(QLatin1String("type-List#Text")) ||
        type.endsWith(QLatin1String("type-Special")))
        return {};
    if (!present)
        return type.endsWith(QLatin1String("type-Date")) || type.endsWith(QLatin1String("type-Age")) ||
                       type.endsWith(QLatin1String("type-Date#period"))
                   ? QString()
                   : QStringLiteral("no payload where one is needed");
    if (type.endsWith(QLatin1String("#nonNegativeInteger")))
        return matches(QStringLiteral("[0-9]+"), v) ? QString() : bad("an integer");
    if (type.endsWith(QLatin1String("#Language")))
        return matches(QStringLiteral("[A-Za-z]{2,8}(?:-[A-Za-z0-9]{1,8})*"), v) ? QString() : bad("a language tag");
    if (type.endsWith(QLatin1String("#anyURI")) || type.endsWith(QLatin1String("type-FilePath")))
        return matches(QStringLiteral("[^ \\t]+"), v) ? QString() : bad("a URI");
    if (type.endsWith(QLatin1String("#mediaType")))
        return matches(QStringLiteral("[A-Za-z0-9!#$&^_.+-]+/[A-Za-z0-9!#$&^_.+-]+(?: *;.*)?"), v)
                   ? QString()
                   : bad("a media type");
    // Units must fall from years to days, and each alternative starts with a unit that must be
    // there: "> 8y 2m" fits, while "2m 8y" and a bare ">" do not.
    if (type.endsWith(QLatin1String("type-Age")))
        return matches(QStringLiteral("(?:[<>] )?(?:[0-9]+y(?: [0-9]+m)?(?: [0-9]+w)?(?: [0-9]+d)?|"
                                      "[0-9]+m(?: [0-9]+w)?(?: [0-9]+d)?|[0-9]+w(?: [0-9]+d)?|[0-9]+d)"),
                       v)
                   ? QString()
                   : bad("an age");
    // The suffix tests do not overlap: a type ending in "type-Date#exact" does not end in
    // "type-Date", so each date type reaches its own rule.
    if (type.endsWith(QLatin1String("type-Date")))
        return isDateValue(v) ? QString() : bad("a date");
    if (type.endsWith(QLatin1String("type-Date#exact")))
        return matches(QStringLiteral("[0-9]+ (?:JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC) [0-9]+"), v)
                   ? QString()
                   : bad("an exact date");
    if (type.endsWith(QLatin1String("type-Date#period"))) {
        const QString d = datePattern();
        return matches(QStringLiteral("TO %1|FROM %1(?: TO %1)?").arg(d), v) ? QString() : bad("a date period");
    }
    // A fraction needs seconds before it, and the hour stops at 23: "9:05" and "23:59:59.5Z" fit,
    // "24:00" does not.
    if (type.endsWith(QLatin1String("type-Time")))
        return matches(QStringLiteral("(?:[01]?[0-9]|2[0-3]):[0-5][0-9](?::[0-5][0-9](?:\\.[0-9]+)?)?Z?"), v)
                   ? QString()
                   : bad("a time");
    // A name holds either no slash or exactly two: "Ali /Kaya/" fits, "Ali /Kaya" does not.
    if (type.endsWith(QLatin1String("type-Name")))
        return matches(QStringLiteral("[^/\\t]*(?:/[^/\\t]*/[^/\\t]*)?"), v) ? QString() : bad("a name");
    if (type.endsWith(QLatin1String("type-TagDef")))
        return matches(kExtTag + QStringLiteral(" [^ ]+"), v) ? QString() : bad("a tag definition");
    if (type.endsWith(QLatin1String("type-Latitude")))
        return matches(QStringLiteral("[NS](?:90|[0-8]?[0-9])(?:\\.[0-9]+)?"), v) ? QString() : bad("a latitude");
    if (type.endsWith(QLatin1String("type-Longitude")))
        return matches(QStringLiteral("[EW](?:180|1[0-7][0-9]|0?[0-9]?[0-9])(?:\\.[0-9]+)?"), v)
                   ? QString()
                   : bad("a longitude");
    const QSet<QString> allowed = enumTags_.value(uri);
    auto isEnum = [&](const QString &e) { return allowed.contains(e) || matches(kExtTag, e); };
    if (type.endsWith(QLatin1String("type-Enum")))
        return isEnum(v) ? QString() : bad("a value of the enumeration");
    if (type.endsWith(QLatin1String("type-List#Enum"))) {
        // Splitting keeps empty items, so the gap in "A,,B" is tested like any other value.
        for (const QString &item : v.split(u',')) {
            if (!isEnum(item.trimmed()))
                return bad("a list of values of the enumeration");
        }
        return {};
    }
    // A payload type that none of the tests above knows is accepted as it is.
    return {};
}

QStringList Gedcom7Grammar::check(const QByteArray &file) const
{
    QStringList problems;
    QByteArray bytes = file;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (!QByteArrayView(bytes).isValidUtf8())
        problems.append(QStringLiteral("the file is not UTF-8"));
    const QString text = QString::fromUtf8(bytes);
    // The pair \r\n comes first in the pattern so that it counts as one line ending. Otherwise
    // each such line would be followed by an empty one and the line numbers would be wrong.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    // The groups are level, cross-reference, tag and payload. A level such as "01" is refused, and
    // so is a space after the tag with nothing behind it.
    static const QRegularExpression lineForm(
        QStringLiteral("^(0|[1-9][0-9]*) (?:(@[A-Z0-9_]+@) )?([A-Z][A-Z0-9_]*|_[A-Z0-9_]+)(?: (.+))?$"));
    static const QRegularExpression banned(QStringLiteral("[\\x00-\\x08\\x0B\\x0C\\x0E-\\x1F\\x7F\\x80-\\x9F]"));
    // One open structure. The default level of -1 stands for the file itself at the bottom of the
    // stack: level 0 is then one step below it, and the loop that closes structures stops there.
    struct Frame {
        int level = -1;
        QString uri;       // empty for the file, or an extension or unknown structure
        QString tag;
        bool extension = false;
        int line = 0;
        QString payload;
        bool present = false;
        QHash<QString, int> counts;  // substructures by structure
    };
    struct Pointer {
        int line;
        QString target;    // the record structure it must name
        QString xref;
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{});
    QHash<QString, QString> records;  // cross-reference -> record structure
    std::vector<Pointer> pointers;

    auto close = [&](const Frame &f) {
        if (f.extension || f.uri.isEmpty())
            return;
        auto at = [&](const QString &what) {
            problems.append(QStringLiteral("line %1: %2 %3").arg(f.line).arg(f.tag, what));
        };
        if (const QString p = payloadProblem(f.uri, f.payload, f.present); !p.isEmpty())
            at(p);
        const QString type = payload_.value(f.uri);
        // A pointer type is the target's URI between "@<" and ">@", so dropping four characters
        // from the length and starting at 2 leaves the URI alone.
        if (type.startsWith(QLatin1String("@<")) && f.payload != QLatin1String("@VOID@"))
            pointers.push_back({f.line, type.mid(2, type.size() - 4), f.payload});
        const QHash<QString, QString> cards = cardinality_.value(f.uri);
        // Walks the table and not the counts, since a structure that never appeared has no count.
        // With {1:1}, a count of 0 is reported as lacking and 2 as too many.
        for (auto it = cards.cbegin(); it != cards.cend(); ++it) {
            const int n = f.counts.value(it.key());
            const QString name = it.key().mid(kV7.size());
            if (n == 0 && it.value().startsWith(QLatin1String("{1:")))
                at(QStringLiteral("lacks its %1").arg(name));
            if (n > 1 && it.value().endsWith(QLatin1String(":1}")))
                at(QStringLiteral("has %1 %2, at most one allowed").arg(n).arg(name));
        }
    };

    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const int no = i + 1;
        auto problem = [&](const QString &what) { problems.append(QStringLiteral("line %1: %2").arg(no).arg(what)); };
        if (banned.match(line).hasMatch())
            problem(QStringLiteral("holds a control character"));
        const QRegularExpressionMatch m = lineForm.match(line);
        if (!m.hasMatch()) {
            problem(QStringLiteral("is not a GEDCOM 7 line: \"%1\"").arg(line));
            continue;
        }
        const int level = m.captured(1).toInt();
        const QString xref = m.captured(2);
        const QString tag = m.captured(3);
        const bool present = m.capturedLength(4) > 0;
        const QString value = m.captured(4);
        // A refused line leaves the stack alone, so lines under it may be reported too. After
        // level 1, level 2 is accepted and level 3 is not.
        if (level > stack.back().level + 1) {
            problem(QStringLiteral("level %1 after level %2").arg(level).arg(stack.back().level));
            continue;
        }
        if (tag == QLatin1String("CONC"))
            problem(QStringLiteral("CONC, which GEDCOM 7 does not have"));
        // A payload that is not a pointer must not begin with a single @.
        if (present && value.startsWith(u'@') && !value.startsWith(QLatin1String("@@")) &&
            !matches(QStringLiteral("@[A-Z0-9_]+@"), value))
            problem(QStringLiteral("payload begins with a single @: \"%1\"").arg(value));
        if (tag == QLatin1String("CONT")) {
            // A continuation belongs to the payload of the line above it.
            Frame &parent = stack.back();
            // CONT is never pushed, so several in a row find the same parent. After "1 NOTE" and
            // "2 LANG", a "2 CONT" is refused because LANG is now on top.
            if (parent.level != level - 1) {
                problem(QStringLiteral("CONT under no line"));
                continue;
            }
            parent.payload += u'\n' + (value.startsWith(QLatin1String("@@")) ? value.mid(1) : value);
            parent.present = true;
            continue;
        }
        // With levels 0, 1 and 2 open, a new line of level 1 closes 2 and then 1, and 0 becomes
        // its parent.
        while (stack.back().level >= level) {
            close(stack.back());
            stack.pop_back();
        }
        // This reference into the vector ends its use before push_back() below, which may move the
        // elements.
        Frame &parent = stack.back();
        Frame f;
        f.level = level;
        f.tag = tag;
        f.line = no;
        f.present = present;
        f.payload = value.startsWith(QLatin1String("@@")) ? value.mid(1) : value;
        if (parent.extension || tag.startsWith(u'_')) {
            f.extension = true;
        } else {
            const QString super = level == 0 ? QString() : parent.uri;
            f.uri = structureUnder(super, tag);
            if (f.uri.isEmpty()) {
                problem(QStringLiteral("%1 may not stand under %2").arg(tag, level == 0 ? QStringLiteral("the file") : parent.tag));
                f.extension = true;  // nothing under it is looked at
            } else {
                ++parent.counts[f.uri];
            }
        }
        if (!xref.isEmpty()) {
            if (level != 0)
                problem(QStringLiteral("a cross-reference on a line that is not a record"));
            else if (xref == QLatin1String("@VOID@"))
                problem(QStringLiteral("@VOID@ as a record's cross-reference"));
            else if (records.contains(xref))
                problem(QStringLiteral("%1 names two records").arg(xref));
            else
                records.insert(xref, f.uri);
        }
        if (level == 0 && i == 0 && tag != QLatin1String("HEAD"))
            problem(QStringLiteral("the file does not begin with HEAD"));
        stack.push_back(f);
    }
    // Has to run before the pointers are looked at, because close() still adds pointers from the
    // structures left open.
    while (stack.size() > 1) {
        close(stack.back());
        stack.pop_back();
    }
    if (lines.isEmpty() || lines.last() != QLatin1String("0 TRLR"))
        problems.append(QStringLiteral("the file does not end with 0 TRLR"));
    for (const Pointer &p : pointers) {
        const auto it = records.constFind(p.xref);
        if (it == records.constEnd())
            problems.append(QStringLiteral("line %1: %2 names no record").arg(p.line).arg(p.xref));
        else if (!it->isEmpty() && *it != p.target)  // an extension record may be of any kind
            problems.append(QStringLiteral("line %1: %2 names a record of another kind").arg(p.line).arg(p.xref));
    }
    return problems;
}
