#include "recoverykeeper.h"

#include "treedocument.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace norvel {

RecoveryKeeper::RecoveryKeeper(TreeDocument &doc, const QString &folder, QObject *parent)
    : QObject(parent), doc_(doc), folder_(folder)
{
    connect(&doc_, &TreeDocument::stepRecorded, this, &RecoveryKeeper::write);
    connect(&doc_, &TreeDocument::stepsLost, this, [this] {
        writer_.remove();
        replayable_ = false;
    });
    connect(&doc_, &TreeDocument::treeReplaced, this, [this] {
        writer_.remove();
        // A tree adopted with changes (a repair) is no file's state: nothing replays on it.
        replayable_ = !doc_.modified() || !doc_.isOpen();
        fileIsBase();
    });
    connect(&doc_, &TreeDocument::modifiedChanged, this, [this](bool on) {
        if (on)
            return;
        // The tree holds what the file holds.
        writer_.remove();
        replayable_ = true;
        fileIsBase();
    });
    connect(&doc_, &TreeDocument::fileChanged, this, [this] {
        // Another name (a save under another name, a file named for reading) starts afresh.
        if (doc_.fileName() != baseFile_) {
            writer_.remove();
            fileIsBase();
        }
    });
}

RecoveryKeeper::~RecoveryKeeper()
{
    discard();
}

void RecoveryKeeper::fileIsBase()
{
    baseFile_ = doc_.fileName();
    base_ = JournalStampOf(baseFile_);
}

void RecoveryKeeper::discard()
{
    writer_.remove();
}

QStringList RecoveryKeeper::leftJournals() const
{
    if (!doc_.isOpen() || doc_.fileName().isEmpty())
        return {};
    return LeftJournals(folder_, doc_.fileName());
}

void RecoveryKeeper::write(JournalOp op, const TreeStep &step)
{
    // An undo or redo that leads back to the file's state leaves nothing to recover.
    if (!replayable_ || doc_.readOnly() || (op != JournalOp::Do && !doc_.modified()))
        return;
    append(op, step);
}

void RecoveryKeeper::append(JournalOp op, const TreeStep &step)
{
    if (!writer_.isOpen()) {
        JournalHeader h;
        h.dataFile = QFileInfo(doc_.fileName()).absoluteFilePath();
        h.stamp = base_;
        h.pid = qint64(::getpid());
        h.started = QDateTime::currentDateTime();
        if (!writer_.open(JournalPathFor(folder_, doc_.fileName(), h.pid), h))
            return;
    }
    writer_.append(op, step);
}

void RecoveryKeeper::adoptRecovered(const QString &oldJournal, const std::vector<JournalEntry> &entries)
{
    writer_.remove();
    if (doc_.modified())
        for (const JournalEntry &e : entries)
            append(e.op, e.step);
    if (oldJournal != writer_.path())
        QFile::remove(oldJournal);
}

}  // namespace norvel
