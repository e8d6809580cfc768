#include "PageAnswers.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <utility>

#include "BoxNumbers.h"
#include "planner/PlannerText.h"
#include "rotorstore/RotorCsv.h"

namespace rotaglen::web {

namespace {

using namespace rotaglen::planner;
using nlohmann::ordered_json;
using rotorstore::Field;
using rotorstore::OwnRotor;
using rotorstore::OwnRotorTexts;

// The words rotaglen-cli prints under every answer worked out from k factors.
constexpr std::string_view kKFactorCaveat =
    "k factors hold for tubes filled to R min and ignore temperature and viscosity; published values "
    "differ from the radii-based ones for a few rotors.";

// What rotaglen-cli says for a figure past the range of a double, which has no digits to show.
constexpr std::string_view kTooLarge = "the result is too large to compute";

struct Column {
    std::string key; // as rotaglen-cli's CSV heading and JSON key
    std::string heading;
};

// One answer being made: the boxes' problems found so far, or the figures.
class Answering {
public:
    Answering(PageState& state, const Fields& fields) : state_(state), fields_(fields) {}

    PageState& state() { return state_; }
    const RotorSet& rotors() const { return state_.rotors(); }

    std::string text(std::string_view field) const
    {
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
        const BoxNumber box = ReadBox(text(field), bound);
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
        std::string names;
        for (const std::string& each : found.closest)
            names += (names.empty() ? "" : ", ") + each;
        if (found.ambiguous)
            problem(field, "rotor \"" + name + "\" could be " + names + ": give the name exactly as listed");
        else if (names.empty())
            problem(field, "unknown rotor \"" + name + "\"");
        else
            problem(field, "unknown rotor \"" + name + "\"; closest: " + names);
        return nullptr;
    }

    // A speed box and its unit ("rpm" or "rcf", an RCF at R max).
    std::optional<Speed> speed(std::string_view field, std::string_view unitField, bool needed)
    {
        const std::optional<double> value = number(field, Bound::AboveZero, needed);
        if (!value)
            return std::nullopt;
        return Speed{text(unitField) == "rcf" ? Speed::Kind::Rcf : Speed::Kind::Rpm, *value};
    }

    bool stopped() const { return empty_ || !problems_.empty(); }

    // The answer so far when it cannot go on: the problems, else that a box is still empty.
    ordered_json halt() const
    {
        if (!problems_.empty())
            return {{"problems", problems_}};
        return {{"empty", true}};
    }

