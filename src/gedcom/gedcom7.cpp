/*
 * Works on GEDCOM text line by line, without building a tree. GedcomVersionOfHeader looks no
 * further than the second level 0 line to tell which version a text names, while Gedcom7TextTo55
 * walks the whole text once, cuts each line with split() and writes it out again, changed or as it
 * stood. The walk knows a line's surroundings only from the last tag seen at each level and the
 * level of the extension it is inside. The other public functions keep no state and convert single
 * values: languages, media types, picture references and paths.
 */
#include "gedcom7.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace norvel {

namespace {

// One line split at its blanks: level, optional cross-reference, tag and value.
struct Parts {
    // Stays -1 when the line does not start with a usable level; the caller then copies the line
    // as it is.
    int level = -1;
    QByteArrayView xref;  // with its @ signs
    QByteArrayView tag;
    QByteArrayView value;
    // Tells a tag followed by a blank and nothing more from a bare tag, so a rewritten line keeps
    // its trailing blank.
    bool hasValue = false;
};

// The views in the result point into line's bytes, which must outlive them. "0 @I1@ INDI" gives
// level 0, xref "@I1@", tag "INDI" and no value.
Parts split(QByteArrayView line)
{
    Parts p;
    qsizetype at = 0;
    int level = 0;
    // Reads at most three digits; a fourth one fails the test for a blank below, so the number
    // cannot overflow.
    while (at < line.size() && line[at] >= '0' && line[at] <= '9' && at < 3)
        level = level * 10 + (line[at++] - '0');
    if (at == 0 || at >= line.size() || line[at] != ' ')
        return p;
    p.level = level;
    ++at;
    bool blankAfter = false;
    auto word = [&] {
        const qsizetype end = line.indexOf(' ', at);
        const QByteArrayView w = line.sliced(at, (end < 0 ? line.size() : end) - at);
        blankAfter = end >= 0;
        at = end < 0 ? line.size() : end + 1;
        return w;
    };
    QByteArrayView first = word();
    // A word in @ signs at the very end of the line is taken as the tag, since no tag could follow
    // it.
    if (first.startsWith('@') && first.size() > 1 && first.endsWith('@') && blankAfter) {
        p.xref = first;
        first = word();
    }
    p.tag = first;
    if (blankAfter) {
        p.hasValue = true;
        p.value = line.sliced(at);
    }
    return p;
}

// Tags of GEDCOM 7 that GEDCOM 5.5 does not have; those found only under one of them (TAG,
// TOP, LEFT, HEIGHT, WIDTH) go with it.
bool isOnlyIn7(QByteArrayView tag)
{
    static const char *const tags[] = {"CREA", "CROP", "EXID", "INIL", "MIME", "NO",
                                       "PHRASE", "SCHMA", "SDATE", "TRAN", "UID"};
    for (const char *t : tags) {
        if (tag == QByteArrayView(t))
            return true;
    }
    return false;
}

// A type without a pair comes back whole, and the slash still in it tells the caller that there
// was no short form.
QByteArray shortForm(QByteArrayView mediaType)
{
    static const char *const pairs[][2] = {{"image/jpeg", "jpeg"}, {"image/png", "png"},
                                           {"image/gif", "gif"},   {"image/bmp", "bmp"},
                                           {"image/tiff", "tiff"}, {"audio/wav", "wav"},
                                           {"text/plain", "txt"}};
    for (const auto &p : pairs) {
        if (mediaType == QByteArrayView(p[0]))
            return p[1];
    }
    return mediaType.toByteArray();
}

// GEDCOM 7's calendar names and "BCE" in a date value, in GEDCOM 5.5's escapes.
QByteArray date55(QByteArrayView value)
{
    static const char *const calendars[][2] = {{"GREGORIAN", "@#DGREGORIAN@"},
                                               {"JULIAN", "@#DJULIAN@"},
                                               {"FRENCH_R", "@#DFRENCH R@"},
                                               {"HEBREW", "@#DHEBREW@"}};
    // Splitting comes before replacing, so the blank inside the French escape does no harm.
    // "JULIAN 44 BCE" becomes "@#DJULIAN@ 44 B.C.".
    QList<QByteArray> words = value.toByteArray().split(' ');
    for (QByteArray &w : words) {
        for (const auto &c : calendars) {
            if (w == c[0])
                w = c[1];
        }
        if (w == "BCE")
            w = "B.C.";
    }
    return words.join(' ');
}

}  // namespace

