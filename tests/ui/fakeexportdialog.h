#pragma once

#include "tablesaver.h"

#include <QList>

namespace norvel {

// The tables' save dialog for tests: each call takes the next preset choice (none = cancelled)
// and records the folder and the proposed name it was opened with.
class FakeExportDialog : public ExportDialog {
public:
    std::optional<ExportChoice> chooseExportFile(QWidget *, const QString &folder,
                                                 const QString &proposedName) override
    {
        folders << folder;
        proposed << proposedName;
        if (choices.isEmpty())
            return std::nullopt;
        return choices.takeFirst();
    }
    QList<std::optional<ExportChoice>> choices;
    QStringList folders, proposed;
};

}  // namespace norvel
