/*
 * Turns stored settings, the command line and screen measurements into the plain values a window
 * needs. Settings cross as simple structs, one read at start, one read at activation and one
 * written at close, and each of these calls opens its own store. The remaining functions keep no
 * state of their own: they work out a size, place, title, folder, locale or Qt translation from
 * their arguments and the system.
 */
#include "startup.h"

#include "settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTranslator>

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
    // The desktop hands over files of every extension its MIME database gives the type
    // (".ged", ".GED", ".gedcom"); the reader itself refuses what is not a data file.
    if (!QFileInfo(first).isFile())
        return c;
    c.given = true;
    // Made absolute so that a later change of working directory cannot redirect it.
    c.gedFile = QFileInfo(first).absoluteFilePath();
    if (arguments.size() > 1) {
        bool ok = false;
        // Base 10 reads 012 as 12, while 12a fails and gives 1. Zero and negative numbers pass
        // through, so a range check is left to the user of recNo.
        const int n = arguments.at(1).toInt(&ok, 10);
        c.recNo = ok ? n : 1;
    }
    return c;
}

// Width and height are accepted or refused together. With a reference of 800x600 and a screen of
// 1920x1080 the limits are 1728 and 972, so 1800x900 falls back to 800x600, as does the 0x0 of a
// missing setting.
QSize ChooseClientSize(QSize stored, QSize reference, QSize screen)
{
    if (stored.width() < reference.width() || stored.height() < reference.height())
        return reference;
    if (stored.width() > 0.9 * screen.width() || stored.height() > 0.9 * screen.height())
        return reference;
    return stored;
}

// Stops after 64 steps and may then return a taken place. step % 8 spreads the restarts: one at
// step 3 lands 96 right and 112 down from the area's top left. An empty area turns the restart
// off.
QPoint FreeWindowPlace(QPoint wanted, const QList<QPoint> &taken, const QRect &area)
{
    QPoint p = wanted;
    for (int step = 0; step < 64 && taken.contains(p); ++step) {
        p += QPoint(32, 32);
        if (!area.isEmpty() && (p.x() > area.center().x() || p.y() > area.center().y()))
            p = area.topLeft() + QPoint(32 * (step % 8), 32 * (step % 8) + 16);
    }
    return p;
}

// Heights must not be 0. With a reference of 800x600, an inner size of 1600x600 gives 600 * 800 /
// 600 = 800, while 600x600 stays at 600.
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

QString FitWindowTitle(const QString &head, const QString &path, const QString &tail, int width,
                       const std::function<int(const QString &)> &measure)
{
    const QString full = head + path + tail;
    if (measure(full) <= width)
        return full;
    const QChar dots(0x2026);
    // A third of the kept characters come from the front: 10 kept means 3 from the start and 7
    // from the end.
    auto shortened = [&](qsizetype kept) {
        const qsizetype front = kept / 3;
        return head + path.left(front) + dots + path.right(kept - front) + tail;
    };
    // The most characters of the path that fit; a shorter path is never wider.
    qsizetype lo = 0, hi = path.size() - 1;
    // Rounding mid up makes lo = mid advance: from 4 and 5 it tries 5. When no part of the path
    // fits, lo stays 0 and head, dots and tail are returned even if they are too wide.
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (measure(shortened(mid)) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return shortened(qMax<qsizetype>(lo, 0));
}

bool InstallQtTranslation(QTranslator &translator, Language language)
{
    // Taken out before loading, so a failed load leaves Qt's built-in texts in force and not the
    // previous language's. The application does not own the translator, which must live as long as
    // it is installed.
    QCoreApplication::removeTranslator(&translator);
    if (!translator.load(QtTranslationName(language), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

QLocale InterfaceLocale(Language language)
{
    switch (language) {
    case Language::Turkish: return QLocale(QLocale::Turkish, QLocale::Turkey);
    case Language::Russian: return QLocale(QLocale::Russian, QLocale::Russia);
    case Language::Ukrainian: return QLocale(QLocale::Ukrainian, QLocale::Ukraine);
    case Language::German: return QLocale(QLocale::German, QLocale::Germany);
    case Language::English: break;
    }
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

QString QtTranslationName(Language language)
{
    switch (language) {
    case Language::Turkish:
        return QStringLiteral("qtbase_tr");
    case Language::Russian:
        return QStringLiteral("qtbase_ru");
    case Language::Ukrainian:
        return QStringLiteral("qtbase_uk");
    case Language::German:
        return QStringLiteral("qtbase_de");
    case Language::English:
        break;
    }
    return QStringLiteral("qtbase_en");
}

}  // namespace norvel
