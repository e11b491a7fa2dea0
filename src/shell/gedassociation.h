#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace norvel {

// The ".ged" association of this program for the current user alone, the freedesktop way: a
// desktop entry in the user's applications folder, the MIME type application/x-gedcom for
// *.ged and *.GED in the user's MIME database, and the default application set with xdg-mime.
// Every path comes from the environment given (XDG_DATA_HOME, XDG_CONFIG_HOME, HOME), so
// nothing needs administrator rights and tests work in a folder of their own.
//
// The association remembers what it found and what it wrote, in a small state file beside
// its own files, so that removing it gives .ged back to the program that had it and removes
// only files this program wrote.
class GedAssociation {
public:
    static constexpr const char *kDesktopId = "norvel.desktop";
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
    QString desktopFile() const;
    QString mimePackage() const;
    QString stateFile() const;
    QString mimeappsList() const;

    // The desktop entry's Exec value for the program: the path quoted and escaped as a desktop
    // entry needs it, followed by the file argument.
    static QString execLine(const QString &programPath);
    static QString desktopEntry(const QString &programPath);

private:
    QProcessEnvironment env_;
    bool run(const QString &program, const QStringList &args, QString *out, QString *error) const;
};

// The user-level default of a MIME type in a mimeapps.list file ([Default Applications]);
// empty when the file or the entry is absent.
QString readMimeDefault(const QString &mimeappsList, const QString &mimeType, bool *present = nullptr);
// Sets the entry, or removes it when value is empty; every other line stays as it was.
bool writeMimeDefault(const QString &mimeappsList, const QString &mimeType, const QString &value);

}  // namespace norvel
