#pragma once

// A protocol's steps carried over to other rotors as one answer: a row a step in each rotor asked
// for, with the step as it was and as it runs there, and the notes that go with them. rotaglen-cli
// protocol prints it as a table, CSV or JSON, the page's module passes it on and the planner window
// binds its cells, so the three give the same steps in the same words.

#include <optional>
#include <vector>

#include "planner/Answer.h"
#include "planner/Particles.h"
#include "planner/Protocol.h"
#include "planner/Result.h"
#include "planner/Rotor.h"

namespace rotaglen::planner {

// Every step of `steps` in each of `targets` in turn, converted as ConvertProtocol converts them:
// the columns step (the step's line), label, the run given (from_rotor, from_rpm, from_k_factor,
// from_minutes) and the run in the target (to_rotor, rpm, radius, rcf, k_factor, k_source, minutes,
// marked " *" for people under a minute, and under_a_minute for programs), with a particle density
// its cut_off_nm, and where a step's k is unsettled in any target, other_minutes.
//
// Notes, in the order people read them: "under_a_minute" (what a step under a minute means, where
// there is one), "caveat" (what a k factor assumes, naming every rotor spoken of), "upper_bound"
// (the fixed-angle targets), and with a particle density "cut_off" (caption "Cut-off": which
// particle it is) and "assumptions" (kParticleAssumptions). Refused as ConvertProtocol refuses, the
// particle's density refused about the particle, and a figure too large to compute about the rotor.
Result<Answer> ProtocolAnswer(const std::vector<ProtocolStep>& steps, const std::vector<const Rotor*>& targets,
                              std::optional<double> particleDensityGPerMl = std::nullopt,
                              const Medium& medium = {}, StepSpeed speeds = StepSpeed::KeepRcf);

} // namespace rotaglen::planner
