#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace norvel {

// The ".ged" association of this program for the current user alone, the freedesktop way: the
// desktop's MIME database already knows application/x-gedcom (*.ged, *.gedcom and the "0 HEAD"
// magic), so the association is the default application of that type, set with xdg-mime.
// When the program is installed (its desktop entry in one of the system's data folders starts
// it), only the default is set; a program started from elsewhere (a build folder) gets a desktop
// entry of the same id in the user's applications folder first. Every path comes from the
// environment given (XDG_DATA_HOME, XDG_DATA_DIRS, XDG_CONFIG_HOME, HOME, PATH), so nothing
// needs administrator rights and tests work in a folder of their own.
//
// The association remembers what it found and what it wrote, in a small state file beside its
// own files, so that removing it gives .ged back to the program that had it and removes only
// what this program wrote.
class GedAssociation {
public:
    static constexpr const char *kDesktopId = "org.example.Norvel.desktop";
    static constexpr const char *kMimeType = "application/x-gedcom";

    explicit GedAssociation(QProcessEnvironment env = QProcessEnvironment::systemEnvironment());

    struct State {
        bool associated = false;  // the default is this program's entry and it starts programPath
        QString defaultApp;       // what xdg-mime names as the default, empty when none
        QString error;            // xdg-mime could not be run
    };
    // The state as the desktop reports it (xdg-mime query default).
    State query(const QString &programPath) const;

    struct Result {
        bool ok = false;
        QString error;
    };
    Result associate(const QString &programPath);
    Result dissociate();

    QString dataHome() const;
    QString configHome() const;
    QString desktopFile() const;     // the user's entry of this id
    QString installedEntry() const;  // the first entry of this id in XDG_DATA_DIRS, empty when none
    // True when the installed entry starts programPath: then no entry of the user's is written.
    bool installedFor(const QString &programPath) const;
    QString mimePackage() const;  // the MIME type file older versions wrote, removed on dissociate
    QString stateFile() const;
    QString mimeappsList() const;

    // The desktop entry's Exec value for the program: the path, quoted and escaped only when it
    // holds a character the desktop entry's rules reserve, followed by the file argument.
    static QString execLine(const QString &programPath);
    // The program an Exec value starts (its first word, unquoted), empty when there is none.
    static QString execProgram(const QString &exec);
    // The installed desktop entry with its Exec value replaced for programPath.
    static QString desktopEntry(const QString &programPath);

private:
    QProcessEnvironment env_;
    bool run(const QString &program, const QStringList &args, QString *out, QString *error) const;
    bool startsProgram(const QString &entryFile, const QString &programPath) const;
};

// The user-level default of a MIME type in a mimeapps.list file ([Default Applications]);
// empty when the file or the entry is absent.
QString readMimeDefault(const QString &mimeappsList, const QString &mimeType, bool *present = nullptr);
// Sets the entry, or removes it when value is empty; every other line stays as it was.
bool writeMimeDefault(const QString &mimeappsList, const QString &mimeType, const QString &value);
// The ";"-separated list of a MIME type in a section of a mimeapps.list file.
QStringList readMimeList(const QString &mimeappsList, const QString &section, const QString &mimeType);
// Removes one desktop id from that list (the line too when it ends up empty).
bool removeFromMimeList(const QString &mimeappsList, const QString &section, const QString &mimeType,
                        const QString &desktopId);

}  // namespace norvel
