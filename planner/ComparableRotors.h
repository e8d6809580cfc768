#pragma once

// A set of rotors held ready for comparing: what each rotor brings to every comparison whatever the
// job (its capacity, its k factor at its maximum and at its top speed, the speed and RCF of a job
// that asks for none) is worked out once, when the set is held, so that a comparison over the
// lab's thousands of rotors at every keystroke does only the work its job asks.

#include <memory>
#include <vector>

#include "planner/Comparison.h"
#include "planner/Result.h"
#include "planner/RotorSet.h"

namespace rotaglen::planner {

class ComparableRotors {
public:
    explicit ComparableRotors(std::shared_ptr<const RotorSet> rotors);
    ~ComparableRotors();
    ComparableRotors(ComparableRotors&&) noexcept;
    ComparableRotors& operator=(ComparableRotors&&) noexcept;

    // The set itself, kept alive here: the rows of a comparison point into it.
    const RotorSet& rotors() const { return *rotors_; }
    const std::shared_ptr<const RotorSet>& shared() const { return rotors_; }

    // One rotor's figures that no job changes, in the set's order; defined with Compare.
    struct Figures;
    const std::vector<Figures>& figures() const { return figures_; }

private:
    std::shared_ptr<const RotorSet> rotors_;
    std::vector<Figures> figures_;
};

// Compare over rotors held ready: the same rows, in the same order, with the same reasons as
// Compare over their set.
Result<Comparison> Compare(const ComparableRotors& rotors, const CompareQuery& query);

} // namespace rotaglen::planner