GedcomVersion GedcomVersionOfHeader(QByteArrayView bytes)
{
    qsizetype at = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    bool inGedc = false;
    bool first = true;
    while (at < bytes.size()) {
        qsizetype end = at;
        // CR and LF each end a line, so CR LF yields an extra empty line, which is skipped below.
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        QByteArrayView line = bytes.sliced(at, end - at).trimmed();
        at = end + 1;
        if (line.isEmpty())
            continue;
        // Lets a level 0 line pass only as the first line with content; the next one starts
        // another record and ends the search.
        if (line.startsWith("0 ") && !std::exchange(first, false))
            break;
        first = false;
        if (line.startsWith("1 ")) {
            // Set anew by each level 1 line, so a "2 VERS" under "1 SOUR" is not mistaken for the
            // GEDCOM version.
            inGedc = line == QByteArrayView("1 GEDC");
            continue;
        }
        if (!inGedc || !line.startsWith("2 VERS "))
            continue;
        const QByteArrayView v = line.sliced(7).trimmed();
        // "7.0.14" matches by its prefix, "7.1" falls to the next test, and "70" matches neither
        // and counts as 5.5.
        if (v == QByteArrayView("7") || v.startsWith("7.0"))
            return GedcomVersion::V70;
        if (v.startsWith("7."))
            return GedcomVersion::V71;
        return GedcomVersion::V55;
    }
    return GedcomVersion::V55;
}

QLatin1String gedcom7LanguageTag(Language lang)
{
    switch (lang) {
    case Language::Turkish: return QLatin1String("tr");
    case Language::German: return QLatin1String("de");
    case Language::Russian: return QLatin1String("ru");
    case Language::Ukrainian: return QLatin1String("uk");
    default: return QLatin1String("en");
    }
}

QLatin1String pictureMediaType(const QString &path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return QLatin1String("image/jpeg");
    if (ext == QLatin1String("png"))
        return QLatin1String("image/png");
    if (ext == QLatin1String("gif"))
        return QLatin1String("image/gif");
    if (ext == QLatin1String("tif") || ext == QLatin1String("tiff"))
        return QLatin1String("image/tiff");
    // Also the answer for an unknown extension or none.
    return QLatin1String("image/bmp");
}

QByteArray pictureRecordReference(int32_t person, int index)
{
    return "OB" + QByteArray::number(person) + '_' + QByteArray::number(index);
}

bool isPictureRecordReference(QByteArrayView text)
{
    if (!text.startsWith("OB"))
        return false;
    const qsizetype bar = text.indexOf('_');
    auto digits = [](QByteArrayView v) {
        if (v.isEmpty())
            return false;
        for (const char c : v) {
            if (c < '0' || c > '9')
                return false;
        }
        return true;
    };
    // For "OB12_1" bar is 4, so "12" and "1" are tested. "OB_1" fails on bar, and "OB1_2_3" on the
    // second underscore.
    return bar > 2 && digits(text.sliced(2, bar - 2)) && digits(text.sliced(bar + 1));
}

QString pictureFileValue(const QString &path)
{
    const QString local = QDir::fromNativeSeparators(path);
    if (QDir::isAbsolutePath(local))
        return QString::fromLatin1(QUrl::fromLocalFile(local).toEncoded());
    // A colon is encoded too, so a relative name starting with "file:" is not taken for a URL when
    // read back.
    return QString::fromLatin1(QUrl::toPercentEncoding(local, "/"));
}

