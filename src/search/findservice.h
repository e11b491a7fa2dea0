#pragma once

#include "findindex.h"

#include <QObject>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace norvel {

class TreeDocument;
struct TreeStep;

// The answer to one request: the numbers of the matching persons, in the order asked for.
struct FindResult {
    quint64 serial = 0;  // the request's number, counted from 1
    FindQuery query;
    FindColumn column = FindColumn::Number;
    bool ascending = true;
    std::vector<int32_t> persons;
};

// The persons whose keys a step of the records may have changed: those it wrote, those added or
// removed, and the members of every family it wrote (their parents and spouses may be others).
std::vector<int32_t> PersonsTouchedBy(const TreeStep &step);

// Searches the document's tree off the window's thread: one worker thread runs each request
// over a FindIndex on every core and hands the result back on the window's thread (found); a
// new request makes a running one stop. The keys are made on the first request after a file is
// read (from a copy of the tree's lists that shares their texts, so the tree may change
// meanwhile) and renewed for the records each change wrote (recordsChanged), so typing never
// waits for a rebuild and a load costs nothing until the first search.
class FindService : public QObject {
    Q_OBJECT
public:
    explicit FindService(TreeDocument &doc, QObject *parent = nullptr);
    ~FindService() override;

    // Starts a search; its answer comes through found() unless a later request comes first.
    // Returns the request's serial number.
    quint64 request(const FindQuery &query, FindColumn column = FindColumn::Number, bool ascending = true);
    // The serial of the last request.
    quint64 lastSerial() const { return serial_; }

signals:
    void found(const norvel::FindResult &result);

private:
    struct Job {
        FindResult request;
        std::shared_ptr<const FamilyTree> snapshot;  // set when the keys are to be made from it
        bool build = false;
    };
    void start(FindResult request);
    void recordsChanged(const TreeStep &step);
    void treeChanged();
    void work();
    void deliver(FindResult result);

    TreeDocument &doc_;
    // The worker's; the window's thread takes it only to renew a few persons' keys.
    FindIndex index_;
    std::mutex indexMutex_;
    // The window's thread's view of the keys.
    bool stale_ = true;       // to be made anew from the whole tree
    Language indexLang_ = Language::Turkish;  // the case rules the keys were made with
    bool told_ = false;       // the coming treeChanged was announced by recordsChanged
    bool soundMade_ = false;  // the sound keys and the text keys of the index are made
    bool textMade_ = false;
    std::vector<int32_t> dirty_;
    std::atomic<bool> building_{false};
    std::optional<FindResult> waiting_;  // a request that came while the keys were being made
    quint64 serial_ = 0;

    std::thread worker_;
    std::mutex jobMutex_;
    std::condition_variable wake_;
    std::optional<Job> job_;
    bool quit_ = false;
    std::atomic<bool> cancel_{false};
};

}  // namespace norvel

Q_DECLARE_METATYPE(norvel::FindResult)
