#pragma once

#include "filedialogs.h"

#include <QStringList>

namespace norvel {

// File dialogs for tests: each call takes the next preset answer (empty = cancelled) and
// records the title and folder it was opened with.
class FakeDialogs : public FileDialogs {
public:
    QString chooseDataFile(QWidget *, const QString &title, const QString &folder) override
    {
        titles << title;
        folders << folder;
        return dataFiles.isEmpty() ? QString() : dataFiles.takeFirst();
    }
    QString choosePicture(QWidget *, const QString &title, const QString &folder) override
    {
        titles << title;
        folders << folder;
        return pictures.isEmpty() ? QString() : pictures.takeFirst();
    }
    QStringList dataFiles, pictures, titles, folders;
};

}  // namespace norvel
