/*
 * Runs searches on one worker thread and keeps the search keys in step with the document. A
 * request passes through start(), which brings the keys up to date or attaches a snapshot to make
 * them from, then leaves a job for work(); the answer is queued back to deliver(). The job slot
 * and quit flag are guarded by jobMutex_, the index by indexMutex_, while the flags about the
 * keys' state belong to the window's thread. recordsChanged() has to come before the treeChanged()
 * it explains, or the next search rebuilds everything.
 */
#include "findservice.h"

#include "treedocument.h"

#include <algorithm>

namespace norvel {

std::vector<int32_t> PersonsTouchedBy(const TreeStep &step)
{
    std::vector<int32_t> out;
    // Record positions count from 0, person numbers from 1.
    for (const auto *side : {&step.personsBefore, &step.personsAfter})
        for (const auto &[pos, p] : side->records)
            out.push_back(pos + 1);
    // Persons added or removed at the end: counts of 10 before and 12 after give 11 and 12, in
    // either direction.
    const int32_t lo = std::min(step.personsBefore.count, step.personsAfter.count);
    const int32_t hi = std::max(step.personsBefore.count, step.personsAfter.count);
    for (int32_t n = lo + 1; n <= hi; ++n)
        out.push_back(n);
    for (const auto *side : {&step.familiesBefore, &step.familiesAfter}) {
        for (const auto &[pos, f] : side->records) {
            out.push_back(f.Anne);
            out.push_back(f.Baba);
            out.insert(out.end(), f.Cocuklari.begin(), f.Cocuklari.end());
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    // After sorting, values of 0 or less stand in front, so {0, 3, 7} becomes {3, 7}.
    out.erase(out.begin(), std::upper_bound(out.begin(), out.end(), 0));
    return out;
}

FindService::FindService(TreeDocument &doc, QObject *parent) : QObject(parent), doc_(doc)
{
    qRegisterMetaType<norvel::FindResult>();
    connect(&doc_, &TreeDocument::recordsChanged, this, &FindService::recordsChanged);
    connect(&doc_, &TreeDocument::treeChanged, this, &FindService::treeChanged);
    connect(&doc_, &TreeDocument::picturesChanged, this, [this] { told_ = false; });
    // Started in the body, when the members declared after worker_, which work() uses, are already
    // constructed.
    worker_ = std::thread([this] { work(); });
}

FindService::~FindService()
{
    {
        // Set under the lock so the worker cannot miss it between testing the condition and going
        // to sleep.
        const std::lock_guard lock(jobMutex_);
        quit_ = true;
        cancel_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void FindService::recordsChanged(const TreeStep &step)
{
    told_ = true;
    // Keys that are to be made anew from the whole tree need no list of changed persons.
    if (stale_)
        return;
    const std::vector<int32_t> touched = PersonsTouchedBy(step);
    dirty_.insert(dirty_.end(), touched.begin(), touched.end());
}

void FindService::treeChanged()
{
    if (!told_) {
        stale_ = true;
        dirty_.clear();
    }
    told_ = false;
}

quint64 FindService::request(const FindQuery &query, FindColumn column, bool ascending)
{
    FindResult r;
    r.serial = ++serial_;
    r.query = query;
    r.column = column;
    r.ascending = ascending;
    start(std::move(r));
    return serial_;
}

void FindService::start(FindResult r)
{
    const FindQuery &query = r.query;
    // Stops a running search early, which also shortens the wait for indexMutex_ below.
    cancel_ = true;
    if (building_) {
        // The keys are being made from a copy of the tree: this request runs when they are done
        // and the changes made meanwhile are in them.
        waiting_ = std::move(r);
        // Only the newest request is held: if 6 and 7 arrive during a build, 7 replaces 6.
        return;
    }
    Job job;
    if (!doc_.isOpen() || query.isEmpty()) {
        // Queued even though the empty answer is known, so request() returns the serial before
        // found() is emitted.
        QMetaObject::invokeMethod(this, [this, r = std::move(r)]() mutable { deliver(std::move(r)); },
                                  Qt::QueuedConnection);
        return;
    }
    const FamilyTree &tree = doc_.tree();
    if (stale_ || tree.Lang != indexLang_) {
        stale_ = false;
        indexLang_ = tree.Lang;
        soundMade_ = textMade_ = false;
        dirty_.clear();
        job.build = true;
    } else if (!dirty_.empty()) {
        const std::lock_guard lock(indexMutex_);
        index_.update(tree, dirty_);
        dirty_.clear();
    }
    const bool sound = query.soundsLike && !soundMade_;
    const bool text = !NameWords(query.text).isEmpty() && !textMade_;
    if (job.build || sound || text) {
        // The lists are copied, their texts shared: no letter is copied, and the tree may
        // change while the worker reads the copy.
        auto snapshot = std::make_shared<FamilyTree>();
        snapshot->IndiList = tree.IndiList;
        snapshot->FamList = tree.FamList;
        snapshot->Kept = tree.Kept;
        snapshot->Lang = tree.Lang;
        job.snapshot = std::move(snapshot);
        // Marked as made ahead of time; building_ holds back later requests until that is true.
        soundMade_ = soundMade_ || query.soundsLike;
        textMade_ = textMade_ || text;
        building_ = true;
    }
    job.request = std::move(r);
    {
        const std::lock_guard lock(jobMutex_);
        // May replace a job not yet taken, but never one with a snapshot, since building_ would
        // have returned above.
        job_ = std::move(job);
    }
    wake_.notify_one();
}

void FindService::work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(jobMutex_);
            wake_.wait(lock, [this] { return quit_ || job_.has_value(); });
            if (quit_)
                return;
            job = std::move(*job_);
            job_.reset();
            // Cleared under the same lock that checks quit_, so the destructor's cancel is not
            // undone.
            cancel_ = false;
        }
        FindResult r = std::move(job.request);
        {
            const std::lock_guard lock(indexMutex_);
            if (job.snapshot) {
                if (job.build)
                    index_.build(*job.snapshot);
                index_.prepare(*job.snapshot, r.query);
                job.snapshot.reset();
                // Back on the window's thread: a request that waited for the keys runs now.
                QMetaObject::invokeMethod(this, [this] {
                    // Must come first, or start() would park the waiting request again.
                    building_ = false;
                    if (waiting_) {
                        FindResult w = std::move(*waiting_);
                        waiting_.reset();
                        start(std::move(w));
                    }
                }, Qt::QueuedConnection);
            }
            r.persons = index_.search(r.query, r.column, r.ascending, &cancel_);
        }
        // A cancelled search returns a partial list, which must not be delivered.
        if (cancel_)
            continue;
        QMetaObject::invokeMethod(this, [this, r = std::move(r)]() mutable { deliver(std::move(r)); },
                                  Qt::QueuedConnection);
    }
}

void FindService::deliver(FindResult result)
{
    // An answer to a request that a later one replaced is not shown.
    if (result.serial == serial_)
        emit found(result);
}

}  // namespace norvel
