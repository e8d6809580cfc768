// Any bytes as one row of the lab's rotor store, written into the file as a program other than
// this one could write it: each column's value of any kind (NULL, an integer, any double, any text
// bytes, a blob). Whatever the row holds, a read gives only rotors that pass the checks an added
// one passes, or leaves the row out with one line; the planner compares over them; the command-line
// tool lists, compares and exports with status 0 and no "internal error", nothing it prints on
// stderr steers a terminal, and the export imports again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <sqlite3.h>

#include "cli/RunCli.h"
#include "planner/Comparison.h"
#include "rotorstore/RotorCsv.h"
#include "rotorstore/RotorStore.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kColumns[] = {"name",        "folded_name", "max_speed_rpm", "max_rcf_g",
                                    "r_max_mm",    "r_min_mm",    "r_av_mm",       "tubes",
                                    "capacity_ml", "k_factor",    "kind"};
constexpr std::size_t kColumnCount = std::size(kColumns);

// One store for the whole run, holding one good rotor, in memory-backed storage where there is some.
const fs::path& StoreFile()
{
    static const fs::path file = [] {
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "rotaglen-fuzz-XXXXXX").string();
        Require(::mkdtemp(pattern.data()) != nullptr, "a scratch folder");
        const fs::path made = fs::path(pattern) / "rotors.sqlite";
        rotaglen::rotorstore::MyRotor bench{"Bench A", 10000, std::nullopt, 158, 50.0};
        Require(rotaglen::rotorstore::RotorStore(made).add(bench).ok(), "the store is made");
        return made;
    }();
    return file;
}

// The row's values: pieces between 0x1F bytes, the first byte of each saying its kind.
void BindValue(sqlite3_stmt* insert, int index, std::string_view piece)
{
    if (piece.empty()) {
        sqlite3_bind_null(insert, index);
        return;
    }
    const char kind = piece.front();
    piece.remove_prefix(1);
    switch (kind % 5) {
    case 0:
        sqlite3_bind_null(insert, index);
        break;
    case 1: {
        std::int64_t value = 0;
        std::memcpy(&value, piece.data(), std::min(piece.size(), sizeof value));
        sqlite3_bind_int64(insert, index, value);
        break;
    }
    case 2: {
        double value = 0;
        std::memcpy(&value, piece.data(), std::min(piece.size(), sizeof value));
        sqlite3_bind_double(insert, index, value);
        break;
    }
    case 3:
        sqlite3_bind_text(insert, index, piece.data(), static_cast<int>(piece.size()), SQLITE_TRANSIENT);
        break;
    default:
        sqlite3_bind_blob(insert, index, piece.data(), static_cast<int>(piece.size()), SQLITE_TRANSIENT);
        break;
    }
}

bool WriteRow(std::string_view input)
{
    sqlite3* db = nullptr;
    Require(sqlite3_open(StoreFile().c_str(), &db) == SQLITE_OK, "the store opens");
    sqlite3_exec(db, "PRAGMA synchronous = OFF; DELETE FROM rotor WHERE id > 1", nullptr, nullptr, nullptr);
    std::string sql = "INSERT INTO rotor (";
    for (std::size_t i = 0; i < kColumnCount; ++i)
        sql += std::string(i ? ", " : "") + kColumns[i];
    sql += ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    sqlite3_stmt* insert = nullptr;
    Require(sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr) == SQLITE_OK, "the insert prepares");
    std::size_t start = 0;
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        const std::size_t end = start <= input.size() ? input.find('\x1f', start) : std::string_view::npos;
        const std::string_view piece =
            start <= input.size() ? input.substr(start, end == std::string_view::npos ? end : end - start)
                                  : "";
        BindValue(insert, static_cast<int>(i + 1), piece);
        start = end == std::string_view::npos ? input.size() + 1 : end + 1;
    }
    // NOT NULL and UNIQUE may refuse the row; then there is nothing new to read.
    const bool written = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return written;
}

void RequireCleanStderr(const std::string& err)
{
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        // At the start of a line: a name in the store may hold the words.
        Require(!line.starts_with("rotaglen-cli: internal error"), "no internal error: " + line);
        for (const char c : line) {
            const auto byte = static_cast<unsigned char>(c);
            Require(byte >= 0x20 && byte != 0x7F, "no control character on stderr: " + line);
        }
        Require(line.find("\xC2\x9B") == std::string::npos, "no C1 control on stderr: " + line);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace rotaglen;
    if (!WriteRow(std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;

    const rotorstore::RotorStore store(StoreFile());
    const auto read = store.read();
    Require(read.ok(), "a row of any content never makes the store unreadable");
    Require(read->rotors.size() + read->leftOut.size() == 2, "every row is a rotor or left out");
    for (const auto& rotor : read->rotors) {
        const auto checked = rotorstore::CheckRotor(rotor);
        Require(checked.ok() && *checked == rotor, "a rotor read passes the checks of an add");
    }
    for (const auto& left : read->leftOut)
        Require(left.reason.size() < 2000,
                "a left-out row is named in a short line, however long the row: " + left.reason);

    const auto planned = rotorstore::LoadPlannerRotors(store);
    Require(planner::Compare(planned.rotors, planner::CompareQuery{}).ok(), "the whole comparison runs");

    const std::vector<std::vector<std::string>> runs = {
        {"compare"},
        {"rotors", "--maker", "mine"},
        {"rotor", "export", "--format", "csv"},
    };
    for (const auto& args : runs) {
        std::ostringstream out, err;
        const int status = cli::RunCli(args, out, err, StoreFile());
        Require(status == 0, "status 0 for " + args[0] + ": " + err.str());
        RequireCleanStderr(err.str());
        if (args[0] == "rotor")
            Require(rotorstore::ParseRotorsCsv(out.str()).ok(), "the export imports again");
    }
    return 0;
}
