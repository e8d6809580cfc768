#include "cli/RegisterCommands.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "basics/AsciiText.h"
#include "cli/LogExchangeCommands.h"
#include "cli/LogbookPdf.h"

#include "cli/CommandLineNumbers.h"
#include "cli/MessageText.h"
#include "registeranswers/RegisterAnswers.h"
#include "rotorstore/RotorRegister.h"
#include "storechoice/RegisterStore.h"

namespace rotaglen::cli {

namespace {

using namespace rotorlog;
using registeranswers::RunColumns;
using registeranswers::StatusColumns;

} // namespace

CommandError RegisterError(const rotorstore::Failure& failure)
{
    switch (failure.problem) {
    case rotorstore::Problem::NoSuchSerial:
    case rotorstore::Problem::NoSuchRotor:
    case rotorstore::Problem::BadRotor:
        return UsageError(failure.reason);
    case rotorstore::Problem::Refused:
        return failure.input == LogInput::Model ? UsageError(failure.reason) : Refused(failure.reason);
    case rotorstore::Problem::StoreUnreadable:
    case rotorstore::Problem::StoreUnwritable:
        break;
    }
    return Refused(failure.reason);
}

namespace {

template <class T> T Done(rotorstore::Outcome<T> outcome)
{
    if (!outcome)
        throw RegisterError(outcome.error());
    return std::move(outcome.value());
}

Date ReadDay(const std::string& text, const std::string& what)
{
    if (const auto day = ParseDate(text))
        return *day;
    throw UsageError(what + " " + Quoted(text) + " is not a day in ISO 8601: write it as 2026-03-01");
}

// The local time's offset from UTC at an instant, as the reader's clock shows it (TZ).
std::chrono::seconds LocalOffset(Instant at)
{
    const std::time_t t = static_cast<std::time_t>(at.time_since_epoch().count());
    std::tm local{};
    if (!::localtime_r(&t, &local))
        return std::chrono::seconds(0);
    return std::chrono::seconds(local.tm_gmtoff);
}

Instant ReadTime(const std::string& text, const std::string& what)
{
    const auto typed = ParseTime(text);
    if (!typed)
        throw UsageError(what + " " + Quoted(text) +
                         " is not a time in ISO 8601: write it as 2026-03-01T14:30, with Z or +01:00 for UTC or "
                         "another zone");
    if (typed->offset)
        return InstantOf(*typed, std::chrono::seconds(0));
    // Local time: the offset in force then, found from a first guess at the instant.
    const Instant guess = InstantOf(*typed, std::chrono::seconds(0));
    const Instant first = InstantOf(*typed, LocalOffset(guess));
    return InstantOf(*typed, LocalOffset(first));
}

// The account's user, for a run or an inspection logged without --user.
std::string AccountUser()
{
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_name && *user->pw_name)
        return user->pw_name;
    return "uid " + std::to_string(::getuid());
}

std::vector<Cell> StatusCells(const rotorstore::RegisterEntry& entry)
{
    return registeranswers::StatusCells(entry.rotor, entry.status);
}

struct SerialOptions {
    std::string serial;
    OutputFormat format = OutputFormat::Table;
};

void SetUpAdd(CLI::App* sub, CommandSet& commands)
{
    struct Options {
        std::string serial, rotor, made, bought, name;
        OutputFormat format = OutputFormat::Table;
    };
    auto o = std::make_shared<Options>();
    sub->add_option("SERIAL", o->serial, "The serial number as printed on the rotor")->required();
    sub->add_option("--rotor", o->rotor, "Its model: a catalogue rotor or one of My rotors")->required();
    CLI::Option* made = sub->add_option("--made", o->made, "The day it was made, 2026-03-01")->type_name("DATE");
    CLI::Option* bought =
        sub->add_option("--bought", o->bought, "The day it was bought, where the day made is not known")
            ->type_name("DATE");
    CLI::Option* name = sub->add_option("--name", o->name, "A name or place the lab knows it by")->type_name("TEXT");
    AddFormatOption(sub, o->format);
    commands.add(sub, [o, made, bought, name, &commands]() {
        if (made->count() == 0 && bought->count() == 0)
            throw UsageError("register add needs --made DATE or --bought DATE: the rotor's life is counted from it");
        RegisteredRotor rotor;
        rotor.serial = o->serial;
        rotor.model = o->rotor;
        if (made->count() > 0)
            rotor.made = ReadDay(o->made, "--made");
        if (bought->count() > 0)
            rotor.bought = ReadDay(o->bought, "--bought");
        // A day to come is a typing slip: its life would be counted from a day it has not seen.
        const Date today = DayOf(commands.now() + LocalOffset(commands.now()));
        for (const auto& [day, what] : {std::pair{rotor.made, "--made"}, std::pair{rotor.bought, "--bought"}}) {
            if (day && *day > today)
                throw UsageError(std::string(what) + " " + DateText(*day) + " is a day to come (today is " +
                                 DateText(today) + ")");
        }
        if (name->count() > 0)
            rotor.name = o->name;
        const auto store = storechoice::OpenRegister(commands.storeName());
        const RegisteredRotor kept = Done(store->add(rotor));
        const rotorstore::RegisterEntry entry = Done(store->show(kept.serial, commands.now()));
        Report report(StatusColumns());
        report.addRow(StatusCells(entry));
        return CommandOutput{report.write(o->format, true), {}};
    });
}

void SetUpRules(CLI::App* sub, CommandSet& commands)
{
    struct Options {
        std::string rotor, serial, maxRuns, maxYears, inspectRuns, inspectYears;
        std::vector<std::string> deratedAfter, deratedSpeed;
    };
    auto o = std::make_shared<Options>();
    CLI::Option* rotor = sub->add_option("ROTOR", o->rotor, "The model whose every serial the rules hold for");
    CLI::Option* serial =
        sub->add_option("--serial", o->serial, "One serial, whose own rules replace its model's")->type_name("SERIAL");
    rotor->excludes(serial);
    sub->add_option("--max-runs", o->maxRuns, "Retire after this many runs")->type_name("N");
    sub->add_option("--max-years", o->maxYears, "Retire this many years from the day made (or bought)")
        ->type_name("Y");
    sub->add_option("--inspect-every-runs", o->inspectRuns, "Inspect every this many runs")->type_name("N");
    sub->add_option("--inspect-every-years", o->inspectYears, "Inspect every this many years")->type_name("Y");
    sub->add_option("--derate-after", o->deratedAfter, "After this many runs, a lower maximum speed (repeatable)")
        ->type_name("N");
    sub->add_option("--derated-speed", o->deratedSpeed, "The lower maximum speed in rpm, one for each --derate-after")
        ->type_name("RPM");
    commands.add(sub, [o, rotor, serial, &commands]() {
        if (rotor->count() == 0 && serial->count() == 0)
            throw UsageError("register rules needs a ROTOR model or --serial SERIAL");
        if (o->deratedAfter.size() != o->deratedSpeed.size())
            throw UsageError("each --derate-after N needs one --derated-speed RPM");
        const auto count = [](const std::string& text, const char* what) -> std::optional<long long> {
            if (text.empty())
                return std::nullopt;
            const double n = ReadNumber(text, what, NumberRange::AboveZero);
            if (n != static_cast<double>(static_cast<long long>(n)))
                throw UsageError(std::string(what) + " " + Quoted(text) + " is not a whole number of runs");
            return static_cast<long long>(n);
        };
        const auto years = [](const std::string& text, const char* what) -> std::optional<double> {
            if (text.empty())
                return std::nullopt;
            return ReadNumber(text, what, NumberRange::AboveZero);
        };
        LifeRules rules{count(o->maxRuns, "--max-runs"), years(o->maxYears, "--max-years"),
                        count(o->inspectRuns, "--inspect-every-runs"), years(o->inspectYears, "--inspect-every-years"),
                        {}};
        for (std::size_t i = 0; i < o->deratedAfter.size(); ++i)
            rules.derating.push_back({*count(o->deratedAfter[i], "--derate-after"),
                                      ReadNumber(o->deratedSpeed[i], "--derated-speed", NumberRange::AboveZero)});
        const auto store = storechoice::OpenRegister(commands.storeName());
        if (serial->count() > 0)
            Done(store->setSerialRules(o->serial, rules));
        else
            Done(store->setModelRules(o->rotor, rules));
        const std::string whose = serial->count() > 0 ? "serial " + Quoted(o->serial) : Quoted(o->rotor);
        return CommandOutput{(rules.empty() ? "no life rules now for " : "life rules set for ") + whose + "\n", {}};
    });
}

void SetUpList(CLI::App* sub, CommandSet& commands)
{
    auto format = std::make_shared<OutputFormat>(OutputFormat::Table);
    AddFormatOption(sub, *format);
    commands.add(sub, [format, &commands]() {
        const rotorstore::RegisterRead read = Done(storechoice::OpenRegister(commands.storeName())->list(commands.now()));
        Report report(StatusColumns());
        for (const rotorstore::RegisterEntry& entry : read.entries)
            report.addRow(StatusCells(entry));
        std::vector<std::string> notes;
        for (const rotorstore::LeftOutRow& row : read.leftOut)
            notes.push_back(row.reason);
        return CommandOutput{report.write(*format, false), notes};
    });
}

void SetUpShow(CLI::App* sub, CommandSet& commands)
{
    auto o = std::make_shared<SerialOptions>();
    sub->add_option("SERIAL", o->serial, "The serial, compared ignoring case and blanks")->required();
    AddFormatOption(sub, o->format);
    commands.add(sub, [o, &commands]() {
        const rotorstore::RegisterEntry entry = Done(storechoice::OpenRegister(commands.storeName())->show(o->serial, commands.now()));
        Report report(StatusColumns());
        report.addRow(StatusCells(entry));
        return CommandOutput{report.write(o->format, true), {}};
    });
}

void SetUpRetire(CLI::App* sub, CommandSet& commands)
{
    auto o = std::make_shared<std::pair<std::string, std::string>>();
    sub->add_option("SERIAL", o->first, "The serial")->required();
    sub->add_option("--reason", o->second, "Why it is taken out of service, for its log")->required();
    commands.add(sub, [o, &commands]() {
        Done(storechoice::OpenRegister(commands.storeName())->retire(o->first, o->second));
        return CommandOutput{"retired serial " + Quoted(o->first) + "\n", {}};
    });
}

void SetUpInspected(CLI::App* sub, CommandSet& commands)
{
    struct Options {
        std::string serial, date, note, user;
    };
    auto o = std::make_shared<Options>();
    sub->add_option("SERIAL", o->serial, "The serial")->required();
    sub->add_option("--date", o->date, "The day it was inspected")->type_name("DATE")->required();
    CLI::Option* note = sub->add_option("--note", o->note, "What the inspection found")->type_name("TEXT");
    CLI::Option* user = sub->add_option("--user", o->user, "Who inspected it; default the account's user")
                            ->type_name("NAME");
    commands.add(sub, [o, note, user, &commands]() {
        rotorstore::Inspection inspection{ReadDay(o->date, "--date"), user->count() ? o->user : AccountUser(),
                                          note->count() ? std::optional<std::string>(o->note) : std::nullopt};
        Done(storechoice::OpenRegister(commands.storeName())->inspected(o->serial, inspection, commands.now()));
        return CommandOutput{"inspection of serial " + Quoted(o->serial) + " on " + DateText(inspection.on) +
                                 " recorded\n",
                             {}};
    });
}

std::vector<Cell> RunCells(const CorrectedRun& run) { return registeranswers::RunCells(run, LocalOffset(run.run.at)); }

void SetUpLogAdd(CLI::App* sub, CommandSet& commands)
{
    struct Options {
        std::string serial, rpm, minutes, at, user, density, temperature, note;
        OutputFormat format = OutputFormat::Table;
    };
    auto o = std::make_shared<Options>();
    sub->add_option("SERIAL", o->serial, "The serial the run was on")->required();
    sub->add_option("--rpm", o->rpm, "Its speed in rpm")->type_name("N")->required();
    sub->add_option("--minutes", o->minutes, "Its time at speed in minutes")->type_name("T")->required();
    CLI::Option* at = sub->add_option("--at", o->at, "When it ran, ISO 8601, local time unless Z or +HH:MM; default now")
                          ->type_name("DATETIME");
    CLI::Option* user = sub->add_option("--user", o->user, "Who ran it; default the account's user")->type_name("NAME");
    CLI::Option* density = sub->add_option("--density", o->density, "The sample's density in g/ml")->type_name("D");
    CLI::Option* temperature =
        sub->add_option("--temperature", o->temperature, "The run's temperature in degrees C")->type_name("C");
    CLI::Option* note = sub->add_option("--note", o->note, "A note for the log")->type_name("TEXT");
    AddFormatOption(sub, o->format);
    commands.add(sub, [=, &commands]() {
        LoggedRun run;
        run.serial = o->serial;
        run.rpm = ReadNumber(o->rpm, "--rpm", NumberRange::AboveZero);
        run.minutes = ReadNumber(o->minutes, "--minutes", NumberRange::AboveZero);
        run.at = at->count() ? ReadTime(o->at, "--at") : commands.now();
        run.user = user->count() ? o->user : AccountUser();
        if (density->count())
            run.density = ReadNumber(o->density, "--density", NumberRange::AboveZero);
        if (temperature->count())
            run.temperature = ReadNumber(o->temperature, "--temperature", NumberRange::Signed);
        if (note->count())
            run.note = o->note;
        const LoggedRun kept = Done(storechoice::OpenRegister(commands.storeName())->log(run, commands.now()));
        Report report(RunColumns());
        report.addRow(RunCells(CorrectedRun{kept, kept, false, {}}));
        return CommandOutput{report.write(o->format, true), {}};
    });
}

void SetUpCorrect(CLI::App* sub, CommandSet& commands)
{
    struct Options {
        long long run = 0;
        std::string reason, rpm, minutes, user;
        bool voids = false;
    };
    auto o = std::make_shared<Options>();
    sub->add_option("RUN", o->run, "The run's number in the log (log list shows it)")->required();
    sub->add_option("--reason", o->reason, "Why it is corrected, for the log")->required();
    CLI::Option* voids = sub->add_flag("--void", o->voids, "The run did not happen: it no longer counts");
    CLI::Option* rpm = sub->add_option("--rpm", o->rpm, "Its real speed in rpm")->type_name("N");
    CLI::Option* minutes = sub->add_option("--minutes", o->minutes, "Its real time at speed")->type_name("T");
    voids->excludes(rpm)->excludes(minutes);
    CLI::Option* user =
        sub->add_option("--user", o->user, "Who corrects it; default the account's user")->type_name("NAME");
    commands.add(sub, [=, &commands]() {
        if (!o->voids && rpm->count() == 0 && minutes->count() == 0)
            throw UsageError("log correct needs --void, or --rpm N or --minutes T");
        Correction correction;
        correction.runId = o->run;
        correction.reason = o->reason;
        correction.voids = o->voids;
        correction.user = user->count() ? o->user : AccountUser();
        if (rpm->count())
            correction.rpm = ReadNumber(o->rpm, "--rpm", NumberRange::AboveZero);
        if (minutes->count())
            correction.minutes = ReadNumber(o->minutes, "--minutes", NumberRange::AboveZero);
        std::optional<std::string> warning;
        const Correction kept = Done(storechoice::OpenRegister(commands.storeName())->correct(correction, commands.now(), &warning));
        std::vector<std::string> notes;
        if (warning)
            notes.push_back(*warning);
        return CommandOutput{"correction " + std::to_string(kept.id) + " of run " + std::to_string(kept.runId) +
                                 " logged\n",
                             notes};
    });
}

void SetUpLogList(CLI::App* sub, CommandSet& commands)
{
    struct Options {
        std::string serial, since, until;
        OutputFormat format = OutputFormat::Table;
    };
    auto o = std::make_shared<Options>();
    CLI::Option* serial = sub->add_option("SERIAL", o->serial, "One serial's runs; default every serial's");
    CLI::Option* since = sub->add_option("--since", o->since, "Runs from this day on")->type_name("DATE");
    CLI::Option* until = sub->add_option("--until", o->until, "Runs up to and with this day")->type_name("DATE");
    AddFormatOption(sub, o->format);
    commands.add(sub, [=, &commands]() {
        rotorstore::LogQuery query;
        if (serial->count())
            query.serial = o->serial;
        // Days are the reader's: from the start of the day since, to the end of the day until.
        const auto dayStart = [](Date day) {
            const Instant utc{day};
            return utc - LocalOffset(utc);
        };
        if (since->count())
            query.since = dayStart(ReadDay(o->since, "--since"));
        if (until->count())
            query.until = dayStart(ReadDay(o->until, "--until") + std::chrono::days(1));
        const rotorstore::LogRead read = Done(storechoice::OpenRegister(commands.storeName())->runs(query));
        Report report(RunColumns());
        for (const CorrectedRun& run : Corrected(read.runs, read.corrections))
            report.addRow(RunCells(run));
        std::vector<std::string> notes;
        for (const rotorstore::LeftOutRow& row : read.leftOut)
            notes.push_back(row.reason);
        return CommandOutput{report.write(o->format, false), notes};
    });
}

} // namespace

