#include "PageAnswers.h"
#include "PageForms.h"

#include "RotorLogAnswers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <span>
#include <utility>

#include "basics/CutShort.h"
#include "basics/TextCharacters.h"
#include "planner/BalancedLoad.h"
#include "planner/ChartLines.h"
#include "planner/CompareAnswer.h"
#include "planner/ComparisonJob.h"
#include "planner/LoadAnswer.h"
#include "planner/LoadPicture.h"
#include "planner/Makers.h"
#include "planner/ParticleFigures.h"
#include "planner/Particles.h"
#include "planner/PlannerText.h"
#include "planner/Protocol.h"
#include "planner/ProtocolAnswer.h"
#include "planner/ProtocolJson.h"
#include "planner/RotorAnswer.h"
#include "planner/RunAnswers.h"
#include "planner/Refusals.h"
#include "planner/SaltGradient.h"
#include "planner/TubePath.h"
#include "planner/TypedFigure.h"
#include "rotorstore/RotorCsv.h"
#include "rotorstore/RotorText.h"

namespace rotaglen::web {

namespace {

using namespace rotaglen::planner;
using nlohmann::ordered_json;
using rotorstore::Field;
using rotorstore::MyRotor;
using rotorstore::MyRotorTexts;

// What rotaglen-cli says for a figure past the range of a double.
constexpr std::string_view kTooLarge = kTooLargeToCompute;


struct Column {
    std::string key; // as rotaglen-cli's CSV heading and JSON key
    std::string heading;
    bool programsOnly = false; // in rotaglen-cli's CSV and JSON only: people read it in another column
};


// One answer being made: the boxes' problems found so far, or the figures.
class Answering {
public:
    Answering(PageState& state, const Fields& fields, const Form* form)
        : state_(state), fields_(fields), form_(form)
    {
    }

    PageState& state() { return state_; }
    const RotorSet& rotors() const { return state_.rotors(); }
    const ComparableRotors& comparableRotors() const { return state_.comparableRotors(); }

    std::string text(std::string_view field)
    {
        if (form_ != nullptr && !form_->describes(field))
            unsent_.emplace(field);
        const auto found = fields_.find(field);
        return found == fields_.end() ? std::string() : found->second;
    }

    void problem(std::string_view field, std::string reason)
    {
        problems_.push_back({{"field", field}, {"reason", std::move(reason)}});
    }
    void refused(std::string_view field, const Refusal& refusal) { problem(field, refusal.reason); }

    // A box's figure; an empty box is left out, and marks the answer incomplete when it is needed.
    std::optional<double> number(std::string_view field, Bound bound, bool needed)
    {
        const FieldReading box = ReadField(text(field), bound);
        if (!box.problem.empty())
            problem(field, box.problem);
        else if (box.empty() && needed)
            empty_ = true;
        return box.value;
    }

    // The rotor a chooser names: as listed, or typed ignoring case and blanks ("sw41ti"); one name
    // that fits two rotors (the lab's own beside the catalogue's) is never a silent pick.
    const Rotor* rotor(std::string_view field)
    {
        const std::string name = text(field);
        if (name.empty()) {
            empty_ = true;
            return nullptr;
        }
        const RotorSet::Found found = rotors().find(name);
        if (found.rotor != nullptr && !found.ambiguous)
            return found.rotor;
        problem(field, RotorSet::NotFoundReason(found, basics::QuotedShort(name)));
        return nullptr;
    }

    // A speed box and its unit ("rpm" or "rcf", an RCF at the radius given).
    std::optional<Speed> speed(std::string_view field, std::string_view unitField, bool needed,
                               RadiusKind radius = RadiusKind::Max)
    {
        const std::optional<double> value = number(field, Bound::AboveZero, needed);
        if (!value)
            return std::nullopt;
        return Speed{text(unitField) == "rcf" ? Speed::Kind::Rcf : Speed::Kind::Rpm, *value, radius};
    }

    bool stopped() const { return empty_ || !problems_.empty(); }

    // The answer so far when it cannot go on: the problems, else that a box is still empty.
    ordered_json halt() const
    {
        if (!problems_.empty())
            return {{"problems", problems_}};
        return {{"empty", true}};
    }

