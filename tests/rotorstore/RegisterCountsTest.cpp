// A serial's counts two ways: the store counts from its indexes, and rotorlog::CountsOf counts the
// same log's entries one by one, as the page's book does. Over a table of logs the two must give
// the same runs, runs since inspection and last inspection, or a serial would be let run on the
// page that the desktop holds back.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "TempDataHome.h"
#include "rotorstore/RotorRegister.h"

namespace rotaglen::rotorstore {
namespace {

using namespace std::chrono;
using namespace rotorlog;
using testing::TempDataHome;

Date D(int y, unsigned m, unsigned d) { return sys_days(year{y} / month{m} / day{d}); }
const Instant kNow = Instant(D(2026, 6, 1)) + hours(12);

// One step of a log: 'r' a run on A, 'b' a run on B (another serial, which A's counts leave out),
// 'i' an inspection of A, 'v' the void of A's latest run not yet voided, 'V' of A's earliest.
struct CountCase {
    const char* name;
    const char* steps;
};

const CountCase kCases[] = {
    {"empty", ""},
    {"runs_only", "rrr"},
    {"inspected_first", "irr"},
    {"inspected_last", "rrri"},
    {"inspected_twice", "rrirri"},
    {"void_after_inspection", "rrirv"},
    {"void_before_inspection_made_after", "rrirV"},
    {"every_run_voided", "rvrvrv"},
    {"other_serial_between", "rbrbibr"},
    {"inspected_with_no_runs_again", "ii"},
    {"long_mixed", "rrbvirrbVrrirvrb"},
};

void PrintTo(const CountCase& c, std::ostream* out) { *out << '"' << c.steps << '"'; }

class RegisterCountsTest : public TempDataHome, public ::testing::WithParamInterface<CountCase> {};

TEST_P(RegisterCountsTest, TheStoreAndTheEntriesCountAlike)
{
    RotorRegister store(storePath());
    for (const char* serial : {"A", "B"}) {
        RegisteredRotor rotor;
        rotor.serial = serial;
        rotor.model = "SW 41Ti";
        rotor.made = D(2020, 1, 1);
        ASSERT_TRUE(store.add(rotor));
    }
    std::vector<CountedEntry> entries; // A's, in the log's order
    std::vector<std::pair<long long, std::size_t>> runsOfA; // number, place in entries; not voided
    Instant at = Instant(D(2026, 1, 1));
    int day = 0;
    for (const char* step = GetParam().steps; *step; ++step) {
        at += hours(1);
        const auto logRun = [&](const char* serial) {
            LoggedRun run;
            run.serial = serial;
            run.at = at;
            run.user = "ada";
            run.rpm = 30000;
            run.minutes = 10;
            const auto kept = store.log(run, kNow);
            EXPECT_TRUE(kept) << kept.error().reason;
            return kept ? kept->id : 0;
        };
        const auto voidRun = [&](bool latest) {
            ASSERT_FALSE(runsOfA.empty()) << "the case voids a run it does not have";
            const auto chosen = latest ? runsOfA.end() - 1 : runsOfA.begin();
            Correction correction;
            correction.runId = chosen->first;
            correction.at = at;
            correction.user = "ada";
            correction.reason = "logged twice";
            correction.voids = true;
            const auto kept = store.correct(correction, kNow);
            ASSERT_TRUE(kept) << kept.error().reason;
            entries[chosen->second].kind = CountedEntry::Kind::VoidedRun;
            runsOfA.erase(chosen);
        };
        switch (*step) {
        case 'r':
            runsOfA.emplace_back(logRun("A"), entries.size());
            entries.push_back({CountedEntry::Kind::Run, {}});
            break;
        case 'b':
            logRun("B");
            break;
        case 'i': {
            const Date on = D(2026, 2, 1) + days(++day);
            ASSERT_TRUE(store.inspected("A", Inspection{on, "ada", std::nullopt}, kNow));
            entries.push_back({CountedEntry::Kind::Inspection, on});
            break;
        }
        case 'v':
        case 'V':
            voidRun(*step == 'v');
            break;
        }
    }
    const auto shown = store.show("A", kNow);
    ASSERT_TRUE(shown) << shown.error().reason;
    const LogCounts counted = CountsOf(entries);
    EXPECT_EQ(counted.runs, shown->counts.runs);
    EXPECT_EQ(counted.runsSinceInspection, shown->counts.runsSinceInspection);
    EXPECT_EQ(counted.lastInspection, shown->counts.lastInspection);
}

INSTANTIATE_TEST_SUITE_P(Logs, RegisterCountsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rotaglen::rotorstore
