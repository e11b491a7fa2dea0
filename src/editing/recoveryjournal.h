#pragma once

#include "treejournal.h"
#include "undostack.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

namespace norvel {

struct FamilyTree;

// The recovery journal keeps the unsaved steps of one open data file on disk, so that a window
// killed before its save (a crash, a power cut, a logout) loses at most the step being made.
// It holds the data file's identity and every committed step, undo and redo as it happens,
// each step as the records it changed (never the whole tree).
//
// File layout (all numbers big-endian):
//   "NRVJRNL\n"   8 bytes
//   u32 version   kJournalVersion
//   frame         the header: data file, its disk stamp, the writing process and the time
//   frame ...     one per step: the operation and the step
// A frame is u32 length, that many bytes, u32 CRC-32 of them. A kill in the middle of a write
// leaves a frame cut short or with a wrong sum at the end: the reader keeps every whole frame
// before it.

// Version 2: steps also carry kept lines written anew and the kept records of other kinds.
constexpr quint32 kJournalVersion = 2;

// How the data file stood on disk while the tree held what the file holds (after the read or
// the last save). Any program writing the file changes one of these.
struct JournalFileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;  // status change: no program can set it back
    quint64 inode = 0;
    quint64 device = 0;
    friend bool operator==(const JournalFileStamp &, const JournalFileStamp &) = default;
};
JournalFileStamp JournalStampOf(const QString &path);

struct JournalHeader {
    QString dataFile;  // absolute path as the window names it
    JournalFileStamp stamp;
    qint64 pid = 0;
    QDateTime started;  // when the first unsaved step was made
};

// What a journal entry does: a new step, or the undo or redo of one (the step is written for
// those too, so a journal begun after a save can take back a step made before it).
enum class JournalOp : quint8 { Do = 1,
                                Undo = 2,
                                Redo = 3 };

struct JournalEntry {
    JournalOp op = JournalOp::Do;
    TreeStep step;
};

// The bytes of one entry's frame, as the writer appends it.
QByteArray EncodeJournalEntry(JournalOp op, const TreeStep &step);

// Appends to one journal file. Each append is one write of one whole frame followed by a
// flush to the disk (fdatasync), so that even a power cut keeps the steps already made.
class JournalWriter {
public:
    JournalWriter() = default;
    ~JournalWriter();
    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    // Creates (or replaces) the journal at path with its header; false when it cannot.
    bool open(const QString &path, const JournalHeader &header);
    bool append(JournalOp op, const TreeStep &step);
    bool isOpen() const { return fd_ >= 0; }
    const QString &path() const { return path_; }
    // Closes and deletes the journal.
    void remove();
    // Closes it and leaves it on disk.
    void close();
    // Whether each append waits for the disk (on by default).
    void setSynced(bool on) { synced_ = on; }

private:
    bool writeAll(const QByteArray &bytes);
    int fd_ = -1;
    QString path_;
    bool synced_ = true;
};

enum class JournalReadStatus {
    Read,         // header and entries read (possibly cut short: see cutShort)
    Missing,      // no such file, or it cannot be read
    NotAJournal,  // another kind of file, or its header is damaged
    NewerFormat,  // written by a later version of the program
};

struct JournalContents {
    JournalReadStatus status = JournalReadStatus::Missing;
    JournalHeader header;
    std::vector<JournalEntry> entries;
    // Bytes after the last whole entry: the step being written when the program stopped, or
    // damage. The entries before it are sound.
    bool cutShort = false;
};

JournalContents ReadJournal(const QString &path);
// The same from bytes in memory.
JournalContents ParseJournal(const QByteArray &bytes);

// The result of replaying entries on a tree.
struct ReplayOutcome {
    int applied = 0;       // entries replayed
    bool complete = true;  // every entry fitted the tree
};

// Replays the entries on the tree as read from the data file, and on its (empty) step list,
// so that undo and redo afterwards take the same steps back as before. Each entry is checked
// against the tree before it is applied (list lengths, positions, and that the records it
// replaces hold what the step says they held): the first that does not fit stops the replay,
// with the entries before it applied. A journal of another file therefore stops at once.
ReplayOutcome ReplayJournal(FamilyTree &tree, UndoStack<TreeStep> &steps, const std::vector<JournalEntry> &entries);

// Where the journals are kept: the folder given, or the user's state folder.
QString JournalFolder();
// The journal file of this process for a data file.
QString JournalPathFor(const QString &folder, const QString &dataFile, qint64 pid);
// The journals a process that no longer runs left for this data file, oldest first.
QStringList LeftJournals(const QString &folder, const QString &dataFile);
// True when a process of that number runs on this machine.
bool ProcessRuns(qint64 pid);

}  // namespace norvel
