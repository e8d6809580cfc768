#include "plannerwindow/MyRotors.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>

namespace rotaglen::plannerwindow {

using namespace rotorstore;

namespace {

// Where the reading is made: a worker also holds the set ready for comparing, which the window's
// thread leaves to the first comparison asked for.
enum class ReadOn { WindowThread, Worker };

// `known`, where given, is the stamp last taken: a store whose stamp is still that is not read.
MyRotors::Reading ReadStore(const storechoice::MyRotorsStore& store, ReadOn where,
                            const std::optional<storechoice::StoreStamp>& known = std::nullopt)
{
    MyRotors::Reading reading;
    // The stamp before the rotors: a write that falls between the two is then seen again by the next
    // poll, never missed.
    reading.stamp = store.changeStamp();
    if (known && reading.stamp == *known) {
        reading.unchanged = true;
        return reading;
    }
    Outcome<StoreRead> read = store.read();
    if (read) {
        reading.rotors = std::move(read.value().rotors);
        reading.leftOut = std::move(read.value().leftOut);
    } else {
        reading.problem = read.error();
    }
    reading.plannerRotors = std::make_shared<const planner::RotorSet>(
        planner::RotorSet::WithMyRotors(ToPlannerRotors(reading.rotors)));
    if (where == ReadOn::Worker)
        reading.comparable = std::make_shared<const planner::ComparableRotors>(reading.plannerRotors);
    return reading;
}

} // namespace

MyRotors::MyRotors(RotorStore store, QObject* parent)
    : MyRotors(std::shared_ptr<storechoice::MyRotorsStore>(storechoice::LabStore(store.path())), parent)
{
}

MyRotors::MyRotors(std::shared_ptr<storechoice::MyRotorsStore> store, QObject* parent)
    : QObject(parent), store_(std::move(store)),
      plannerRotors_(std::make_shared<const planner::RotorSet>(planner::RotorSet::Catalogue()))
{
}

MyRotors::~MyRotors() = default;

std::string MyRotors::storeLine() const
{
    return store_->kind() == storechoice::StoreKind::Facility
               ? "My rotors: the facility's store " + store_->shown()
               : "My rotors: the lab's file " + store_->shown();
}

const MyRotor* MyRotors::find(std::string_view name) const
{
    const std::string folded = planner::RotorSet::FoldedName(name);
    for (const MyRotor& rotor : rotors_) {
        if (planner::RotorSet::FoldedName(rotor.name) == folded)
            return &rotor;
    }
    return nullptr;
}

void MyRotors::poll()
{
    if (read_ && store_->changeStamp() == stamp_)
        return;
    reload();
}

void MyRotors::pollInBackground()
{
    if (readingInBackground_)
        return;
    // The lab's file is looked at here, a stat and a small read; the facility's server only on the
    // worker.
    const bool onTheWorker = store_->kind() == storechoice::StoreKind::Facility;
    if (!onTheWorker && read_ && store_->changeStamp() == stamp_)
        return;
    std::optional<storechoice::StoreStamp> known;
    if (onTheWorker && read_)
        known = stamp_;
    readingInBackground_ = true;
    const int readsBefore = readsHere_;
    // The worker has only its own copies: the window may close while it reads.
    auto promise = std::make_shared<QPromise<Reading>>();
    auto* watcher = new QFutureWatcher<Reading>(this);
    connect(watcher, &QFutureWatcher<Reading>::finished, this, [this, watcher, readsBefore] {
        readingInBackground_ = false;
        Reading reading = watcher->future().takeResult();
        watcher->deleteLater();
        if (readsHere_ == readsBefore && !reading.unchanged)
            take(std::move(reading));
    });
    watcher->setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, store = store_, known] {
        promise->addResult(ReadStore(*store, ReadOn::Worker, known));
        promise->finish();
    });
}

void MyRotors::reload()
{
    ++readsHere_;
    take(ReadStore(*store_, ReadOn::WindowThread));
}

void MyRotors::take(Reading reading)
{
    stamp_ = reading.stamp;
    const auto reasons = [](const std::vector<LeftOutRow>& rows) {
        std::vector<std::string> all;
        for (const LeftOutRow& row : rows)
            all.push_back(row.reason);
        return all;
    };
    const bool same = read_ && reading.rotors == rotors_ &&
                      reading.problem.has_value() == problem_.has_value() &&
                      (!reading.problem || reading.problem->reason == problem_->reason) &&
                      reasons(reading.leftOut) == reasons(leftOut_);
    read_ = true;
    if (same)
        return;
    rotors_ = std::move(reading.rotors);
    problem_ = std::move(reading.problem);
    leftOut_ = std::move(reading.leftOut);
    plannerRotors_ = std::move(reading.plannerRotors);
    comparable_ = std::move(reading.comparable);
    emit changed();
}

void MyRotors::watch(int intervalMs)
{
    if (!timer_) {
        timer_ = new QTimer(this);
        connect(timer_, &QTimer::timeout, this, &MyRotors::pollInBackground);
    }
    timer_->start(intervalMs);
}

Status MyRotors::reloadAfter(Status written)
{
    reload();
    return written;
}

Status MyRotors::add(const MyRotor& rotor) { return reloadAfter(store_->add(rotor)); }

Status MyRotors::edit(std::string_view name, const MyRotor& changed)
{
    return reloadAfter(store_->edit(name, changed));
}

Status MyRotors::remove(std::string_view name) { return reloadAfter(store_->remove(name)); }

} // namespace rotaglen::plannerwindow
