#pragma once

#include <QObject>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "planner/ComparableRotors.h"
#include "planner/RotorSet.h"
#include "rotorstore/RotorStore.h"
#include "storechoice/MyRotorsStore.h"

class QTimer;

namespace rotaglen::plannerwindow {

// My rotors, the lab's own, as the window shows them: read from the store, written through
// it, and read again when another program, such as rotaglen-cli in a terminal beside the window,
// changes the store while the window is open.
//
// Another program's changes are found by comparing the store's change stamp on a timer rather than
// by watching the folder: a watcher cannot watch a folder that does not exist yet (no store yet is
// the usual case), misses a store moved away and replaced, and fires on the window's own writes. The
// stamp is a stat while there is no store, and one open and a small read while there is.
//
// The store is the lab's SQLite file or the facility's PostgreSQL database (storechoice/): on the
// facility's, the stamp is its count of changes, which another PC's write raises, and it is looked at
// on the worker too, since a server across the network can take longer than a frame to answer.
//
// What the timer finds is read on a worker thread, with the set the planner plans over made there
// too, and held ready for comparing: reading thousands of rotors, and working out what each brings
// to a comparison, takes longer than a frame, and the window goes on answering keystrokes meanwhile.
class MyRotors final : public QObject {
    Q_OBJECT
public:
    MyRotors(rotorstore::RotorStore store, QObject* parent);
    MyRotors(std::shared_ptr<storechoice::MyRotorsStore> store, QObject* parent);
    ~MyRotors() override;

    const storechoice::MyRotorsStore& store() const { return *store_; }
    // Which store the window keeps My rotors in, for the user: "My rotors: the facility's store
    // <its name without a password>", or the lab's file's path.
    std::string storeLine() const;
    // As last read; none before the first read, when there is no store or when it cannot be read.
    const std::vector<rotorstore::MyRotor>& rotors() const { return rotors_; }
    // The catalogue and these rotors, as the planner plans over them.
    const std::shared_ptr<const planner::RotorSet>& plannerRotors() const { return plannerRotors_; }
    // That set held ready for comparing where it was read on a worker; none where it was read on
    // the window's thread (the first set, and the window's own writes), where Compare makes it only
    // once a comparison is asked for, so that a write costs nothing more while Compare is not shown.
    const std::shared_ptr<const planner::ComparableRotors>& comparableRotors() const { return comparable_; }
    const rotorstore::MyRotor* find(std::string_view name) const;
    // Why the store cannot be read, in one line naming the file; while there is one, the window
    // offers no writing, and the store refuses it, until the user moves the file away.
    const std::optional<rotorstore::Failure>& problem() const { return problem_; }
    // The rows of the store a read left out (a row written by hand that fails the checks), each
    // named with why; the other rotors are used, and the store may still be written.
    const std::vector<rotorstore::LeftOutRow>& leftOut() const { return leftOut_; }
    bool hasBeenRead() const { return read_; }

    // Reads the store, here and now, if it changed since it was last read; changed() tells when the
    // rotors or the problem differ from what the window shows.
    void poll();
    // As poll(), with the store read on a worker thread: changed() comes once it has been read.
    void pollInBackground();
    // Polls in the background every `intervalMs` from now on.
    void watch(int intervalMs);

    // Written through the store with its checks, then read back at once, so that the timer finds
    // nothing new and the window changes once for its own write.
    rotorstore::Status add(const rotorstore::MyRotor& rotor);
    rotorstore::Status edit(std::string_view name, const rotorstore::MyRotor& changed);
    rotorstore::Status remove(std::string_view name);

signals:
    void changed();

public:
    // One reading of the store, as either thread makes it.
    struct Reading {
        storechoice::StoreStamp stamp;
        bool unchanged = false; // the stamp is the one last taken: nothing else was read
        std::vector<rotorstore::MyRotor> rotors;
        std::vector<rotorstore::LeftOutRow> leftOut;
        std::optional<rotorstore::Failure> problem;
        std::shared_ptr<const planner::RotorSet> plannerRotors;
        std::shared_ptr<const planner::ComparableRotors> comparable; // over plannerRotors, or none
    };

private:
    rotorstore::Status reloadAfter(rotorstore::Status written);
    void reload();
    void take(Reading reading);

    // Shared with a worker reading it: each call connects or opens on its own.
    std::shared_ptr<storechoice::MyRotorsStore> store_;
    storechoice::StoreStamp stamp_;
    bool read_ = false;
    std::vector<rotorstore::MyRotor> rotors_;
    std::shared_ptr<const planner::RotorSet> plannerRotors_;
    std::shared_ptr<const planner::ComparableRotors> comparable_;
    std::optional<rotorstore::Failure> problem_;
    std::vector<rotorstore::LeftOutRow> leftOut_;
    QTimer* timer_ = nullptr;
    // A worker's reading is taken only if nothing was read here since it started: a write of the
    // window's own, read back at once, is newer than what the worker read.
    bool readingInBackground_ = false;
    int readsHere_ = 0;
};

} // namespace rotaglen::plannerwindow