    // The names read that the question's form does not have, which its page therefore never sends.
    const std::set<std::string, std::less<>>& unsent() const { return unsent_; }

private:
    PageState& state_;
    const Fields& fields_;
    const Form* form_;
    std::set<std::string, std::less<>> unsent_;
    ordered_json problems_ = ordered_json::array();
    bool empty_ = false;
};

ordered_json Heads(const std::vector<Column>& columns)
{
    ordered_json heads = ordered_json::array();
    for (const Column& column : columns) {
        ordered_json head = {{"key", column.key}, {"heading", column.heading}};
        if (column.programsOnly)
            head["programsOnly"] = true;
        heads.push_back(std::move(head));
    }
    return heads;
}

// What a person sees in a cell, as rotaglen-cli's tables show it: a stored text without its
// padding (" - " is "-"), and "-" where no figure is known.
std::string ForPeople(std::string_view text, bool isText)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return isText ? "" : "-";
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// A cell as people read it, as rotaglen-cli's tables show it.
std::string Shown(const AnswerCell& cell)
{
    switch (cell.kind) {
    case AnswerCell::Kind::Text:
        return ForPeople(cell.text, true);
    case AnswerCell::Kind::Number:
        return cell.text;
    case AnswerCell::Kind::Flag:
        return cell.text == "true" ? "yes" : "no";
    case AnswerCell::Kind::None:
        break;
    }
    return "-";
}

// The planner's answer as the page takes it: its columns, its cells as people read them ("rows")
// and as rotaglen-cli's CSV writes them ("values"), and its notes, each with its key.
ordered_json AnswerJson(const planner::Answer& answer)
{
    ordered_json shown = ordered_json::array(), exact = ordered_json::array();
    for (const std::vector<AnswerCell>& row : answer.rows) {
        ordered_json shownRow = ordered_json::array(), exactRow = ordered_json::array();
        for (const AnswerCell& cell : row) {
            shownRow.push_back(Shown(cell));
            exactRow.push_back(cell.forPrograms());
        }
        shown.push_back(std::move(shownRow));
        exact.push_back(std::move(exactRow));
    }
    ordered_json heads = ordered_json::array();
    for (const AnswerColumn& column : answer.columns) {
        ordered_json head = {{"key", column.key}, {"heading", column.heading}};
        if (column.programsOnly)
            head["programsOnly"] = true;
        heads.push_back(std::move(head));
    }
    ordered_json notes = ordered_json::array();
    for (const AnswerNote& note : answer.notes)
        notes.push_back({{"key", note.key}, {"caption", note.caption}, {"text", note.text}, {"line", note.line()}});
    return {{"columns", heads}, {"rows", shown}, {"values", exact}, {"notes", notes}};
}

// The radius a speed in x g is read at: max, av or min.
RadiusKind SpeedRadius(Answering& a)
{
    const std::string text = a.text("radius");
    if (text.empty())
        return RadiusKind::Max;
    const std::optional<RadiusKind> named = RadiusKindNamed(text);
    if (!named || named == RadiusKind::Mm) {
        a.problem("radius", "choose max, av or min");
        return RadiusKind::Max;
    }
    return *named;
}

// The box of a question that an input of the planner's is typed in.
struct InputBox {
    RefusalInput input;
    std::string_view field;
};

// The box a refusal is about, as the planner names its input; `otherwise` for one about none of
// the question's boxes (the rotor chosen above, the question as a whole).
std::string_view BoxOf(const Refusal& refusal, std::initializer_list<InputBox> boxes, std::string_view otherwise)
{
    for (const InputBox& box : boxes) {
        if (box.input == refusal.input)
            return box.field;
    }
    return otherwise;
}

std::optional<RadiusKind> NamedRadius(const std::string& text)
{
    return text.empty() ? RadiusKind::Max : RadiusKindNamed(text);
}

// The planner's answer passed on as the page takes it; or its refusal, at the box the refusal names
// (`otherwise` for one about none of the question's boxes). `more` adds what only the page draws.
ordered_json Answered(Answering& a, const Result<planner::Answer>& answer, std::initializer_list<InputBox> boxes,
                      std::string_view otherwise, const std::function<void(ordered_json&)>& more = {})
{
    if (!answer) {
        a.refused(BoxOf(answer.error(), boxes, otherwise), answer.error());
        return a.halt();
    }
    ordered_json json = AnswerJson(*answer);
    if (more)
        more(json);
    return json;
}
// The same where a refusal about none of the boxes is said at the first.
ordered_json Answered(Answering& a, const Result<planner::Answer>& answer, std::initializer_list<InputBox> boxes,
                      const std::function<void(ordered_json&)>& more = {})
{
    return Answered(a, answer, boxes, boxes.begin()->field, more);
}

// ---- the rotor chooser ----

// The boxes of every form of the page, which it builds its forms from as it starts.
ordered_json Forms(Answering&) { return FormsJson(); }

// Every maker, whether or not the set holds rotors of it: the lab's own are a choice before any
// was added, as on the command line.
ordered_json Makers(Answering&)
{
    ordered_json makers = ordered_json::array();
    for (const Maker& maker : kMakers)
        makers.push_back(maker.displayName);
    return {{"makers", makers}};
}

// The first `shown` of a list (all of it when not given), and how many there are.
ordered_json FirstOf(const std::vector<const Rotor*>& rotors, const std::string& shownText)
{
    std::size_t shown = rotors.size();
    if (const FieldReading asked = ReadField(shownText, Bound::ZeroOrMore);
        asked.value && *asked.value < double(shown))
        shown = std::size_t(*asked.value);
    ordered_json names = ordered_json::array();
    for (std::size_t i = 0; i < shown; ++i)
        names.push_back(rotors[i]->name);
    return {{"rotors", names}, {"count", rotors.size()}};
}

// With nothing typed, the maker's rotors in list order; with part of a name, every rotor whose
// name holds it ignoring case and blanks ("sw41" finds "SW 41Ti"), whatever its maker, and a name
// typed whole first.
ordered_json Search(Answering& a)
{
    const std::string typed = RotorSet::FoldedName(a.text("search"));
    if (typed.empty())
        return FirstOf(a.rotors().ofMaker(a.text("maker")), a.text("shown"));
    const std::span<const Rotor> all = a.rotors().all();
    const std::vector<std::string>& folded = a.state().foldedNames();
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (folded[i].find(typed) != std::string::npos)
            found.push_back(i);
    }
    std::stable_partition(found.begin(), found.end(), [&](std::size_t i) { return folded[i] == typed; });
    std::vector<const Rotor*> rotors;
    rotors.reserve(found.size());
    for (const std::size_t i : found)
        rotors.push_back(&all[i]);
    return FirstOf(rotors, a.text("shown"));
}

// Every rotor's name, for the choosers of a second rotor (a protocol's, a reference run's).
ordered_json Names(Answering& a)
{
    ordered_json names = ordered_json::array();
    for (const Rotor& rotor : a.rotors().all())
        names.push_back(rotor.name);
    return {{"rotors", names}};
}

ordered_json ShowRotor(Answering& a)
{
    const Rotor* rotor = a.rotor("rotor");
    if (a.stopped())
        return a.halt();
    return AnswerJson(ShowAnswer(*rotor));
}

// ---- the planner's questions ----

// The RCF along the tube for the page to draw: the very lines the planner window draws, its axes,
// ticks and labels, so that the page only maps the figures onto its drawing.
ordered_json ChartAxisJson(const ChartAxis& axis)
{
    ordered_json ticks = ordered_json::array();
    for (std::size_t i = 0; i < axis.ticks.size(); ++i)
        ticks.push_back({{"at", axis.ticks[i]}, {"text", axis.tickTexts[i]}});
    return {{"from", axis.from}, {"to", axis.to}, {"ticks", ticks}};
}

// The page's backgrounds, light and dark, as its style sheet sets them (--back): each line's colour
// is the planner's for that background, 3:1 or more against it, as in the window.
constexpr std::uint32_t kPageBackgrounds[] = {0xffffff, 0x121417};

std::string ColourText(std::uint32_t rgb)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", unsigned(rgb & 0xffffff));
    return text;
}

ordered_json Curve(const Rotor& rotor, const Conversion& c)
{
    const ChartLines lines = ChartOf(rotor, c);
    ordered_json colours = ordered_json::array();
    for (const std::uint32_t background : kPageBackgrounds) {
        const LineColours on = ColoursOn(background);
        colours.push_back({{"rcf", ColourText(on.rcf)},
                           {"maxRcf", ColourText(on.maxRcf)},
                           {"rAv", ColourText(on.rAv)},
                           {"chosen", ColourText(on.chosen)}});
    }
    ordered_json series = ordered_json::array();
    for (const ChartSeries& line : lines.series) {
        ordered_json points = ordered_json::array();
        for (const ChartPoint& point : line.points)
            points.push_back({point.mm, point.rcfG});
        series.push_back({{"key", line.key},
                          {"name", line.name},
                          {"points", points},
                          {"label", line.label},
                          {"labelledPoint", line.labelledPoint}});
    }
    return {{"summary", lines.summary},
            {"note", lines.note},
            {"radiusAxis", ChartAxisJson(lines.radiusAxis)},
            {"rcfAxis", ChartAxisJson(lines.rcfAxis)},
            {"series", series},
            {"colours", {{"light", colours[0]}, {"dark", colours[1]}}}};
}

// Speed and RCF at R max, R av, R min or a radius typed in, less an adapter: from the box the user
// typed in last ("from" is "rpm" or "rcf").
ordered_json Convert(Answering& a)
{
    const Rotor* rotor = a.rotor("rotor");
    const bool fromRcf = a.text("from") == "rcf";
    const std::string typed = fromRcf ? "rcf" : "rpm";
    const std::optional<double> value = a.number(typed, Bound::ZeroOrMore, true);
    RadiusChoice radius;
    if (const auto named = NamedRadius(a.text("radius")))
        radius.kind = *named;
    else
        a.problem("radius", "choose max, av, min or mm");
    if (radius.kind == RadiusKind::Mm)
        radius.mm = a.number("radiusMm", Bound::AboveZero, true).value_or(0);
    radius.adapterMm = a.number("adapter", Bound::ZeroOrMore, false).value_or(0);
    if (a.stopped())
        return a.halt();

    const Result<Conversion> c =
        fromRcf ? ConvertRcf(*rotor, *value, radius) : ConvertSpeed(*rotor, *value, radius);
    if (!c) {
        a.refused(BoxOf(c.error(),
                        {{RefusalInput::Radius, radius.kind == RadiusKind::Mm ? "radiusMm" : "radius"},
                         {RefusalInput::Adapter, "adapter"}},
                        typed),
                  c.error());
        return a.halt();
    }
    return Answered(a, ConvertAnswer(*rotor, *c), {{RefusalInput::Speed, typed}}, [&](ordered_json& answer) {
        answer["curve"] = Curve(*rotor, *c);
    });
}

