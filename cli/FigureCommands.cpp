#include "cli/FigureCommands.h"

#include <cmath>
#include <memory>
#include <optional>

#include "basics/AsciiText.h"
#include "cli/CommandLineNumbers.h"
#include "cli/MessageText.h"
#include "cli/ParticleOptions.h"
#include "cli/RegisterCommands.h"
#include "cli/RotorLookup.h"
#include "planner/ComparisonJob.h"
#include "planner/PlannerText.h"
#include "planner/Refusals.h"
#include "planner/RunAnswers.h"
#include "planner/SaltGradient.h"
#include "planner/TubePath.h"
#include "rotorstore/RotorRegister.h"

namespace rotaglen::cli {

using namespace rotaglen::planner;

namespace {

constexpr const char* kRotorHelp = "The rotor's name: \"SW 41Ti\", or sw41ti ignoring case and blanks";

constexpr const char* kRadiusHelp = "Where an RCF is taken: max, av or min; default max";

std::string RefusalMessage(const Refusal& refusal)
{
    if (!refusal.reason.empty())
        return refusal.reason;
    switch (refusal.kind) {
    case RefusalKind::RpmTooHigh:
        return "RPM too high for this rotor!";
    case RefusalKind::RcfTooHigh:
        return "RCF too high for this rotor!";
    case RefusalKind::Implausible:
        return "a figure beyond any laboratory rotor or sample";
    case RefusalKind::OutsideRotor:
        return "a radius outside the rotor";
    case RefusalKind::NotKnown:
        return "a figure this needs is not known for this rotor";
    case RefusalKind::NoRadius:
        return "the adapter leaves no radius";
    case RefusalKind::NotComputable:
        break;
    }
    return "no figure comes from these inputs";
}

template <class T> T Computed(const Result<T>& result)
{
    if (!result)
        throw Refused(RefusalMessage(result.error()));
    return result.value();
}

// The same for a result nothing else reads, moved out rather than copied: a comparison over a
// lab's 100,000 rotors is not held twice.
template <class T> T Computed(Result<T>&& result)
{
    if (!result)
        throw Refused(RefusalMessage(result.error()));
    return std::move(result.value());
}

// A speed given as --rpm N or as --rcf G at the radius chosen. A k factor needs the rotor to turn,
// so those commands ask for a speed above 0.
std::optional<Speed> SpeedGiven(const CLI::Option* rpm, const std::string& rpmText, const CLI::Option* rcf,
                                const std::string& rcfText, RadiusKind radius = RadiusKind::Max)
{
    if (rpm->count() > 0)
        return Speed{Speed::Kind::Rpm, ReadNumber(rpmText, rpm->get_name(), NumberRange::AboveZero), radius};
    if (rcf->count() > 0)
        return Speed{Speed::Kind::Rcf, ReadNumber(rcfText, rcf->get_name(), NumberRange::AboveZero), radius};
    return std::nullopt;
}

// max, av or min; a radius in mm is given by its figure ("--radius 80"), not by the word.
std::optional<RadiusKind> NamedRadius(const std::string& text)
{
    const std::optional<RadiusKind> named = RadiusKindNamed(text);
    return named == RadiusKind::Mm ? std::nullopt : named;
}

CLI::Option* AddSpeedOption(CLI::App* sub, const std::string& name, std::string& value,
                            const std::string& help)
{
    return sub->add_option(name, value, help)->type_name(name.ends_with("rpm") ? "N" : "G");
}

// A table's closing note on the k factor's limits, naming each rotor of the answer whose
// published k its radii contradict.
// What a table of these rotors' figures is followed by.
std::string Caveat(const std::vector<const Rotor*>& rotors, RadiusKind radius)
{
    std::string text = "\n" + Wrapped(KFactorCaveat(rotors));
    // At R av, the rotors whose R av is the midpoint in place of their own figure.
    if (radius == RadiusKind::Av) {
        if (const std::string note = AverageRadiusNote(rotors); !note.empty())
            text += Wrapped(note);
    }
    return text;
}

// The answer in the format asked for; under a table for people, its notes, each wrapped.
std::string Written(const Answer& answer, OutputFormat format, bool single)
{
    std::string text = Report::Of(answer).write(format, single);
    if (format == OutputFormat::Table && !answer.notes.empty()) {
        text += "\n";
        for (const AnswerNote& note : answer.notes)
            text += Wrapped(note.line());
    }
    return text;
}

RadiusKind RadiusOption(const std::string& text)
{
    const auto named = NamedRadius(text);
    if (!named)
        throw UsageError("--radius: max, av or min, not " + Quoted(text));
    return *named;
}

} // namespace

void SetUpConvert(CLI::App* sub, CommandSet& commands)
{
    struct Options {
        std::string rotor, rcf, rpm, radius = "max", adapter = "0", serial;
        std::optional<Rotor> held;
        OutputFormat format = OutputFormat::Table;
    };
    auto o = std::make_shared<Options>();
    CLI::Option* serial = AddSerialOption(sub, o->serial, sub->add_option("ROTOR", o->rotor, kRotorHelp));
    CLI::Option* rcf =
        AddSpeedOption(sub, "--rcf", o->rcf, "The RCF in x g at the radius, to find its speed");
    CLI::Option* rpm =
        AddSpeedOption(sub, "--rpm", o->rpm, "The speed in rpm, to find its RCF at the radius");
    rcf->excludes(rpm);
    sub->add_option("--radius", o->radius, "max, av, min (the rotor's radii) or a radius in mm; default max")
        ->type_name("R");
    sub->add_option("--adapter", o->adapter, "An adapter's height in mm, taken off the radius; default 0")
        ->type_name("MM");
    AddFormatOption(sub, o->format);
    commands.add(sub, [o, rcf, rpm, serial, &commands]() {
        if (rcf->count() == 0 && rpm->count() == 0)
            throw UsageError("convert needs --rcf G or --rpm N");
        const Rotor& rotor = RotorOrSerial(commands, o->rotor, serial, o->serial, o->held);
        RadiusChoice radius;
        if (const auto named = NamedRadius(o->radius)) {
            radius.kind = *named;
        } else {
            radius.kind = RadiusKind::Mm;
            radius.mm = ReadNumber(o->radius, "--radius", NumberRange::AboveZero);
        }
        radius.adapterMm = ReadNumber(o->adapter, "--adapter", NumberRange::NotNegative);
        const Conversion c =
            rcf->count() > 0
                ? Computed(ConvertRcf(rotor, ReadNumber(o->rcf, "--rcf", NumberRange::NotNegative), radius))
                : Computed(
                      ConvertSpeed(rotor, ReadNumber(o->rpm, "--rpm", NumberRange::NotNegative), radius));
        return CommandOutput{Written(Computed(ConvertAnswer(rotor, c)), o->format, true), {}};
    });
}

void SetUpTime(CLI::App* sub, CommandSet& commands)
{
    struct Options {
        std::string from, minutes, to, fromRpm, fromRcf, toRpm, toRcf, radius = "max", serial;
        std::optional<Rotor> held;
        OutputFormat format = OutputFormat::Table;
    };
    auto o = std::make_shared<Options>();
    sub->add_option("FROM_ROTOR", o->from, "The rotor of the run you have: " + std::string(kRotorHelp))
        ->required();
    sub->add_option("MINUTES", o->minutes, "The run's time in minutes")->required();
    CLI::Option* serial = AddSerialOption(sub, o->serial, sub->add_option("TO_ROTOR", o->to, "The rotor you will use"));
    CLI::Option* fromRpm = AddSpeedOption(sub, "--from-rpm", o->fromRpm, "The given run's speed in rpm");
    CLI::Option* fromRcf =
        AddSpeedOption(sub, "--from-rcf", o->fromRcf, "The given run's RCF in x g at --radius");
    CLI::Option* toRpm = AddSpeedOption(sub, "--to-rpm", o->toRpm, "Your speed in rpm; default the maximum");
    CLI::Option* toRcf = AddSpeedOption(sub, "--to-rcf", o->toRcf, "Your RCF in x g at --radius");
    fromRpm->excludes(fromRcf);
    toRpm->excludes(toRcf);
    sub->add_option("--radius", o->radius, std::string(kRadiusHelp) + "; each run's RCF is shown there")
        ->type_name("R")
        ->check(CLI::IsMember({"max", "av", "min"}));
    AddFormatOption(sub, o->format);
    commands.add(sub, [o, fromRpm, fromRcf, toRpm, toRcf, serial, &commands]() {
        if (fromRpm->count() == 0 && fromRcf->count() == 0)
            throw UsageError("time needs the given run's speed: --from-rpm N or --from-rcf G");
        const Rotor& from = RotorNamed(commands, o->from);
        const double minutes = ReadNumber(o->minutes, "MINUTES", NumberRange::NotNegative);
        const Rotor& to = RotorOrSerial(commands, o->to, serial, o->serial, o->held, "TO_ROTOR");
        const RadiusKind radius = RadiusOption(o->radius);
        const Speed fromSpeed = *SpeedGiven(fromRpm, o->fromRpm, fromRcf, o->fromRcf, radius);
        const std::optional<Speed> toSpeed = SpeedGiven(toRpm, o->toRpm, toRcf, o->toRcf, radius);
        const RunTime run = Computed(TimeAcross(from, minutes, fromSpeed, to, toSpeed));
        const Answer answer = Computed(TimeAnswer(run, radius));
        if (o->format != OutputFormat::Json)
            return CommandOutput{Written(answer, o->format, false), {}};
        // For programs, the two runs by name: {"from": {...}, "to": {...}}.
        const Report report = Report::Of(answer);
        nlohmann::ordered_json json = nlohmann::ordered_json::object();
        for (std::size_t row = 0; row < report.rowCount(); ++row) {
            nlohmann::ordered_json leg = report.jsonObject(row);
            const std::string name = leg["leg"];
            leg.erase("leg");
            json[name] = leg;
        }
        return CommandOutput{JsonText(json), {}};
    });
}

void SetUpPellet(CLI::App* sub, CommandSet& commands)
{
    struct Options {
        std::string rotor, svedberg, rpm, rcf, radius = "max", serial;
        std::optional<Rotor> held;
        ParticleOptions particle;
        TubeOptions tube;
        OutputFormat format = OutputFormat::Table;
    };
    auto o = std::make_shared<Options>();
    CLI::Option* serial = AddSerialOption(sub, o->serial, sub->add_option("ROTOR", o->rotor, kRotorHelp));
    CLI::Option* svedberg = sub->add_option("--svedberg", o->svedberg,
                                            "The particle's sedimentation coefficient in Svedberg units")
                                ->type_name("S");
    AddMediumOptions(sub, o->particle, true);
    svedberg->excludes(o->particle.diameterOption);
    AddTubeOptions(sub, o->tube);
    CLI::Option* rpm = AddSpeedOption(sub, "--rpm", o->rpm, "The speed in rpm; default the maximum");
    CLI::Option* rcf = AddSpeedOption(sub, "--rcf", o->rcf, "The RCF in x g at --radius");
    rpm->excludes(rcf);
    sub->add_option("--radius", o->radius, kRadiusHelp)
        ->type_name("R")
        ->check(CLI::IsMember({"max", "av", "min"}));
    AddFormatOption(sub, o->format);
    commands.add(sub, [o, svedberg, rpm, rcf, serial, &commands]() {
        if (svedberg->count() == 0 && !ParticleAsked(o->particle))
            throw UsageError(
                "pellet needs the particle: --svedberg S, or --diameter NM --particle-density D");
        const Rotor& rotor = RotorOrSerial(commands, o->rotor, serial, o->serial, o->held);
        const double s = svedberg->count() > 0 ? ReadNumber(o->svedberg, "--svedberg", NumberRange::AboveZero)
                                               : ParticleSvedberg(o->particle, "pellet");
        const RadiusKind radius = RadiusOption(o->radius);
        const std::optional<Speed> speed = SpeedGiven(rpm, o->rpm, rcf, o->rcf, radius);
        const Pelleting p = Computed(PelletingTime(rotor, s, speed, radius));
        const std::optional<TiltedTube> tube = TubeGiven(o->tube);
        return CommandOutput{Written(Computed(PelletAnswer(rotor, p, radius, tube)), o->format, true), {}};
    });
}

namespace {

// --salt cscl: the salts the planner knows, named in the message for any other.
Salt SaltOption(const std::string& text)
{
    if (const auto salt = SaltFromName(text))
        return *salt;
    std::string known;
    for (const std::string_view name : KnownSaltNames())
        known += (known.empty() ? "" : ", ") + std::string(name);
    throw UsageError("--salt: " + known + ", not " + Quoted(text));
}

} // namespace

void SetUpDerate(CLI::App* sub, CommandSet& commands)
{
    struct Options {
        std::string rotor, density, ratedDensity, salt, beta, saturation, meniscus, serial;
        std::optional<Rotor> held;
        OutputFormat format = OutputFormat::Table;
    };
    auto o = std::make_shared<Options>();
    CLI::Option* serial = AddSerialOption(sub, o->serial, sub->add_option("ROTOR", o->rotor, kRotorHelp));
    sub->add_option("--density", o->density, "The sample's density in g/ml")->type_name("D")->required();
    CLI::Option* rated =
        sub->add_option("--rated-density", o->ratedDensity,
                        "The density the rotor is rated for, from its manual; default 1.2 g/ml")
            ->type_name("D0");
    CLI::Option* salt =
        sub->add_option("--salt", o->salt,
                        "A salt that forms its own gradient and can precipitate at R max: cscl; needs "
                        "--beta and --saturation-density")
            ->type_name("SALT");
    CLI::Option* beta =
        sub->add_option("--beta", o->beta,
                        "Beta of CsCl at the sample's density, from the rotor's manual, in cgs units as "
                        "printed there (1.19 x 10^9 as 1.19e9)")
            ->type_name("B")
            ->needs(salt);
    CLI::Option* saturation =
        sub->add_option(
               "--saturation-density", o->saturation,
               "The density of saturated CsCl at the run's temperature in g/ml, from the rotor's manual")
            ->type_name("D_SAT")
            ->needs(salt);
    CLI::Option* meniscus =
        sub->add_option("--meniscus", o->meniscus,
                        "Where the liquid starts, in mm from the axis (R min to R max); default a full tube")
            ->type_name("MM")
            ->needs(salt);
    AddFormatOption(sub, o->format);
    commands.add(sub, [o, rated, salt, beta, saturation, meniscus, serial, &commands]() {
        // The salt's figures are asked for before anything is looked up: without them there is no
        // limit to give, and the user is told where to find them.
        const bool withSalt = salt->count() > 0;
        const Salt chosen = withSalt ? SaltOption(o->salt) : Salt::CsCl;
        if (withSalt && (beta->count() == 0 || saturation->count() == 0)) {
            std::string missing = beta->count() == 0 ? "--beta" : "";
            if (saturation->count() == 0)
                missing += (missing.empty() ? "" : " and ") + std::string("--saturation-density");
            throw UsageError("--salt needs " + missing + ", from " + std::string(kSaltFiguresWhere));
        }
        const Rotor& rotor = RotorOrSerial(commands, o->rotor, serial, o->serial, o->held);
        const double density = ReadNumber(o->density, "--density", NumberRange::AboveZero);
        const double ratedDensity =
            rated->count() > 0 ? ReadNumber(o->ratedDensity, "--rated-density", NumberRange::AboveZero)
                               : kDefaultRatedDensity;
        std::optional<SaltRun> run;
        if (withSalt) {
            run = SaltRun{chosen, ReadNumber(o->beta, "--beta", NumberRange::AboveZero),
                          ReadNumber(o->saturation, "--saturation-density", NumberRange::AboveZero),
                          std::nullopt};
            if (meniscus->count() > 0)
                run->meniscusMm = ReadNumber(o->meniscus, "--meniscus", NumberRange::AboveZero);
        }
        return CommandOutput{
            Written(Computed(DerateAnswer(rotor, density, ratedDensity, run)), o->format, true), {}};
    });
}

namespace {

// --kind fixed-angle,swinging-bucket (or the option given again).
std::vector<RotorKind> KindsNamed(const std::vector<std::string>& texts)
{
    std::vector<RotorKind> kinds;
    for (const std::string& text : texts) {
        std::size_t start = 0;
        while (start <= text.size()) {
            const std::size_t end = std::min(text.find(',', start), text.size());
            const std::string word = text.substr(start, end - start);
            const auto kind = RotorKindFromName(word);
            if (!kind)
                throw UsageError(
                    "--kind: fixed-angle, swinging-bucket, vertical, near-vertical or unknown, not " +
                    Quoted(word));
            kinds.push_back(*kind);
            start = end + 1;
        }
    }
    return kinds;
}

} // namespace

void SetUpCompare(CLI::App* sub, CommandSet& commands)
{
    struct Options {
        std::string rcf, radius = "max", maker, minCapacity, density, reference, minutes, rpm, svedberg;
        std::string within, top, serial;
        bool mine = false;
        std::vector<std::string> kinds;
        ParticleOptions particle;
        OutputFormat format = OutputFormat::Table;
    };
    auto o = std::make_shared<Options>();
    CLI::Option* rcf = AddSpeedOption(sub, "--rcf", o->rcf,
                                      "Run each rotor at the speed giving G x g at --radius (and the "
                                      "reference run at G x g, unless --rpm)");
    CLI::Option* radius =
        sub->add_option("--radius", o->radius, "Where --rcf is taken: max, av or min; default max")
            ->type_name("R")
            ->check(CLI::IsMember({"max", "av", "min"}));
    radius->needs(rcf);
    CLI::Option* maker = sub->add_option("--maker", o->maker, MakerOptionHelp())->type_name("M");
    CLI::Option* kind = sub->add_option("--kind", o->kinds,
                                        "Only rotors of these kinds: fixed-angle, swinging-bucket, vertical, "
                                        "near-vertical, unknown (comma-separated)")
                            ->type_name("KIND");
    CLI::Option* capacity =
        sub->add_option("--min-capacity", o->minCapacity, "Only rotors holding at least ML ml")
            ->type_name("ML");
    CLI::Option* density =
        sub->add_option("--density", o->density, "The sample's density in g/ml; lowers the maximum speeds")
            ->type_name("D");
    CLI::Option* reference =
        sub->add_option("--reference", o->reference, "The rotor of a run to match: minutes for each rotor")
            ->type_name("ROTOR");
    CLI::Option* minutes =
        sub->add_option("--minutes", o->minutes, "The reference run's time in minutes")->type_name("T");
    CLI::Option* rpm = AddSpeedOption(sub, "--rpm", o->rpm, "The reference run's speed in rpm");
    CLI::Option* svedberg =
        sub->add_option("--svedberg", o->svedberg,
                        "Each rotor's time to pellet a particle of S Svedberg units, sorted by it")
            ->type_name("S");
    reference->needs(minutes);
    minutes->needs(reference);
    rpm->needs(reference);
    svedberg->excludes(reference);
    AddMediumOptions(sub, o->particle, true);
    o->particle.diameterOption->excludes(svedberg);
    o->particle.diameterOption->excludes(reference);
    // Its clash with --maker is told in the command's own words, not as CLI11's "Excludes:" in
    // --help, which the bash completion would read as a value the flag takes.
    sub->add_flag("--mine", o->mine, "Only the lab's own rotors (My rotors); not with --maker");
    CLI::Option* serial =
        sub->add_option("--serial", o->serial,
                        "A registered rotor by its serial number, compared at the limits in force for it in "
                        "place of its model")
            ->type_name("SERIAL");
    CLI::Option* within =
        sub->add_option("--within", o->within,
                        "Only the rotors that finish within MINUTES (a job with minutes: --reference or "
                        "a particle)")
            ->type_name("MINUTES");
    CLI::Option* top =
        sub->add_option("--top", o->top, "Only the first N rows, in the order sorted")->type_name("N");
    AddFormatOption(sub, o->format);
    commands.add(sub, [o, rcf, maker, kind, capacity, density, reference, rpm, svedberg, within, top, serial,
                       &commands]() {
        // With --serial, the rotors with the serial's in place of its model's row, kept as long as
        // the comparison that points into them.
        std::shared_ptr<const RotorSet> withSerial;
        if (serial->count() > 0) {
            const rotorstore::RotorRegister store(commands.store().path());
            const auto entry = store.show(o->serial, commands.now());
            if (!entry)
                throw RegisterError(entry.error());
            auto serialRotor = rotorstore::SerialRotor(*entry);
            if (!serialRotor)
                throw RegisterError(serialRotor.error());
            std::vector<Rotor> all;
            for (const Rotor& each : commands.rotors().all())
                all.push_back(each.name == entry->model.name && each.maker == entry->model.maker ? *serialRotor
                                                                                                   : each);
            withSerial = std::make_shared<const RotorSet>(std::move(all));
        }
        const RotorSet& rotors = withSerial ? *withSerial : commands.rotors();
        CompareQuery query;
        if (rcf->count() > 0) {
            query.rcfG = ReadNumber(o->rcf, "--rcf", NumberRange::AboveZero);
            query.radius = RadiusOption(o->radius);
        }
        if (reference->count() > 0) {
            if (rpm->count() == 0 && rcf->count() == 0)
                throw UsageError("--reference needs the reference run's speed: --rpm N or --rcf G");
            CompareQuery::Reference ref;
            ref.rotor = &RotorNamed(rotors, o->reference);
            ref.minutes = ReadNumber(o->minutes, "--minutes", NumberRange::NotNegative);
            // --rpm is the reference run's own speed; without it the job's RCF is the run's too.
            ref.speed = *SpeedGiven(rpm, o->rpm, rcf, o->rcf, query.radius);
            query.reference = ref;
        }
        if (maker->count() > 0)
            query.maker = MakerNamed(o->maker);
        if (o->mine && maker->count() > 0)
            throw UsageError("--mine and --maker both say whose rotors to compare: give one of them");
        if (o->mine)
            query.maker = std::string(planner::kMyRotorsMaker);
        if (kind->count() > 0)
            query.kinds = KindsNamed(o->kinds);
        commands.needMyRotors(query.maker.value_or(""));
        if (capacity->count() > 0)
            query.minCapacityMl = ReadNumber(o->minCapacity, "--min-capacity", NumberRange::NotNegative);
        if (density->count() > 0)
            query.density = ReadNumber(o->density, "--density", NumberRange::AboveZero);
        if (svedberg->count() > 0)
            query.svedberg = ReadNumber(o->svedberg, "--svedberg", NumberRange::AboveZero);
        if (ParticleAsked(o->particle)) {
            query.svedberg = ParticleSvedberg(o->particle, "compare");
            query.particle =
                CompareQuery::ParticleGiven{ParticleGiven(o->particle), MediumGiven(o->particle, "compare")};
        }
        if (within->count() > 0) {
            // Only a reference run or a particle gives each rotor a time to hold it to.
            if (!query.reference && !query.svedberg)
                throw UsageError("--within keeps the rotors that finish within a time, and this job gives "
                                 "none: match a reference run (--reference ROTOR --minutes T) or pellet a "
                                 "particle (--svedberg S or --diameter NM)");
            query.withinMinutes = ReadNumber(o->within, "--within", NumberRange::NotNegative);
        }
        if (top->count() > 0) {
            const double first = ReadNumber(o->top, "--top", NumberRange::AboveZero);
            if (const std::string problem = TopRowsProblem(first); !problem.empty())
                throw UsageError("--top: " + problem);
            query.top = TopRows(first);
        }
        const auto shared = std::make_shared<const Comparison>(Computed(Compare(rotors, query)));
        const Comparison& comparison = *shared;
        const bool withMinutes = query.reference.has_value() || query.svedberg.has_value();

        // Checked as Figure checks, so that no "inf" reaches a table or a JSON number, and all of
        // them before a line is written: a refusal never leaves half a list written.
        for (const CompareRow& row : comparison.rows) {
            if (!std::isfinite(row.speedRpm) || !std::isfinite(row.rcfAtRMaxG) ||
                (row.k && !std::isfinite(row.k->value)) || (row.minutes && !std::isfinite(*row.minutes)))
                throw Refused(std::string(kTooLargeToCompute));
        }

        // A lab's store can hold 100,000 rotors: each row's texts are made as the row is written,
        // and the list is written to its end without being held.
        CommandOutput output;
        const OutputFormat format = o->format;
        const RadiusKind caveatRadius = query.rcfG ? query.radius : RadiusKind::Max;
        const bool svedbergJob = query.svedberg.has_value();
        const std::string job = CompareJobText(query, comparison);
        output.write = [shared, withSerial, format, withMinutes, caveatRadius, svedbergJob, job](std::ostream& out) {
            const Comparison& compared = *shared;
            if (format == OutputFormat::Csv) {
                ComparisonCsvLines(compared, withMinutes, [&](const std::string& line) { out << line; });
                return;
            }
            std::vector<Column> columns;
            std::vector<bool> textColumns;
            for (const std::string& key : ComparisonColumns(withMinutes)) {
                columns.push_back(
                    {key, ComparisonHeading(key), key == "capacity", ComparisonColumnForProgramsOnly(key)});
                textColumns.push_back(key == "rotor" || key == "maker" || key == "kind" ||
                                      key == "k_source" || key == "capacity_source" ||
                                      key == "radius_source" || key == "tubes");
            }
            const auto cellsOf = [&](std::size_t r) {
                const CompareRow& row = compared.rows[r];
                std::vector<std::string> exact = ComparisonFields(row, withMinutes);
                // JSON writes only the exact figures; the rounded ones are for people's tables.
                std::vector<std::string> shown =
                    format == OutputFormat::Table ? ComparisonShownFields(row, withMinutes) : exact;
                std::vector<Cell> cells;
                cells.reserve(exact.size());
                for (std::size_t i = 0; i < exact.size(); ++i) {
                    if (textColumns[i])
                        cells.push_back(Cell::Worded(std::move(shown[i]), std::move(exact[i])));
                    else
                        cells.push_back(exact[i].empty()
                                            ? Cell::None()
                                            : Cell::Figure(std::move(shown[i]), std::move(exact[i])));
                }
                return cells;
            };
            const Report report(columns, compared.rows.size(), cellsOf);
            if (format == OutputFormat::Json) {
                // As JsonText writes {"job": ..., "rows": [...], "left_out": [...],
                // "left_out_groups": [...]}, a row at a time.
                out << "{\n  " << JsonKey("job")
                    << nlohmann::ordered_json(job).dump(-1, ' ', false,
                                                        nlohmann::json::error_handler_t::replace);
                out << ",\n  " << JsonKey("rows");
                report.writeJsonArray(out, 2);
                out << ",\n  " << JsonKey("left_out");
                WriteJsonArray(
                    out, compared.leftOut.size(),
                    [&](std::size_t i) {
                        const LeftOut& left = compared.leftOut[i];
                        return nlohmann::ordered_json{{"rotor", left.rotor->name}, {"reason", left.reason}};
                    },
                    2);
                out << ",\n  " << JsonKey("left_out_groups");
                const std::vector<LeftOutGroup> groups = LeftOutGroups(compared.leftOut);
                WriteJsonArray(
                    out, groups.size(),
                    [&](std::size_t i) {
                        nlohmann::ordered_json rotors = nlohmann::ordered_json::array();
                        for (const Rotor* rotor : groups[i].rotors)
                            rotors.push_back(rotor->name);
                        return nlohmann::ordered_json{{"reason", groups[i].reason},
                                                      {"count", groups[i].rotors.size()},
                                                      {"rotors", rotors}};
                    },
                    2);
                out << "\n}\n";
                return;
            }
            out << Wrapped(job);
            report.writeTable(out);
            std::vector<const Rotor*> shownRotors;
            shownRotors.reserve(compared.rows.size());
            for (const CompareRow& row : compared.rows)
                shownRotors.push_back(row.rotor);
            out << Caveat(shownRotors, caveatRadius);
            // A pelleting time from k / S in a fixed-angle rotor is an upper bound, said once for
            // the rows it concerns. A reference run's matched minutes keep that run's pelleting,
            // whatever its tubes, and are not said to be one.
            if (svedbergJob) {
                if (const std::string bound = UpperBoundRowsNote(shownRotors); !bound.empty())
                    out << Wrapped(bound);
            }
        };
        if (o->format == OutputFormat::Json)
            return output;
        // Each reason once, a line each, with the first few rotors it leaves out: the JSON names
        // every one.
        for (const LeftOutGroup& group : LeftOutGroups(comparison.leftOut))
            output.notes.push_back("left out: " + LeftOutGroupText(group, kLeftOutNamesShown));
        return output;
    });
}

} // namespace rotaglen::cli
