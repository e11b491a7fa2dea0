#pragma once

#include "familytree.h"
#include "language.h"
#include "reader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

namespace norvel {

class Messenger;

// GEDZIP archives: a zip holding the GEDCOM file "gedcom.ged" and the media files it names,
// under the relative paths its FILE lines give.

// True when path names an archive by its extension (".gdz", any case).
bool IsGedzipPath(const QString &path);

// The name of the GEDCOM file at the archive's root.
inline QString GedzipGedcomName() { return QStringLiteral("gedcom.ged"); }

// What an archive may hold before it is refused (the GEDCOM file) or an entry is left out (a
// media file): a small archive that unpacks into gigabytes never fills the disk.
struct GedzipLimits {
    qint64 maxGedcom = qint64(UINT32_MAX) - 1;  // as the reader's own limit for a file
    qint64 maxEntry = qint64(1) << 30;          // one media file: 1 GiB
    qint64 maxTotal = qint64(4) << 30;          // every media file together: 4 GiB
    qint64 maxEntries = 100000;
};

enum class GedzipProblem {
    None,
    Unreadable,  // the file cannot be opened for reading
    NotZip,      // no zip archive at all
    Corrupt,     // a zip whose directory or data is damaged
    NoGedcom,    // no gedcom.ged at the archive's root
    TooLarge,    // gedcom.ged, or the number of entries, beyond the limits
    Unpack,      // the private folder could not be made or written
};

// The problem in the user's words and language (the command line uses English).
QString GedzipProblemText(GedzipProblem problem, Language lang);

// Whether an entry's name may be unpacked under folder: a relative path of plain names, no
// ".." or "." part, no absolute path, no drive letter, no "\" (a Windows separator), no control
// characters. The one rule against entries that would write outside the folder ("zip slip").
bool IsSafeEntryName(const QString &name);

struct GedzipContent {
    GedzipProblem problem = GedzipProblem::None;
    QString detail;        // the library's or the system's words, or the entry concerned
    QByteArray gedcom;     // the bytes of gedcom.ged
    QStringList unpacked;  // the media entries written under the folder
    QStringList left;      // entries left out: unsafe names, links, beyond the limits
};

// Reads archive: gedcom.ged into memory, and, when folder is not empty, every other file entry
// with a safe name into folder (an existing, empty folder of this user) under its name. Links,
// unsafe names, entries beyond the limits and names already written are left out (listed in
// left); nothing is ever written outside folder. A problem leaves the content empty.
GedzipContent ReadGedzip(const QString &archive, const QString &folder, const GedzipLimits &limits = {});

// A new private folder (only this user may enter it) for the media of one opened archive,
// under the user's cache folder; it is removed when the last holder lets it go. Folders left
// by a process that ended without removing its own are removed first. Null when none can be
// made.
std::shared_ptr<QTemporaryDir> NewGedzipFolder();

struct GedzipLoad {
    LoadResult load;  // load.ioError with ioErrorText (English) when the archive was refused
    GedzipProblem problem = GedzipProblem::None;
    QStringList left;  // entries left out of the unpacked media
};

// Reads the archive tree.GedFile names into tree: its media are unpacked into a new private
// folder, which becomes tree.MediaFolder, and its gedcom.ged is read by the reader, pictures
// found in that folder. The tree stays read-only: nothing is ever written into the archive.
GedzipLoad LoadGedzip(FamilyTree &tree, const LoadContext &ctx, Messenger &messenger,
                      const GedzipLimits &limits = {});

// Reads tree.GedFile as its kind asks: an archive through LoadGedzip, any other file through the
// reader (the command line's and the window's one way in).
LoadResult LoadDataFile(FamilyTree &tree, const LoadContext &ctx, Messenger &messenger,
                        GedzipProblem *problem = nullptr);

// Copies every file under from (an archive's unpacked media) to the same relative name under to,
// making folders as needed; a name that already stands under to is never replaced. Returns how
// many files were copied; clashes, when given, gets the relative names left out because another
// file (other bytes) already stands there.
int CopyMediaFolder(const QString &from, const QString &to, QStringList *clashes = nullptr);

// One file to put into an archive: its name there, and its bytes or the file they come from.
struct ZipEntry {
    QString name;
    QByteArray data;  // used when file is empty
    QString file;     // a file on disk, read when the archive is written
    bool compress = true;
};

// Writes the entries as a zip archive at path through a temporary file beside the file path
// finally names, which takes its name only once the archive is complete: a failure leaves
// whatever stood at path as it was. Only a missing or regular file (or a link to one) is
// replaced. False with errorText on any failure.
bool WriteZipFile(const QString &path, const QList<ZipEntry> &entries, QString *errorText = nullptr);

}  // namespace norvel
