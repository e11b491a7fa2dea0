#include "filedialogs.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

namespace norvel {

QString DataFileFilter()
{
    return QStringLiteral("Gedcom Files (*.ged)");
}

QString GedcomVersionFilter(GedcomVersion version)
{
    return QStringLiteral("GEDCOM %1 (*.ged)").arg(QLatin1String(gedcomVersionText(version)));
}

QString OpenFileFilter()
{
    return QStringLiteral("Gedcom Files (*.ged *.gdz);;GEDCOM (*.ged);;GEDZIP (*.gdz)");
}

QString ArchiveFilter()
{
    return QStringLiteral("GEDZIP (*.gdz)");
}

QString PictureFilter()
{
    return QStringLiteral(
        "All (*.gif *.png *.jpg *.jpeg *.bmp *.tif *.tiff);;GIF Image (*.gif);;"
        "Portable Network Graphics (*.png);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;"
        "Bitmaps (*.bmp);;TIFF Images (*.tif);;TIFF Images (*.tiff)");
}

namespace {

// Once the dialog shows: the detail columns (size, type, date) get room for their usual texts
// and the dialog grows to show them beside a readable name column.
void widenForColumns(QFileDialog &dlg)
{
    QTimer::singleShot(0, &dlg, [&dlg] {
        auto *view = dlg.findChild<QTreeView *>(QStringLiteral("treeView"));
        if (!view)
            return;
        const QFontMetrics fm(view->font());
        const QString samples[] = {QString(), QStringLiteral("9999,9 KiB"), QStringLiteral("GEDCOM family history"),
                                   QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 59)), QLocale::ShortFormat)};
        QHeaderView *header = view->header();
        int columns = 0;
        for (int i = 1; i < header->count() && i < 4; ++i) {
            const int w = qMax(header->sectionSizeHint(i), fm.horizontalAdvance(samples[i]) + 24);
            header->resizeSection(i, w);
            columns += w;
        }
        const int nameColumn = fm.horizontalAdvance(QLatin1Char('W')) * 24;
        const int outside = dlg.width() - view->viewport()->width();
        int width = outside + nameColumn + columns;
        if (const QScreen *screen = dlg.screen())
            width = qMin(width, screen->availableGeometry().width() * 9 / 10);
        if (width > dlg.width())
            dlg.resize(width, dlg.height());
    });
}

}  // namespace

QString QtFileDialogs::chooseDataFile(QWidget *parent, const QString &title, const QString &folder)
{
    // A save-style dialog lets the user type a new name; no overwrite question, since the
    // chosen file is opened, not replaced.
    QFileDialog dlg(parent, title, folder, OpenFileFilter());
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    dlg.setDefaultSuffix(QStringLiteral("ged"));
    // The accept button says what happens to the chosen file; set once the dialog has built its
    // buttons for the save mode, which would otherwise say "Save".
    QTimer::singleShot(0, &dlg, [&dlg] { dlg.setLabelText(QFileDialog::Accept, QFileDialog::tr("&Open")); });
    widenForColumns(dlg);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}

namespace {

// A dialog titled and labelled for saving, starting at suggested, with the given file types
// (the first preselected unless selected names another) and the suffix given to a bare name;
// replacing an existing file is asked first, with No as the default answer. Empty when
// cancelled; chosenFilter, when given, receives the file type chosen.
QString saveName(QWidget *parent, const QString &title, const QString &suggested, const QStringList &filters,
                 const QString &selected, const QString &suffix, QString *chosenFilter = nullptr)
{
    QFileDialog dlg(parent, title, QFileInfo(suggested).absolutePath());
    dlg.setNameFilters(filters);
    if (!selected.isEmpty())
        dlg.selectNameFilter(selected);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(suffix);
    dlg.selectFile(QFileInfo(suggested).fileName());
    widenForColumns(dlg);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    if (chosenFilter)
        *chosenFilter = dlg.selectedNameFilter();
    return dlg.selectedFiles().constFirst();
}

}  // namespace

QString QtFileDialogs::chooseSaveName(QWidget *parent, const QString &title, const QString &suggested)
{
    return saveName(parent, title, suggested, {DataFileFilter()}, QString(), QStringLiteral("ged"));
}

QString QtFileDialogs::chooseSaveNameIn(QWidget *parent, const QString &title, const QString &suggested,
                                        const QList<GedcomVersion> &versions, GedcomVersion *version)
{
    if (versions.size() < 2 || !version)
        return chooseSaveName(parent, title, suggested);
    QStringList filters;
    for (const GedcomVersion v : versions)
        filters.append(GedcomVersionFilter(v));
    QString chosenFilter;
    const QString name = saveName(parent, title, suggested, filters, GedcomVersionFilter(*version),
                                  QStringLiteral("ged"), &chosenFilter);
    const qsizetype chosen = filters.indexOf(chosenFilter);
    if (!name.isEmpty() && chosen >= 0)
        *version = versions.at(chosen);
    return name;
}

QString QtFileDialogs::chooseArchiveName(QWidget *parent, const QString &title, const QString &suggested)
{
    return saveName(parent, title, suggested, {ArchiveFilter()}, QString(), QStringLiteral("gdz"));
}

QString QtFileDialogs::choosePicture(QWidget *parent, const QString &title, const QString &folder)
{
    QFileDialog dlg(parent, title, folder, PictureFilter());
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    widenForColumns(dlg);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}

}  // namespace norvel
