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
// a newer format, a schema that is not exactly one this program made, no permission) is reported in
// one line naming it, and never written: reading fails, writing is refused, until the user moves
// the file away. No file yet is no rotors; the first write creates the file (and its folder) with
// the user's umask. A store of an earlier format is read as it is and brought up to this one, in
// the same transaction, by the first write.
//
// The file is data, never code: every connection turns SQLite's triggers and views off, runs in
// its defensive mode and trusts nothing in the schema, so a trigger or view planted in the file can
// neither run nor change what a read sees. Every row read is checked as an added rotor is; a row that
// fails is left out, and named, and the others are used.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "planner/RotorSet.h"
#include "rotorstore/MyRotor.h"
#include "rotorstore/StoreOutcome.h"

namespace rotaglen::rotorstore {

// The format this program writes and the newest it reads; a file marked newer is left alone.
// Format 1 had no kind; formats 1 and 2 counted their commits in a table of their own; format 4
// added the register of serials and their run log (RotorRegister.h) beside the rotors.
inline constexpr int kStoreFormat = 4;
inline constexpr int kBusyTimeoutMs = 10000;

// What the window compares to notice that another process changed the store: equal stamps, the same
// rotors. Cheap enough to poll every second from a timer (one open and one small read, no rotor
// read), and it sees what a file watcher can miss: a store created, moved away or replaced while the
// window is open. A watcher on the folder of path() works too (every commit writes the file in place
// and creates and deletes rotors.sqlite-journal beside it), but fires on the window's own writes.
struct ChangeStamp {
    bool exists = false;
    std::uintmax_t device = 0, inode = 0; // the file itself: moved away and replaced is a change
    std::int64_t changes = 0;             // SQLite's count in the file, raised by every committed write
    std::string problem;                  // why it cannot be read, when it cannot

    friend bool operator==(const ChangeStamp&, const ChangeStamp&) = default;
};

// A row of the store that is not used: its id, the start of its name, and why, in one line for the
// user ("rotor 3 \"Lab C\" is left out: the max speed must be a number above 0, not -5 rpm").
struct LeftOutRow {
    long long id = 0;
    std::string reason;
};

struct StoreRead {
    std::vector<MyRotor> rotors;
    std::vector<LeftOutRow> leftOut;
};

// How many rows left out are named one by one: a store written by hand can hold thousands.
inline constexpr std::size_t kLeftOutRowsShown = 5;

// What every front end says of the rows left out: one line a row (its reason) for the first
// kLeftOutRowsShown, then one saying how many more there are; nothing when none is.
std::vector<std::string> LeftOutLines(const std::vector<LeftOutRow>& rows);

class RotorStore {
public:
    // $XDG_DATA_HOME/rotaglen/rotors.sqlite when XDG_DATA_HOME is an absolute path, else
    // $HOME/.local/share/rotaglen/rotors.sqlite, read when called. A HOME that is not an absolute
    // path is not used, as the XDG rules ignore a relative XDG_DATA_HOME: the store would move with
    // the folder the program was started in. Then the path is empty, and every call on a store of
    // that path fails, saying why.
    static std::filesystem::path DefaultPath();

    explicit RotorStore(std::filesystem::path file = DefaultPath());
    const std::filesystem::path& path() const { return file_; }

    // In the order they were added (an edit keeps a rotor's place); none when there is no file yet.
    // Rows that fail the checks are left out (see read()).
    Outcome<std::vector<MyRotor>> rotors() const;
    // The rotors, and the rows left out: a row that fails CheckRotor, or holds what no figure or
    // text is, or has a name that folds (FoldedRotorName) to an earlier row's.
    Outcome<StoreRead> read() const;
    // The rotor whose name folds (FoldedRotorName) as `name` does, as read() would give it, found
    // through the index of folded names without reading the others; nothing when there is none, or
    // when read() leaves its row out.
    Outcome<std::optional<MyRotor>> named(std::string_view name) const;
    // Whether the store can be read, without reading a rotor: no file is a store of no rotors.
    Status readable() const;

    // Checked as CheckRotor checks, and refused when the name (ignoring case and blanks) is already
    // one of the lab's rotors, or held by a row a read leaves out (the message then names that row
    // and says how to remove it). The rotor is kept as CheckRotor gives it back; `kept`, where given,
    // gets the rotor as the store holds it once the write is committed.
    Status add(const MyRotor& rotor, MyRotor* kept = nullptr);
    // The rotor found by `name` (ignoring case and blanks) replaced by `changed`, which may rename it.
    Status edit(std::string_view name, const MyRotor& changed);
    // The rotor found by `name` read, changed by `change` and written back in one transaction, so
    // that another program's edit of other fields in between is kept, not overwritten. `change` is
    // given the rotor as kept and sets only what the user changed; the result is checked as an add.
    Status edit(std::string_view name, const std::function<void(MyRotor&)>& change,
                MyRotor* kept = nullptr);
    // The rotor found by `name` (ignoring case and blanks) removed; `removed`, where given, gets it
    // as it was kept. Where no rotor of the lab's has the name, the first row a read leaves out and
    // lists under that name is removed instead (`removed` then gets only its name): a row written
    // by hand must not stay for good, holding a name no rotor shows.
    Status remove(std::string_view name, MyRotor* removed = nullptr);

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
    std::vector<LeftOutRow> leftOut;
};
PlannerRotors LoadPlannerRotors(const RotorStore& store);
// The same, for a run that names one rotor: a set in which `name` finds what it finds in the whole
// set LoadPlannerRotors gives, read without the rotors that are not the one named where that can
// be (the catalogue's rotor or the lab's one of that name), else the whole set. Only the rows read
// are checked, so the rows left out are known only when the whole set was read.
PlannerRotors LoadPlannerRotorsFor(const RotorStore& store, std::string_view name);

} // namespace rotaglen::rotorstore