QString pictureFromFileValue(const QString &value)
{
    if (value.startsWith(QLatin1String("file:")))
        return QUrl(value).toLocalFile();
    return QUrl::fromPercentEncoding(value.toUtf8());
}

QByteArray Gedcom7TextTo55(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 16);
    int extensionBelow = -1;  // lines deeper than this level lie under an extension tag
    QByteArrayView parentTag;  // the tag of the last line of level - 1, for FORM under FILE
    QByteArrayView tags[100];
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        QByteArrayView line = text.sliced(at, end - at);
        at = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        const Parts p = split(line);
        auto put = [&](const QByteArray &l) { out += l; out += "\r\n"; };
        if (p.level < 0 || p.level >= 100) {
            put(line.toByteArray());
            continue;
        }
        // Holds the tag as read, before any renaming, so the parent tests below compare GEDCOM 7
        // names.
        tags[p.level] = p.tag;
        parentTag = p.level > 0 ? tags[p.level - 1] : QByteArrayView();
        if (extensionBelow >= 0 && p.level > extensionBelow) {
            put(line.toByteArray());
            continue;
        }
        // A line at the extension's own level or above it ends the extension.
        extensionBelow = -1;
        const QByteArray level = QByteArray::number(p.level) + ' ';
        const QByteArray xref = p.xref.isEmpty() ? QByteArray() : p.xref.toByteArray() + ' ';
        const QByteArray value = p.hasValue ? ' ' + p.value.toByteArray() : QByteArray();
        if (p.tag.startsWith('_')) {
            extensionBelow = p.level;
            // This test comes first, so an extension is copied whole even when its value is a void
            // pointer.
            put(line.toByteArray());
        } else if (p.hasValue && p.value == QByteArrayView("@VOID@")) {
            // A pointer at nothing: kept, with what stood under it, but pointing nowhere.
            extensionBelow = p.level;
            put(level + "_VOID " + p.tag.toByteArray());
        } else if (p.tag == QByteArrayView("SNOTE")) {
            // Serves both the record and the pointer to it. Sub-lines are still converted, as
            // extensionBelow is not set.
            put(level + xref + "NOTE" + value);
        } else if (isOnlyIn7(p.tag)) {
            extensionBelow = p.level;
            put(level + xref + '_' + p.tag.toByteArray() + value);
        } else if (p.tag == QByteArrayView("LANG") && p.level == 1 && parentTag == QByteArrayView("HEAD") &&
                   p.hasValue && !p.value.isEmpty() && p.value[0] >= 'a' && p.value[0] <= 'z') {
            // GEDCOM 7's language tag ("en-US"); 5.5 names the language ("English").
            extensionBelow = p.level;
            put(level + "_LANG" + value);
        } else if (p.tag == QByteArrayView("SEX") && p.level == 1 && p.hasValue &&
                   p.value != QByteArrayView("M") && p.value != QByteArrayView("F") &&
                   p.value != QByteArrayView("U")) {
            extensionBelow = p.level;
            // M, F and U stay SEX; "1 SEX X" becomes "1 _SEX X".
            put(level + "_SEX" + value);
        } else if (p.tag == QByteArrayView("FORM") && parentTag == QByteArrayView("FILE") && p.hasValue) {
            // A media type 5.5 has no kind for: its subtype, and the type under an extension.
            const QByteArray form = shortForm(p.value);
            const qsizetype slash = form.indexOf('/');
            // "2 FORM video/mp4" becomes "2 FORM mp4" followed by "3 _MIME video/mp4";
            // "image/jpeg" has a short form and gives only "2 FORM jpeg".
            put(level + "FORM " + (slash < 0 ? form : form.mid(slash + 1)));
            if (slash >= 0)
                put(QByteArray::number(p.level + 1) + " _MIME " + form);
        } else if (p.tag == QByteArrayView("DATE") && p.hasValue) {
            put(level + xref + "DATE " + date55(p.value));
        } else {
            put(line.toByteArray());
        }
    }
    return out;
}

}  // namespace norvel
