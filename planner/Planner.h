#pragma once

// The run planner's figures over the catalogue and the lab's own rotors. Values, not texts: the
// command-line tool and the planner window format them (see PlannerText.h for the formatting both
// share, so that their outputs agree to the byte).

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "planner/RotorKind.h"

namespace rotaglen::planner {

// The eight texts of a rotor exactly as stored ("   - " keeps its blanks), owned, so that the
// lab's own rotors can carry texts made from their figures. Type 42.2Ti, whose makers give no R av,
// carries "   - " there, as the calculator window shows it.
struct RotorTexts {
    std::string maxSpeed, maxRcf, rMax, rMin, rAv, tubesVol, capacity, kFactor;
};

// A rotor as the planner reads it. Figures the texts do not give are not known, never 0.
struct Rotor {
    std::string name;
    std::string maker; // display name: "Beckman Instruments", "Sorvall Centrifuges" or "My rotors"
    RotorTexts texts;
    double maxSpeedRpm = 0;
    double maxRcfG = 0;
    double rMaxMm = 0;
    std::optional<double> rMinMm;
    std::optional<double> rAvMm;
    std::optional<double> kFactor; // at the maximum speed
    std::optional<double> capacityMl;
    RotorKind kind = RotorKind::Unknown; // the project's own data for the catalogue's rotors
};

// A catalogue text read as a number: blanks stripped, "," a thousands separator ("2,233" is
// 2233). A placeholder (" - ", empty) or words ("microplate") are not known.
std::optional<double> CatalogueFigure(std::string_view text);

// The maker of the lab's own rotors.
inline constexpr std::string_view kOwnRotorsMaker = "My rotors";

// Why a figure cannot be given for this rotor or these inputs.
enum class RefusalKind {
    RpmTooHigh,    // a speed above the rotor's maximum speed
    RcfTooHigh,    // a speed whose RCF at R max is above the rotor's maximum RCF
    Implausible,   // a figure no laboratory rotor or sample reaches (see Plausibility.h)
    OutsideRotor,  // a radius beyond R max or nearer the axis than R min
    NotKnown,      // a figure the rotor's data lack (R av of Type 42.2Ti, the k factor of H-400)
    NoRadius,      // the adapter leaves no radius above 0
    NotComputable, // an input no figure comes from: a negative RCF, speed or time, 0 rpm, a density of 0
};

struct Refusal {
    RefusalKind kind;
    std::string reason;          // one line for the user: "RPM too high for this rotor! (max 41000 rpm)"
    std::optional<double> limit; // the limit in figures, where a limit refused it
};

// A figure or the reason there is none.
template <class T> class Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Refusal refusal) : state_(std::move(refusal)) {}
    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<0>(state_); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    const Refusal& refusal() const { return std::get<1>(state_); }

private:
    std::variant<T, Refusal> state_;
};

// The catalogue's 139 rotors in list order (Beckman Instruments, then Sorvall), followed by the
// lab's own rotors in the order given.
class RotorSet {
public:
    static RotorSet Catalogue();
    static RotorSet WithOwnRotors(std::vector<Rotor> ownRotors); // the catalogue and then these
    explicit RotorSet(std::vector<Rotor> rotors);

    std::span<const Rotor> all() const { return rotors_; }
    std::vector<const Rotor*> ofMaker(std::string_view maker) const; // display name, ignoring case

    struct Found {
        const Rotor* rotor = nullptr;     // the match, if any
        std::vector<std::string> closest; // the closest names when there is none (at most 5)
        bool ambiguous = false;           // several rotors match: then no rotor, and `closest`
                                          // holds the names that matched, in list order
    };
    // An exact match wins; otherwise a match ignoring case and blanks ("sw41ti" is "SW 41Ti");
    // otherwise nothing, with the closest names. Two rotors of one name (the lab's own beside the
    // catalogue's) are ambiguous, never a silent pick.
    Found find(std::string_view name) const;

    // Name as the lookup compares it: lower case, blanks dropped.
    static std::string FoldedName(std::string_view name);

private:
    std::vector<Rotor> rotors_;
};

enum class RadiusKind { Max, Av, Min, Mm };

struct RadiusChoice {
    RadiusKind kind = RadiusKind::Max;
    double mm = 0;        // the radius typed in, for RadiusKind::Mm
    double adapterMm = 0; // an adapter's height, taken off the radius
};

// The radius the choice gives for this rotor, in mm; refused when the rotor lacks that radius, a
// radius typed in lies outside the rotor or the adapter leaves none above 0.
Result<double> RadiusMm(const Rotor& rotor, const RadiusChoice& choice);