    // A figure as rotaglen-cli writes it; one past the range of a double is refused as it refuses.
    std::string figure(double value, std::string (*write)(double))
    {
        if (!std::isfinite(value)) {
            tooLarge_ = true;
            return {};
        }
        return write(value);
    }
    bool tooLarge() const { return tooLarge_; }

private:
    PageState& state_;
    const Fields& fields_;
    ordered_json problems_ = ordered_json::array();
    bool empty_ = false;
    bool tooLarge_ = false;
};

ordered_json Table(std::initializer_list<Column> columns, const std::vector<std::vector<std::string>>& rows)
{
    ordered_json heads = ordered_json::array();
    for (const Column& column : columns)
        heads.push_back({{"key", column.key}, {"heading", column.heading}});
    return {{"columns", heads}, {"rows", rows}};
}

ordered_json Figures(Answering& a, const std::string& resultField, ordered_json table)
{
    if (a.tooLarge())
        return {{"problems", {{{"field", resultField}, {"reason", kTooLarge}}}}};
    return table;
}

std::optional<RadiusKind> NamedRadius(const std::string& text)
{
    if (text == "max" || text.empty())
        return RadiusKind::Max;
    if (text == "av")
        return RadiusKind::Av;
    if (text == "min")
        return RadiusKind::Min;
    if (text == "mm")
        return RadiusKind::Mm;
    return std::nullopt;
}

// ---- the rotor chooser ----

ordered_json Makers(Answering& a)
{
    ordered_json makers = ordered_json::array();
    for (const Rotor& rotor : a.rotors().all()) {
        if (std::find(makers.begin(), makers.end(), rotor.maker) == makers.end())
            makers.push_back(rotor.maker);
    }
    if (std::find(makers.begin(), makers.end(), kOwnRotorsMaker) == makers.end())
        makers.push_back(kOwnRotorsMaker);
    return {{"makers", makers}};
}

// The first `shown` of a list (all of it when not given), and how many there are.
ordered_json FirstOf(const std::vector<const Rotor*>& rotors, const std::string& shownText)
{
    std::size_t shown = rotors.size();
    if (const BoxNumber asked = ReadBox(shownText, Bound::ZeroOrMore);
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
    std::vector<const Rotor*> found;
    for (const Rotor& rotor : a.rotors().all()) {
        if (RotorSet::FoldedName(rotor.name).find(typed) != std::string::npos)
            found.push_back(&rotor);
    }
    std::stable_partition(found.begin(), found.end(),
                          [&](const Rotor* rotor) { return RotorSet::FoldedName(rotor->name) == typed; });
    return FirstOf(found, a.text("shown"));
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
    const RotorTexts& t = rotor->texts;
    ordered_json answer =
        Table({{"rotor", "Rotor"},
               {"maker", "Maker"},
               {"max_speed", "Max speed (rpm)"},
               {"max_rcf", "Max RCF (x g)"},
               {"r_max", "R max (mm)"},
               {"r_min", "R min (mm)"},
               {"r_av", "R av (mm)"},
               {"tubes_vol", "Tubes x vol (ml)"},
               {"capacity", "Capacity (ml)"},
               {"k_factor", "k factor"},
               {"kind", "Kind"}},
              {{rotor->name, rotor->maker, t.maxSpeed, t.maxRcf, t.rMax, t.rMin, t.rAv, t.tubesVol,
                t.capacity, t.kFactor, std::string(RotorKindName(rotor->kind))}});
    answer["limits"] =
        "Limits: " + WholeText(rotor->maxSpeedRpm) + " rpm, " + WholeText(rotor->maxRcfG) + " x g at R max";
    answer["topSpeed"] = "top speed, " + WholeText(TopSpeedRpm(*rotor)) + " rpm";
    return answer;
}

// ---- the planner's questions ----

// The RCF along the tube, from R min to R max, for the page to draw: where each line goes, in the
// core's own figures, and the same in words for screen readers.
ordered_json Curve(const Rotor& rotor, const Conversion& c)
{
    const double fromMm = rotor.rMinMm.value_or(std::min(c.radiusMm, rotor.rAvMm.value_or(rotor.rMaxMm)));
    const double toMm = rotor.rMaxMm;
    const double fromRcf = RcfAt(fromMm, c.speedRpm);
    const double toRcf = RcfAt(toMm, c.speedRpm);
    ordered_json curve = {{"fromMm", fromMm},
                          {"toMm", toMm},
                          {"fromRcfG", fromRcf},
                          {"toRcfG", toRcf},
                          {"chosenMm", c.radiusMm},
                          {"chosenRcfG", c.rcfG},
                          {"maxRcfG", rotor.maxRcfG},
                          {"fromText", MmText(fromMm) + " mm"},
                          {"toText", MmText(toMm) + " mm"},
                          {"maxText", "max " + WholeText(rotor.maxRcfG) + " x g"}};
    if (rotor.rAvMm)
        curve["rAvMm"] = *rotor.rAvMm;
    curve["summary"] = "RCF from " + WholeText(fromRcf) + " x g at " + MmText(fromMm) + " mm to " +
                       WholeText(toRcf) + " x g at " + MmText(toMm) + " mm at " + WholeText(c.speedRpm) +
                       " rpm; maximum " + WholeText(rotor.maxRcfG) + " x g";
    return curve;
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
        const RefusalKind kind = c.refusal().kind;
        a.refused(kind == RefusalKind::NoRadius   ? "adapter"
                  : kind == RefusalKind::NotKnown ? (radius.kind == RadiusKind::Mm ? "radiusMm" : "radius")
                                                  : typed,
                  c.refusal());
        return a.halt();
    }
    ordered_json answer =
        Table({{"rotor", "Rotor"},
               {"maker", "Maker"},
               {"radius", "Radius"},
               {"radius_mm", "Radius (mm)"},
               {"rpm", "RPM"},
               {"rcf", "RCF (x g)"}},
              {{rotor->name, rotor->maker, RadiusKindText(c->radius), a.figure(c->radiusMm, MmText),
                a.figure(c->speedRpm, WholeText), a.figure(c->rcfG, WholeText)}});
    answer = Figures(a, typed, std::move(answer));
    if (!answer.contains("problems"))
        answer["curve"] = Curve(*rotor, *c);
    return answer;
}

// The run time in another rotor that pellets like a given run, by the two k factors.
ordered_json ChangeRotor(Answering& a)
{
    const Rotor* from = a.rotor("from");
    const std::optional<double> minutes = a.number("minutes", Bound::ZeroOrMore, true);
    const std::optional<Speed> fromSpeed = a.speed("fromSpeed", "fromUnit", true);
    const Rotor* to = a.rotor("to");
    const std::optional<Speed> toSpeed = a.speed("toSpeed", "toUnit", false);
    if (a.stopped())
        return a.halt();

    const Result<RunTime> run = TimeAcross(*from, *minutes, *fromSpeed, *to, toSpeed);
    if (!run) {
        // The words are the planner's; the box is the one whose figure the planner could not use.
        std::string_view field = "to";
        if (!SpeedRpm(*from, *fromSpeed))
            field = "fromSpeed";
        else if (toSpeed && !SpeedRpm(*to, *toSpeed))
            field = "toSpeed";
        else if (!KFactorAtMax(*from))
            field = "from";
        a.refused(field, run.refusal());
        return a.halt();
    }
    std::vector<std::vector<std::string>> rows;
    for (const auto& [leg, name] : {std::pair{&run->from, "from"}, std::pair{&run->to, "to"}})
        rows.push_back({name, leg->rotor->name, a.figure(leg->speedRpm, WholeText),
                        a.figure(leg->k.value, KFactorText), KSourceText(leg->k.source),
                        a.figure(leg->minutes, MinutesText)});
    ordered_json answer = Table({{"leg", "Run"},
                                 {"rotor", "Rotor"},
                                 {"rpm", "RPM"},
                                 {"k_factor", "k factor"},
                                 {"k_source", "k from"},
                                 {"minutes", "Minutes"}},
                                rows);
    answer["note"] = kKFactorCaveat;
    return Figures(a, "minutes", std::move(answer));
}

// How long a particle of S Svedberg units takes to pellet, at the top speed or one given.
ordered_json Pellet(Answering& a)
{
    const Rotor* rotor = a.rotor("rotor");
    const std::optional<double> svedberg = a.number("svedberg", Bound::AboveZero, true);
    const std::optional<Speed> speed = a.speed("speed", "unit", false);
    if (a.stopped())
        return a.halt();
    const Result<Pelleting> p = PelletingTime(*rotor, *svedberg, speed);
    if (!p) {
        a.refused(speed && !SpeedRpm(*rotor, *speed) ? "speed" : "rotor", p.refusal());
        return a.halt();
    }
    ordered_json answer = Table(
        {{"rotor", "Rotor"},
         {"maker", "Maker"},
         {"rpm", "RPM"},
         {"k_factor", "k factor"},
         {"k_source", "k from"},
         {"svedberg", "Svedberg (S)"},
         {"hours", "Hours"},
         {"minutes", "Minutes"}},
        {{rotor->name, rotor->maker, a.figure(p->speedRpm, WholeText), a.figure(p->k.value, KFactorText),
          KSourceText(p->k.source), a.figure(p->svedberg, DensityText), a.figure(p->hours, HoursText),
          a.figure(p->hours * 60, MinutesText)}});
    answer["note"] = kKFactorCaveat;
    return Figures(a, "svedberg", std::move(answer));
}

// How fast a sample denser than the rotor's rating may run.
ordered_json Dense(Answering& a)
{
    const Rotor* rotor = a.rotor("rotor");
    const std::optional<double> density = a.number("density", Bound::AboveZero, true);
    const double rated = a.number("ratedDensity", Bound::AboveZero, false).value_or(kDefaultRatedDensity);
    if (a.stopped())
        return a.halt();
    const Result<Derating> d = Derate(*rotor, *density, rated);
    if (!d) {
        a.refused("density", d.refusal());
        return a.halt();
    }
    ordered_json answer =
        Table({{"rotor", "Rotor"},
               {"maker", "Maker"},
               {"density", "Density (g/ml)"},
               {"rated_density", "Rated for (g/ml)"},
               {"max_speed", "Max speed (rpm)"},
               {"derated_speed", "Allowed speed (rpm)"},
               {"derated_rcf", "Its RCF (x g)"}},
              {{rotor->name, rotor->maker, a.figure(d->density, DensityText),
                a.figure(d->ratedDensity, DensityText), a.figure(rotor->maxSpeedRpm, WholeText),
                a.figure(d->speedRpm, WholeText), a.figure(d->rcfG, WholeText)}});
    return Figures(a, "density", std::move(answer));
}

// The comparison's job from its boxes; an empty box is a condition not set.
std::optional<CompareQuery> CompareJob(Answering& a)
{
    CompareQuery query;
    query.rcfG = a.number("rcf", Bound::AboveZero, false);
    const std::optional<RadiusKind> radius = NamedRadius(a.text("radius"));
    if (!radius || *radius == RadiusKind::Mm)
        a.problem("radius", "choose max, av or min");
    else
        query.radius = *radius;
    if (const std::string maker = a.text("maker"); !maker.empty())
        query.maker = maker;
    query.minCapacityMl = a.number("minCapacity", Bound::ZeroOrMore, false);
    query.density = a.number("density", Bound::AboveZero, false);
    if (!a.text("reference").empty()) {
        CompareQuery::Reference reference;
        reference.rotor = a.rotor("reference");
        reference.minutes = a.number("minutes", Bound::ZeroOrMore, true).value_or(0);
        if (const std::optional<double> rpm = a.number("rpm", Bound::AboveZero, false))
            reference.speed = {Speed::Kind::Rpm, *rpm};
        else if (query.rcfG)
            reference.speed = {Speed::Kind::Rcf, *query.rcfG};
        else if (!a.stopped())
            a.problem("rpm", "the reference run needs its speed: an RPM here, or an RCF above");
        query.reference = reference;
    }
    if (a.stopped())
        return std::nullopt;
    return query;
}

std::vector<Column> CompareColumns(bool withMinutes)
{
    static const std::pair<const char*, const char*> kHeadings[] = {{"rotor", "Rotor"},
                                                                    {"maker", "Maker"},
                                                                    {"rpm", "RPM"},
                                                                    {"rcf", "RCF at R max"},
                                                                    {"k_factor", "k factor"},
                                                                    {"k_source", "k from"},
                                                                    {"minutes", "Minutes"},
                                                                    {"capacity", "Capacity (ml)"},
                                                                    {"tubes", "Tubes x vol (ml)"}};
    // A column the planner adds later shows under its key until it is given a heading here, as
    // rotaglen-cli shows it: never left out while its fields are written.
    std::vector<Column> columns;
    for (const std::string& key : ComparisonColumns(withMinutes)) {
        Column column{key, key};
        for (const auto& [each, heading] : kHeadings) {
            if (key == each)
                column.heading = heading;
        }
        columns.push_back(column);
    }
    return columns;
}

// The rows in the order asked for: by a column's figures or texts, ties kept in the planner's order
// (by minutes, else by k factor, ties in catalogue order). A figure not known sorts last.
void SortRows(std::vector<CompareRow>& rows, const std::string& key, bool descending)
{
    const auto figure = [&](const CompareRow& row) -> std::optional<double> {
        if (key == "rpm")
            return row.speedRpm;
        if (key == "rcf")
            return row.rcfAtRMaxG;
        if (key == "k_factor")
            return row.k.value;
        if (key == "minutes")
            return row.minutes;
        if (key == "capacity")
            return row.rotor->capacityMl;
        return std::nullopt;
    };
    const auto text = [&](const CompareRow& row) -> std::string {
        if (key == "maker")
            return row.rotor->maker;
        if (key == "k_source")
            return KSourceText(row.k.source);
        if (key == "tubes")
            return row.rotor->texts.tubesVol;
        return row.rotor->name;
    };
    const bool byFigure =
        key == "rpm" || key == "rcf" || key == "k_factor" || key == "minutes" || key == "capacity";
    if (key.empty())
        return;
    std::stable_sort(rows.begin(), rows.end(), [&](const CompareRow& x, const CompareRow& y) {
        if (byFigure) {
            const std::optional<double> fx = figure(x), fy = figure(y);
            if (!fx || !fy)
                return fx.has_value() && !fy.has_value();
            return descending ? *fx > *fy : *fx < *fy;
        }
        const std::string tx = text(x), ty = text(y);
        return descending ? tx > ty : tx < ty;
    });
}

// Every rotor that can do the job, sorted as asked; the first `shown` rows written out (all of them
// when not given), the rest counted: the page shows a long list a part at a time.
ordered_json CompareRotors(Answering& a)
{
    const std::optional<CompareQuery> query = CompareJob(a);
    if (!query)
        return a.halt();
    Result<Comparison> comparison = Compare(a.rotors(), *query);
    if (!comparison) {
        a.refused(query->reference ? "reference" : "rcf", comparison.refusal());
        return a.halt();
    }
    const bool withMinutes = query->reference.has_value();
    std::vector<CompareRow> rows = comparison->rows;
    SortRows(rows, a.text("sort"), a.text("order") == "descending");
    std::size_t shown = rows.size();
    if (const BoxNumber asked = ReadBox(a.text("shown"), Bound::ZeroOrMore);
        asked.value && *asked.value < double(shown))
        shown = std::size_t(*asked.value);

    ordered_json heads = ordered_json::array();
    for (const Column& column : CompareColumns(withMinutes))
        heads.push_back({{"key", column.key}, {"heading", column.heading}});
    ordered_json table = ordered_json::array();
    for (std::size_t i = 0; i < shown; ++i) {
        const CompareRow& row = rows[i];
        if (!std::isfinite(row.speedRpm) || !std::isfinite(row.rcfAtRMaxG) || !std::isfinite(row.k.value) ||
            (row.minutes && !std::isfinite(*row.minutes)))
            return {{"problems", {{{"field", query->reference ? "minutes" : "rcf"}, {"reason", kTooLarge}}}}};
        table.push_back(ComparisonFields(row, withMinutes));
    }
    ordered_json leftOut = ordered_json::array();
    for (const LeftOut& left : comparison->leftOut) {
        const bool named = left.reason.starts_with(left.rotor->name + ":");
        leftOut.push_back(named ? left.reason : left.rotor->name + ": " + left.reason);
    }
    return {{"columns", heads},
            {"rows", table},
            {"count", rows.size()},
            {"leftOut", leftOut},
            {"note", kKFactorCaveat}};
}

// The comparison as `rotaglen-cli compare --format csv` writes it for the same job.
ordered_json CompareCsv(Answering& a)
{
    const std::optional<CompareQuery> query = CompareJob(a);
    if (!query)
        return a.halt();
    const Result<Comparison> comparison = Compare(a.rotors(), *query);
    if (!comparison) {
        a.refused(query->reference ? "reference" : "rcf", comparison.refusal());
        return a.halt();
    }
    return {{"csv", ComparisonCsv(*comparison, query->reference.has_value())}};
}

// ---- the lab's own rotors ----

// The texts of an own rotor by the CSV export's column names, in its column order.
constexpr std::pair<Field, std::string OwnRotorTexts::*> kOwnTexts[] = {
    {Field::Name, &OwnRotorTexts::name},      {Field::MaxSpeed, &OwnRotorTexts::maxSpeed},
    {Field::MaxRcf, &OwnRotorTexts::maxRcf},  {Field::RMax, &OwnRotorTexts::rMax},
    {Field::RMin, &OwnRotorTexts::rMin},      {Field::RAv, &OwnRotorTexts::rAv},
    {Field::Tubes, &OwnRotorTexts::tubes},    {Field::Capacity, &OwnRotorTexts::capacity},
    {Field::KFactor, &OwnRotorTexts::kFactor}};

ordered_json TextsJson(const OwnRotor& rotor)
{
    const OwnRotorTexts texts = rotorstore::TextsOf(rotor);
    ordered_json json = ordered_json::object();
    for (const auto& [field, member] : kOwnTexts)
        json[std::string(rotorstore::FieldKey(field))] = texts.*member;
    return json;
}

OwnRotorTexts TextsFrom(const auto& lookup)
{
    OwnRotorTexts texts;
    for (const auto& [field, member] : kOwnTexts)
        texts.*member = lookup(rotorstore::FieldKey(field));
    return texts;
}

// The words the desktop's store gives for a name already among the lab's rotors.
std::string NameTaken(const std::string& name)
{
    return "a rotor named \"" + name + "\" is already in " + std::string(kOwnRotorsMaker) +
           " (names are compared ignoring case and blanks)";
}

// The names of the lab's rotors as the lookup compares them, to find a name given twice.
std::set<std::string> FoldedNames(const std::vector<OwnRotor>& rotors)
{
    std::set<std::string> names;
    for (const OwnRotor& rotor : rotors)
        names.insert(RotorSet::FoldedName(rotor.name));
    return names;
}

// A rotor as the add and edit form gives it, checked as the desktop checks one: the rotor as it
// would be kept, or the refused field with the reason.
ordered_json CheckOwnRotor(Answering& a)
{
    const rotorstore::Outcome<OwnRotor> checked =
        rotorstore::RotorFromTexts(TextsFrom([&](std::string_view key) { return a.text(key); }));
    if (!checked) {
        const rotorstore::Failure& failure = checked.failure();
        a.problem(failure.field ? rotorstore::FieldKey(*failure.field) : "rotor", failure.reason);
        return a.halt();
    }
    std::set<std::string> taken = FoldedNames(a.state().ownRotors());
    taken.erase(RotorSet::FoldedName(a.text("editing")));
    if (taken.contains(RotorSet::FoldedName(checked->name))) {
        a.problem("rotor", NameTaken(checked->name));
        return a.halt();
    }
    return {{"rotor", TextsJson(*checked)}};
}

// The rotors the page keeps, each checked again as one read from a file is: a rotor edited in the
// browser's storage by hand is left out and said, never used unchecked.
ordered_json SetOwnRotors(Answering& a, const nlohmann::json& request)
{
    std::vector<OwnRotor> rotors;
    std::set<std::string> taken;
    ordered_json refused = ordered_json::array();
    const auto list = request.find("rotors");
    if (list != request.end() && list->is_array()) {
        for (const nlohmann::json& each : *list) {
            const auto text = [&](std::string_view key) {
                const auto found = each.is_object() ? each.find(key) : each.end();
                return found != each.end() && found->is_string() ? found->get<std::string>() : std::string();
            };
            rotorstore::Outcome<OwnRotor> checked = rotorstore::RotorFromTexts(TextsFrom(text));
            if (!checked)
                refused.push_back(text("rotor") + ": " + checked.failure().reason);
            else if (!taken.insert(RotorSet::FoldedName(checked->name)).second)
                refused.push_back(NameTaken(checked->name));
            else
                rotors.push_back(std::move(checked.value()));
        }
    }
    ordered_json kept = ordered_json::array();
    for (const OwnRotor& rotor : rotors)
        kept.push_back(TextsJson(rotor));
    a.state().setOwnRotors(std::move(rotors));
    return {{"rotors", kept}, {"refused", refused}};
}

// Every row of a CSV file added, or none: the first bad row refuses the file, with its number.
ordered_json ImportOwnRotors(Answering& a)
{
    const rotorstore::Outcome<std::vector<rotorstore::CsvRotor>> parsed =
        rotorstore::ParseRotorsCsv(a.text("csv"));
    if (!parsed) {
        a.problem("csv", parsed.failure().reason);
        return a.halt();
    }
    const std::set<std::string> taken = FoldedNames(a.state().ownRotors());
    ordered_json added = ordered_json::array();
    for (const rotorstore::CsvRotor& row : *parsed) {
        if (taken.contains(RotorSet::FoldedName(row.rotor.name))) {
            a.problem("csv", "row " + std::to_string(row.row) + ": " + NameTaken(row.rotor.name));
            return a.halt();
        }
        added.push_back(TextsJson(row.rotor));
    }
    return {{"rotors", added}};
}

ordered_json ExportOwnRotors(Answering& a) { return {{"csv", rotorstore::RotorsCsv(a.state().ownRotors())}}; }

struct Question {
    std::string_view name;
    ordered_json (*answer)(Answering&, const nlohmann::json& request);
};

template <ordered_json (*F)(Answering&)> ordered_json FieldsOnly(Answering& a, const nlohmann::json&)
{
    return F(a);
}

constexpr Question kQuestions[] = {
    {"makers", FieldsOnly<Makers>},
    {"search", FieldsOnly<Search>},
    {"names", FieldsOnly<Names>},
    {"rotor", FieldsOnly<ShowRotor>},
    {"convert", FieldsOnly<Convert>},
    {"time", FieldsOnly<ChangeRotor>},
    {"pellet", FieldsOnly<Pellet>},
    {"derate", FieldsOnly<Dense>},
    {"compare", FieldsOnly<CompareRotors>},
    {"compare.csv", FieldsOnly<CompareCsv>},
    {"own.check", FieldsOnly<CheckOwnRotor>},
    {"own.set", SetOwnRotors},
    {"own.import", FieldsOnly<ImportOwnRotors>},
    {"own.export", FieldsOnly<ExportOwnRotors>},
};

} // namespace

PageState::PageState() : rotors_(RotorSet::Catalogue()) {}

void PageState::setOwnRotors(std::vector<OwnRotor> own)
{
    own_ = std::move(own);
    rotors_ = RotorSet::WithOwnRotors(rotorstore::ToPlannerRotors(own_));
}

ordered_json Answer(PageState& state, std::string_view question, const Fields& fields,
                    const nlohmann::json& request)
{
    for (const Question& each : kQuestions) {
        if (each.name == question) {
            Answering answering(state, fields);
            return each.answer(answering, request);
        }
    }
    return {{"problems",
             {{{"field", "question"}, {"reason", "no question named \"" + std::string(question) + "\""}}}}};
}

std::vector<std::string> QuestionNames()
{
    std::vector<std::string> names;
    for (const Question& each : kQuestions)
        names.emplace_back(each.name);
    return names;
}

} // namespace rotaglen::web
