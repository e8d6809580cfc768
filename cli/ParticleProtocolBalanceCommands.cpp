#include "cli/ParticleProtocolBalanceCommands.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>

#include "basics/RegularFile.h"
#include "cli/CommandLineNumbers.h"
#include "cli/MessageText.h"
#include "cli/ParticleOptions.h"
#include "cli/RotorLookup.h"
#include "planner/BalancedLoad.h"
#include "planner/LoadAnswer.h"
#include "planner/PlannerText.h"
#include "planner/Refusals.h"
#include "planner/Protocol.h"
#include "planner/ProtocolAnswer.h"
#include "planner/RunAnswers.h"
#include "planner/TubePath.h"

namespace rotaglen::cli {

namespace {

using namespace rotaglen::planner;

constexpr const char* kRotorHelp = "The rotor's name: \"SW 41Ti\", or sw41ti ignoring case and blanks";

// Larger than any protocol a lab writes by far; a larger file is not one.
constexpr std::size_t kProtocolMaxBytes = 1024 * 1024;

// The water of a protocol with a particle density but no medium: differential centrifugation of
// vesicles and viruses runs cold.
constexpr double kProtocolWaterCelsius = 4;

template <class T> T Answer(const Result<T>& result)
{
    if (!result)
        throw Refused(result.error().reason);
    return result.value();
}

// The option takes only max, av and min, so any other word is the default, max.
RadiusKind RadiusNamed(const std::string& text) { return RadiusKindNamed(text).value_or(RadiusKind::Max); }

CLI::Option* AddRadiusOption(CLI::App* sub, std::string& value)
{
    return sub->add_option("--radius", value, "Where --rcf is taken: max, av or min; default max")
        ->type_name("R")
        ->check(CLI::IsMember({"max", "av", "min"}));
}

// A footnote under a table is set narrower than the notes under it, its mark standing out.
constexpr std::size_t kFootnoteWidth = 84;

// Under a fixed-angle rotor's figures: why they are upper bounds, and what the figures across the
// tube mean or the options that give them.
std::string TubeNote(const planner::Answer& answer)
{
    const std::string bound = answer.note("upper_bound");
    if (bound.empty())
        return {};
    const std::string across = answer.note("across");
    return "\n" + Wrapped(bound) +
           (!across.empty() ? across + "\n"
                            : "Give --tube-diameter MM --angle DEG (from the rotor's manual) for the time across the "
                              "tube.\n");
}

// A regular file only, read whole: a named pipe or a terminal would wait for input that may
// never come. What was opened is checked, not the name, so a file swapped for a pipe after a look
// at its name is refused as well.
std::string ProtocolText(const std::string& path)
{
    auto read = basics::ReadRegularFile(path, kProtocolMaxBytes);
    if (read)
        return std::move(read.value());
    switch (read.error().kind) {
    case basics::FileProblem::Kind::Missing:
        throw UsageError("cannot read " + Quoted(path) + ": no such file");
    case basics::FileProblem::Kind::NotAFile:
        throw UsageError(Quoted(path) + " is not a file");
    case basics::FileProblem::Kind::TooLarge:
        throw UsageError(Quoted(path) + " is larger than 1 MB: not a protocol");
    case basics::FileProblem::Kind::Unreadable:
        break;
    }
    throw UsageError("cannot read " + Quoted(path) + ": " + std::strerror(read.error().error));
}

} // namespace

void SetUpParticle(CLI::App* sub, CommandSet& commands)
{
    struct Options {
        std::string rotor, rpm, rcf, radius = "max", minutes;
        ParticleOptions particle;
        TubeOptions tube;
        OutputFormat format = OutputFormat::Table;
    };
    auto o = std::make_shared<Options>();
    sub->add_option("ROTOR", o->rotor, kRotorHelp)->required();
    AddMediumOptions(sub, o->particle, true);
    AddTubeOptions(sub, o->tube);
    o->particle.diameterOption->required();
    CLI::Option* rpm =
        sub->add_option("--rpm", o->rpm, "The speed in rpm; default the maximum")->type_name("N");
    CLI::Option* rcf = sub->add_option("--rcf", o->rcf, "The RCF in x g at --radius")->type_name("G");
    rpm->excludes(rcf);
    AddRadiusOption(sub, o->radius)->needs(rcf);
    CLI::Option* minutes = sub->add_option("--minutes", o->minutes,
                                           "A run's time: the fraction pelleted and the cut-off diameter")
                               ->type_name("T");
    AddFormatOption(sub, o->format);
    commands.add(sub, [o, rpm, rcf, minutes, &commands]() {
        const Rotor& rotor = RotorNamed(commands, o->rotor);
        const Particle particle = ParticleGiven(o->particle);
        const Medium medium = MediumGiven(o->particle, "particle");
        const RadiusKind radius = RadiusNamed(o->radius);
        std::optional<Speed> speed;
        if (rpm->count() > 0)
            speed = Speed{Speed::Kind::Rpm, ReadNumber(o->rpm, "--rpm", NumberRange::AboveZero), radius};
        if (rcf->count() > 0)
            speed = Speed{Speed::Kind::Rcf, ReadNumber(o->rcf, "--rcf", NumberRange::AboveZero), radius};
        std::optional<double> runMinutes;
        if (minutes->count() > 0)
            runMinutes = ReadNumber(o->minutes, "--minutes", NumberRange::NotNegative);
        const ParticleRun run = Answer(ParticleInRotor(rotor, particle, medium, speed, runMinutes));
        const planner::Answer answer = Answer(ParticleAnswer(rotor, particle, medium, run, TubeGiven(o->tube)));
        std::string out = Report::Of(answer).write(o->format, true);
        if (o->format == OutputFormat::Table) {
            out += "\n" + Wrapped(answer.note("assumptions"));
            out += TubeNote(answer);
        }
        return CommandOutput{out, {}};
    });
}

void SetUpProtocol(CLI::App* sub, CommandSet& commands)
{
    struct Options {
        std::string file, to;
        std::vector<std::string> toEach;
        bool topSpeed = false;
        ParticleOptions particle;
        OutputFormat format = OutputFormat::Table;
    };
    auto o = std::make_shared<Options>();
    sub->add_option("FILE", o->file,
                    "CSV with the header rotor,rpm,rcf,radius,minutes,label, or a JSON array of such steps")
        ->required();
    CLI::Option* to = sub->add_option("--to", o->to, "The rotor to convert to")->type_name("ROTOR");
    CLI::Option* toEach =
        sub->add_option("--to-each", o->toEach, "Several rotors, each given the whole protocol")
            ->type_name("ROTOR");
    to->excludes(toEach);
    sub->add_flag("--top-speed", o->topSpeed,
                  "Run every step at the target's top speed, not at the RCF it had in its own rotor");
    AddMediumOptions(sub, o->particle, false);
    AddFormatOption(sub, o->format);
    commands.add(sub, [o, to, toEach, &commands]() {
        if (to->count() == 0 && toEach->count() == 0)
            throw UsageError("protocol needs the rotor to convert to: --to ROTOR or --to-each ROTOR...");
        const RotorSet& rotors = commands.rotors();
        std::vector<const Rotor*> targets;
        for (const std::string& name : to->count() > 0 ? std::vector<std::string>{o->to} : o->toEach)
            targets.push_back(&RotorNamed(rotors, name));
        std::optional<double> particleDensity;
        Medium medium;
        if (o->particle.particleDensityOption->count() > 0) {
            particleDensity =
                ReadNumber(o->particle.particleDensity, "--particle-density", NumberRange::AboveZero);
            medium = MediumGiven(o->particle, "protocol", *WaterAt(kProtocolWaterCelsius));
        }

        const ProtocolFile file = ReadProtocol(ProtocolText(o->file), rotors);
        if (!file.problems.empty()) {
            // Every bad line, one line each, so that a whole file is put right in one go.
            CommandOutput refused;
            std::string message = Quoted(o->file) + ": nothing converted: ";
            for (std::size_t i = 0; i < file.problems.size(); ++i) {
                const ProtocolProblem& problem = file.problems[i];
                message += (i == 0 ? "" : "; ") + std::string("line ") + std::to_string(problem.line) + ": " +
                           problem.reason;
            }
            throw Refused(message);
        }

        const StepSpeed speeds = o->topSpeed ? StepSpeed::TopSpeed : StepSpeed::KeepRcf;
        const planner::Answer answer = Answer(ProtocolAnswer(file.steps, targets, particleDensity, medium, speeds));
        std::string out = Report::Of(answer).write(o->format, false);
        if (o->format == OutputFormat::Table) {
            // The mark's footnote with its lines set in under the mark.
            if (const std::string short_ = answer.note("under_a_minute"); !short_.empty())
                out += "\n" + Wrapped(short_, kFootnoteWidth, "  ");
            // The k factor's caveat and the upper bound on a line each, as the other answers say them.
            out += "\n" + answer.note("caveat") + "\n";
            if (const std::string bound = answer.note("upper_bound"); !bound.empty())
                out += bound + "\n";
            for (const AnswerNote& cutOff : answer.notesOf("cut_off"))
                out += cutOff.line() + "\n" + Wrapped(answer.note("assumptions"));
        }
        return CommandOutput{out, {}};
    });
}

void SetUpBalance(CLI::App* sub, CommandSet& commands)
{
    struct Options {
        std::string rotor, tubes, places;
        OutputFormat format = OutputFormat::Table;
    };
    auto o = std::make_shared<Options>();
    sub->add_option("ROTOR", o->rotor, kRotorHelp)->required();
    sub->add_option("--tubes", o->tubes, "The number of equal tubes to load")->type_name("N")->required();
    CLI::Option* places = sub->add_option("--places", o->places,
                                          "The rotor's number of places; default from its tubes (8 x 6.5: 8)")
                              ->type_name("M");
    AddFormatOption(sub, o->format);
    commands.add(sub, [o, places, &commands]() {
        const Rotor& rotor = RotorNamed(commands, o->rotor);
        const auto whole = [](const std::string& text, const std::string& what, NumberRange range) {
            const double value = ReadNumber(text, what, range);
            if (value != std::floor(value) || value > 10000)
                throw UsageError(what + ": a whole number of tubes or places, not " + Quoted(text));
            return static_cast<int>(value);
        };
        // No tubes at all is a load too, and a balanced one: the empty rotor.
        const int tubes = whole(o->tubes, "--tubes", NumberRange::NotNegative);
        int placeCount = 0;
        std::vector<std::string> notes;
        const std::optional<int> rotorPlaces = PlacesOf(rotor.texts.tubesVol);
        if (places->count() > 0) {
            placeCount = whole(o->places, "--places", NumberRange::AboveZero);
            // Answered for the places given, but a load for 10000 places is no load for this rotor.
            if (rotorPlaces && *rotorPlaces != placeCount)
                notes.push_back("note: --places " + std::to_string(placeCount) + " differs from the " +
                                CountedText(*rotorPlaces, "place", "places") + " of " + rotor.name +
                                " (its tubes, " + Quoted(StatedText(rotor.texts.tubesVol)) +
                                "); the load is for the places given");
        } else if (rotorPlaces) {
            placeCount = *rotorPlaces;
        } else {
            throw Refused(rotor.name + ": its tubes, " + Quoted(StatedText(rotor.texts.tubesVol)) +
                          ", give no number of places; say how many with --places M");
        }
        // The load the window draws, refused in the same words where there is none.
        const planner::Answer answer = Answer(BalancedLoadAnswer(rotor.name, placeCount, tubes));
        const Report report = Report::Of(answer);
        if (o->format != OutputFormat::Json)
            return CommandOutput{report.write(o->format, true), notes};
        // Programs read the places to load as a list of numbers.
        nlohmann::ordered_json json = report.jsonObject();
        std::vector<int> positions;
        std::istringstream listed(answer.cell(0, "positions")->text);
        for (int place = 0; listed >> place;)
            positions.push_back(place);
        json["positions"] = positions;
        return CommandOutput{JsonText(json), notes};
    });
}

} // namespace rotaglen::cli