// The R av the planner uses: the stored figure, unless it lies outside R min..R max or more than
// 10 % from their midpoint (a typo: Type 50.2Ti stores 71.2 where its radii give 81.15); then the
// midpoint. A lab's rotor that gives no R av but both other radii gets the midpoint, derived.
struct AverageRadius {
    double mm = 0;
    bool fromRadii = false;         // the midpoint of R min and R max
    std::optional<double> statedMm; // the stored R av, where it was set aside
};
Result<AverageRadius> AverageRadiusOf(const Rotor& rotor);

// "6 x 500" read as 6 tubes of 500 ml, 3000 ml; nothing for "microplate", " - " or "6 place".
std::optional<double> TubesCapacityMl(std::string_view tubesVol);

// The capacity the planner uses: the stored one, unless the rotor's own "N x V" tubes hold more
// than 10 % more or less (GS-3 stores 300 ml for 6 x 500); then the tubes'.
struct CapacityFigure {
    double ml = 0;
    bool fromTubes = false;
    std::optional<double> statedMl; // the stored capacity, where it was set aside
};
std::optional<CapacityFigure> CapacityOf(const Rotor& rotor);

// Where a rotor's own figures contradict each other and which the planner uses: the k factor, R av
// and the capacity as above; and a maximum RCF that its maximum speed at R max does not give (both
// limits are kept, so the top speed is the lower of the two).
enum class CheckedFigure { KFactor, RAv, Capacity, MaxRcf };
struct FigureDisagreement {
    CheckedFigure figure;
    double stated = 0;          // the rotor's own figure
    double used = 0;            // what the planner uses: the radii's k, the midpoint, the tubes' capacity,
                                // or for the maximum RCF the top speed within both limits
    double impliedByOthers = 0; // the figure the rotor's other figures give (the RCF at R max
                                // at its maximum speed, for MaxRcf)
};
std::vector<FigureDisagreement> FigureDisagreements(const Rotor& rotor);
std::string_view CheckedFigureName(CheckedFigure figure); // "k factor", "R av", "capacity", "max RCF"

// RCF = 1.117 x r x (n / 1000)^2, and its inverse.
double RcfAt(double radiusMm, double speedRpm);
double SpeedFor(double rcfG, double radiusMm);

// A result rounded as the calculator rounds: 15 significant digits first, then half away from 0.
double WholeNumber(double value);

// A speed given as rpm or as an RCF at a radius of the rotor (R max unless said otherwise):
// protocols quote "x g" at R av as often as at R max.
struct Speed {
    enum class Kind { Rpm, Rcf } kind = Kind::Rpm;
    double value = 0;
    RadiusKind radius = RadiusKind::Max; // where an RCF is taken: Max, Av or Min
};

struct Conversion {
    RadiusKind radius = RadiusKind::Max;
    double radiusMm = 0;
    // At R av: the catalogue's figure where the midpoint of R min and R max was used instead, or
    // the midpoint derived for a lab's rotor that gives no R av (see AverageRadius).
    std::optional<double> statedRadiusMm;
    bool radiusFromRadii = false;
    double speedRpm = 0;   // whole number
    double rcfG = 0;       // whole number, at radiusMm
    double rcfAtRMaxG = 0; // the RCF the speed gives at R max, held to the rotor's maximum RCF
};

// RCF -> speed and speed -> RCF at the chosen radius, held to both limits. At R max with no
// adapter they give exactly what the calculator window shows and refuse exactly where it warns.
Result<Conversion> ConvertRcf(const Rotor& rotor, double rcfG, const RadiusChoice& radius = {});
Result<Conversion> ConvertSpeed(const Rotor& rotor, double speedRpm, const RadiusChoice& radius = {});

// The speed in rpm a Speed stands for on this rotor (an RCF at the Speed's radius), held to the
// limits: the whole number ConvertSpeed or ConvertRcf gives.
Result<double> SpeedRpm(const Rotor& rotor, const Speed& speed);

// The highest speed the rotor may run: its maximum speed, or less where that speed's RCF at R max
// would pass the maximum RCF (GS-3: 9000 rpm gives 13689 x g, above 13639, so 8983). The default
// speed of the k factor, the pelleting time and the run time.
double TopSpeedRpm(const Rotor& rotor);

enum class KSource { Catalogue, Radii };

struct KFactor {
    double value = 0; // unrounded
    KSource source = KSource::Catalogue;
    double atSpeedRpm = 0;
    // The catalogue's (or the lab's given) k at the same speed, wherever the rotor has one: equal
    // to `value` when it was used, the figure set aside when its own radii contradict it.
    std::optional<double> statedValue;
    bool contradicted() const { return source == KSource::Radii && statedValue.has_value(); }
};