// The run time in another rotor that pellets like a given run, by the two k factors.
ordered_json ChangeRotor(Answering& a)
{
    const Rotor* from = a.rotor("from");
    const std::optional<double> minutes = a.number("minutes", Bound::ZeroOrMore, true);
    const RadiusKind radius = SpeedRadius(a);
    const std::optional<Speed> fromSpeed = a.speed("fromSpeed", "fromUnit", true, radius);
    const Rotor* to = a.rotor("to");
    const std::optional<Speed> toSpeed = a.speed("toSpeed", "toUnit", false, radius);
    if (a.stopped())
        return a.halt();

    const Result<RunTime> run = TimeAcross(*from, *minutes, *fromSpeed, *to, toSpeed);
    if (!run) {
        // The words are the planner's; the box is the one whose figure the planner could not use.
        a.refused(BoxOf(run.error(),
                        {{RefusalInput::Speed, "fromSpeed"},
                         {RefusalInput::Rotor, "from"},
                         {RefusalInput::Radius, "radius"},
                         {RefusalInput::Minutes, "minutes"},
                         {RefusalInput::ToSpeed, "toSpeed"}},
                        "to"),
                  run.error());
        return a.halt();
    }
    return Answered(a, TimeAnswer(*run, radius), {{RefusalInput::Minutes, "minutes"}});
}

// How long a particle of S Svedberg units takes to pellet, at the top speed or one given.
ordered_json Pellet(Answering& a)
{
    const Rotor* rotor = a.rotor("rotor");
    const std::optional<double> svedberg = a.number("svedberg", Bound::AboveZero, true);
    const RadiusKind radius = SpeedRadius(a);
    const std::optional<Speed> speed = a.speed("speed", "unit", false, radius);
    // A fixed-angle rotor's tube, from its manual: both figures or neither.
    const std::optional<double> diameter = a.number("tubeDiameter", Bound::AboveZero, false);
    const std::optional<double> angle = a.number("angle", Bound::AboveZero, false);
    if (diameter && !angle && a.text("angle").empty())
        a.problem("angle", "give the tube's angle too, from the rotor's manual");
    if (angle && !diameter && a.text("tubeDiameter").empty())
        a.problem("tubeDiameter", "give the tube's diameter too, from the rotor's manual");
    if (a.stopped())
        return a.halt();
    const Result<Pelleting> p = PelletingTime(*rotor, *svedberg, speed, radius);
    if (!p) {
        a.refused(BoxOf(p.error(), {{RefusalInput::Speed, "speed"}, {RefusalInput::Radius, "radius"}}, "rotor"),
                  p.error());
        return a.halt();
    }
    // A tube the planner refuses is said at the box whose figure it is about.
    std::optional<TiltedTube> tube;
    if (diameter && angle)
        tube = TiltedTube{*diameter, *angle};
    return Answered(a, PelletAnswer(*rotor, *p, radius, tube),
                    {{RefusalInput::TubeDiameter, "tubeDiameter"},
                     {RefusalInput::TubeAngle, "angle"},
                     {RefusalInput::Particle, "svedberg"}},
                    "rotor");
}

// How fast a sample denser than the rotor's rating may run; for a CsCl sample, no faster than its
// gradient stays below saturation at R max. The columns and notes are rotaglen-cli derate's.
ordered_json Dense(Answering& a)
{
    const Rotor* rotor = a.rotor("rotor");
    const std::optional<double> density = a.number("density", Bound::AboveZero, true);
    const double rated = a.number("ratedDensity", Bound::AboveZero, false).value_or(kDefaultRatedDensity);
    std::optional<SaltRun> run;
    if (const std::string salt = a.text("salt"); !salt.empty()) {
        const auto named = SaltFromName(salt);
        if (!named)
            a.problem("salt", "choose CsCl, or none");
        // The salt's two figures are the user's, from the rotor's manual: until both are typed there
        // is no answer, as rotaglen-cli gives none without them.
        const std::optional<double> beta = a.number("beta", Bound::AboveZero, true);
        const std::optional<double> saturation = a.number("saturationDensity", Bound::AboveZero, true);
        run = SaltRun{named.value_or(Salt::CsCl), beta.value_or(0), saturation.value_or(0),
                      a.number("meniscus", Bound::AboveZero, false)};
    }
    if (a.stopped())
        return a.halt();
    // Each refusal is said at the box it is about; one about the rotor's own figures, at the density.
    return Answered(a, DerateAnswer(*rotor, *density, rated, run),
                    {{RefusalInput::Density, "density"},
                     {RefusalInput::RatedDensity, "ratedDensity"},
                     {RefusalInput::Beta, "beta"},
                     {RefusalInput::Meniscus, "meniscus"},
                     {RefusalInput::SaturationDensity, "saturationDensity"}},
                    "density");
}

// The comparison's particle, where its diameter or density is typed: each rotor's time to pellet
// it, by the S it has in its medium, as rotaglen-cli compare --diameter takes it.
std::optional<Medium> MediumOf(Answering& a);

void ParticleJob(Answering& a, CompareQuery& query)
{
    if (a.text("diameter").empty() && a.text("particleDensity").empty())
        return;
    if (query.svedberg)
        a.problem("diameter", "a particle's diameter and a Svedberg value are one job given twice: give one of them");
    const std::optional<double> diameter = a.number("diameter", Bound::AboveZero, true);
    const std::optional<double> density = a.number("particleDensity", Bound::AboveZero, true);
    const std::optional<Medium> medium = MediumOf(a);
    if (!diameter || !density || !medium || query.svedberg)
        return;
    const Result<double> svedberg = SvedbergOf({*diameter, *density}, *medium);
    if (!svedberg) {
        a.refused("particleDensity", svedberg.error());
        return;
    }
    query.svedberg = *svedberg;
    // The job states the particle as rotaglen-cli compare --diameter states it.
    query.particle = CompareQuery::ParticleGiven{{*diameter, *density}, *medium};
}

