#pragma once

#include <QDateTime>
#include <QProcessEnvironment>
#include <QString>

namespace norvel {

// The desktop's list of recently used files ($XDG_DATA_HOME/recently-used.xbel, the format the
// file dialogs and file managers share): a file this program opened or saved is put there with
// its MIME type and this program as the one that used it, so "Recent" places everywhere on the
// desktop offer it.
class RecentlyUsed {
public:
    explicit RecentlyUsed(const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

    QString file() const { return file_; }

    // Adds the file, or marks it used again now (the other programs' entries and every other
    // bookmark stay as they were). False when the list could not be read or written.
    bool add(const QString &path, const QString &mimeType = QStringLiteral("application/x-gedcom"),
             const QDateTime &now = QDateTime::currentDateTimeUtc()) const;

private:
    QString file_;
};

}  // namespace norvel
