#pragma once

#include "familytree.h"
#include "langtext.h"
#include "records.h"

#include <QLocale>
#include <QPoint>
#include <QSize>
#include <QStringList>

#include <vector>

namespace norvel {

// The gallery's orders, by their position in the order chooser.
enum class ImageOrder { None = 0, PersonName = 1, FileName = 2, FileSize = 3, FileTime = 4 };

// "---", then the person's name, the file name, size and date in the interface language.
QStringList ImageOrderNames(const LangTextList &texts);
// "60x60 px" ... "200x200 px"; the gallery starts on "120x120 px".
QStringList ThumbnailSizeNames();
constexpr int kDefaultThumbnailSizeIndex = 3;

// One entry per picture of every person whose file exists (a regular file), persons in list
// order and each person's pictures in their order; size and time filled, dimensions not.
// Then sorted by the order: stable, so equal keys keep that record order.
std::vector<TImgData> CollectImages(const FamilyTree &tree, const QString &dataFolder,
                                    ImageOrder order, const QLocale &locale = QLocale());
// Sorts entries collected from tree by the order (stable; names and paths compared without
// regard to case in the locale's order, sizes and times as numbers).
void SortImages(std::vector<TImgData> &entries, const FamilyTree &tree, ImageOrder order,
                const QLocale &locale = QLocale());
// The entry's sort key as text (shown as the selection box's hint): "XXXXXX" without an order;
// name and surname together with the record number in 10 digits and the picture's position in
// 6; the stored path; the size in digits; the time as a day number.
QString ImageSortKey(const TImgData &entry, const FamilyTree &tree, ImageOrder order);

// Bytes as the gallery writes them: above 1 MiB in "Mb", up to 1024 in "bytes", else "Kb",
// with at most two decimals and the locale's decimal separator.
QString FileSizeText(int64_t bytes, const QLocale &locale = QLocale());
// "<count> Pictures ( <size> )" for the page, in the interface language.
QString PageTotalText(const LangTextList &texts, int count, int64_t bytes, const QLocale &locale = QLocale());
// "<count> Selected Pictures ( <size> )" for the selection; the text before any selection.
QString SelectedTotalText(const LangTextList &texts, int count, int64_t bytes, const QLocale &locale = QLocale());
QString NoSelectionText(const LangTextList &texts, const QLocale &locale = QLocale());

// The selected thumbnails' count and 64-bit total size.
struct SelectionTotal {
    int count = 0;
    int64_t bytes = 0;
};
SelectionTotal SumSelection(const std::vector<TImgData> &entries, const std::vector<int> &indices);
// The select-all indicator: white with nothing selected, red when every box is, else grey.
enum class SelectAllMark { None, All, Some };
SelectAllMark SelectAllState(int selected, int boxes);

// The thumbnail size written at the start of a size chooser text ("120x120 px" gives 120).
int ThumbnailSizeFromText(const QString &text);
// 100 thumbnails to a page up to 100 pixels, else 50.
int GalleryPageSize(int thumbnailSize);
// The page chooser: "1-50", "51-100", ... with the last page ending at count; "1-0" for none.
QStringList GalleryPageLabels(int count, int pageSize);
// The entries of page (from 0): the first index (from 0) and how many.
struct PageSpan {
    int first = 0;
    int count = 0;
};
PageSpan GalleryPageSpan(int page, int count, int pageSize);
// Where thumbnail i of a page (from 0) sits in a scroll area boxWidth pixels wide.
QPoint ThumbnailPosition(int i, int thumbnailSize, int boxWidth);
int ThumbnailBorderWidth(int thumbnailSize);
bool HasSelectionBox(int thumbnailSize);

// The thumbnail label's hint: its number in the gallery, path, dimensions ("?" when unknown),
// size with grouped digits, time.
QString ThumbnailHint(const LangTextList &texts, const TImgData &entry, int number, QSize dims,
                      const QLocale &locale = QLocale());
// The label's second line for thumbnails over 120 pixels.
QString ThumbnailSecondLine(const TImgData &entry, QSize dims, const QLocale &locale = QLocale());

}  // namespace norvel