// The comparison's job from its boxes; an empty box is a condition not set.
std::optional<CompareQuery> CompareJob(Answering& a)
{
    CompareQuery query;
    query.rcfG = a.number("rcf", Bound::AboveZero, false);
    // The radius is where the job's RCF is taken; without an RCF the rotors run at their top speed.
    const RadiusKind radius = SpeedRadius(a);
    if (query.rcfG)
        query.radius = radius;
    if (const std::string maker = a.text("maker"); !maker.empty())
        query.maker = maker;
    // One kind or several, as rotaglen-cli's --kind takes them: "fixed-angle,swinging-bucket".
    if (const std::string kinds = a.text("kind"); !kinds.empty()) {
        for (std::size_t start = 0; start <= kinds.size();) {
            const std::size_t end = std::min(kinds.find(',', start), kinds.size());
            const auto named = RotorKindFromName(std::string_view(kinds).substr(start, end - start));
            if (!named) {
                a.problem("kind", "choose fixed-angle, swinging-bucket, vertical, near-vertical or unknown");
                break;
            }
            query.kinds.push_back(*named);
            start = end + 1;
        }
    }
    query.minCapacityMl = a.number("minCapacity", Bound::ZeroOrMore, false);
    query.density = a.number("density", Bound::AboveZero, false);
    query.svedberg = a.number("svedberg", Bound::AboveZero, false);
    ParticleJob(a, query);
    if (!a.text("reference").empty()) {
        if (query.svedberg)
            a.problem("svedberg", "a particle's time and a reference run's are two jobs: give one of them");
        CompareQuery::Reference reference;
        reference.rotor = a.rotor("reference");
        reference.minutes = a.number("minutes", Bound::ZeroOrMore, true).value_or(0);
        if (const std::optional<double> rpm = a.number("rpm", Bound::AboveZero, false))
            reference.speed = {Speed::Kind::Rpm, *rpm, query.radius};
        else if (query.rcfG)
            reference.speed = {Speed::Kind::Rcf, *query.rcfG, query.radius};
        else if (!a.stopped())
            a.problem("rpm", "the reference run needs its speed: an RPM here, or an RCF above");
        query.reference = reference;
    }
    // Only the rotors that finish within a time, and only the first rows, as --within and --top.
    query.withinMinutes = a.number("within", Bound::ZeroOrMore, false);
    if (const std::optional<double> top = a.number("top", Bound::AboveZero, false)) {
        if (const std::string problem = TopRowsProblem(*top); !problem.empty())
            a.problem("top", problem);
        else
            query.top = TopRows(*top);
    }
    if (a.stopped())
        return std::nullopt;
    return query;
}

// The headings and the columns only programs read are the planner's answer's, so the page's table
// says what the CLI's says.
std::vector<Column> CompareHeads(bool withMinutes)
{
    std::vector<Column> columns;
    for (const ColumnOf<CompareRow>& each : CompareColumns(withMinutes))
        columns.push_back(Column{each.column.key, each.column.heading, each.column.programsOnly});
    return columns;
}

// The rows in the order asked for: by a column's figures or texts, ties kept in the planner's order
// (by minutes, else by k factor, ties in catalogue order). A figure not known sorts last. Each row's
// key is taken once and the rows stay where they are: only their places are sorted.
std::vector<const CompareRow*> SortedRows(const std::vector<CompareRow>& rows, const std::string& key,
                                          bool descending)
{
    const auto figure = [&](const CompareRow& row) -> std::optional<double> {
        if (key == "rpm")
            return row.speedRpm;
        if (key == "rcf")
            return row.rcfAtRMaxG;
        if (key == "k_factor")
            return row.k ? std::optional<double>(row.k->value) : std::nullopt;
        if (key == "minutes")
            return row.minutes;
        // The capacity used, which the rotor's tubes may give in place of its stated one (GS-3).
        if (key == "capacity")
            return row.capacity ? std::optional<double>(row.capacity->ml) : std::nullopt;
        return std::nullopt;
    };
    const auto text = [&](const CompareRow& row) -> std::string {
        if (key == "maker")
            return row.rotor->maker;
        if (key == "kind")
            return std::string(RotorKindName(row.rotor->kind));
        if (key == "k_source")
            return row.k ? KSourceText(row.k->source) : std::string();
        if (key == "tubes")
            return row.rotor->texts.tubesVol;
        return row.rotor->name;
    };
    std::vector<const CompareRow*> sorted;
    sorted.reserve(rows.size());
    for (const CompareRow& row : rows)
        sorted.push_back(&row);
    if (key.empty())
        return sorted;
    const bool byFigure =
        key == "rpm" || key == "rcf" || key == "k_factor" || key == "minutes" || key == "capacity";
    std::vector<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (byFigure) {
        std::vector<std::optional<double>> figures;
        figures.reserve(rows.size());
        for (const CompareRow& row : rows)
            figures.push_back(figure(row));
        std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
            const std::optional<double>& fx = figures[x];
            const std::optional<double>& fy = figures[y];
            if (!fx || !fy)
                return fx.has_value() && !fy.has_value();
            return descending ? *fx > *fy : *fx < *fy;
        });
    } else {
        std::vector<std::string> texts;
        texts.reserve(rows.size());
        for (const CompareRow& row : rows)
            texts.push_back(text(row));
        std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
            return descending ? texts[x] > texts[y] : texts[x] < texts[y];
        });
    }
    for (std::size_t place = 0; place < order.size(); ++place)
        sorted[place] = &rows[order[place]];
    return sorted;
}

// The comparison the boxes ask for, with their job; none where a box is wrong or where the planner
// refuses the job, whose refusal is then marked at its box.
struct AskedComparison {
    CompareQuery query;
    Comparison comparison;
};

std::optional<AskedComparison> ComparisonAsked(Answering& a)
{
    std::optional<CompareQuery> query = CompareJob(a);
    if (!query)
        return std::nullopt;
    Result<Comparison> comparison = Compare(a.comparableRotors(), *query);
    if (!comparison) {
        // A time to finish within that no job can hold rotors to is the within box's problem.
        a.refused(BoxOf(comparison.error(), {{RefusalInput::Within, "within"}}, query->reference ? "reference" : "rcf"),
                  comparison.error());
        return std::nullopt;
    }
    return AskedComparison{std::move(*query), std::move(comparison.value())};
}

// Every rotor that can do the job, sorted as asked; the first `shown` rows written out (all of them
// when not given), the rest counted: the page shows a long list a part at a time.
ordered_json CompareRotors(Answering& a)
{
    const std::optional<AskedComparison> asked = ComparisonAsked(a);
    if (!asked)
        return a.halt();
    const auto& [query, comparison] = *asked;
    const bool withMinutes = ComparedWithMinutes(query);
    const std::vector<const CompareRow*> rows =
        SortedRows(comparison.rows, a.text("sort"), a.text("order") == "descending");
    std::size_t shown = rows.size();
    if (const FieldReading asked = ReadField(a.text("shown"), Bound::ZeroOrMore);
        asked.value && *asked.value < double(shown))
        shown = std::size_t(*asked.value);

    ordered_json table = ordered_json::array(), values = ordered_json::array();
    for (std::size_t i = 0; i < shown; ++i) {
        const CompareRow& row = *rows[i];
        if (!std::isfinite(row.speedRpm) || !std::isfinite(row.rcfAtRMaxG) ||
            (row.k && !std::isfinite(row.k->value)) || (row.minutes && !std::isfinite(*row.minutes)))
            return {{"problems", {{{"field", query.reference ? "minutes" : "rcf"}, {"reason", kTooLarge}}}}};
        ordered_json shownRow = ordered_json::array(), exactRow = ordered_json::array();
        for (const AnswerCell& cell : CompareCells(row, withMinutes)) {
            shownRow.push_back(Shown(cell));
            exactRow.push_back(cell.forPrograms());
        }
        table.push_back(std::move(shownRow));
        values.push_back(std::move(exactRow));
    }
    // The notes under the rows, as rotaglen-cli compare prints them, in one paragraph; the rotors
    // left out are counted, their lines asked for when the list is opened ("compare.leftOut"), as
    // a lab's rotors can leave out thousands at every keystroke.
    const std::vector<AnswerNote> notes = CompareNotes(query, comparison);
    std::string job, note;
    for (const AnswerNote& each : notes) {
        if (each.key == "job")
            job = each.text;
        else if (each.key == "caveat" || each.key == "average_radius" || each.key == "upper_bound")
            note += (note.empty() ? "" : " ") + each.text;
    }
    return {{"job", job},
            {"columns", Heads(CompareHeads(withMinutes))},
            {"rows", table},
            {"values", values},
            {"count", rows.size()},
            {"leftOutCount", comparison.leftOut.size()},
            {"note", note}};
}

