#pragma once

// A differential-centrifugation protocol: steps of a rotor, a speed or an RCF at one of its radii,
// a time and a label, as a lab writes it down. Read from CSV (header rotor,rpm,rcf,radius,minutes,
// label) or from JSON (an array of objects with the same keys), and carried over to other rotors
// step by step, each step pelleting as it did (t2 = t1 k2 / k1).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "planner/Conversions.h"
#include "planner/KFactor.h"
#include "planner/Particles.h"
#include "planner/Result.h"
#include "planner/Rotor.h"
#include "planner/RotorSet.h"

namespace rotaglen::planner {

struct ProtocolStep {
    int line = 0; // where the step is in its file, from 1
    const Rotor* rotor = nullptr;
    Speed speed; // an rpm, or an RCF at R max, R av or R min
    double minutes = 0;
    std::string label;
};

struct ProtocolProblem {
    int line = 0;
    std::string reason;
};

// Every step, or every bad line with its reason and no step at all: a protocol half read would be
// converted into half a protocol.
struct ProtocolFile {
    std::vector<ProtocolStep> steps;
    std::vector<ProtocolProblem> problems;
};

// The file's text as CSV or JSON, by its first character that is not a blank ('[' or '{' is
// JSON). CSV is read as the lab's rotor files are (basics::ReadCsvRecords); a file that is not
// UTF-8 or not CSV has that one problem, at the line where it stops being either. Rotors
// are looked up in `rotors` as the command line looks them up; a step's speed must be one its rotor
// may run.
ProtocolFile ReadProtocol(std::string_view text, const RotorSet& rotors);

// The same file format back, CSV with CRLF line ends, for a protocol entered by hand.
std::string ProtocolCsv(const std::vector<ProtocolStep>& steps);

struct ConvertedStep {
    const ProtocolStep* step = nullptr;
    RunTime run;                            // from the step's rotor to the target
    std::optional<double> cutOffDiameterNm; // in the target, for the particle density asked
    // A step converted to less than a minute: the rotor's acceleration and braking then pellet
    // as much as the time at speed does, and the time alone says little.
    bool underAMinute = false;
};

// How each step's speed is chosen in the target.
enum class StepSpeed {
    // At the RCF the step had in its own rotor, at the step's radius (a step given in rpm: the RCF
    // that speed gave there): a clearing step stays a gentle one.
    KeepRcf,
    // A step given in rpm at the target's top speed, shortened to keep its pelleting power; one
    // given as an RCF at that RCF still, as the conversion always ran those.
    TopSpeed,
};

// Each step in `target`, for the time that keeps its pelleting power (t2 = t1 k2 / k1). A step the
// target cannot run (an RCF beyond its limits, a radius it lacks) is refused, naming the step's
// line; a particle density that gives no cut-off (no denser than the medium), about the particle.
Result<std::vector<ConvertedStep>> ConvertProtocol(const std::vector<ProtocolStep>& steps,
                                                   const Rotor& target,
                                                   std::optional<double> particleDensityGPerMl = std::nullopt,
                                                   const Medium& medium = {},
                                                   StepSpeed speeds = StepSpeed::KeepRcf);

} // namespace rotaglen::planner
