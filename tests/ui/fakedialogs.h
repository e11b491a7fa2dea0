#pragma once

#include "filedialogs.h"

#include <QStringList>

#include <optional>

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
    // Save As with a choice of GEDCOM versions: records the versions offered and answers with
    // chosenVersion when one is set.
    QString chooseSaveNameIn(QWidget *parent, const QString &title, const QString &suggested,
                             const QList<GedcomVersion> &versions, GedcomVersion *version) override
    {
        offeredVersions = versions;
        if (chosenVersion && version)
            *version = *chosenVersion;
        return chooseSaveName(parent, title, suggested);
    }
    QStringList dataFiles, pictures, titles, folders;
    QList<GedcomVersion> offeredVersions;
    std::optional<GedcomVersion> chosenVersion;
};

}  // namespace norvel
