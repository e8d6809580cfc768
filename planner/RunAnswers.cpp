#include "planner/RunAnswers.h"

#include <cmath>
#include <initializer_list>

#include "planner/ParticleFigures.h"
#include "planner/PlannerText.h"
#include "planner/Refusals.h"
#include "planner/RotorKind.h"

namespace rotaglen::planner {

namespace {

using Cell = AnswerCell;

// Every figure an answer writes has digits: a run time of 1e308 minutes scaled up by a k factor
// has none, and is refused about the input that led to it rather than shown as "inf".
bool Finite(std::initializer_list<std::optional<double>> figures)
{
    for (const std::optional<double>& figure : figures) {
        if (figure && !std::isfinite(*figure))
            return false;
    }
    return true;
}

// Under figures worked out across a fixed-angle rotor's tube, what they are.
constexpr std::string_view kAcrossNote =
    "\"Across\": the same particle crossing the tube, from the tube's middle radius.";

Refusal TooLarge(RefusalInput input) { return About(input, TooLargeRefusal()); }

Cell Whole(double value) { return Cell::Number(WholeText(value)); }
Cell OptionalWhole(const std::optional<double>& value) { return value ? Whole(*value) : Cell::None(); }
// Rounded for people, exact for programs.
Cell Rounded(double value, std::string (*text)(double))
{
    return Cell::Figure(text(value), ExactText(value));
}

// A k factor and the figures beside it, as each answer worked out from k factors gives them.
Cell KCell(const KFactor& k) { return Rounded(k.value, KFactorText); }
Cell StatedKCell(const KFactor& k)
{
    return k.statedValue ? Rounded(*k.statedValue, KFactorText) : Cell::None();
}
// The stated k where nothing settles it against the radii the time is worked from.
Cell OtherKCell(const KFactor& k)
{
    return k.otherValue ? Cell::Figure(OtherKShown(k), ExactText(*k.otherValue)) : Cell::None();
}
Cell OtherMinutesCell(const std::optional<double>& minutes, const KFactor& k,
                      const KFactor* matchedTo = nullptr)
{
    return minutes ? Cell::Figure(OtherMinutesShown(*minutes, k, matchedTo), ExactText(*minutes))
                   : Cell::None();
}
Cell KSourceCell(const KFactor& k) { return Cell::Worded(KSourceShown(k), KSourceText(k.source)); }

bool KFinite(const KFactor& k) { return Finite({k.value, k.statedValue, k.otherValue}); }

// What a k factor assumes, and at R av which rotors' R av is the midpoint.
void AddKNotes(Answer& answer, const std::vector<const Rotor*>& rotors, RadiusKind radius)
{
    answer.notes.push_back({"caveat", "", KFactorCaveat(rotors)});
    if (radius == RadiusKind::Av) {
        if (std::string average = AverageRadiusNote(rotors); !average.empty())
            answer.notes.push_back({"average_radius", "", std::move(average)});
    }
}

template <class Row> Answer AnswerOf(const std::vector<ColumnOf<Row>>& columns, const std::vector<Row>& rows)
{
    Answer answer{ColumnsOf(columns), {}, {}};
    for (const Row& row : rows)
        answer.rows.push_back(CellsOf(columns, row));
    return answer;
}

// A note of the lines asked for; an empty text is never given.
void AddLine(Answer& answer, std::string key, std::string caption, std::string text)
{
    if (!text.empty())
        answer.notes.push_back({std::move(key), std::move(caption), std::move(text)});
}

// The figures of My rotors are the lab's, not the catalogue's.
std::string OwnerOf(const Rotor& rotor)
{
    return rotor.maker == kMyRotorsMaker ? "the rotor's own " : "the catalogue's ";
}

// ---- convert ----

struct ConvertRow {
    const Rotor* rotor;
    const Conversion* c;
};

// The rotor's own figure for the radius named (R av as stored, even where it was set aside).
std::optional<double> StatedRadius(const Rotor& rotor, RadiusKind radius)
{
    switch (radius) {
    case RadiusKind::Max:
        return rotor.rMaxMm;
    case RadiusKind::Av:
        return rotor.rAvMm;
    case RadiusKind::Min:
        return rotor.rMinMm;
    case RadiusKind::Mm:
        break;
    }
    return std::nullopt;
}

// The radius converted at; at R av, where it is the midpoint rather than the rotor's own figure,
// people read so, with the figure set aside. Programs read the radius alone.
Cell RadiusCell(const Conversion& c)
{
    const std::string mm = MmText(c.radiusMm);
    if (!c.radiusFromRadii)
        return Cell::Number(mm);
    return Cell::Figure(mm + (c.statedRadiusMm ? " (midpoint of R min and R max; the catalogue's R av " +
                                                     MmText(*c.statedRadiusMm) + " contradicts them)"
                                               : " (midpoint of R min and R max, derived)"),
                        mm);
}

const std::vector<ColumnOf<ConvertRow>>& ConvertColumns()
{
    using R = const ConvertRow&;
    static const std::vector<ColumnOf<ConvertRow>> columns{
        {{"rotor", "Rotor"}, [](R r) { return Cell::Text(r.rotor->name); }},
        {{"maker", "Maker"}, [](R r) { return Cell::Text(r.rotor->maker); }},
        // A radius typed in mm is named by the figure on the next line; "mm" alone would read as
        // a unit with its number missing. Programs keep the word they test for.
        {{"radius", "Radius"},
         [](R r) {
             return r.c->radius == RadiusKind::Mm ? Cell::Worded("given", "mm")
                                                  : Cell::Text(RadiusKindText(r.c->radius));
         }},
        {{"radius_mm", "Radius (mm)"}, [](R r) { return RadiusCell(*r.c); }},
        {{"radius_source", "Radius from", false, true},
         [](R r) { return Cell::Text(r.c->radiusFromRadii ? "radii" : "catalogue"); }},
        {{"catalogue_radius_mm", "Catalogue radius (mm)", false, true},
         [](R r) {
             const std::optional<double> stated = StatedRadius(*r.rotor, r.c->radius);
             return stated ? Cell::Number(MmText(*stated)) : Cell::None();
         }},
        {{"rpm", "RPM"}, [](R r) { return Whole(r.c->speedRpm); }},
        {{"rcf", "RCF (x g)"}, [](R r) { return Whole(r.c->rcfG); }},
    };
    return columns;
}

// ---- time ----

struct TimeRow {
    const RunLeg* leg;
    const char* name;
    const KFactor* matchedTo; // the run given's k, which the other minutes are matched to
};

std::vector<ColumnOf<TimeRow>> TimeColumns(RadiusKind radius, bool unsettled)
{
    using R = const TimeRow&;
    return {
        {{"leg", "Run"}, [](R r) { return Cell::Text(r.name); }},
        {{"rotor", "Rotor"}, [](R r) { return Cell::Text(r.leg->rotor->name); }},
        {{"rpm", "RPM"}, [](R r) { return Whole(r.leg->speedRpm); }},
        {{"radius", "Radius", false, true}, [](R r) { return Cell::Text(RadiusKindText(r.leg->radius)); }},
        {{"rcf", "RCF at R " + RadiusKindText(radius)}, [](R r) { return OptionalWhole(r.leg->rcfG); }},
        {{"k_factor", "k factor"}, [](R r) { return KCell(r.leg->k); }},
        {{"k_source", "k from"}, [](R r) { return KSourceCell(r.leg->k); }},
        {{"catalogue_k_factor", "Catalogue k factor", false, true},
         [](R r) { return StatedKCell(r.leg->k); }},
        {{"other_k_factor", "Other k factor", false, !unsettled}, [](R r) { return OtherKCell(r.leg->k); }},
        {{"minutes", "Minutes"}, [](R r) { return Rounded(r.leg->minutes, MinutesText); }},
        {{"other_minutes", "Other minutes", false, !unsettled},
         [](R r) { return OtherMinutesCell(r.leg->otherMinutes, r.leg->k, r.matchedTo); }},
    };
}

// ---- pellet ----

struct PelletRow {
    const Rotor* rotor;
    const Pelleting* p;
    std::optional<TubePath> path;
    std::optional<double> acrossMinutes;
};

std::vector<ColumnOf<PelletRow>> PelletColumns(RadiusKind radius, bool unsettled, bool acrossTube)
{
    using R = const PelletRow&;
    std::vector<ColumnOf<PelletRow>> columns{
        {{"rotor", "Rotor"}, [](R r) { return Cell::Text(r.rotor->name); }},
        {{"maker", "Maker"}, [](R r) { return Cell::Text(r.rotor->maker); }},
        {{"kind", "Kind"}, [](R r) { return Cell::Text(std::string(RotorKindName(r.rotor->kind))); }},
        {{"rpm", "RPM"}, [](R r) { return Whole(r.p->speedRpm); }},
        {{"radius", "Radius", false, true}, [radius](R) { return Cell::Text(RadiusKindText(radius)); }},
        {{"rcf", "RCF at R " + RadiusKindText(radius)}, [](R r) { return OptionalWhole(r.p->rcfG); }},
        {{"k_factor", "k factor"}, [](R r) { return KCell(r.p->k); }},
        {{"k_source", "k from"}, [](R r) { return KSourceCell(r.p->k); }},
        {{"catalogue_k_factor", "Catalogue k factor", false, true}, [](R r) { return StatedKCell(r.p->k); }},
        {{"other_k_factor", "Other k factor", false, !unsettled}, [](R r) { return OtherKCell(r.p->k); }},
        // S worked out from a particle's size has every digit; people read it to a tenth, as the
        // particle's own answer gives it, and programs get the figure the time was worked from.
        {{"svedberg", "Svedberg (S)"},
         [](R r) { return Cell::Figure(DecimalsText(r.p->svedberg, 1), DensityText(r.p->svedberg)); }},
        {{"hours", "Hours"}, [](R r) { return Rounded(r.p->hours, HoursText); }},
        {{"minutes", "Minutes"}, [](R r) { return Rounded(r.p->hours * 60, MinutesText); }},
        {{"other_minutes", "Other minutes", false, !unsettled},
         [](R r) {
             return OtherMinutesCell(r.p->otherHours ? std::optional(*r.p->otherHours * 60) : std::nullopt,
                                     r.p->k);
         }},
        {{"upper_bound", "Upper bound", false, true},
         [](R r) { return Cell::Flag(KTimeIsUpperBound(*r.rotor)); }},
    };
    if (acrossTube) {
        // A computed path, not a catalogue radius: to a tenth of a mm for people, as particle gives it.
        columns.push_back(
            {{"tube_path_mm", "Across tube (mm)"},
             [](R r) { return Rounded(r.path->acrossMm, [](double mm) { return DecimalsText(mm, 1); }); }});
        columns.push_back({{"tube_minutes", "Across, minutes"},
                           [](R r) { return Rounded(*r.acrossMinutes, MinutesText); }});
    }
    return columns;
}

RefusalInput TubeInput(TubeFigure figure)
{
    switch (figure) {
    case TubeFigure::Diameter:
        return RefusalInput::TubeDiameter;
    case TubeFigure::Angle:
        return RefusalInput::TubeAngle;
    case TubeFigure::Rotor:
        break;
    }
    return RefusalInput::Rotor;
}

// ---- particle ----

struct ParticleRow {
    const Rotor* rotor;
    const Particle* particle;
    const Medium* medium;
    const ParticleRun* run;
    const TubeFigures* across; // none without a tube
};

// A figure rounded to `decimals` for people, exact for programs.
Cell ToDecimals(double value, int decimals) { return Cell::Figure(DecimalsText(value, decimals), ExactText(value)); }
Cell OptionalDecimals(const std::optional<double>& value, int decimals)
{
    return value ? ToDecimals(*value, decimals) : Cell::None();
}

std::vector<ColumnOf<ParticleRow>> ParticleColumns(RadiusKind radius, bool acrossTube)
{
    using R = const ParticleRow&;
    std::vector<ColumnOf<ParticleRow>> columns{
        {{"rotor", "Rotor"}, [](R r) { return Cell::Text(r.rotor->name); }},
        {{"maker", "Maker"}, [](R r) { return Cell::Text(r.rotor->maker); }},
        // The particle's own figures as typed: nothing the planner rounded.
        {{"diameter_nm", "Diameter (nm)"}, [](R r) { return Cell::Number(ExactText(r.particle->diameterNm)); }},
        {{"particle_density", "Particle (g/ml)"},
         [](R r) { return Cell::Number(DensityText(r.particle->densityGPerMl)); }},
        {{"medium", "Medium"}, [](R r) { return Cell::Text(r.medium->waterCelsius ? "water" : "given"); }},
        {{"temperature", "Water at (C)"},
         [](R r) {
             return r.medium->waterCelsius ? Cell::Number(ExactText(*r.medium->waterCelsius)) : Cell::None();
         }},
        // Water's figures are read between the rows of a table: five decimals of its density and
        // three of its viscosity are as many as the table holds.
        {{"medium_density", "Medium (g/ml)"}, [](R r) { return ToDecimals(r.medium->densityGPerMl, 5); }},
        {{"viscosity", "Viscosity (mPa s)"}, [](R r) { return ToDecimals(r.medium->viscosityMPaS, 3); }},
        {{"svedberg", "Svedberg (S)"}, [](R r) { return ToDecimals(r.run->svedberg, 1); }},
        {{"rpm", "RPM"}, [](R r) { return Whole(r.run->speedRpm); }},
        {{"radius", "Radius", false, true}, [](R r) { return Cell::Text(RadiusKindText(r.run->radius)); }},
        {{"rcf", "RCF at R " + RadiusKindText(radius)}, [](R r) { return OptionalWhole(r.run->rcfG); }},
        {{"r_min", "R min (mm)"}, [](R r) { return Cell::Number(MmText(r.run->rMinMm)); }},
        {{"r_max", "R max (mm)"}, [](R r) { return Cell::Number(MmText(r.run->rMaxMm)); }},
        {{"pelleting_minutes", "Pellets in (min)"}, [](R r) { return ToDecimals(r.run->pelletingMinutes, 1); }},
        {{"minutes", "Run (min)"}, [](R r) { return OptionalDecimals(r.run->minutes, 1); }},
        {{"fraction_pelleted", "Fraction pelleted"}, [](R r) { return OptionalDecimals(r.run->fractionPelleted, 3); }},
        {{"cut_off_nm", "Cut-off (nm)"}, [](R r) { return OptionalDecimals(r.run->cutOffDiameterNm, 1); }},
        {{"upper_bound", "Upper bound", false, true},
         [](R r) { return Cell::Flag(KTimeIsUpperBound(*r.rotor)); }},
    };
    if (acrossTube) {
        columns.insert(columns.end(),
                       {
                           {{"tube_path_mm", "Across tube (mm)"}, [](R r) { return ToDecimals(r.across->path.acrossMm, 1); }},
                           {{"tube_pelleting_minutes", "Across, pellets in (min)"},
                            [](R r) { return ToDecimals(r.across->pelletingMinutes, 1); }},
                           {{"tube_cut_off_nm", "Across, cut-off (nm)"},
                            [](R r) { return OptionalDecimals(r.across->cutOffDiameterNm, 1); }},
                       });
    }
    return columns;
}

// ---- derate ----

struct DerateRow {
    const Rotor* rotor;
    const Derating* density;  // the density-only answer
    const SaltDerating* salt; // with a salt; none by density alone
};

std::vector<ColumnOf<DerateRow>> DerateColumns(bool withSalt)
{
    using R = const DerateRow&;
    std::vector<ColumnOf<DerateRow>> columns{
        {{"rotor", "Rotor"}, [](R r) { return Cell::Text(r.rotor->name); }},
        {{"maker", "Maker"}, [](R r) { return Cell::Text(r.rotor->maker); }},
        {{"density", "Density (g/ml)"}, [](R r) { return Cell::Number(DensityText(r.density->density)); }},
        {{"rated_density", "Rated for (g/ml)"},
         [](R r) { return Cell::Number(DensityText(r.density->ratedDensity)); }},
        {{"max_speed", "Max speed (rpm)"}, [](R r) { return Whole(r.rotor->maxSpeedRpm); }},
    };
    if (!withSalt) {
        columns.insert(
            columns.end(),
            {
                {{"derated_speed", "Allowed speed (rpm)"}, [](R r) { return Whole(r.density->speedRpm); }},
                {{"derated_rcf", "Its RCF (x g)"}, [](R r) { return Whole(r.density->rcfG); }},
                {{"covers", "Covers", false, true},
                 [](R) { return Cell::Text(std::string(kDensityOnlyCovers)); }},
            });
        return columns;
    }
    columns.insert(
        columns.end(),
        {
            {{"salt", "Salt"}, [](R r) { return Cell::Text(std::string(SaltName(r.salt->run.salt))); }},
            // As the rotor manuals print it ("1.19e9"); a plain decimal for programs.
            {{"beta", "Beta (cgs)"},
             [](R r) {
                 const double beta = r.salt->precipitation.beta;
                 return Cell::Figure(BetaText(beta), DensityText(beta));
             }},
            {{"meniscus_mm", "Meniscus (mm)"},
             [](R r) {
                 const PrecipitationLimit& p = r.salt->precipitation;
                 const std::string mm = MmText(p.meniscusMm);
                 return Cell::Figure(mm + (p.fullTube ? " (full tube, R min)" : ""), mm);
             }},
            {{"saturation_density", "Saturates at (g/ml)"},
             [](R r) { return Cell::Number(DensityText(r.salt->precipitation.saturationDensity)); }},
            {{"density_speed", "Density allows (rpm)"}, [](R r) { return Whole(r.density->speedRpm); }},
            {{"precipitation_speed", "Salt allows (rpm)"},
             [](R r) { return Whole(r.salt->precipitation.speedRpm); }},
            {{"limit", "Limit"}, [](R r) { return Cell::Text(std::string(SpeedLimitName(r.salt->limit))); }},
            {{"derated_speed", "Allowed speed (rpm)"}, [](R r) { return Whole(r.salt->speedRpm); }},
            {{"derated_rcf", "Its RCF (x g)"}, [](R r) { return Whole(r.salt->rcfG); }},
            {{"covers", "Covers", false, true},
             [](R) { return Cell::Text("density and CsCl precipitation"); }},
        });
    return columns;
}

// What an adapter takes off the radius, and where its height came from when it stayed from the
// rotor planned for before: "less a 20 mm adapter (kept from SW 28)"; empty without one.
std::string AdapterText(double adapterMm, const std::string& keptFrom)
{
    if (!(adapterMm > 0))
        return {};
    std::string text = "less a " + MmText(adapterMm) + " mm adapter";
    if (!keptFrom.empty())
        text += " (kept from " + keptFrom + ")";
    return text;
}

// Where the R av of a conversion came from when it is not the rotor's stated figure: "R av 81.15 mm
// is derived, midway between R min and R max; the catalogue's 71.2 mm set aside, which its radii
// contradict"; empty where it is the stated one or the radius is another.
std::string AverageRadiusUsed(const Rotor& rotor, const Conversion& conversion)
{
    if (conversion.radius != RadiusKind::Av || !conversion.radiusFromRadii)
        return {};
    const Result<AverageRadius> rAv = AverageRadiusOf(rotor);
    if (!rAv)
        return {};
    std::string note = "R av " + MmText(rAv->mm) + " mm is derived, midway between R min and R max";
    if (conversion.statedRadiusMm)
        note += "; " + OwnerOf(rotor) + MmText(*conversion.statedRadiusMm) +
                " mm set aside, which its radii contradict";
    return note;
}

void AddConvertLines(Answer& answer, const Rotor& rotor, const Conversion& c, const RunLines& lines)
{
    AddLine(answer, "rcf_at_r_max", "RCF at R max (x g)", WholeText(c.rcfAtRMaxG));
    std::string radiusNote;
    if (const std::string adapter = AdapterText(lines.adapterMm, lines.adapterKeptFrom); !adapter.empty())
        radiusNote = "Radius used " + adapter;
    if (const std::string rAv = AverageRadiusUsed(rotor, c); !rAv.empty())
        radiusNote += (radiusNote.empty() ? "" : ". ") + rAv;
    AddLine(answer, "radius_note", "", radiusNote);
    const std::string rcf = RcfAtText(c.rcfG, c.radius, c.radiusMm);
    AddLine(answer, "rcf_at", "RCF", rcf);
    AddLine(answer, "average_radius_used", "R av", AverageRadiusUsed(rotor, c));
    AddLine(answer, "adapter_height", "Adapter height (mm)",
            lines.adapterMm > 0 ? MmText(lines.adapterMm) +
                                      (lines.adapterKeptFrom.empty() ? "" : ", kept from " + lines.adapterKeptFrom)
                                : std::string("none"));
    const Result<KFactor> k = KFactorAt(rotor, c.speedRpm);
    AddLine(answer, "k_factor", "k factor", k ? KFactorLine(rotor, *k) : k.error().reason);
    AddLine(answer, "run", "", "The run: " + WholeText(c.speedRpm) + " rpm, " + rcf + ", in " + rotor.name);
}

// The time in the rotor run to, in minutes, with the other figure's time beside it where a rotor
// of the run has an unsettled k: "79.9" or "79.9; 126.0 min with the catalogue's k 25.0, ...".
std::string RunMinutesText(const RunTime& run)
{
    std::string text = MinutesText(run.to.minutes);
    if (run.to.otherMinutes)
        text += "; " + OtherMinutesShown(*run.to.otherMinutes, run.to.k, &run.from.k);
    return text;
}

void AddTimeLines(Answer& answer, const RunTime& run)
{
    const RunLeg& from = run.from;
    const RunLeg& to = run.to;
    AddLine(answer, "to_minutes", "Time in this rotor (min)", RunMinutesText(run));
    AddLine(answer, "from_rcf", "RCF", RcfAtText(from.rcfG, from.radius, std::nullopt));
    AddLine(answer, "to_rcf", "RCF", RcfAtText(to.rcfG, to.radius, std::nullopt));
    AddLine(answer, "from_k", "k factor", KFactorLine(*from.rotor, from.k));
    AddLine(answer, "to_k", "k factor", KFactorLine(*to.rotor, to.k));
    AddLine(answer, "run_time", "Run time",
            DurationText(to.minutes) + " (" + MinutesText(to.minutes) + " min)" +
                (to.otherMinutes ? "; " + OtherMinutesShown(*to.otherMinutes, to.k, &from.k) : std::string()));
    AddLine(answer, "run", "",
            "The run: " + WholeText(to.speedRpm) + " rpm for " + DurationText(to.minutes) + " in " +
                to.rotor->name);
}

std::string MediumText(const Medium& medium)
{
    return medium.waterCelsius ? "water at " + ExactText(*medium.waterCelsius) + " \u00b0C"
                               : "given, " + DecimalsText(medium.densityGPerMl, 5) +
                                     " g/ml and " + DecimalsText(medium.viscosityMPaS, 3) + " mPa s";
}

// The cut-off of the run planned, at its speed for the time it gives, along the k factor's path
// and across the tube, and what it pellets of each size given.
void AddCutOffLines(Answer& answer, const Rotor& rotor, const Pelleting& p, const std::optional<TiltedTube>& tube,
                    const std::optional<TubePath>& path, const RunLines& lines)
{
    const double density = *lines.particleDensityGPerMl;
    const Medium& medium = *lines.medium;
    AddLine(answer, "particle_density", "Particle (g/ml)", DensityText(density));
    AddLine(answer, "medium", "Medium", MediumText(medium));
    const double minutes = p.hours * 60;
    const Result<SizesPelleted> shares = SizesPelletedIn(rotor, p.speedRpm, density, medium, minutes, lines.sizesNm);
    if (!shares) {
        const std::string notKnown = "not known: " + shares.error().reason;
        AddLine(answer, "cut_off", "Cut-off (nm)", notKnown);
        AddLine(answer, "cut_off_shown", "Cut-off (nm)", notKnown);
        return;
    }
    std::string cutOff = DecimalsText(shares->cutOffDiameterNm, 1);
    AddLine(answer, "cut_off", "Cut-off (nm)", cutOff);
    if (tube && path) {
        // The same run's cut-off across the tube: the run is as long, its path shorter.
        const Result<double> across = TubeCutOffDiameterNm(rotor, *tube, p.speedRpm, density, medium, minutes);
        if (across) {
            const std::string shown = AcrossTubeShown(DecimalsText(*across, 1) + " nm", *path);
            AddLine(answer, "cut_off_across", "Cut-off across the tube", shown);
            cutOff += "; " + shown;
        }
    }
    AddLine(answer, "cut_off_shown", "Cut-off (nm)", cutOff);
    for (const SizeShare& share : shares->sizes)
        AddLine(answer, "size", ExactText(share.diameterNm) + " nm",
                share.whole ? std::string("all pelleted") : DecimalsText(share.fraction, 3) + " pelleted");
}

void AddPelletLines(Answer& answer, const Rotor& rotor, const Pelleting& p, const std::optional<TiltedTube>& tube,
                    const std::optional<TubePath>& path, std::optional<double> acrossMinutes,
                    const RunLines& lines)
{
    AddLine(answer, "pelleting_time", "Run time", PelletingTimeText(p));
    AddLine(answer, "rcf_at", "RCF", RcfAtText(p.rcfG, p.radius, std::nullopt));
    AddLine(answer, "k_factor", "k factor", KFactorLine(rotor, p.k));
    std::string run = "The run: " + WholeText(p.speedRpm) + " rpm for " + PelletingTimeText(p, &rotor) + ", to pellet ";
    run += lines.particleDiameterNm ? ExactText(*lines.particleDiameterNm) + " nm particles (" +
                                          DecimalsText(p.svedberg, 1) + " S)"
                                    : DensityText(p.svedberg) + " S";
    AddLine(answer, "run", "", run);
    if (tube && path && acrossMinutes) {
        AddLine(answer, "tube", "Tube (mm, \u00b0)",
                ExactText(tube->diameterMm) + " mm at " + ExactText(tube->angleDegrees) + "\u00b0");
        AddLine(answer, "across_tube", "Across the tube", AcrossTubeShown(MinutesText(*acrossMinutes) + " min", *path));
    }
    if (lines.particleDiameterNm) {
        AddLine(answer, "diameter", "Diameter (nm)", ExactText(*lines.particleDiameterNm));
        AddLine(answer, "particle_svedberg", "The particle's S", DecimalsText(p.svedberg, 1));
    }
    if (lines.particleDensityGPerMl && lines.medium)
        AddCutOffLines(answer, rotor, p, tube, path, lines);
}

} // namespace

std::string KFactorLine(const Rotor& rotor, const KFactor& k)
{
    const std::string owner = OwnerOf(rotor);
    std::string line = KFactorText(k.value) + " at " + WholeText(k.atSpeedRpm) + " rpm, ";
    if (k.source == KSource::Catalogue || k.source == KSource::Own) {
        line += "from " + owner + (rotor.kFactor ? KFactorText(*rotor.kFactor) : std::string("k"));
        line += " at " + WholeText(rotor.maxSpeedRpm) + " rpm";
    } else {
        line += "derived from R max " + MmText(rotor.rMaxMm) + " mm";
        if (rotor.rMinMm)
            line += " and R min " + MmText(*rotor.rMinMm) + " mm";
    }
    // The rotor's own figure as it stands, at the speed it holds for.
    if (k.contradicted())
        line += "; " + owner + StatedText(rotor.texts.kFactor) + " at " + WholeText(rotor.maxSpeedRpm) +
                " rpm set aside, which its radii contradict";
    // Nothing settles which of the two is wrong: the other is shown beside every figure it moves.
    if (k.otherValue)
        line += "; with the catalogue's k it is " + KFactorText(*k.otherValue) + ", since " +
                rotor.kFactorUnsettled.value_or("nothing settles which figure is wrong");
    return line;
}

std::string RcfAtText(std::optional<double> rcfG, RadiusKind radius, std::optional<double> radiusMm)
{
    if (!rcfG)
        return "not known";
    std::string text = WholeText(*rcfG) + " x g at R " + RadiusKindText(radius);
    if (radius == RadiusKind::Mm)
        text = WholeText(*rcfG) + " x g at the radius typed in";
    if (radiusMm)
        text += " (" + MmText(*radiusMm) + " mm)";
    return text;
}

std::string PelletingTimeText(const Pelleting& pelleting, const Rotor* rotor)
{
    std::string text = DurationText(pelleting.hours * 60);
    if (rotor)
        text = UpperBoundShown(std::move(text), *rotor);
    if (pelleting.otherHours)
        text += "; " + OtherMinutesShown(*pelleting.otherHours * 60, pelleting.k);
    return text;
}

Result<Answer> ConvertAnswer(const Rotor& rotor, const Conversion& c, const std::optional<RunLines>& lines)
{
    if (!Finite({c.radiusMm, c.speedRpm, c.rcfG, StatedRadius(rotor, c.radius), c.statedRadiusMm}))
        return TooLarge(RefusalInput::Speed);
    Answer answer = AnswerOf(ConvertColumns(), std::vector<ConvertRow>{{&rotor, &c}});
    if (lines)
        AddConvertLines(answer, rotor, c, *lines);
    return answer;
}

Result<Answer> TimeAnswer(const RunTime& run, RadiusKind radius, const std::optional<RunLines>& lines)
{
    for (const RunLeg* leg : {&run.from, &run.to}) {
        if (!Finite({leg->speedRpm, leg->rcfG, leg->minutes, leg->otherMinutes}) || !KFinite(leg->k))
            return TooLarge(RefusalInput::Minutes);
    }
    // The other figure's columns are for people only where a rotor of the run has one.
    const bool unsettled = run.from.k.otherValue || run.to.k.otherValue;
    Answer answer =
        AnswerOf(TimeColumns(radius, unsettled),
                 std::vector<TimeRow>{{&run.from, "from", &run.from.k}, {&run.to, "to", &run.from.k}});
    AddKNotes(answer, {run.from.rotor, run.to.rotor}, radius);
    if (lines)
        AddTimeLines(answer, run);
    return answer;
}

Result<Answer> PelletAnswer(const Rotor& rotor, const Pelleting& p, RadiusKind radius,
                            const std::optional<TiltedTube>& tube, const std::optional<RunLines>& lines)
{
    PelletRow row{&rotor, &p, std::nullopt, std::nullopt};
    if (tube) {
        // The k time scaled by the paths' logs, so that the two times shown agree in their k.
        const Result<TubePath> path = TubePathIn(rotor, *tube);
        const Result<double> share = AcrossShare(rotor, *tube);
        if (!path || !share)
            return About(TubeInput(TubeRefusedAt(rotor, *tube)), path ? share.error() : path.error());
        row.path = *path;
        row.acrossMinutes = p.hours * 60 * *share;
    }
    if (!Finite({p.speedRpm, p.rcfG, p.svedberg, p.hours, p.hours * 60,
                 p.otherHours ? *p.otherHours * 60 : 0.0, row.acrossMinutes,
                 row.path ? std::optional(row.path->acrossMm) : std::nullopt}) ||
        !KFinite(p.k))
        return TooLarge(RefusalInput::Particle);
    Answer answer = AnswerOf(PelletColumns(radius, p.k.otherValue.has_value(), tube.has_value()),
                             std::vector<PelletRow>{row});
    AddKNotes(answer, {&rotor}, radius);
    // A fixed-angle rotor's time is an upper bound, said under it, with the time across the tube
    // named where it is given.
    if (std::string bound = UpperBoundNote({&rotor}); !bound.empty()) {
        answer.notes.push_back({"upper_bound", "", std::move(bound)});
        if (tube)
            answer.notes.push_back(
                {"across", "", std::string(kAcrossNote)});
    }
    if (lines)
        AddPelletLines(answer, rotor, p, tube, row.path, row.acrossMinutes, *lines);
    return answer;
}

Result<Answer> ParticleAnswer(const Rotor& rotor, const Particle& particle, const Medium& medium,
                              const ParticleRun& run, const std::optional<TiltedTube>& tube)
{
    std::optional<TubeFigures> across;
    if (tube) {
        // Whatever stops the figures across the tube, it is the tube's figure TubeRefusedAt names
        // that the user puts right, or the rotor where neither does.
        const auto refused = [&](Refusal refusal) {
            refusal.input = TubeInput(TubeRefusedAt(rotor, *tube));
            return refusal;
        };
        const Result<TubeFigures> figures = TubeFiguresOf(rotor, *tube, run.svedberg, run.speedRpm);
        if (!figures)
            return refused(figures.error());
        across = *figures;
        if (run.minutes && *run.minutes > 0) {
            const Result<double> cutOff = TubeCutOffDiameterNm(rotor, *tube, run.speedRpm, particle.densityGPerMl,
                                                               medium, *run.minutes);
            if (!cutOff)
                return refused(cutOff.error());
            across->cutOffDiameterNm = *cutOff;
        }
    }
    if (!Finite({particle.diameterNm, particle.densityGPerMl, medium.waterCelsius, medium.densityGPerMl,
                 medium.viscosityMPaS, run.svedberg, run.speedRpm, run.rcfG, run.rMinMm, run.rMaxMm,
                 run.pelletingMinutes, run.minutes, run.fractionPelleted, run.cutOffDiameterNm}) ||
        (across && !Finite({across->path.acrossMm, across->pelletingMinutes, across->cutOffDiameterNm})))
        return TooLarge(RefusalInput::Particle);
    Answer answer = AnswerOf(ParticleColumns(run.radius, across.has_value()),
                             std::vector<ParticleRow>{{&rotor, &particle, &medium, &run, across ? &*across : nullptr}});
    answer.notes.push_back({"assumptions", "", std::string(kParticleAssumptions)});
    // A fixed-angle rotor's figures are upper bounds, said under them, with the figures across the
    // tube named where they are given.
    if (std::string bound = UpperBoundNote({&rotor}); !bound.empty()) {
        answer.notes.push_back({"upper_bound", "", std::move(bound)});
        if (across)
            answer.notes.push_back({"across", "", std::string(kAcrossNote)});
    }
    return answer;
}

Result<Answer> DerateAnswer(const Rotor& rotor, double density, double ratedDensity,
                            const std::optional<SaltRun>& salt, const std::optional<RunLines>& lines)
{
    if (!salt) {
        const Result<Derating> d = Derate(rotor, density, ratedDensity);
        if (!d)
            return d.error();
        if (!Finite({d->density, d->ratedDensity, rotor.maxSpeedRpm, d->speedRpm, d->rcfG}))
            return TooLarge(RefusalInput::Density);
        Answer answer = AnswerOf(DerateColumns(false), std::vector<DerateRow>{{&rotor, &*d, nullptr}});
        answer.notes.push_back({"density_only", "", std::string(kDensityOnlyNote)});
        if (lines) {
            AddLine(answer, "covers", "", std::string(kDensityOnlyNote));
            AddLine(answer, "run", "",
                    "The run: at most " + WholeText(d->speedRpm) + " rpm for a sample of " +
                        DensityText(d->density) + " g/ml");
        }
        return answer;
    }
    const Result<SaltDerating> d = DerateForSalt(rotor, density, ratedDensity, *salt);
    if (!d)
        return d.error();
    const PrecipitationLimit& p = d->precipitation;
    if (!Finite({d->density.density, d->density.ratedDensity, rotor.maxSpeedRpm, p.beta, p.meniscusMm,
                 p.saturationDensity, d->density.speedRpm, p.speedRpm, d->speedRpm, d->rcfG}))
        return TooLarge(RefusalInput::Density);
    Answer answer = AnswerOf(DerateColumns(true), std::vector<DerateRow>{{&rotor, &d->density, &*d}});
    answer.notes.push_back({"limit", "", SpeedLimitReason(*d)});
    answer.notes.push_back({"assumptions", "", PrecipitationAssumptions(p)});
    if (lines) {
        AddLine(answer, "covers", "", SpeedLimitReason(*d) + " " + PrecipitationAssumptions(p));
        AddLine(answer, "run", "",
                "The run: at most " + WholeText(d->speedRpm) + " rpm for a sample of " +
                    DensityText(d->density.density) + " g/ml CsCl");
    }
    return answer;
}

} // namespace rotaglen::planner
