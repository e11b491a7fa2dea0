#include "filedialogs.h"

#include <QFileDialog>

namespace norvel {

QString DataFileFilter()
{
    return QStringLiteral("Gedcom Files (*.ged)");
}

QString PictureFilter()
{
    return QStringLiteral(
        "All (*.gif *.png *.jpg *.jpeg *.bmp *.tif *.tiff);;GIF Image (*.gif);;"
        "Portable Network Graphics (*.png);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;"
        "Bitmaps (*.bmp);;TIFF Images (*.tif);;TIFF Images (*.tiff)");
}

QString QtFileDialogs::chooseDataFile(QWidget *parent, const QString &title, const QString &folder)
{
    // A save-style dialog lets the user type a new name; no overwrite question, since the
    // chosen file is opened, not replaced.
    QFileDialog dlg(parent, title, folder, DataFileFilter());
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    dlg.setDefaultSuffix(QStringLiteral("ged"));
    dlg.setLabelText(QFileDialog::Accept, QFileDialog::tr("&Open"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}

QString QtFileDialogs::choosePicture(QWidget *parent, const QString &title, const QString &folder)
{
    QFileDialog dlg(parent, title, folder, PictureFilter());
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}

}  // namespace norvel