// The whole file or none: written beside its place under another name and renamed over it, so that
// a full disk or a kill never leaves half a logbook where the last one was. A new file gets the
// mode the user's umask leaves of 0666, as a file a program creates.
void WriteWhole(const std::string& path, const std::string& bytes)
{
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        throw Refused("cannot write " + Quoted(path) + ": " + std::strerror(errno));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool ok = ::fchmod(fd, 0666 & ~mask) == 0;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        ok = wrote > 0;
        done += ok ? static_cast<std::size_t>(wrote) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    const int error = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.c_str(), path.c_str()) == 0)
        return;
    const int failed = ok ? errno : error;
    ::unlink(temporary.c_str());
    throw Refused("cannot write " + Quoted(path) + ": " + std::strerror(failed));
}

namespace {

void SetUpPrint(CLI::App* sub, CommandSet& commands)
{
    auto o = std::make_shared<std::pair<std::string, std::string>>();
    sub->add_option("SERIAL", o->first, "The serial")->required();
    sub->add_option("--output", o->second, "The PDF file to write the logbook to")
        ->type_name("FILE.pdf")
        ->required();
    commands.add(sub, [o, &commands]() {
        const std::string& output = o->second;
        if (output.size() < 4 || !basics::EqualIgnoringAsciiCase(output.substr(output.size() - 4), ".pdf"))
            throw UsageError("--output " + Quoted(output) + " must name a .pdf file");
        const auto store = storechoice::OpenRegister(commands.storeName());
        const rotorstore::RegisterEntry entry = Done(store->show(o->first, commands.now()));
        const rotorstore::LogRead log = Done(store->runs({entry.rotor.serial, {}, {}}));
        const std::string pdf = LogbookPdf(entry, log, commands.now(), LocalOffset);
        if (pdf.empty())
            throw Refused("the logbook of serial " + Quoted(entry.rotor.serial) + " could not be drawn");
        WriteWhole(output, pdf);
        std::vector<std::string> notes;
        for (const rotorstore::LeftOutRow& row : log.leftOut)
            notes.push_back(row.reason);
        return CommandOutput{"logbook of serial " + Quoted(entry.rotor.serial) + " written to " + Quoted(output) +
                                 " (" + std::to_string(log.runs.size()) + (log.runs.size() == 1 ? " run" : " runs") +
                                 ")\n",
                             notes};
    });
}

const Subcommand kRegisterSubcommands[] = {
    {"add", "Register a rotor by its serial number, with its model and the day it was made or bought", SetUpAdd},
    {"rules", "Set the life rules from the rotor's manual, for a model or one serial", SetUpRules},
    {"list", "Every registered serial with its status", SetUpList},
    {"show", "One serial's status: runs used and left, age, next inspection, speed in force", SetUpShow},
    {"retire", "Take a serial out of service, with the reason", SetUpRetire},
    {"inspected", "Record an inspection of a serial", SetUpInspected},
};

const Subcommand kLogSubcommands[] = {
    {"add", "Log a run, refused when it would pass a limit of the serial's", SetUpLogAdd},
    {"correct", "Correct a logged run: void it or give its real speed or time, with the reason", SetUpCorrect},
    {"list", "The logged runs, as their corrections leave them", SetUpLogList},
    {"print", "A serial's logbook for the safety office, as a PDF file", SetUpPrint},
    {"export", "The whole register and log as one CSV file of entries, as the page exports it", SetUpLogExport},
    {"import", "A whole log exported by the page or another lab PC, into a lab's empty store, all or nothing",
     SetUpLogImport},
};

} // namespace

void SetUpRegisterGroup(CLI::App* group, CommandSet& commands)
{
    group->require_subcommand(1);
    AddSubcommands(*group, kRegisterSubcommands, commands);
}

void SetUpLogGroup(CLI::App* group, CommandSet& commands)
{
    group->require_subcommand(1);
    AddSubcommands(*group, kLogSubcommands, commands);
}

} // namespace rotaglen::cli
