#pragma once

// The lab's own rotors, kept in one SQLite file, rotors.sqlite, under $XDG_DATA_HOME/rotaglen/
// (~/.local/share/rotaglen/ by default).
//
// Every call opens the file, does its work in one transaction and closes it again, so a window kept
// open for days always sees the file now at the path, and the file is never held open between calls.
// A write is all or nothing: a process killed at any instant leaves the rotors from before or from
// after it. Writers wait for each other (up to kBusyTimeoutMs) rather than fail, so twenty
// command-line tools and the window writing at once lose no rotor.
//
// A file that is not a rotor store this program can read (other bytes, another program's database,
// a newer format, no permission) is reported in one line naming it, and never written: reading
// fails, writing is refused, until the user moves the file away. No file yet is no rotors; the first
// write creates the file (and its folder) with the user's umask.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rotorstore/OwnRotor.h"
#include "rotorstore/StoreOutcome.h"

namespace rotaglen::rotorstore {

// The format this program writes and the newest it reads; a file marked newer is left alone.
inline constexpr int kStoreFormat = 1;
inline constexpr int kBusyTimeoutMs = 10000;

// What the window compares to notice that another process changed the store: equal stamps, the same
// rotors. Cheap enough to poll every second from a timer (one open and one small read, no rotor
// read), and it sees what a file watcher can miss: a store created, moved away or replaced while the
// window is open. A watcher on the folder of path() works too (every commit writes the file in place
// and creates and deletes rotors.sqlite-journal beside it), but fires on the window's own writes.
struct ChangeStamp {
    bool exists = false;
    std::uintmax_t device = 0, inode = 0; // the file itself: moved away and replaced is a change
    std::int64_t changes = 0;             // counted up by every committed write
    std::string problem;                  // why it cannot be read, when it cannot

    friend bool operator==(const ChangeStamp&, const ChangeStamp&) = default;
};

class RotorStore {
public:
    // $XDG_DATA_HOME/rotaglen/rotors.sqlite when XDG_DATA_HOME is an absolute path, else
    // $HOME/.local/share/rotaglen/rotors.sqlite, read when called.
    static std::filesystem::path DefaultPath();

    explicit RotorStore(std::filesystem::path file = DefaultPath());
    const std::filesystem::path& path() const { return file_; }

    // In the order they were added (an edit keeps a rotor's place); none when there is no file yet.
    Outcome<std::vector<OwnRotor>> rotors() const;

    // Checked as CheckRotor checks, and refused when the name (ignoring case and blanks) is already
    // one of the lab's rotors. The rotor is kept as CheckRotor gives it back.
    Status add(const OwnRotor& rotor);
    // The rotor found by `name` (ignoring case and blanks) replaced by `changed`, which may rename it.
    Status edit(std::string_view name, const OwnRotor& changed);
    Status remove(std::string_view name);

    // Every row of the CSV text added in one transaction, or none; gives how many were added.
    Outcome<std::size_t> importCsv(std::string_view csvText);
    // The rotors as CSV text, the columns importCsv reads.
    Outcome<std::string> exportCsv() const;

    ChangeStamp changeStamp() const;

private:
    std::filesystem::path file_;
};

// What both front ends plan over: the catalogue and the lab's rotors; when the store cannot be read,
// the catalogue alone and the one line to show, so that the catalogue keeps working.
struct PlannerRotors {
    planner::RotorSet rotors;
    std::optional<Failure> storeProblem;
};
PlannerRotors LoadPlannerRotors(const RotorStore& store);

} // namespace rotaglen::rotorstore
