/*
 * Keeps one file's entry current in the shared XBEL list by loading the whole XML document,
 * editing it in memory and writing it back. The constructor fixes the list's path once; add() then
 * finds or creates each level in turn, from the bookmark through info and metadata to this
 * program's application entry. Elements it has no use for stay in the document and are written
 * back with it. A failure before the final commit leaves the list on disk as it was.
 */
#include "recentlyused.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace norvel {

namespace {

const QString kBookmarkNs = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");

// Times are UTC with six fraction digits: Qt supplies the milliseconds and the literal 000 fills
// the rest, so 5.042 seconds is written as 05.042000Z.
QString stamp(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z"));
}

QDomElement child(const QDomElement &parent, const QString &tag)
{
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == tag)
            return e;
    }
    return QDomElement();
}

// parent is a handle that shares the document's node, so appending to this copy changes the real
// tree.
QDomElement ensureChild(QDomDocument &doc, QDomElement parent, const QString &tag)
{
    QDomElement e = child(parent, tag);
    if (e.isNull()) {
        e = doc.createElement(tag);
        parent.appendChild(e);
    }
    return e;
}

}  // namespace

RecentlyUsed::RecentlyUsed(const QProcessEnvironment &env)
{
    // A relative XDG_DATA_HOME counts as unset, because isAbsolutePath() is false for it as for an
    // empty value. With HOME missing too, file_ stays empty and add() returns false.
    QString data = env.value(QStringLiteral("XDG_DATA_HOME"));
    if (!QDir::isAbsolutePath(data)) {
        const QString home = env.value(QStringLiteral("HOME"));
        data = home.isEmpty() ? QString() : home + QStringLiteral("/.local/share");
    }
    if (!data.isEmpty())
        file_ = data + QStringLiteral("/recently-used.xbel");
}

bool RecentlyUsed::add(const QString &path, const QString &mimeType, const QDateTime &now) const
{
    if (file_.isEmpty())
        return false;
    QDomDocument doc;
    QFile in(file_);
    if (in.exists()) {
        // A list that cannot be read is left alone rather than replaced by one entry.
        if (!in.open(QIODevice::ReadOnly) || !doc.setContent(&in))
            return false;
        in.close();
    }
    QDomElement xbel = doc.documentElement();
    // Null here means that no list file exists yet, since one that cannot be parsed has already
    // returned false. The XML declaration goes in before the root, as XML requires.
    if (xbel.isNull()) {
        doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                        QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
        xbel = doc.createElement(QStringLiteral("xbel"));
        xbel.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        // The document is parsed without namespace processing, so the prefixes in the tag names
        // below are plain text and have to be declared here.
        xbel.setAttribute(QStringLiteral("xmlns:bookmark"), kBookmarkNs);
        xbel.setAttribute(QStringLiteral("xmlns:mime"), kMimeNs);
        doc.appendChild(xbel);
    } else if (xbel.tagName() != QStringLiteral("xbel")) {
        return false;
    }
    const QString href = QString::fromUtf8(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
    const QString time = stamp(now);
    QDomElement bookmark;
    for (QDomElement e = xbel.firstChildElement(QStringLiteral("bookmark")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("bookmark"))) {
        // Parsed URLs are compared rather than raw text, so an entry escaped differently can still
        // match, such as a plain space against %20.
        if (QUrl(e.attribute(QStringLiteral("href"))) == QUrl(href)) {
            bookmark = e;
            break;
        }
    }
    if (bookmark.isNull()) {
        bookmark = doc.createElement(QStringLiteral("bookmark"));
        bookmark.setAttribute(QStringLiteral("href"), href);
        bookmark.setAttribute(QStringLiteral("added"), time);
        xbel.appendChild(bookmark);
    }
    // The added time stays that of the first use; these two move on with each call.
    bookmark.setAttribute(QStringLiteral("modified"), time);
    bookmark.setAttribute(QStringLiteral("visited"), time);
    QDomElement info = ensureChild(doc, bookmark, QStringLiteral("info"));
    QDomElement metadata;
    for (QDomElement e = info.firstChildElement(QStringLiteral("metadata")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("metadata"))) {
        if (e.attribute(QStringLiteral("owner")) == QStringLiteral("http://freedesktop.org")) {
            metadata = e;
            break;
        }
    }
    if (metadata.isNull()) {
        metadata = doc.createElement(QStringLiteral("metadata"));
        metadata.setAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
        info.appendChild(metadata);
    }
    QDomElement mime = ensureChild(doc, metadata, QStringLiteral("mime:mime-type"));
    mime.setAttribute(QStringLiteral("type"), mimeType);
    QDomElement apps = ensureChild(doc, metadata, QStringLiteral("bookmark:applications"));
    QDomElement app;
    for (QDomElement e = apps.firstChildElement(QStringLiteral("bookmark:application")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("bookmark:application"))) {
        if (e.attribute(QStringLiteral("name")) == QStringLiteral("Norvel")) {
            app = e;
            break;
        }
    }
    if (app.isNull()) {
        app = doc.createElement(QStringLiteral("bookmark:application"));
        app.setAttribute(QStringLiteral("name"), QStringLiteral("Norvel"));
        app.setAttribute(QStringLiteral("exec"), QStringLiteral("'norvel %f'"));
        // Starts at 0 because the shared increment below makes the first use 1. A stored count
        // that is missing or not a number also reads as 0 there.
        app.setAttribute(QStringLiteral("count"), 0);
        apps.appendChild(app);
    }
    app.setAttribute(QStringLiteral("modified"), time);
    app.setAttribute(QStringLiteral("count"), app.attribute(QStringLiteral("count")).toInt() + 1);

    if (!QDir().mkpath(QFileInfo(file_).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the list only in commit(), so a short
    // write leaves the old list whole.
    QSaveFile out(file_);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = doc.toByteArray(2);
    return out.write(bytes) == bytes.size() && out.commit();
}

}  // namespace norvel