// The comparison's rotors left out, a line each: the rotor's name and why, as rotaglen-cli gives
// them (the reason alone where it names the rotor already).
ordered_json CompareLeftOut(Answering& a)
{
    const std::optional<AskedComparison> asked = ComparisonAsked(a);
    if (!asked)
        return a.halt();
    const Comparison& comparison = asked->comparison;
    ordered_json leftOut = ordered_json::array();
    for (const LeftOut& left : comparison.leftOut) {
        const bool named = left.reason.starts_with(left.rotor->name + ":");
        leftOut.push_back(named ? left.reason : left.rotor->name + ": " + left.reason);
    }
    // Each reason once, with every rotor it leaves out, as rotaglen-cli's left_out_groups.
    ordered_json groups = ordered_json::array();
    for (const LeftOutGroup& group : LeftOutGroups(comparison.leftOut)) {
        ordered_json rotors = ordered_json::array();
        for (const Rotor* rotor : group.rotors)
            rotors.push_back(rotor->name);
        groups.push_back({{"reason", group.reason}, {"count", group.rotors.size()}, {"rotors", rotors}});
    }
    return {{"leftOut", leftOut}, {"groups", groups}};
}

// The comparison as `rotaglen-cli compare --format csv` writes it for the same job.
ordered_json CompareCsv(Answering& a)
{
    const std::optional<AskedComparison> asked = ComparisonAsked(a);
    if (!asked)
        return a.halt();
    const auto& [query, comparison] = *asked;
    return {{"csv", ComparisonCsv(comparison, ComparedWithMinutes(query))}};
}

// ---- the lab's own rotors ----

// The texts of an own rotor by the CSV export's column names, in its column order.
constexpr std::pair<Field, std::string MyRotorTexts::*> kOwnTexts[] = {
    {Field::Name, &MyRotorTexts::name},       {Field::MaxSpeed, &MyRotorTexts::maxSpeed},
    {Field::MaxRcf, &MyRotorTexts::maxRcf},   {Field::RMax, &MyRotorTexts::rMax},
    {Field::RMin, &MyRotorTexts::rMin},       {Field::RAv, &MyRotorTexts::rAv},
    {Field::Tubes, &MyRotorTexts::tubes},     {Field::Capacity, &MyRotorTexts::capacity},
    {Field::KFactor, &MyRotorTexts::kFactor}, {Field::Kind, &MyRotorTexts::kind}};

// A field the page's answers left out of its texts would be lost on every check, import and edit.
constexpr bool EveryOwnTextInItsPlace()
{
    if (std::size(kOwnTexts) != std::size(rotorstore::kCsvFields))
        return false;
    for (std::size_t i = 0; i < std::size(kOwnTexts); ++i)
        if (kOwnTexts[i].first != rotorstore::kCsvFields[i])
            return false;
    return true;
}
static_assert(EveryOwnTextInItsPlace(), "every field of a rotor needs its text in kOwnTexts, in the CSV's order");

ordered_json TextsJson(const MyRotor& rotor)
{
    const MyRotorTexts texts = rotorstore::TextsOf(rotor);
    ordered_json json = ordered_json::object();
    for (const auto& [field, member] : kOwnTexts)
        json[std::string(rotorstore::FieldKey(field))] = texts.*member;
    return json;
}

MyRotorTexts TextsFrom(const auto& lookup)
{
    MyRotorTexts texts;
    for (const auto& [field, member] : kOwnTexts)
        texts.*member = lookup(rotorstore::FieldKey(field));
    return texts;
}

// The words the desktop's store gives for a name already among the lab's rotors.
std::string NameTaken(const std::string& name)
{
    return "a rotor named \"" + name + "\" is already in " + std::string(kMyRotorsMaker) +
           " (names are compared ignoring case, blanks and look-alike characters)";
}

// The names of the lab's rotors as the desktop's store compares them (look-alikes folded), to find
// a name given twice.
std::set<std::string> FoldedNames(const std::vector<MyRotor>& rotors)
{
    std::set<std::string> names;
    for (const MyRotor& rotor : rotors)
        names.insert(rotorstore::FoldedRotorName(rotor.name));
    return names;
}

// A rotor as the add and edit form gives it, checked as the desktop checks one: the rotor as it
// would be kept, or the refused field with the reason.
ordered_json CheckMyRotor(Answering& a)
{
    const rotorstore::Outcome<MyRotor> checked =
        rotorstore::RotorFromTexts(TextsFrom([&](std::string_view key) { return a.text(key); }));
    if (!checked) {
        const rotorstore::Failure& failure = checked.error();
        a.problem(failure.field ? rotorstore::FieldKey(*failure.field) : "rotor", failure.reason);
        return a.halt();
    }
    std::set<std::string> taken = FoldedNames(a.state().myRotors());
    taken.erase(rotorstore::FoldedRotorName(a.text("editing")));
    if (taken.contains(rotorstore::FoldedRotorName(checked->name))) {
        a.problem("rotor", NameTaken(checked->name));
        return a.halt();
    }
    return {{"rotor", TextsJson(*checked)}};
}

// How many of the rotors left out are said one by one, and how long a line about one may be, as
// rotaglen-cli says them: a store edited by hand can hold thousands, and a figure a megabyte long.
constexpr std::size_t kLeftOutSaid = 5;
constexpr std::size_t kLineCharacters = 1000;

// The rotors the page keeps, each checked again as one read from a file is: an entry of the
// browser's storage edited by hand, or by another program, is left out and said, never used
// unchecked. `leftOut` gives the place of every entry left out in the list given, so that the page
// keeps those entries as they were stored, and `refused` the first of them in words: the entry's
// place, the start of its name, and why.
ordered_json SetMyRotors(Answering& a, const nlohmann::json& request)
{
    std::vector<MyRotor> rotors;
    std::set<std::string> taken;
    ordered_json leftOut = ordered_json::array();
    ordered_json refused = ordered_json::array();
    const auto list = request.find("rotors");
    if (list != request.end() && list->is_array()) {
        for (std::size_t at = 0; at < list->size(); ++at) {
            const nlohmann::json& each = (*list)[at];
            const auto text = [&](std::string_view key) {
                const auto found = each.is_object() ? each.find(key) : each.end();
                return found != each.end() && found->is_string() ? found->get<std::string>() : std::string();
            };
            // The page keeps texts only: a number or anything else where a text belongs was not
            // written by the page, and is not read as an empty box would be.
            const bool allTexts = each.is_object() && std::ranges::all_of(kOwnTexts, [&](const auto& own) {
                                      const auto found = each.find(rotorstore::FieldKey(own.first));
                                      return found == each.end() || found->is_string();
                                  });
            std::optional<std::string> why;
            rotorstore::Outcome<MyRotor> checked = rotorstore::RotorFromTexts(TextsFrom(text));
            if (!allTexts)
                why = "a figure or text is missing or is not one";
            else if (!checked)
                why = checked.error().reason;
            else if (!taken.insert(rotorstore::FoldedRotorName(checked->name)).second)
                why = NameTaken(checked->name);
            if (!why) {
                rotors.push_back(std::move(checked.value()));
                continue;
            }
            leftOut.push_back(at);
            if (refused.size() < kLeftOutSaid) {
                const std::string name = text("rotor");
                refused.push_back(basics::CutShort("rotor " + std::to_string(at + 1) +
                                                       (name.empty() ? "" : " " + basics::QuotedShort(name)) +
                                                       " is left out: " + *why,
                                                   kLineCharacters));
            }
        }
    }
    ordered_json kept = ordered_json::array();
    for (const MyRotor& rotor : rotors)
        kept.push_back(TextsJson(rotor));
    a.state().setMyRotors(std::move(rotors));
    return {{"rotors", kept}, {"leftOut", leftOut}, {"refused", refused}};
}

