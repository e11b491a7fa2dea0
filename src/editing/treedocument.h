#pragma once

#include "editstate.h"
#include "familytree.h"
#include "recoveryjournal.h"
#include "undostack.h"

#include <QObject>

#include <optional>
#include <utility>

namespace norvel {

// The open tree and everything that belongs to it: the records, the current person, the edit
// mode of the card, the data file's name, encoding and access, and the unsaved-changes mark.
// Every change goes through this object and it announces what changed, so the save button,
// the title and every page follow these signals instead of being refreshed by each command.
//
// What each kind of change announces:
//   an edit of the records          treeChanged (+ modifiedChanged when the mark comes on); a
//                                   new current person is part of treeChanged
//   a change of a picture list      picturesChanged (+ modifiedChanged as above)
//   another current person          currentPersonChanged
//   the mark alone                  modifiedChanged
//   name, encoding or access        fileChanged
//   a whole new tree (a file read)  fileChanged, treeChanged and modifiedChanged when the
//                                   mark differs
// A signal is sent only when its value really changed. treeChanged stands for every part of
// the tree, the current person included, so a listener shows the tree once per change.
class TreeDocument : public QObject {
    Q_OBJECT
public:
    explicit TreeDocument(QObject *parent = nullptr);

    const FamilyTree &tree() const { return tree_; }
    int32_t currentPerson() const { return tree_.RecNoMain; }
    EditMode mode() const { return mode_; }
    bool editOpen() const { return isEditOpen(mode_); }
    // A data file is shown (a read that failed leaves none open).
    bool isOpen() const { return open_; }
    const QString &fileName() const { return tree_.GedFile; }
    EncodingChoice encoding() const { return tree_.Encoding; }
    bool readOnly() const { return tree_.readOnly(); }
    bool modified() const { return tree_.Modified; }
    // Whether the save command has anything to do now: changes made and no edit open (a change
    // made during an edit waits for the edit's end).
    bool canSave() const { return open_ && tree_.Modified && !editOpen(); }

    void setCurrentPerson(int32_t n);
    void setMode(EditMode m);
    void setModified(bool on);
    // The data file's name and the person shown first, as the file dialog, the recent-files
    // list and the command line give them. The file is read by reload; until then no file
    // counts as open.
    void setFileName(const QString &path);
    void setFile(const QString &path, int32_t recNo);
    // marksFile: the change is one the file must be saved for (its text changes with it); the
    // mark then stays on until a save, whatever undo and redo do.
    void setEncoding(EncodingChoice e, bool marksFile = false);
    // The case rules of names and places follow the interface language; no signal, since the
    // window shows everything again in the new language.
    void setLanguage(Language lang) { tree_.Lang = lang; }

    // Runs an editing function over the tree. f returns true when it changed the records; then
    // the mark comes on and treeChanged (or picturesChanged for kind Pictures) is sent. A
    // read-only file never gets the mark (a repair the card needs changes it in memory only):
    // it cannot be saved.
    // Each change of the records becomes one step that undo takes back and redo repeats.
    enum class Kind { Records,
                      Pictures };
    // what names the command for the step's hint (its caption); the person shown before the
    // change is added to it.
    template <class F>
    bool edit(F &&f, Kind kind = Kind::Records, const QString &what = QString())
    {
        const State before = state();
        TreeJournal journal(tree_);
        const QString label = stepLabel(what);
        const std::optional<FamilyTree> copy = checkSteps_ ? std::optional<FamilyTree>(tree_) : std::nullopt;
        bool changed = false;
        {
            const JournalScope scope(tree_, journal);
            changed = std::forward<F>(f)(tree_);
        }
        // Whatever f says, a change of the records is kept as a step: a later undo sets
        // records by position, which is right only when no change went unrecorded.
        keepStep(journal, kind, label, copy ? &*copy : nullptr);
        if (changed && !tree_.readOnly())
            tree_.Modified = true;
        announce(before, changed ? (kind == Kind::Pictures ? Touched::Pictures : Touched::Records)
                                 : Touched::Nothing);
        return changed;
    }

    // Runs an operation on the data file that leaves the records as they are (saving): it may
    // change the encoding, the name, the access and the mark, which are announced afterwards.
    template <class F>
    decltype(auto) updateFile(F &&f)
    {
        const State before = state();
        decltype(auto) result = std::forward<F>(f)(tree_);
        followMark();
        announce(before, Touched::Nothing);
        return result;
    }

