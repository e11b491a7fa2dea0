/*
 * Turns a person's links to media records into pictures for the card, and takes one link off
 * again. The link lines are read from the person's kept lines, each reference leads to its record
 * among the kept records, and each FILE line there becomes one picture with a resolved path. One
 * small line parser serves both reading and removal. Its parts are views into the kept bytes, so
 * they must be used before those bytes change. Removal asks first and then edits the person's
 * blocks only, never the record.
 */
#include "linkedmedia.h"

#include "keptedit.h"
#include "messenger.h"
#include "picturecommands.h"
#include "picturepaths.h"

#include <QFileInfo>

#include <utility>

namespace norvel {

namespace {

// A line's level, tag and value: "1 FILE photos/a.jpg", "0 @O1@ OBJE".
struct Parts {
    // Stays -1 for a line without a usable level number, which no test for level 1 or 2 matches.
    int level = -1;
    QByteArrayView tag, value;
};

// Splits by position without copying. "0 @O1@ OBJE" gives level 0, tag OBJE and an empty value; "1
// FILE photos/a.jpg" gives level 1, tag FILE and the path.
Parts partsOf(QByteArrayView t)
{
    Parts p;
    qsizetype at = 0;
    while (at < t.size() && t[at] == ' ')
        ++at;
    const qsizetype from = at;
    while (at < t.size() && t[at] >= '0' && t[at] <= '9')
        ++at;
    // A level has one or two digits; anything else leaves the tag and value empty too.
    if (at == from || at - from > 2)
        return p;
    p.level = t.sliced(from, at - from).toInt();
    while (at < t.size() && t[at] == ' ')
        ++at;
    if (at < t.size() && t[at] == '@') {  // a record's own reference
        const qsizetype end = t.indexOf(' ', at);
        at = end < 0 ? t.size() : end + 1;
    }
    const qsizetype tagFrom = at;
    while (at < t.size() && t[at] != ' ')
        ++at;
    p.tag = t.sliced(tagFrom, at - tagFrom);
    // Only one space is taken as the separator, so further spaces stay in the value and callers
    // trim it.
    if (at < t.size())
        p.value = t.sliced(at + 1);
    return p;
}

bool isReference(QByteArrayView v)
{
    // The size test comes first because front() and back() need a non-empty view; it also turns
    // down "@@", which names nothing.
    return v.size() > 2 && v.front() == '@' && v.back() == '@' && v.indexOf(' ') < 0;
}

// A person's link to a media record: "1 OBJE @O1@".
bool isMediaLink(const Parts &p)
{
    return p.level == 1 && p.tag == QByteArrayView("OBJE") && isReference(p.value.trimmed());
}

// The person's media links in the order of the file.
QList<QByteArrayView> mediaLinks(QByteArrayView kept)
{
    QList<QByteArrayView> links;
    forEachKeptBlock(kept, [&](const KeptBlock &b) {
        if (b.anchor != KeptAnchor::Record)
            return;
        forEachKeptLine(b.lines, [&](const KeptLine &l) {
            const Parts p = partsOf(l.text);
            // The pointer mark must be None: a line carrying another mark is not read as a link,
            // whatever its text looks like.
            if (l.pointer == KeptPointer::None && isMediaLink(p))
                links.append(p.value.trimmed());
        });
    });
    return links;
}

// The lookup key has no @ signs: for "@O1@" it is "O1", and if that was renamed to "O7" the result
// is "@O7@". A reference that was not renamed comes back unchanged.
QByteArray currentReference(const KeptLines &kept, QByteArrayView reference)
{
    const QByteArray ref = reference.toByteArray();
    if (const auto it = kept.renamed.constFind(ref.mid(1, ref.size() - 2)); it != kept.renamed.constEnd())
        return '@' + *it + '@';
    return ref;
}

QList<QByteArrayView> indexedRecord(const KeptLines &kept, const KeptRecordIndex &records, QByteArrayView reference)
{
    QList<QByteArrayView> lines;
    const KeptRecordIndex::Lines r = records.record(currentReference(kept, reference));
    for (const KeptLine *l = r.begin; l != r.end; ++l)
        lines.append(l->text);
    return lines;
}

}  // namespace

QList<QByteArrayView> KeptRecordLines(const KeptLines &kept, QByteArrayView reference)
{
    const QByteArray ref = currentReference(kept, reference);
    // A stored line begins with its pointer mark (0 for a line of plain text), so the mark and
    // "0 @ref@ " find the record's first line by a search through the bytes.
    const QByteArray needle = QByteArray(1, '\0') + "0 " + ref + ' ';
    QList<QByteArrayView> lines;
    forEachKeptBlock(QByteArrayView(kept.records), [&](const KeptBlock &b) {
        // The first block holding the record settles the result, so a later record of the same
        // reference is ignored.
        if (!lines.isEmpty())
            return;
        const qsizetype at = b.lines.indexOf(needle);
        if (at < 0)
            return;
        bool first = true;
        bool done = false;
        // The slice starts at the pointer mark, which keeps the walk on a line boundary. The
        // callback cannot end the walk, so done makes it pass over the lines after the record.
        forEachKeptLine(b.lines.sliced(at), [&](const KeptLine &l) {
            if (done)
                return;
            // The record's own first line starts with "0 " as well; without first the record would
            // end before it began.
            if (!first && l.text.startsWith("0 ")) {
                done = true;
                return;
            }
            first = false;
            lines.append(l.text);
        });
    });
    return lines;
}

QList<LinkedPicture> LinkedPictures(const FamilyTree &tree, int32_t person, const KeptRecordIndex *records)
{
    QList<LinkedPicture> out;
    const TTreeData *p = tree.person(person);
    if (!p || p->KeptId == 0 || tree.Kept.records.isEmpty())
        return out;
    const QByteArrayView kept = tree.Kept.person(p->KeptId);
    // This test may let through a line that is no link, such as one at another level; mediaLinks
    // then decides exactly.
    if (kept.indexOf("1 OBJE @") < 0)  // most persons link none: no need to read their lines
        return out;
    const QList<QByteArrayView> links = mediaLinks(kept);
    if (links.isEmpty())
        return out;
    const QString folder = PictureFolderOf(tree);
    for (const QByteArrayView link : links) {
        const QList<QByteArrayView> record = records ? indexedRecord(tree.Kept, *records, link)
                                                     : KeptRecordLines(tree.Kept, link);
        // A reference may lead nowhere or to a record of another kind, for example "0 @O1@ NOTE";
        // neither gives a picture.
        if (record.isEmpty() || partsOf(record.first()).tag != QByteArrayView("OBJE"))
            continue;
        // The record's own title (GEDCOM 5.5 and GEDCOM 7 put it beside or under FILE).
        QString recordTitle;
        // Read before the FILE lines because the title may stand after them. With several TITL
        // lines the last one counts.
        for (const QByteArrayView line : record) {
            const Parts l = partsOf(line);
            if (l.level == 1 && l.tag == QByteArrayView("TITL"))
                recordTitle = QString::fromUtf8(l.value.trimmed());
        }
        for (qsizetype i = 1; i < record.size(); ++i) {
            const Parts l = partsOf(record.at(i));
            if (l.level != 1 || l.tag != QByteArrayView("FILE") || l.value.trimmed().isEmpty())
                continue;
            LinkedPicture pic;
            // The reference is kept as the person's line has it, not as renamed, because
            // RemoveMediaLink compares it with that line.
            pic.reference = QString::fromUtf8(link);
            pic.file = QString::fromUtf8(l.value.trimmed());
            pic.path = resolvePicturePath(pic.file, folder);
            // Only the lines under this FILE line count. With "1 FILE a.jpg", "2 TITL Wedding", "1
            // FILE b.jpg", the first picture is titled Wedding; the scan stops at the second FILE
            // line, and b.jpg falls back to the record's title.
            for (qsizetype j = i + 1; j < record.size(); ++j) {
                const Parts sub = partsOf(record.at(j));
                if (sub.level <= 1)
                    break;
                if (sub.level == 2 && sub.tag == QByteArrayView("TITL"))
                    pic.title = QString::fromUtf8(sub.value.trimmed());
            }
            if (pic.title.isEmpty())
                pic.title = recordTitle;
            out.append(pic);
        }
    }
    return out;
}

QList<CardPicture> CardPictureList(const FamilyTree &tree, int32_t person, const KeptRecordIndex *records)
{
    QList<CardPicture> out;
    const TTreeData *p = tree.person(person);
    if (!p)
        return out;
    for (const QString &stored : p->Obje)
        out.append({stored, resolvePicturePath(stored, PictureFolderOf(tree)), -1, {}});
    // As for a picture of the person's own, only a file that is there and of a picture kind
    // is listed (the details show the others' lines).
    const QList<LinkedPicture> linked = LinkedPictures(tree, person, records);
    // i is the place in the full list, so pictures left out leave gaps: if the second of three has
    // no file, the entries carry 0 and 2.
    for (qsizetype i = 0; i < linked.size(); ++i) {
        const LinkedPicture &l = linked.at(i);
        if (QFileInfo(l.path).isFile() && isAcceptedPictureExtension(l.file))
            out.append({l.file, l.path, int(i), l.reference});
    }
    return out;
}

// Takes off the first matching link only; a second link to the same record stays. The reference
// must be spelled as in the link line.
bool RemoveMediaLink(FamilyTree &tree, int32_t person, QByteArrayView reference)
{
    const TTreeData *now = std::as_const(tree).person(person);  // only a change goes to the journal
    if (!now || now->KeptId == 0)
        return false;
    KeptEditBlocks blocks = ReadKeptBlocks(tree.Kept.person(now->KeptId));
    bool removed = false;
    for (KeptEditBlock &b : blocks) {
        if (removed || b.anchor != KeptAnchor::Record)
            continue;
        for (size_t i = 0; i < b.lines.size(); ++i) {
            const Parts p = partsOf(b.lines[i].text);
            if (b.lines[i].pointer != KeptPointer::None || !isMediaLink(p) ||
                p.value.trimmed() != reference)
                continue;
            // The link and the lines under it (a crop, a title of GEDCOM 7).
            size_t end = i + 1;
            // Deeper lines belong to the link. For "1 OBJE @O1@", "2 CROP", "3 TOP 5", "1 NOTE"
            // with i = 0, end stops at 3 and three lines go.
            while (end < b.lines.size() && partsOf(b.lines[end].text).level > 1)
                ++end;
            b.lines.erase(b.lines.begin() + qsizetype(i), b.lines.begin() + qsizetype(end));
            removed = true;
            break;
        }
    }
    // Without a match nothing is written back, so the tree stays unchanged.
    if (removed)
        SetPersonKept(tree, person, blocks);
    return removed;
}

bool RemoveLinkedPictureCommand(FamilyTree &tree, int32_t person, const CardPicture &picture,
                                const QString &info, const LangTextList &texts, Messenger &messenger)
{
    // The person's own pictures have linked -1 and are turned down here; RemovePictureCommand
    // handles those.
    if (picture.linked < 0 || picture.reference.isEmpty() || !tree.validPerson(person))
        return false;
    const QString msg = info + QStringLiteral(" - ") + langText(texts, LangRow::ImageFile) +
                        QStringLiteral("\r\r  ") + picture.stored + QStringLiteral("\r\r") +
                        langText(texts, LangRow::AskRemoveMediaLink).arg(picture.reference);
    // Any answer but Yes, a closed dialog included, leaves the link.
    if (messenger.MyMessageDialog(msg, MsgWarning, BtnsYesNo | BtnDefaultNo) != ResYes)
        return false;
    return RemoveMediaLink(tree, person, picture.reference.toUtf8());
}

}  // namespace norvel