// Every row of a CSV file added, or none: the first bad row refuses the file, with its number.
ordered_json ImportMyRotors(Answering& a)
{
    const std::string bytes = a.text("csvBytes");
    const rotorstore::Outcome<std::vector<rotorstore::CsvRotor>> parsed =
        rotorstore::ParseRotorsCsv(bytes.empty() ? a.text("csv") : BytesOf(bytes));
    if (!parsed) {
        // A cell is said as the file holds it, and a file given by mistake can hold a megabyte in one.
        a.problem("csv", basics::CutShort(parsed.error().reason, kLineCharacters));
        return a.halt();
    }
    const std::set<std::string> taken = FoldedNames(a.state().myRotors());
    ordered_json added = ordered_json::array();
    for (const rotorstore::CsvRotor& row : *parsed) {
        if (taken.contains(rotorstore::FoldedRotorName(row.rotor.name))) {
            a.problem("csv", "row " + std::to_string(row.row) + ": " + NameTaken(row.rotor.name));
            return a.halt();
        }
        added.push_back(TextsJson(row.rotor));
    }
    // Asked to keep them, the rows join the lab's rotors here: they have passed every check a
    // rotor set by the page passes, and checking ten thousand of them a second time would double
    // the import's time. The page puts the rotors back as they were if the browser then does not
    // keep them.
    if (a.text("keep") == "yes") {
        std::vector<MyRotor> all = a.state().myRotors();
        all.reserve(all.size() + parsed->size());
        for (const rotorstore::CsvRotor& row : *parsed)
            all.push_back(row.rotor);
        a.state().setMyRotors(std::move(all));
    }
    return {{"rotors", added}};
}

ordered_json ExportMyRotors(Answering& a) { return {{"csv", rotorstore::RotorsCsv(a.state().myRotors())}}; }

// ---- particles, a balanced load and protocols ----

// The medium a particle sediments through, as its boxes give it: water at a temperature, or a
// density and viscosity the user gives. None where a box is empty or wrong, or the planner
// refuses the figures, each said at its box.
std::optional<Medium> MediumOf(Answering& a)
{
    if (a.text("medium") == "given") {
        const std::optional<double> density = a.number("mediumDensity", Bound::AboveZero, true);
        const std::optional<double> viscosity = a.number("viscosity", Bound::AboveZero, true);
        if (!density || !viscosity)
            return std::nullopt;
        const Result<Medium> given = GivenMedium(*density, *viscosity);
        if (!given) {
            a.refused(given.error().reason.find("viscosity") != std::string::npos ? "viscosity" : "mediumDensity",
                      given.error());
            return std::nullopt;
        }
        return *given;
    }
    // Below 0 is a temperature too, refused with the table's range rather than as a bad number.
    const std::optional<double> celsius = a.number("temperature", Bound::Any, true);
    if (!celsius)
        return std::nullopt;
    const Result<Medium> water = WaterAt(*celsius);
    if (!water) {
        a.refused("temperature", water.error());
        return std::nullopt;
    }
    return *water;
}

// The fraction pelleted against time, the very figures the planner window's chart draws: its
// curve, its time axis and ticks, the run marked where it is on the scale, and the chart in words.
ordered_json FractionCurve(const ParticleRun& run)
{
    const ParticleCurve curve = CurveOf(run);
    ordered_json points = ordered_json::array();
    for (const auto& [minutes, fraction] : curve.points)
        points.push_back({minutes, fraction});
    ordered_json ticks = ordered_json::array();
    for (std::size_t i = 0; i < curve.minuteTicks.size(); ++i)
        ticks.push_back({{"at", curve.minuteTicks[i]}, {"text", curve.minuteTickTexts[i]}});
    ordered_json json = {{"points", points},
                         {"pelletingMinutes", curve.pelletingMinutes},
                         {"minutesTop", curve.minutesTop},
                         {"ticks", ticks},
                         {"runOnScale", curve.runOnScale},
                         {"summary", curve.summary}};
    if (curve.runMinutes && curve.runFraction) {
        json["runMinutes"] = *curve.runMinutes;
        json["runFraction"] = *curve.runFraction;
    }
    return json;
}

// A particle by its diameter and density in a rotor: its S, the time to pellet it, and for a run
// of a given time the fraction pelleted and the cut-off. The columns are rotaglen-cli particle's.
ordered_json ParticleAnswer(Answering& a)
{
    const Rotor* rotor = a.rotor("rotor");
    const std::optional<double> diameter = a.number("diameter", Bound::AboveZero, true);
    const std::optional<double> density = a.number("particleDensity", Bound::AboveZero, true);
    const std::optional<Medium> medium = MediumOf(a);
    const RadiusKind radius = SpeedRadius(a);
    const std::optional<Speed> speed = a.speed("speed", "unit", false, radius);
    const std::optional<double> minutes = a.number("minutes", Bound::ZeroOrMore, false);
    const std::optional<double> tubeDiameter = a.number("tubeDiameter", Bound::AboveZero, false);
    const std::optional<double> angle = a.number("angle", Bound::AboveZero, false);
    if (tubeDiameter && !angle && a.text("angle").empty())
        a.problem("angle", "give the tube's angle too, from the rotor's manual");
    if (angle && !tubeDiameter && a.text("tubeDiameter").empty())
        a.problem("tubeDiameter", "give the tube's diameter too, from the rotor's manual");
    if (a.stopped())
        return a.halt();
    const Particle particle{*diameter, *density};
    const Result<ParticleRun> run = ParticleInRotor(*rotor, particle, *medium, speed, minutes);
    if (!run) {
        const RefusalKind kind = run.error().kind;
        a.refused(kind == RefusalKind::RpmTooHigh || kind == RefusalKind::RcfTooHigh ? "speed"
                  : !SvedbergOf(particle, *medium)                                  ? "particleDensity"
                                                                                    : "rotor",
                  run.error());
        return a.halt();
    }
    std::optional<TiltedTube> tube;
    if (tubeDiameter && angle)
        tube = TiltedTube{*tubeDiameter, *angle};
    // A tube the planner refuses is said at the box whose figure it is about; a figure too large,
    // at the particle's diameter.
    return Answered(a, planner::ParticleAnswer(*rotor, particle, *medium, *run, tube),
                    {{RefusalInput::TubeDiameter, "tubeDiameter"},
                     {RefusalInput::TubeAngle, "angle"},
                     {RefusalInput::Particle, "diameter"}},
                    "rotor", [&](ordered_json& answer) {
                        // Under a fixed-angle rotor's upper bounds without a tube, the boxes that give
                        // the time across it.
                        if (!answer["notes"].empty() && answer["notes"].back()["key"] == "upper_bound") {
                            const std::string hint =
                                "Give the tube's diameter and angle (from the rotor's manual) for the time across the tube.";
                            answer["notes"].push_back({{"key", "tube_hint"}, {"caption", ""}, {"text", hint}, {"line", hint}});
                        }
                        answer["fraction"] = FractionCurve(*run);
                    });
}