// At the rotor's maximum speed: the catalogue's k where known and its own radii do not contradict
// it by more than 10 %, else 2.53e11 x ln(R max / R min) / (max speed)^2; not known when neither
// can be had.
Result<KFactor> KFactorAtMax(const Rotor& rotor);
// At speed n: k x (max speed / n)^2, with n held to the rotor's limits as ConvertSpeed holds it;
// refused at 0 rpm, where nothing pellets.
Result<KFactor> KFactorAt(const Rotor& rotor, double speedRpm);

struct RunLeg {
    const Rotor* rotor = nullptr;
    double speedRpm = 0;
    KFactor k;
    double minutes = 0;
    RadiusKind radius = RadiusKind::Max; // where rcfG is read
    std::optional<double> rcfG;          // whole number; not known where the rotor lacks the radius
};
struct RunTime {
    RunLeg from, to;
};
// The time in `to` that pellets like `minutes` in `from`: t2 = t1 x k2(n2) / k1(n1); n2 defaults
// to the top speed of `to`. Each leg's RCF is read at the radius of `fromSpeed`.
Result<RunTime> TimeAcross(const Rotor& from, double minutes, const Speed& fromSpeed, const Rotor& to,
                           std::optional<Speed> toSpeed = std::nullopt);

struct Pelleting {
    double speedRpm = 0;
    RadiusKind radius = RadiusKind::Max; // where rcfG is read: the radius of the speed given
    std::optional<double> rcfG;
    KFactor k;
    double svedberg = 0;
    double hours = 0; // k(n) / S
};
Result<Pelleting> PelletingTime(const Rotor& rotor, double svedberg,
                                std::optional<Speed> speed = std::nullopt);

inline constexpr double kDefaultRatedDensity = 1.2; // g/ml

struct Derating {
    double density = 0;
    double ratedDensity = kDefaultRatedDensity;
    double speedRpm = 0; // max speed x sqrt(d0 / d) when d > d0, rounded down; else max speed;
                         // never above TopSpeedRpm
    double rcfG = 0;     // at R max, rounded down
};
// Refused (NotComputable) for a density or rated density not above 0.
Result<Derating> Derate(const Rotor& rotor, double density, double ratedDensity = kDefaultRatedDensity);

struct CompareQuery {
    std::optional<double> rcfG = std::nullopt;       // run at the speed giving this RCF at `radius`
    RadiusKind radius = RadiusKind::Max;             // Max, Av or Min; a reference's RCF too
    std::optional<std::string> maker = std::nullopt; // display name or "beckman" / "sorvall", ignoring case
    std::optional<double> minCapacityMl = std::nullopt;
    std::optional<double> density = std::nullopt; // lowers the maximum speed (rated 1.2 g/ml)
    struct Reference {
        const Rotor* rotor = nullptr;
        double minutes = 0;
        Speed speed;
    };
    std::optional<Reference> reference = std::nullopt;
    // Each rotor's pelleting time for a particle of S Svedberg units, sorted by it.
    std::optional<double> svedberg = std::nullopt;
    // Only rotors of these kinds. Empty: every kind, except that a pelleting job (a reference run
    // or `svedberg`) leaves out vertical and near-vertical rotors.
    std::vector<RotorKind> kinds = {};
};

struct CompareRow {
    const Rotor* rotor = nullptr;
    double speedRpm = 0;
    double rcfAtRMaxG = 0;
    std::optional<KFactor> k;      // not known for some rotors a plain RCF job still keeps
    std::optional<double> minutes; // to match the reference run, or to pellet `svedberg`
    std::optional<CapacityFigure> capacity;
    // For a job at an RCF: the radius it is read at, and at R av, whether that is the midpoint of
    // R min and R max in place of the rotor's own figure (kept in statedRadiusMm).
    std::optional<double> radiusMm = std::nullopt;
    bool radiusFromRadii = false;
    std::optional<double> statedRadiusMm = std::nullopt;
};

struct LeftOut {
    const Rotor* rotor = nullptr;
    std::string reason; // the figure that is not known, or the limit that refused it
};

struct Comparison {
    // By minutes, else by k factor, rotors without a k last; ties in catalogue order.
    std::vector<CompareRow> rows;
    std::vector<LeftOut> leftOut; // rotors that cannot run the job: a figure not known, a limit
};
// Refused when the reference run itself cannot be computed, when the maker is none of the three,
// and for inputs no figure comes from (an RCF not above 0, a negative capacity, a density not above
// 0, RadiusKind::Mm).
Result<Comparison> Compare(const RotorSet& rotors, const CompareQuery& query);

} // namespace rotaglen::planner
