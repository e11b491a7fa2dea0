#pragma once

#include "familytree.h"
#include "picturefile.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace norvel {

// One change of a person's picture list: entry index of person's Obje goes from `from` to `to`.
struct PictureChange {
    int32_t person = 0;
    int index = 0;
    QString from;
    QString to;
    friend bool operator==(const PictureChange &, const PictureChange &) = default;
};

// Applies the changes whose entry still reads `from`; returns those it applied. This is the
// only place the collection changes a picture list, so the caller can route it through
// whatever owns the tree.
QList<PictureChange> ApplyPictureChanges(FamilyTree &tree, const QList<PictureChange> &changes);

// Why the collection does not start.
enum class CollectionRefusal {
    None,
    ReadOnly,    // the data file cannot be written (language text 77)
    NoDataFile,  // no data file is open or its folder is gone
};
CollectionRefusal CheckCollection(const FamilyTree &tree);

// What happens to one entry naming a picture outside the data folder.
enum class CollectStatus {
    Copy,          // planned: copy into the data folder under `target`
    Copied,        // copied by this run, whole
    SharedCopy,    // names a file that this run copies for an earlier entry
    AlreadyThere,  // a file of the same contents already lies in the data folder under `target`
    Missing,       // the source is not there (or is not a regular file): entry left as it was
    CopyFailed,    // the copy did not arrive whole: entry left as it was
    NameTooLong,   // no free name keeps the "2 FILE" line or the file name within its limit
};

struct CollectEntry {
    int32_t person = 0;
    int index = 0;          // position in the person's Obje
    QString stored;         // the entry as it was
    PictureFile source;
    QString target;         // the bare file name in the data folder; empty when none
    CollectStatus status = CollectStatus::Missing;
    int copyOf = -1;        // SharedCopy / AlreadyThere of a later entry: the entry that owns it
    QString error;          // why a copy or a deletion failed
    bool deleted = false;   // the source was removed after the save (move only)

    bool collected() const
    {
        return status == CollectStatus::Copied || status == CollectStatus::SharedCopy ||
               status == CollectStatus::AlreadyThere;
    }
};

struct CollectionPlan {
    QString dataFolder;
    bool move = false;
    std::vector<CollectEntry> entries;  // every outside entry, persons and pictures in order

    int count(CollectStatus s) const;
    int collected() const;     // entries that now name a file in the data folder
    int notCollected() const;  // missing, failed copies and names too long
    QList<PictureChange> changes() const;  // the collected entries' new names
};

// Entries outside the data folder: those whose source exists, and those whose source is missing.
struct OutsideSurvey {
    int outside = 0;
    int missing = 0;
};
OutsideSurvey SurveyOutside(const FamilyTree &tree, const QString &dataFolder);

// Works out the target of every outside entry without changing anything. A picture is
// outside when it does not lie directly in the data folder (compared by the folders'
// identity, never by path text). The target starts as the file's name; a name taken by
// another file (unless it holds the same bytes) or by another source in this run gets an "X"
// in front, until a free one is found or the name no longer fits.
CollectionPlan PlanCollection(const FamilyTree &tree, const QString &dataFolder, bool move);

// True when a collected picture may take name: its "2 FILE" line keeps within the reader's
// line length and the name within the file system's limit of maxNameBytes.
bool CollectedNameFits(const QString &name, int maxNameBytes);

// Writes the bytes of from into the new file to (which must not exist); false on any failure.
using PictureCopier = std::function<bool(const QString &from, const QString &to, QString *error)>;
bool CopyPictureFile(const QString &from, const QString &to, QString *error);

// Copies every planned entry into the data folder, never over an existing file, and checks
// that the copy arrived whole (same size as the source); otherwise the partial copy is removed
// and the entry, with those sharing it, becomes CopyFailed.
void CopyPlannedPictures(CollectionPlan &plan, const PictureCopier &copier = CopyPictureFile);

// With the move option, after the data file was saved: removes each source this run copied
// whole, when every entry that named it is among the applied changes and its copy is still
// there with the same bytes and is another file. Without a successful save nothing is removed.
void DeleteMovedSources(CollectionPlan &plan, bool saved, const QList<PictureChange> &applied);

// One file the move option would remove from its folder after the save.
struct FileToMove {
    QString path;                // the file as the entry reaches it
    bool outsideChosen = false;  // in none of the folders the user chose pictures from
    friend bool operator==(const FileToMove &, const FileToMove &) = default;
};
// The files a collection with the move option would copy and then remove, each once, those
// of one folder together (folders and names in path order); chosenFolders are the folders the
// user chose pictures from (a file in one of them or below counts as chosen). Nothing is
// changed on disk.
QList<FileToMove> FilesToMove(const FamilyTree &tree, const QString &dataFolder, const QStringList &chosenFolders);
// The list for the question before the move: a line per file with its folder, outsideMark after
// each file outside every chosen folder.
QString FilesToMoveText(const QList<FileToMove> &files, const QString &outsideMark);

// The whole collection in its safe order: plan, copy, apply the new names, and with the move
// option save and then delete. apply receives the changes (ApplyPictureChanges on the tree
// is the plain form); save is called only with the move option and only when something was
// collected. The tree is read only before apply is called.
struct CollectionHooks {
    std::function<QList<PictureChange>(const QList<PictureChange> &)> apply;
    std::function<bool()> save;
    PictureCopier copier = CopyPictureFile;
};
struct CollectionResult {
    CollectionRefusal refusal = CollectionRefusal::None;
    CollectionPlan plan;
    QList<PictureChange> applied;
    bool saveAttempted = false;
    bool saved = false;
    int deleted() const;
    int deleteFailed() const;  // sources kept because their deletion failed or was unsafe
};
// The data folder is the folder of tree.GedFile.
CollectionResult RunCollection(const FamilyTree &tree, bool move, const CollectionHooks &hooks);

}  // namespace norvel