// A whole number of tubes or places from its box, as rotaglen-cli balance reads one.
std::optional<int> WholeCount(Answering& a, std::string_view field, Bound bound, bool needed)
{
    const std::optional<double> value = a.number(field, bound, needed);
    if (!value)
        return std::nullopt;
    if (*value != std::floor(*value) || *value > kMostPlacesDrawn) {
        a.problem(field, "a whole number of tubes or places, not \"" + a.text(field) + "\"");
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

// What the load picture's two kinds of place mean, said beside it on screen and on paper.
constexpr std::string_view kLoadLegend = "Filled: load a tube there. Open: leave it empty.";

// Where equal tubes go in the rotor so that it is balanced: the places, the rotor seen from above
// with them, and the load in words; the places are the rotor's own where its tubes give them.
ordered_json Balance(Answering& a)
{
    const Rotor* rotor = a.rotor("rotor");
    if (!rotor)
        return a.halt();
    const std::optional<int> fromTubes = PlacesOf(rotor->texts.tubesVol);
    const std::string tubesText = StatedText(rotor->texts.tubesVol);
    const std::string placesNote =
        fromTubes ? std::to_string(*fromTubes) + " places, from its tubes: " + tubesText
                  : "Its tubes, \u201c" + tubesText + "\u201d, give no number of places: type them.";
    const std::optional<int> tubes = WholeCount(a, "tubes", Bound::ZeroOrMore, true);
    const std::optional<int> places = fromTubes ? fromTubes : WholeCount(a, "places", Bound::AboveZero, true);
    ordered_json answer;
    if (!a.stopped()) {
        const Result<planner::Answer> load = BalancedLoadAnswer(rotor->name, *places, *tubes);
        if (!load) {
            a.refused(BoxOf(load.error(), {{RefusalInput::Tubes, "tubes"}, {RefusalInput::Places, "places"}}, "tubes"),
                      load.error());
        } else {
            // The table as the planner gives it; the page says the load in its picture's words.
            answer = AnswerJson(*load);
            answer.erase("notes");
            const LoadPicture picture = *PictureLoad(rotor->name, *places, *tubes).picture;
            ordered_json positions = ordered_json::array();
            for (const LoadPlace& place : picture.positions)
                positions.push_back(
                    {{"number", place.number}, {"x", place.x}, {"y", place.y}, {"loaded", place.loaded}});
            answer["picture"] = {{"places", picture.places},
                                 {"positions", positions},
                                 {"words", picture.words},
                                 {"legend", kLoadLegend}};
        }
    }
    if (a.stopped())
        answer = a.halt();
    answer["placesFromTubes"] = fromTubes.has_value();
    answer["placesNote"] = placesNote;
    return answer;
}

// A sheet's sample lines from places typed: past this many, a slip of the keyboard, not a rotor.
constexpr int kMostSheetPlacesTyped = 200;

// The number of places of the rotor chosen, for the run sheet's sample lines: its tubes', else
// the places typed for its load where they are a whole number the load could be drawn with; none
// where neither gives them.
ordered_json SheetPlaces(Answering& a)
{
    const Rotor* rotor = a.rotor("rotor");
    if (!rotor)
        return a.halt();
    if (const std::optional<int> places = PlacesOf(rotor->texts.tubesVol))
        return {{"places", *places}};
    if (const std::optional<int> typed = WholeCount(a, "places", Bound::AboveZero, false);
        typed && *typed <= kMostSheetPlacesTyped)
        return {{"places", *typed}};
    return {{"places", nullptr}};
}

// The columns of a protocol's steps as the page's table holds them, which are a protocol file's:
// rotor, rpm, rcf, radius, minutes, label.
const Form& StepsForm() { return *FormOf("protocol"); }

// The head of a protocol file whose columns are the table's, for a row of it to be read as a file.
std::string StepsHead()
{
    std::string head;
    for (const FormBox& column : StepsForm().tableColumns)
        head += (head.empty() ? "" : ",") + column.name;
    return head + "\r\n";
}

// The steps of the page's table, each row read as the one step of a file is, to the same reasons;
// an empty row is no step, and a row's line is its place in the table, from 1.
struct StepsRead {
    std::vector<ProtocolStep> steps;
    ordered_json problems = ordered_json::array();
};

StepsRead ReadSteps(Answering& a, const nlohmann::json& request)
{
    StepsRead read;
    const std::size_t stepCells = StepsForm().tableColumns.size();
    const auto rows = request.find(StepsForm().tableName);
    if (rows == request.end() || !rows->is_array())
        return read;
    for (std::size_t at = 0; at < rows->size(); ++at) {
        const nlohmann::json& row = (*rows)[at];
        std::vector<std::string> cells(stepCells);
        bool blank = true;
        for (std::size_t i = 0; i < stepCells; ++i) {
            if (row.is_array() && i < row.size() && row[i].is_string())
                cells[i] = row[i].get<std::string>();
            blank = blank && cells[i].find_first_not_of(" \t") == std::string::npos;
        }
        if (blank)
            continue;
        const int line = static_cast<int>(at + 1);
        ProtocolFile file = ReadProtocol(StepsHead() + CsvLine(cells), a.rotors());
        std::string reason;
        for (const ProtocolProblem& problem : file.problems)
            reason += (reason.empty() ? "" : "; ") + problem.reason;
        if (reason.empty() && file.steps.size() != 1)
            reason = "not one step";
        if (!reason.empty()) {
            read.problems.push_back({{"field", "step"}, {"line", line}, {"reason", basics::CutShort(reason, kLineCharacters)}});
            continue;
        }
        file.steps.front().line = line;
        read.steps.push_back(std::move(file.steps.front()));
    }
    return read;
}

// A file of steps opened in the page: its steps as the table holds them, or every bad line with
// its reason, as rotaglen-cli protocol names them, and no step at all.
ordered_json ProtocolOpen(Answering& a)
{
    const std::string bytes = a.text("bytes");
    const ProtocolFile file = ReadProtocol(bytes.empty() ? a.text("text") : BytesOf(bytes), a.rotors());
    if (!file.problems.empty()) {
        std::string lines;
        for (const ProtocolProblem& problem : file.problems)
            lines += (lines.empty() ? "" : "; ") + std::string("line ") + std::to_string(problem.line) + ": " +
                     problem.reason;
        a.problem("file", basics::CutShort(lines, kLineCharacters));
        return a.halt();
    }
    ordered_json steps = ordered_json::array();
    for (const ProtocolStep& step : file.steps) {
        const bool rpm = step.speed.kind == Speed::Kind::Rpm;
        const std::string value = ExactText(step.speed.value);
        steps.push_back({step.rotor->name, rpm ? value : "", rpm ? "" : value, RadiusKindText(step.speed.radius),
                         ExactText(step.minutes), step.label});
    }
    return {{"steps", steps}};
}

// The table's steps as a file rotaglen-cli reads: CSV, or JSON where asked.
ordered_json ProtocolSave(Answering& a, const nlohmann::json& request)
{
    StepsRead read = ReadSteps(a, request);
    if (!read.problems.empty())
        return {{"problems", read.problems}};
    if (read.steps.empty()) {
        a.problem("file", "the protocol has no steps");
        return a.halt();
    }
    return {{"text", a.text("format") == "json" ? ProtocolJson(read.steps) : ProtocolCsv(read.steps)}};
}

// The water of a protocol's cut-offs where no temperature is typed: differential centrifugation of
// vesicles and viruses runs cold.
constexpr double kProtocolWaterCelsius = 4;

// The protocol's steps in the rotor chosen, each pelleting as it did: the planner's answer, as
// rotaglen-cli protocol prints it, its notes said as one paragraph.
ordered_json ProtocolConverted(Answering& a, const nlohmann::json& request)
{
    const Rotor* target = a.rotor("rotor");
    std::optional<double> particleDensity = a.number("particleDensity", Bound::AboveZero, false);
    Medium medium;
    if (particleDensity) {
        const std::optional<double> celsius = a.number("temperature", Bound::Any, false);
        const Result<Medium> water = WaterAt(celsius.value_or(kProtocolWaterCelsius));
        if (!water)
            a.refused("temperature", water.error());
        else
            medium = *water;
    }
    StepsRead read = ReadSteps(a, request);
    if (!read.problems.empty())
        return {{"problems", read.problems}};
    if (a.stopped())
        return a.halt();
    if (read.steps.empty())
        return {{"empty", true}};
    const StepSpeed speeds = a.text("topSpeed") == "yes" ? StepSpeed::TopSpeed : StepSpeed::KeepRcf;
    const Result<planner::Answer> converted = ProtocolAnswer(read.steps, {target}, particleDensity, medium, speeds);
    if (!converted) {
        a.refused(BoxOf(converted.error(), {{RefusalInput::Particle, "particleDensity"}}, "rotor"), converted.error());
        return a.halt();
    }
    ordered_json answer = AnswerJson(*converted);
    answer.erase("notes");
    std::string note;
    for (const AnswerNote& each : converted->notes)
        note += (note.empty() ? "" : " ") + each.line();
    answer["note"] = note;
    return answer;
}

struct Question {
    std::string_view name;
    ordered_json (*answer)(Answering&, const nlohmann::json& request);
};

template <ordered_json (*F)(Answering&)> ordered_json FieldsOnly(Answering& a, const nlohmann::json&)
{
    return F(a);
}

constexpr Question kQuestions[] = {
    {"forms", FieldsOnly<Forms>},
    {"makers", FieldsOnly<Makers>},
    {"search", FieldsOnly<Search>},
    {"names", FieldsOnly<Names>},
    {"rotor", FieldsOnly<ShowRotor>},
    {"convert", FieldsOnly<Convert>},
    {"time", FieldsOnly<ChangeRotor>},
    {"pellet", FieldsOnly<Pellet>},
    {"derate", FieldsOnly<Dense>},
    {"compare", FieldsOnly<CompareRotors>},
    {"compare.leftOut", FieldsOnly<CompareLeftOut>},
    {"compare.csv", FieldsOnly<CompareCsv>},
    {"own.check", FieldsOnly<CheckMyRotor>},
    {"own.set", SetMyRotors},
    {"own.import", FieldsOnly<ImportMyRotors>},
    {"own.export", FieldsOnly<ExportMyRotors>},
    {"particle", FieldsOnly<ParticleAnswer>},
    {"balance", FieldsOnly<Balance>},
    {"sheet.places", FieldsOnly<SheetPlaces>},
    {"protocol", ProtocolConverted},
    {"protocol.open", FieldsOnly<ProtocolOpen>},
    {"protocol.save", ProtocolSave},
};

} // namespace

std::string BytesOf(std::string_view oneCharacterAByte)
{
    const std::optional<std::u32string> characters = basics::DecodedUtf8(oneCharacterAByte);
    // A character past U+00FF was not put there for a byte: the text is read as the text it is.
    if (!characters || std::ranges::any_of(*characters, [](char32_t c) { return c > 0xFF; }))
        return std::string(oneCharacterAByte);
    std::string bytes;
    bytes.reserve(characters->size());
    for (const char32_t c : *characters)
        bytes.push_back(static_cast<char>(static_cast<unsigned char>(c)));
    return bytes;
}

PageState::PageState() : rotors_(std::make_shared<const RotorSet>(RotorSet::Catalogue())) { fold(); }

void PageState::setMyRotors(std::vector<MyRotor> own)
{
    own_ = std::move(own);
    rotors_ = ComparableRotors(
        std::make_shared<const RotorSet>(RotorSet::WithMyRotors(rotorstore::ToPlannerRotors(own_))));
    fold();
}

void PageState::fold()
{
    folded_.clear();
    folded_.reserve(rotors().all().size());
    for (const Rotor& rotor : rotors().all())
        folded_.push_back(RotorSet::FoldedName(rotor.name));
}

ordered_json Answer(PageState& state, std::string_view question, const Fields& fields,
                    const nlohmann::json& request)
{
    if (auto answer = LogAnswer(state.log(), state.rotors(), question, fields, request))
        return std::move(*answer);
    for (const Question& each : kQuestions) {
        if (each.name != question)
            continue;
        // The page sends a form's boxes and what the form says it sends beside them, and nothing
        // else: a name the form lacks is a box the module would never read, its text lost unsaid.
        const Form* form = FormOf(question);
        ordered_json unknown = ordered_json::array();
        if (form != nullptr) {
            for (const auto& [name, text] : fields) {
                if (!form->describes(name))
                    unknown.push_back(
                        {{"field", name}, {"reason", "the " + form->name + " form has no box named \"" + name + "\""}});
            }
        }
        if (!unknown.empty())
            return {{"problems", unknown}};
        Answering answering(state, fields, form);
        ordered_json answer = each.answer(answering, request);
        // A box read that the form does not describe is one the page never sends: its answer is
        // the answer to a job the user did not give, and is not shown.
        if (!answering.unsent().empty()) {
            ordered_json unsent = ordered_json::array();
            for (const std::string& name : answering.unsent())
                unsent.push_back({{"field", name},
                                  {"reason", "the module reads a box named \"" + name + "\" that the " + form->name +
                                                 " form does not have"}});
            return {{"problems", unsent}};
        }
        return answer;
    }
    return {{"problems",
             {{{"field", "question"}, {"reason", "no question named \"" + std::string(question) + "\""}}}}};
}

std::vector<std::string> QuestionNames()
{
    std::vector<std::string> names;
    for (const Question& each : kQuestions)
        names.emplace_back(each.name);
    for (std::string& name : LogQuestionNames())
        names.push_back(std::move(name));
    return names;
}

} // namespace rotaglen::web
