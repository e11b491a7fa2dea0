#include "langtexts.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

// The tables live in an object library that registers itself; registering once more here keeps
// them available even when a linker drops that object (registration of the same data twice is
// ignored by Qt).
static void initLangResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(norvel_langtables);
        return true;
    }();
    (void)done;
}

namespace norvel {

namespace {

const QString kTableFolder = QStringLiteral(":/norvel/lang");

// Splits text into lines at CR LF, LF or a lone CR. A line break at the very end does not start
// another (empty) entry, so "a\r\n\r\n" gives "a" and "".
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = ++i;
            continue;
        }
        ++i;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// The label rule: keep from the second character after the first "-". Without a dash the
// search position is "not found" (-1), which keeps from index 1: the first character is lost.
QString stripLabel(const QString &entry)
{
    const qsizetype keepFrom = entry.indexOf(u'-') + 2;
    QString text = keepFrom < entry.size() ? entry.mid(keepFrom) : QStringLiteral("");
    text.replace(u'|', u'\r');
    return text;
}

}  // namespace

QString langTablePath(const QString &name)
{
    initLangResources();
    if (name.isEmpty())
        return {};
    const QDir folder(kTableFolder);
    const QStringList files = folder.entryList(QDir::Files);
    for (const QString &file : files) {
        const QString base = file.section(u'.', 0, 0);
        if (base.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(file);
    }
    return {};
}

LangTextList parseLangTable(const QByteArray &data)
{
    QStringDecoder decode(QStringConverter::Utf8);
    QString text = decode(data);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    LangTextList texts = splitLines(text);
    for (QString &entry : texts)
        entry = stripLabel(entry);
    return texts;
}

LangTextList LoadLangTexts(const QString &chooserText)
{
    const QString path = langTablePath(chooserText);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseLangTable(file.readAll());
}

LangTextList LoadLangTexts(Language lang)
{
    return LoadLangTexts(languageName(lang));
}

namespace {

// One text as HTML: escaped, with its CR line breaks as <br>.
QString html(const LangTextList &texts, LangRow row)
{
    QString s = langText(texts, row).toHtmlEscaped();
    s.replace(u'\r', QStringLiteral("<br>"));
    return s;
}

}  // namespace

QString AboutText(const LangTextList &texts)
{
    const QString centred = QStringLiteral("<p align=\"center\">%1</p>\n");
    const QString bullet = QStringLiteral("<li>%1</li>\n");
    const QString emptyLine = QStringLiteral("<p>&nbsp;</p>\n");
    const QString indented = QStringLiteral("<p style=\"text-indent:13px\">%1</p>\n");

    QString out = QStringLiteral("<html><body>\n");
    out += centred.arg(html(texts, LangRow::AboutNotesTitle));
    out += QStringLiteral("<ul>\n") + bullet.arg(html(texts, LangRow::AboutNote1)) +
           bullet.arg(html(texts, LangRow::AboutNote2)) + QStringLiteral("</ul>\n");
    out += emptyLine;
    out += centred.arg(html(texts, LangRow::AboutOtherTitle));
    out += QStringLiteral("<ul>\n") + bullet.arg(html(texts, LangRow::AboutOther1)) + QStringLiteral("</ul>\n");
    out += emptyLine;
    for (LangRow row : {LangRow::AboutMaker1, LangRow::AboutMaker2, LangRow::AboutMaker3})
        out += indented.arg(html(texts, row));
    out += QStringLiteral("</body></html>\n");
    return out;
}

}  // namespace norvel
