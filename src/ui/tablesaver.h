#pragma once

#include "familytree.h"
#include "langtext.h"
#include "tableexport.h"

#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace norvel {

class Messenger;

// The file and type the user chose in a table's save dialog.
struct ExportChoice {
    QString path;
    ExportFormat format = ExportFormat::Html;
};

// The save dialog of the table buttons, behind a seam so that tests answer it without a window.
class ExportDialog {
public:
    virtual ~ExportDialog() = default;
    // Shows the filter list with the first type preselected, starting in folder with the proposed
    // name. It asks nothing about existing files: the name the file gets is known only after the
    // type's name rule, and the question is asked about that name. None when cancelled.
    virtual std::optional<ExportChoice> chooseExportFile(QWidget *parent, const QString &folder,
                                                         const QString &proposedName) = 0;
};

// The filter list in the file dialog's notation, one entry per type in type order; each entry
// shows its description as the list gives it.
QStringList ExportDialogFilters();

class QtExportDialog : public ExportDialog {
public:
    std::optional<ExportChoice> chooseExportFile(QWidget *parent, const QString &folder,
                                                 const QString &proposedName) override;
};

// Saving the visible table of a page (the print list's "Tabloyu Kaydet ..." and the generation
// table's): the dialog, the type's name rule, the refusal of the open data file and its backup,
// the question about an existing file of the final name, the question about letters the ANSI
// code page cannot hold, and the file written whole.
class TableSaver {
public:
    TableSaver(const LangTextList &texts, Messenger &messenger, ExportDialog &dialog,
               std::function<int()> ansiCodePage);

    // True when a file was written; title is the HTML page's (ExportTitle).
    bool save(QWidget *parent, const FamilyTree &tree, const ExportSource &source, const QString &title);

private:
    const LangTextList &texts_;
    Messenger &messenger_;
    ExportDialog &dialog_;
    std::function<int()> ansiCodePage_;
};

// The question about letters the code page cannot hold: the encoding question, the letters and
// the first persons whose texts would change (number, name and surname).
QString UnencodableQuestion(const LangTextList &texts, const FamilyTree &tree, const UnencodableExport &u);

}  // namespace norvel