    // Replaces the whole tree in place (reading a file, so the old records are gone before the
    // new ones come): f fills the tree and returns whether a file is open afterwards. The edit
    // mode goes back to browsing.
    template <class F>
    bool reload(F &&f)
    {
        const State before = state();
        // Nothing counts as open while the tree is replaced, so the end of an edit shows no
        // page of the old records.
        open_ = false;
        setMode(EditMode::Browsing);
        open_ = std::forward<F>(f)(tree_);
        clearSteps();
        emit treeReplaced();
        announce(before, Touched::Everything);
        return open_;
    }

    // Takes a tree built elsewhere (a repaired or generated tree) as the open file.
    void adopt(FamilyTree tree);

    // Taking back the last step and repeating it: only with a file open and no edit open
    // (there Escape cancels the edit). The lists, the kept lines and the current person come
    // back exactly as they were; the mark goes off where the file holds that state.
    bool canUndo() const { return open_ && !editOpen() && steps_.canUndo(); }
    bool canRedo() const { return open_ && !editOpen() && steps_.canRedo(); }
    bool undo();
    bool redo();
    // Replays the steps of a recovery journal on the tree as read: they become the steps undo
    // takes back one by one, and the mark comes on unless they lead back to the file's state.
    // Only with a writable file open and no edit open.
    ReplayOutcome recover(const std::vector<JournalEntry> &entries);
    int stepCount() const { return int(steps_.count()); }
    // The step the next undo takes back, or nullptr.
    const TreeStep *lastStep() const { return steps_.canUndo() ? &steps_.undoStep() : nullptr; }
    // What the next undo and redo would do, for the user; empty when they can do nothing.
    QString undoLabel() const { return canUndo() ? steps_.undoStep().label : QString(); }
    QString redoLabel() const { return canRedo() ? steps_.redoStep().label : QString(); }

signals:
    void treeChanged();
    void currentPersonChanged(int32_t person);
    void modifiedChanged(bool on);
    void picturesChanged(int32_t person);
    void fileChanged();
    void modeChanged(norvel::EditMode mode);
    // What undo and redo can do has changed (a step was added, taken back, repeated or the
    // steps were cleared).
    void stepsChanged();
    // The records a change, an undo or a redo wrote, sent just before its treeChanged (also for a
    // read-only file, whose steps are not kept), so that what keeps data about each record
    // renews only these. A treeChanged without it (a file read, a change that could not be
    // recorded) stands for every record.
    void recordsChanged(const norvel::TreeStep &step);
    // A step was made (Do), taken back (Undo) or repeated (Redo): what the recovery journal
    // writes. Sent after the tree holds the step's result.
    void stepRecorded(norvel::JournalOp op, const norvel::TreeStep &step);
    // The records changed in a way no step holds: what was recorded no longer leads to the tree.
    void stepsLost();
    // The whole tree was replaced (a file read, a tree adopted); sent before the signals of the
    // new tree.
    void treeReplaced();

private:
    struct State {
        int32_t current;
        bool modified;
        EncodingChoice encoding;
        QString file;
        int access;
        bool open;
    };
    enum class Touched { Nothing,
                         Records,
                         Pictures,
                         Everything };
    State state() const;
    void announce(const State &before, Touched touched);
    // Hands the tree's writable records to the journal while a change runs, also when the
    // change throws.
    struct JournalScope {
        JournalScope(FamilyTree &t, TreeJournal &j) : tree(t) { tree.Journal.set(&j); }
        ~JournalScope() { tree.Journal.set(nullptr); }
        JournalScope(const JournalScope &) = delete;
        JournalScope &operator=(const JournalScope &) = delete;
        FamilyTree &tree;
    };
    // checked: the tree before the change, when every step is to be proven against it.
    void keepStep(const TreeJournal &journal, Kind kind, const QString &label, const FamilyTree *checked);
    // The command's caption and the name of the person shown before the change.
    QString stepLabel(const QString &what) const;
    bool moveStep(bool forward);
    void followMark();
    void clearSteps();

    FamilyTree tree_;
    EditMode mode_ = EditMode::Browsing;
    bool open_ = false;
    UndoStack<TreeStep> steps_;
    // With NORVEL_CHECK_STEPS set (the tests set it), each step is taken back on a copy right
    // away and must give the tree as it was: a change that writes a record without handing it
    // to the journal stops the program there, instead of a later undo setting wrong records.
    bool checkSteps_ = qEnvironmentVariableIsSet("NORVEL_CHECK_STEPS");
};

}  // namespace norvel
