/*
 * Builds the gallery's picture list from the people in a tree and supplies the texts, page ranges
 * and pixel positions for showing it. CollectImages checks each picture file, gathers an entry for
 * those that exist and hands the list to SortImages, which reorders it in place. Sorting by name
 * or path goes through ImageSortKey, while sizes and times are compared as numbers. The remaining
 * functions are independent calculations on values passed in: they turn a thumbnail size into a
 * page size and layout, a count into page labels and spans, and byte totals into readable text. No
 * state is kept between calls.
 */
#include "gallery.h"

#include "linkedmedia.h"
#include "picturefile.h"
#include "textrules.h"

#include <QCollator>
#include <QSet>

#include <algorithm>
#include <optional>
#include <numeric>

namespace norvel {

// The position of each name must equal the value of its ImageOrder, so a new order has to be added
// at the same place in both.
QStringList ImageOrderNames(const LangTextList &texts)
{
    QStringList names{QStringLiteral("---")};
    for (LangRow row : {LangRow::OrderPersonName, LangRow::OrderFileName, LangRow::OrderFileSize, LangRow::OrderFileDate})
        names << langText(texts, row);
    return names;
}

// kDefaultThumbnailSizeIndex points into this list by position, and ThumbnailSizeFromText reads
// the digits before the "x", so both the order and the form of the texts matter.
QStringList ThumbnailSizeNames()
{
    return {QStringLiteral("60x60 px"),   QStringLiteral("75x75 px"),   QStringLiteral("100x100 px"),
            QStringLiteral("120x120 px"), QStringLiteral("150x150 px"), QStringLiteral("200x200 px")};
}

std::vector<TImgData> CollectImages(const FamilyTree &tree, const QString &dataFolder,
                                    ImageOrder order, const QLocale &locale)
{
    std::vector<TImgData> out;
    // The pictures of linked media records follow a person's own, as on the card.
    const std::optional<KeptRecordIndex> records =
        tree.Kept.records.isEmpty() ? std::nullopt : std::optional<KeptRecordIndex>(tree.Kept);
    for (const TTreeData &p : tree.IndiList) {
        for (qsizetype k = 0; k < p.Obje.size(); ++k) {
            const PictureFile f = StatStoredPicture(p.Obje.at(k), dataFolder);
            if (!f.exists)
                continue;
            TImgData e = ImageEntry(p, k, f);
            out.push_back(std::move(e));
        }
        if (!records)
            continue;
        // Each under its place in the card's list, which a double click shows.
        const QList<CardPicture> card = CardPictureList(tree, p.ID, &*records);
        // Starting at p.Obje.size() relies on the card's list opening with the person's own
        // pictures, which the loop above has already added.
        for (qsizetype k = p.Obje.size(); k < card.size(); ++k) {
            const PictureFile f = StatPicture(card.at(k).path);
            // A missing file is skipped but still uses up its k. With two own pictures and the
            // first linked one missing, the next linked one keeps OrderNo 3, its true place on the
            // card.
            if (!f.exists)
                continue;
            TImgData e;
            e.IndiID = p.ID;
            e.OrderNo = int32_t(k);
            e.FileName = card.at(k).stored;
            e.FileSize = f.size;
            e.FileTime = f.modified;
            // Device and inode identify the file itself, which lets SumSelection recognise one
            // file reached through different entries.
            e.FileDevice = f.device;
            e.FileInode = f.inode;
            out.push_back(std::move(e));
        }
    }
    SortImages(out, tree, order, locale);
    return out;
}

namespace {

QString nameOf(const TImgData &e, const FamilyTree &tree)
{
    // An entry whose person is no longer found gets an empty name, so its key is just the padded
    // numbers.
    const TTreeData *p = tree.person(e.IndiID);
    // In capitals by the tree's case rules, so the case a file gave a name does not move it.
    return p ? UpCaseTr(p->Ad + p->Soyad, tree.Lang) : QString();
}

// Days since 30 December 1899 with the time of day as the fraction.
double dayNumber(const QDateTime &t)
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    // The clock reading is relabelled as UTC, so time zone and daylight saving offsets do not
    // shift the result. Noon on 1 January 1900 gives 2.5.
    const QDateTime local(t.date(), t.time(), Qt::UTC);
    return double(epoch.msecsTo(local)) / 86400000.0;
}

}  // namespace

