#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace norvel {

// A list of steps with a position: the steps before it are done, the ones after it were taken
// back and can be repeated. A new step drops the repeatable ones. The clean position is where
// the data file holds what the steps describe; -1 when no position does (the file was saved
// after a step that has since been dropped).
template <class Step>
class UndoStack {
public:
    void push(Step step)
    {
        steps_.resize(index_);
        if (clean_ > std::ptrdiff_t(index_))
            clean_ = -1;
        steps_.push_back(std::move(step));
        ++index_;
    }
    // A step taken back that lies before the first one held (the list began after it was
    // made): it goes first, as the step the next redo repeats.
    void putBeforeStart(Step step)
    {
        steps_.insert(steps_.begin() + std::ptrdiff_t(index_), std::move(step));
        if (clean_ >= std::ptrdiff_t(index_))
            ++clean_;
    }
    bool canUndo() const { return index_ > 0; }
    bool canRedo() const { return index_ < steps_.size(); }
    // The step the next undo, or redo, takes; only when there is one.
    const Step &undoStep() const { return steps_[index_ - 1]; }
    const Step &redoStep() const { return steps_[index_]; }
    // Moves the position after the caller has taken back, or repeated, that step.
    void stepBack() { --index_; }
    void stepForward() { ++index_; }
    std::size_t index() const { return index_; }
    std::size_t count() const { return steps_.size(); }
    void setClean() { clean_ = std::ptrdiff_t(index_); }
    void setNoClean() { clean_ = -1; }
    bool isClean() const { return clean_ == std::ptrdiff_t(index_); }
    void clear()
    {
        steps_.clear();
        index_ = 0;
        clean_ = 0;
    }

private:
    std::vector<Step> steps_;
    std::size_t index_ = 0;
    std::ptrdiff_t clean_ = 0;
};

}  // namespace norvel
