#include "treedocument.h"

namespace norvel {

TreeDocument::TreeDocument(QObject *parent) : QObject(parent) {}

TreeDocument::State TreeDocument::state() const
{
    return {tree_.RecNoMain, tree_.Modified, tree_.Encoding, tree_.GedFile, tree_.FileAccessMode, open_};
}

void TreeDocument::announce(const State &before, Touched touched)
{
    const bool fileMoved = before.file != tree_.GedFile || before.encoding != tree_.Encoding ||
                           before.access != tree_.FileAccessMode || before.open != open_;
    if (fileMoved || touched == Touched::Everything)
        emit fileChanged();
    if (touched == Touched::Records || touched == Touched::Everything)
        emit treeChanged();
    if (touched == Touched::Pictures)
        emit picturesChanged(tree_.RecNoMain);
    const bool treeTold = touched == Touched::Records || touched == Touched::Everything;
    if (before.current != tree_.RecNoMain && !treeTold)
        emit currentPersonChanged(tree_.RecNoMain);
    if (before.modified != tree_.Modified)
        emit modifiedChanged(tree_.Modified);
}

namespace {

bool SameRecordsAndPlaces(const FamilyTree &a, const FamilyTree &b)
{
    if (a.IndiList != b.IndiList || a.FamList != b.FamList || a.RecNoMain != b.RecNoMain ||
        a.Kept.records != b.Kept.records)
        return false;
    // The kept lines by what they hold: lines a step writes anew lie at another place each time.
    for (const TTreeData &p : b.IndiList)
        if (p.KeptId != 0 && (a.Kept.personSlot(p.KeptId) == 0) != (b.Kept.personSlot(p.KeptId) == 0))
            return false;
    for (const TTreeData &p : b.IndiList)
        if (p.KeptId != 0 && a.Kept.person(p.KeptId) != b.Kept.person(p.KeptId))
            return false;
    for (const TFamData &f : b.FamList)
        if (f.KeptId != 0 && ((a.Kept.familySlot(f.KeptId) == 0) != (b.Kept.familySlot(f.KeptId) == 0) ||
                              a.Kept.family(f.KeptId) != b.Kept.family(f.KeptId)))
            return false;
    return true;
}

}  // namespace

void TreeDocument::keepStep(const TreeJournal &journal, Kind kind, const QString &label, const FamilyTree *checked)
{
    bool sound = true;
    TreeStep step = journal.finish(tree_, sound);
    step.label = label;
    if (checked) {
        FamilyTree back = tree_;
        ApplyStep(back, step, false);
        if (!sound || !SameRecordsAndPlaces(back, *checked))
            qFatal("A change of the records wrote a record it did not hand to the journal");
        FamilyTree forth = back;
        ApplyStep(forth, step, true);
        if (!SameRecordsAndPlaces(forth, tree_))
            qFatal("A step repeated does not give the tree the change left");
    }
    if (sound && !step.empty())
        emit recordsChanged(step);
    if (!sound) {
        // A record left its list unrecorded: no step could give it back, and taking back the
        // earlier steps would set records by places that have moved. Nothing is offered.
        clearSteps();
        emit stepsLost();
        return;
    }
    // A read-only file is changed only by the repairs the card needs to show it, in memory;
    // the user cannot edit it, so there is nothing to take back.
    if (step.empty() || tree_.readOnly())
        return;
    step.pictures = kind == Kind::Pictures;
    // A change made while the file holds this state leaves it; a file saved with steps that
    // are now dropped matches no position any more.
    steps_.push(std::move(step));
    emit stepsChanged();
    emit stepRecorded(JournalOp::Do, steps_.undoStep());
}

bool TreeDocument::moveStep(bool forward)
{
    if (forward ? !canRedo() : !canUndo())
        return false;
    const State before = state();
    const TreeStep &step = forward ? steps_.redoStep() : steps_.undoStep();
    const bool pictures = step.pictures;
    ApplyStep(tree_, step, forward);
    emit recordsChanged(step);
    if (forward)
        steps_.stepForward();
    else
        steps_.stepBack();
    tree_.Modified = !tree_.readOnly() && !steps_.isClean();
    announce(before, pictures ? Touched::Pictures : Touched::Records);
    emit stepsChanged();
    emit stepRecorded(forward ? JournalOp::Redo : JournalOp::Undo, forward ? steps_.undoStep() : steps_.redoStep());
    return true;
}

ReplayOutcome TreeDocument::recover(const std::vector<JournalEntry> &entries)
{
    if (!open_ || editOpen() || tree_.readOnly() || entries.empty())
        return {0, entries.empty()};
    const State before = state();
    const ReplayOutcome out = ReplayJournal(tree_, steps_, entries);
    tree_.Modified = !steps_.isClean();
    announce(before, Touched::Everything);
    emit stepsChanged();
    return out;
}

bool TreeDocument::undo()
{
    return moveStep(false);
}

bool TreeDocument::redo()
{
    return moveStep(true);
}

void TreeDocument::followMark()
{
    if (!tree_.Modified)
        steps_.setClean();
    else if (steps_.isClean())
        steps_.setNoClean();
}

void TreeDocument::clearSteps()
{
    const bool had = steps_.count() > 0;
    steps_.clear();
    if (tree_.Modified)
        steps_.setNoClean();
    if (had)
        emit stepsChanged();
}

QString TreeDocument::stepLabel(const QString &what) const
{
    QString caption = what;
    caption.remove(u'&');
    const TTreeData *p = tree_.person(tree_.RecNoMain);
    const QString name = p ? (p->Ad + u' ' + p->Soyad).trimmed() : QString();
    if (name.isEmpty())
        return caption;
    return caption.isEmpty() ? name : caption + QStringLiteral(" – ") + name;
}

void TreeDocument::setCurrentPerson(int32_t n)
{
    if (n == tree_.RecNoMain)
        return;
    tree_.RecNoMain = n;
    emit currentPersonChanged(n);
}

void TreeDocument::setMode(EditMode m)
{
    if (m == mode_)
        return;
    mode_ = m;
    emit modeChanged(m);
}

void TreeDocument::setModified(bool on)
{
    if (on == tree_.Modified)
        return;
    tree_.Modified = on;
    followMark();
    emit modifiedChanged(on);
}

void TreeDocument::setFileName(const QString &path)
{
    setFile(path, tree_.RecNoMain);
}

void TreeDocument::setFile(const QString &path, int32_t recNo)
{
    // The named file is not read yet: until reload nothing counts as open, so no page shows
    // the old records under the new name.
    const State before = state();
    tree_.GedFile = path;
    tree_.RecNoMain = recNo;
    open_ = false;
    announce(before, Touched::Nothing);
}

void TreeDocument::setEncoding(EncodingChoice e, bool marksFile)
{
    if (e == tree_.Encoding)
        return;
    tree_.Encoding = e;
    emit fileChanged();
    if (marksFile)
        setModified(true);
}

void TreeDocument::adopt(FamilyTree tree)
{
    reload([&tree](FamilyTree &t) {
        const Language lang = t.Lang;
        t = std::move(tree);
        t.Lang = lang;
        if (!t.validPerson(t.RecNoMain))
            t.RecNoMain = 1;
        return true;
    });
}

}  // namespace norvel
