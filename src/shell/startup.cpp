#include "startup.h"

#include "settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace norvel {

StartSettings ReadStartSettings(QLocale::Language systemLanguage)
{
    StartSettings s;
    const std::unique_ptr<QSettings> store = openSettings();
    for (const StoredFile &f : readRecentFiles(*store))
        s.recentInAddOrder.append({f.path, f.recNo});
    s.language = initialLanguage(*store, systemLanguage);
    s.fontName = readFontName(*store);
    s.ansiCodePage = readAnsiCodePage(*store);
    return s;
}

ActivateSettings ReadActivateSettings()
{
    ActivateSettings a;
    const std::unique_ptr<QSettings> store = openSettings();
    a.backup = readBackupFile(*store);
    const WindowPlacement p = readWindowPlacement(*store);
    a.clientWidth = p.clientWidth;
    a.clientHeight = p.clientHeight;
    a.top = p.top;
    a.left = p.left;
    return a;
}

void WriteCloseSettings(const CloseSettings &s)
{
    const std::unique_ptr<QSettings> store = openSettings();
    QList<StoredFile> recent;
    for (const SettingsFile &f : s.recent)
        recent.append({f.path, f.recNo});
    writeRecentFiles(*store, {s.current.path, s.current.recNo}, recent);
    writeLang(*store, s.lang);
    writeBackupFile(*store, s.backup);
    writeWindowPlacement(*store, s.clientWidth, s.clientHeight, s.top, s.left);
    store->sync();
}

void WriteBackupSetting(bool on)
{
    const std::unique_ptr<QSettings> store = openSettings();
    writeBackupFile(*store, on);
}

CommandLine ParseCommandLine(const QStringList &arguments)
{
    CommandLine c;
    if (arguments.isEmpty())
        return c;
    const QString first = arguments.constFirst();
    if (!first.toLower().endsWith(QLatin1String(".ged")) || !QFileInfo(first).isFile())
        return c;
    c.given = true;
    c.gedFile = QFileInfo(first).absoluteFilePath();
    if (arguments.size() > 1) {
        bool ok = false;
        const int n = arguments.at(1).toInt(&ok, 10);
        c.recNo = ok ? n : 1;
    }
    return c;
}

QSize ChooseClientSize(QSize stored, QSize reference, QSize screen)
{
    if (stored.width() < reference.width() || stored.height() < reference.height())
        return reference;
    if (stored.width() > 0.9 * screen.width() || stored.height() > 0.9 * screen.height())
        return reference;
    return stored;
}

int EffectiveWidth(QSize reference, QSize inner)
{
    const double refRatio = double(reference.width()) / reference.height();
    const double ratio = double(inner.width()) / inner.height();
    if (refRatio >= ratio)
        return inner.width();
    return int(double(inner.height()) * reference.width() / reference.height());
}

QString DocumentsFolder()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath();
    QDir().mkpath(docs);
    return QDir(docs).absolutePath();
}

}  // namespace norvel
