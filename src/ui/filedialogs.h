#pragma once

#include "gedcomversion.h"

#include <QList>
#include <QString>

class QWidget;

namespace norvel {

// The open dialogs of the window, behind a seam so that tests answer them without a window.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The data file dialog; the chosen file need not exist. Empty when cancelled.
    virtual QString chooseDataFile(QWidget *parent, const QString &title, const QString &folder) = 0;
    // The picture dialog; the file must exist. Empty when cancelled.
    virtual QString choosePicture(QWidget *parent, const QString &title, const QString &folder) = 0;
    // The dialog of Save As, starting at suggested (a file name in its folder); it asks before
    // an existing file is replaced. Empty when cancelled.
    virtual QString chooseSaveName(QWidget *parent, const QString &title, const QString &suggested)
    {
        return chooseDataFile(parent, title, suggested);
    }
    // The same with a choice of the GEDCOM version among versions (the dialog's file types):
    // version holds the one preset on entry and the one chosen on return.
    virtual QString chooseSaveNameIn(QWidget *parent, const QString &title, const QString &suggested,
                                     const QList<GedcomVersion> &versions, GedcomVersion *version)
    {
        Q_UNUSED(versions);
        Q_UNUSED(version);
        return chooseSaveName(parent, title, suggested);
    }
    // The dialog for a GEDZIP archive to write, starting at suggested. Empty when cancelled.
    virtual QString chooseArchiveName(QWidget *parent, const QString &title, const QString &suggested)
    {
        return chooseSaveName(parent, title, suggested);
    }
};

// The filters of the dialogs, in the dialog's own notation: the data file to save, the file to
// open (also a GEDZIP archive), the archive to write, the picture.
QString DataFileFilter();
QString OpenFileFilter();
QString ArchiveFilter();
QString PictureFilter();
// The Save As dialog's file type of a GEDCOM version ("GEDCOM 7.0 (*.ged)").
QString GedcomVersionFilter(GedcomVersion version);

class QtFileDialogs : public FileDialogs {
public:
    QString chooseDataFile(QWidget *parent, const QString &title, const QString &folder) override;
    QString choosePicture(QWidget *parent, const QString &title, const QString &folder) override;
    QString chooseSaveName(QWidget *parent, const QString &title, const QString &suggested) override;
    QString chooseSaveNameIn(QWidget *parent, const QString &title, const QString &suggested,
                             const QList<GedcomVersion> &versions, GedcomVersion *version) override;
    QString chooseArchiveName(QWidget *parent, const QString &title, const QString &suggested) override;
};

}  // namespace norvel
