#pragma once

#include <QAbstractItemModel>
#include <QIODevice>
#include <QList>
#include <QLocale>
#include <QString>

#include <functional>

namespace norvel {

// The five file types of the save dialog, numbered as its filter list.
enum class ExportFormat { Html = 1, Utf16 = 2, Rtf = 3, Csv = 4, Txt = 5 };

// The save dialog's filter list, in type order.
QString ExportFilterList();
// The name the file of that type is written under: HTML appends ".html" to a name without an
// extension and keeps any other; the other types replace the extension (or add it).
QString ExportFileName(const QString &chosen, ExportFormat format);
// Whether path may be an export's target: never the open data file or its backup.
bool ExportTargetAllowed(const QString &path, const QString &gedFile);
// A CSV cell as a spreadsheet may open it: a text starting with "=", "+", "-", "@", a tab or a
// carriage return would run as a formula, so it gets a leading apostrophe; a signed number or a
// date of digits, dashes and the like stays as it is. The CSV export writes every cell through it.
QString SpreadsheetSafeCell(const QString &text);
// The list separator of the regional settings: ";" where the decimal separator is a comma,
// else ",".
QChar ListSeparatorFor(const QLocale &locale);

// What is exported from a model: its visible rows in display order (a child row only when all
// rows above it are expanded), the given columns in display order; the tree column's cells are
// indented by their level. Without isExpanded the model is a flat list.
struct ExportSource {
    const QAbstractItemModel *model = nullptr;
    QList<int> columns;  // model columns in display order
    int treeColumn = 0;
    std::function<bool(const QModelIndex &)> isExpanded;
};

struct ExportOptions {
    QChar separator = u',';  // CSV only; UTF-16 text and plain text use TAB
    int ansiCodePage = 1254;
    bool utf8 = false;       // CSV and plain text in UTF-8 with a byte-order mark instead of ANSI
    QString fontFamily = QStringLiteral("Arial");
    int fontPointSize = 8;
    // The HTML page's title: the program's and the table's names.
    QString title = QStringLiteral("NORVEL");
};

struct ExportResult {
    bool ok = false;
    QString error;
    qint64 rows = 0;
};

// Writes the table to device as it goes (no whole-file text is built).
ExportResult ExportTable(QIODevice &device, ExportFormat format, const ExportSource &source,
                         const ExportOptions &options);
// Writes the file whole through a save file: on any failure an existing file stays as it was.
ExportResult ExportTableToFile(const QString &path, ExportFormat format, const ExportSource &source,
                               const ExportOptions &options);

// For CSV and plain text in the ANSI code page: the persons (PersonRole of their rows) whose
// exported texts hold letters the code page cannot hold, and those letters; titlesToo when a
// column title holds one.
struct UnencodableExport {
    QList<int32_t> persons;
    QString characters;
    bool titlesToo = false;
    bool empty() const { return persons.isEmpty() && !titlesToo; }
};
UnencodableExport FindUnencodable(const ExportSource &source, int ansiCodePage);

// Calls visit(index of the row's first exported column's row, level) for every exported row.
void ForEachExportedRow(const ExportSource &source,
                        const std::function<void(const QModelIndex &, int)> &visit);

}  // namespace norvel
