#pragma once

#include "recoveryjournal.h"

#include <QObject>

namespace norvel {

class TreeDocument;

// Keeps the recovery journal of the document's open file: from the first step after the file
// was read or saved it appends every step, undo and redo; it removes the journal when the tree
// again holds what the file holds (a save, an undo back to it, another file read) and when the
// window closes cleanly. A killed window leaves it behind for the next start.
class RecoveryKeeper : public QObject {
    Q_OBJECT
public:
    // folder: where journals are kept (JournalFolder() in the program).
    RecoveryKeeper(TreeDocument &doc, const QString &folder, QObject *parent = nullptr);
    ~RecoveryKeeper() override;

    const QString &folder() const { return folder_; }
    // The journal being written, empty when none is.
    QString journalPath() const { return writer_.isOpen() ? writer_.path() : QString(); }
    // Whether each step waits for the disk (on by default; the benchmarks measure both).
    void setSynced(bool on) { writer_.setSynced(on); }

    // The journals of dead processes for the open file, oldest first.
    QStringList leftJournals() const;
    // Takes over the replayed entries of a left journal: they are written to this window's
    // journal, the old file goes.
    void adoptRecovered(const QString &oldJournal, const std::vector<JournalEntry> &entries);
    // Notes how the file stands on disk now as the state the tree was read in or saved as
    // (after a save, and after a file was read or renamed).
    void fileIsBase();
    // Clean close: the journal goes.
    void discard();

private:
    void write(JournalOp op, const TreeStep &step);
    void append(JournalOp op, const TreeStep &step);

    TreeDocument &doc_;
    QString folder_;
    JournalWriter writer_;
    JournalFileStamp base_;
    QString baseFile_;
    // False while the tree holds changes no journal can replay on the file (a repaired tree
    // adopted, a step lost); journaling waits for the next save.
    bool replayable_ = true;
};

}  // namespace norvel