QString ImageSortKey(const TImgData &e, const FamilyTree &tree, ImageOrder order)
{
    switch (order) {
    case ImageOrder::None:
        return QStringLiteral("XXXXXX");
    case ImageOrder::PersonName:
        // Zero padding makes the numbers compare correctly as text and separates people of the
        // same name: record 12, picture 3 ends in "0000000012000003".
        return nameOf(e, tree) + QStringLiteral("%1").arg(e.IndiID, 10, 10, QChar(u'0')) +
               QStringLiteral("%1").arg(e.OrderNo, 6, 10, QChar(u'0'));
    case ImageOrder::FileName:
        return e.FileName;
    case ImageOrder::FileSize:
        return QString::number(e.FileSize);
    case ImageOrder::FileTime:
        return QString::number(dayNumber(e.FileTime), 'g', 15);
    }
    return QString();
}

void SortImages(std::vector<TImgData> &entries, const FamilyTree &tree, ImageOrder order,
                const QLocale &locale)
{
    // Sizes and times are compared directly because their text keys would misorder, "10" coming
    // before "9". With None the entries stay as they are, so it does not bring back the record
    // order after another sort.
    switch (order) {
    case ImageOrder::None:
        return;
    case ImageOrder::FileSize:
        std::stable_sort(entries.begin(), entries.end(), [](const TImgData &a, const TImgData &b) {
            return a.FileSize < b.FileSize;
        });
        return;
    case ImageOrder::FileTime:
        std::stable_sort(entries.begin(), entries.end(), [](const TImgData &a, const TImgData &b) {
            return a.FileTime < b.FileTime;
        });
        return;
    case ImageOrder::PersonName:
    case ImageOrder::FileName:
        break;
    }
    // Text keys are compared through collation keys made once per entry, so a large gallery
    // does not run the locale's comparison for every pair.
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(entries.size());
    for (const TImgData &e : entries)
        keys.push_back(collator.sortKey(ImageSortKey(e, tree, order)));
    // Indices are sorted instead of entries, so keys[i] keeps belonging to entries[i] throughout.
    // Each index occurs once, which means no entry is moved from twice below.
    std::vector<size_t> idx(entries.size());
    std::iota(idx.begin(), idx.end(), size_t(0));
    std::stable_sort(idx.begin(), idx.end(),
                     [&](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<TImgData> sorted;
    sorted.reserve(entries.size());
    for (size_t i : idx)
        sorted.push_back(std::move(entries[i]));
    entries = std::move(sorted);
}

namespace {

// "0.##": at most two decimals, trailing zeros and a bare separator dropped.
QString twoDecimals(double v, const QLocale &locale)
{
    QString s = locale.toString(v, 'f', 2);
    const QString sep = locale.decimalPoint();
    if (s.contains(sep)) {
        // 1.50 becomes "1.5"; 2.00 becomes "2." and then loses its separator too. The check for a
        // separator protects the zeros of a whole number such as 100.
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(sep))
            s.chop(sep.size());
    }
    return s;
}

}  // namespace

QString FileSizeText(int64_t bytes, const QLocale &locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // The limits are exact: 1048576 bytes still reads "1024 Kb" and 1048577 reads "1 Mb", just as
    // 1024 reads "1024 bytes" and 1025 reads "1 Kb".
    if (bytes >= 1048577)
        return twoDecimals(double(bytes) / 1024.0 / 1024.0, plain) + QStringLiteral(" Mb");
    if (bytes <= 1024)
        return twoDecimals(double(bytes), plain) + QStringLiteral(" bytes");
    return twoDecimals(double(bytes) / 1024.0, plain) + QStringLiteral(" Kb");
}

namespace {

// FileSizeText with its byte count in the language's words ("0 bytes", "0 байт").
QString sizeInLanguage(const LangTextList &texts, int64_t bytes, const QLocale &locale)
{
    const QString size = FileSizeText(bytes, locale);
    const QString unit = QStringLiteral(" bytes");
    // Only the " bytes" form is translated, recognised by the ending FileSizeText gives it. Kb and
    // Mb texts pass unchanged, as does everything when the language has no text for the byte
    // count.
    if (!size.endsWith(unit) || langText(texts, LangRow::ByteCount).isEmpty())
        return size;
    return langText(texts, LangRow::ByteCount).arg(size.chopped(unit.size()));
}

}  // namespace

QString PageTotalText(const LangTextList &texts, int count, int64_t bytes, const QLocale &locale)
{
    return langText(texts, LangRow::PicturesTotal).arg(count).arg(sizeInLanguage(texts, bytes, locale));
}

QString SelectedTotalText(const LangTextList &texts, int count, int64_t bytes, const QLocale &locale)
{
    return langText(texts, LangRow::PicturesSelected).arg(count).arg(sizeInLanguage(texts, bytes, locale));
}

QString NoSelectionText(const LangTextList &texts, const QLocale &locale)
{
    return SelectedTotalText(texts, 0, 0, locale);
}

SelectionTotal SumSelection(const std::vector<TImgData> &entries, const std::vector<int> &indices)
{
    SelectionTotal t;
    // A file shown by two persons (under any spelling) takes its room on the disk once.
    QSet<QPair<uint64_t, uint64_t>> counted;
    for (const int i : indices) {
        if (i < 0 || size_t(i) >= entries.size())
            continue;
        // The count rises before the duplicate check: two entries for the same 500-byte file give
        // a count of 2 but 500 bytes.
        ++t.count;
        const TImgData &e = entries[size_t(i)];
        // Device and inode both zero mean the identity is unknown; such entries are always added
        // in full, or they would all pass for one file.
        const bool known = e.FileDevice != 0 || e.FileInode != 0;
        if (known && counted.contains(qMakePair(e.FileDevice, e.FileInode)))
            continue;
        if (known)
            counted.insert(qMakePair(e.FileDevice, e.FileInode));
        t.bytes += e.FileSize;
    }
    return t;
}

SelectAllMark SelectAllState(int selected, int boxes)
{
    // Tested first so that a page without boxes gives None, since 0 >= 0 would otherwise give All.
    if (selected <= 0)
        return SelectAllMark::None;
    return selected >= boxes ? SelectAllMark::All : SelectAllMark::Some;
}

int ThumbnailSizeFromText(const QString &text)
{
    const qsizetype x = text.indexOf(u'x');
    bool ok = false;
    // Text without a positive number at its start falls back to 120.
    const int s = (x > 0 ? text.left(x) : text).trimmed().toInt(&ok);
    return ok && s > 0 ? s : 120;
}

int GalleryPageSize(int thumbnailSize)
{
    return thumbnailSize <= 100 ? 100 : 50;
}

QStringList GalleryPageLabels(int count, int pageSize)
{
    // A step of zero or less would keep the loop below from ever advancing.
    if (pageSize <= 0)
        pageSize = 1;
    if (count <= 0)
        return {QStringLiteral("1-0")};
    QStringList out;
    for (int first = 1; first <= count; first += pageSize)
        out << QStringLiteral("%1-%2").arg(first).arg(std::min(count, first + pageSize - 1));
    return out;
}

PageSpan GalleryPageSpan(int page, int count, int pageSize)
{
    PageSpan s;
    if (page < 0 || pageSize <= 0 || count <= 0)
        return s;
    // Multiplied in 64 bits so a large page number cannot overflow. For page 2 of 120 entries at
    // 50 a page, first is 100 and the count is 20, matching the label "101-120"; a page past the
    // end gives an empty span.
    const int64_t first = int64_t(page) * pageSize;
    if (first >= count)
        return s;
    s.first = int(first);
    s.count = int(std::min<int64_t>(pageSize, count - first));
    return s;
}

QPoint ThumbnailPosition(int i, int thumbnailSize, int boxWidth)
{
    // A row holds one more thumbnail while the next one but one would still end inside the box.
    int perRow = 1;
    // Needs a thumbnailSize above zero to end. At size 120 in a box 620 wide, five fit (605 <=
    // 615), so thumbnail 7 lands in column 2 of row 1, at (245, 125). A box too narrow for two
    // still gets one per row.
    while ((perRow + 1) * thumbnailSize + 5 <= boxWidth - 5)
        ++perRow;
    return QPoint(thumbnailSize * (i % perRow) + 5, thumbnailSize * (i / perRow) + 5);
}

int ThumbnailBorderWidth(int thumbnailSize)
{
    if (thumbnailSize <= 75)
        return 3;
    return thumbnailSize <= 120 ? 4 : 5;
}

bool HasSelectionBox(int thumbnailSize)
{
    return thumbnailSize >= 100;
}

QString ThumbnailHint(const LangTextList &texts, const TImgData &entry, int number, QSize dims, const QLocale &locale)
{
    QLocale grouped = locale;
    // Restores digit grouping even if the caller's locale had it turned off.
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    const QString dimText = dims.isValid() && !dims.isEmpty()
                                ? QStringLiteral("%1x%2 px").arg(dims.width()).arg(dims.height())
                                : QStringLiteral("?");
    // The file name is joined with + and not passed through arg, so a "%1" inside a name stays as
    // it is.
    return langText(texts, LangRow::PictureNumber).arg(number) + u'\r' + entry.FileName + u'\r' + dimText +
           QStringLiteral(" - ") + langText(texts, LangRow::ByteCount).arg(grouped.toString(qlonglong(entry.FileSize))) +
           u'\r' +
           entry.FileTime.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}

QString ThumbnailSecondLine(const TImgData &entry, QSize dims, const QLocale &locale)
{
    return u'\r' + DimensionsText(dims) + QStringLiteral(" - ") + FileSizeText(entry.FileSize, locale);
}

}  // namespace norvel
