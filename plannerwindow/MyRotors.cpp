#include "plannerwindow/MyRotors.h"

#include <QTimer>

namespace rotaglen::plannerwindow {

using namespace rotorstore;

MyRotors::MyRotors(RotorStore store, QObject* parent) : QObject(parent), store_(std::move(store)) {}

const OwnRotor* MyRotors::find(std::string_view name) const
{
    const std::string folded = planner::RotorSet::FoldedName(name);
    for (const OwnRotor& rotor : rotors_) {
        if (planner::RotorSet::FoldedName(rotor.name) == folded)
            return &rotor;
    }
    return nullptr;
}

void MyRotors::poll()
{
    if (read_ && store_.changeStamp() == stamp_)
        return;
    reload();
}

void MyRotors::reload()
{
    // The stamp before the rotors: a write that falls between the two is then seen again by the next
    // poll, never missed.
    stamp_ = store_.changeStamp();
    Outcome<std::vector<OwnRotor>> read = store_.rotors();
    std::vector<OwnRotor> rotors = read ? std::move(read.value()) : std::vector<OwnRotor>{};
    std::optional<Failure> problem;
    if (!read)
        problem = read.failure();
    const bool same = read_ && rotors == rotors_ && problem.has_value() == problem_.has_value() &&
                      (!problem || problem->reason == problem_->reason);
    read_ = true;
    if (same)
        return;
    rotors_ = std::move(rotors);
    problem_ = std::move(problem);
    emit changed();
}

void MyRotors::watch(int intervalMs)
{
    if (!timer_) {
        timer_ = new QTimer(this);
        connect(timer_, &QTimer::timeout, this, &MyRotors::poll);
    }
    timer_->start(intervalMs);
}

Status MyRotors::reloadAfter(Status written)
{
    reload();
    return written;
}

Status MyRotors::add(const OwnRotor& rotor) { return reloadAfter(store_.add(rotor)); }

Status MyRotors::edit(std::string_view name, const OwnRotor& changed)
{
    return reloadAfter(store_.edit(name, changed));
}

Status MyRotors::remove(std::string_view name) { return reloadAfter(store_.remove(name)); }

} // namespace rotaglen::plannerwindow
