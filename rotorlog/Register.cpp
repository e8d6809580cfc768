/*
 * Brings a typed rotor or set of life rules into the form it is kept in, or refuses it with the
 * first fault found and the input that fault belongs to. Both checks take their argument by value
 * and hand back the tidied copy, so a caller must keep the result and not what it passed in. The
 * order CheckLifeRules gives the derating steps is what the speed calculations in SerialStatus.cpp
 * rely on. StartDate and RulesInForce settle which of two possible sources counts.
 */
#include "rotorlog/Register.h"

#include <algorithm>
#include <cmath>

#include "basics/AsciiText.h"
#include "basics/FoldedName.h"
#include "basics/TextCharacters.h"
#include "rotorlog/SerialStatus.h"

namespace rotaglen::rotorlog {

namespace {

std::string Trimmed(std::string_view text) { return std::string(basics::Trimmed(text)); }

LogRefusal Refused(std::string reason, LogInput input) { return LogRefusal{std::move(reason), input}; }

} // namespace

std::string FoldedSerial(std::string_view serial) { return basics::FoldedName(serial); }

// The day made wins when both are known. With neither, the result is the epoch day, 1970-01-01, a
// case CheckRegisteredRotor refuses.
Date StartDate(const RegisteredRotor& rotor) { return rotor.made ? *rotor.made : rotor.bought.value_or(Date{}); }

// Must test the same field as StartDate, or a status would name the wrong day.
std::string_view StartWord(const RegisteredRotor& rotor) { return rotor.made ? "made" : "bought"; }

std::optional<std::string> TextRefusal(std::string_view what, std::string_view text, std::size_t maxCharacters)
{
    if (auto fault = basics::TextFaultWords(text, basics::FindCharacterFault(text), maxCharacters))
        return std::string(what) + " " + *fault;
    return std::nullopt;
}

// Each text is tested as typed and trimmed afterwards, so the test also sees the blanks around it.
Checked<RegisteredRotor> CheckRegisteredRotor(RegisteredRotor rotor)
{
    if (auto refusal = TextRefusal("the serial", rotor.serial, kMaxShortText))
        return Refused(*refusal, LogInput::Serial);
    rotor.serial = Trimmed(rotor.serial);
    // Emptiness is judged on the folded form, because that is what serials are compared by: one
    // that folds to nothing could not be told from another such. The serial kept is the trimmed
    // one, not the folded.
    if (FoldedSerial(rotor.serial).empty())
        return Refused("the serial is empty: give the serial number printed on the rotor", LogInput::Serial);
    rotor.model = Trimmed(rotor.model);
    if (rotor.model.empty())
        return Refused("the rotor model is empty: give the catalogue rotor or the one of My rotors it is",
                       LogInput::Model);
    if (rotor.name) {
        if (auto refusal = TextRefusal("the name", *rotor.name, kMaxShortText))
            return Refused(*refusal, LogInput::Name);
        rotor.name = Trimmed(*rotor.name);
        // A name of blanks becomes no name, so "not given" has a single form.
        if (rotor.name->empty())
            rotor.name.reset();
    }
    if (!rotor.made && !rotor.bought)
        return Refused("give the date the rotor was made or the date it was bought: its life is counted from it",
                       LogInput::Made);
    // Bought on the day it was made is accepted.
    if (rotor.made && rotor.bought && *rotor.bought < *rotor.made)
        return Refused("it was bought (" + DateText(*rotor.bought) + ") before it was made (" +
                           DateText(*rotor.made) + ")",
                       LogInput::Bought);
    if (rotor.retired) {
        if (auto refusal = TextRefusal("the reason", rotor.retiredReason, kMaxLongText))
            return Refused(*refusal, LogInput::Reason);
        rotor.retiredReason = Trimmed(rotor.retiredReason);
        if (rotor.retiredReason.empty())
            return Refused("give the reason the rotor is retired, for its log", LogInput::Reason);
    } else {
        // A rotor in service carries no reason, so text left from an earlier retirement is dropped
        // and two equal rotors compare equal.
        rotor.retiredReason.clear();
    }
    return rotor;
}

Checked<LifeRules> CheckLifeRules(LifeRules rules, double modelMaxRpm)
{
    const auto positive = [](double value) { return std::isfinite(value) && value > 0; };
    if (rules.maxRuns && *rules.maxRuns <= 0)
        return Refused("the runs before it is retired must be a whole number above 0", LogInput::Rules);
    if (rules.inspectEveryRuns && *rules.inspectEveryRuns <= 0)
        return Refused("the runs between inspections must be a whole number above 0", LogInput::Rules);
    if (rules.maxYears && !positive(*rules.maxYears))
        return Refused("the years before it is retired must be a number above 0", LogInput::Rules);
    if (rules.inspectEveryYears && !positive(*rules.inspectEveryYears))
        return Refused("the years between inspections must be a number above 0", LogInput::Rules);
    // Sorting comes before the loop, which finds duplicate run counts and speeds that do not fall
    // by looking only at the step before.
    std::stable_sort(rules.derating.begin(), rules.derating.end(),
                     [](const DerateStep& a, const DerateStep& b) { return a.afterRuns < b.afterRuns; });
    // The speed each step must stay below: the model's maximum at first, then the previous step's.
    // With a model at 30000 rpm, 27000 after 100 runs passes, but 28000 after 200 is refused
    // because it is not below 27000.
    double before = modelMaxRpm;
    for (std::size_t i = 0; i < rules.derating.size(); ++i) {
        const DerateStep& step = rules.derating[i];
        if (step.afterRuns <= 0)
            return Refused("a lower speed comes after a whole number of runs above 0", LogInput::Rules);
        if (!positive(step.maxRpm))
            return Refused("a lower maximum speed must be a number above 0", LogInput::Rules);
        if (i > 0 && rules.derating[i - 1].afterRuns == step.afterRuns)
            return Refused("two lower speeds come after the same " + std::to_string(step.afterRuns) + " runs",
                           LogInput::Rules);
        // Written as a negation so that a model maximum that is NaN refuses the step instead of
        // letting it through.
        if (!(step.maxRpm < before))
            return Refused("the speed after " + std::to_string(step.afterRuns) + " runs (" + RpmText(step.maxRpm) +
                               " rpm) must be below the " + RpmText(before) + " rpm " +
                               (i == 0 ? "the model allows" : "of the step before it"),
                           LogInput::Rules);
        // A step must govern at least one run. With 500 runs allowed, a step after 499 still
        // covers the 500th, while one after 500 would never apply.
        if (rules.maxRuns && step.afterRuns >= *rules.maxRuns)
            return Refused("the speed after " + std::to_string(step.afterRuns) +
                               " runs would come when the rotor is retired, after " +
                               std::to_string(*rules.maxRuns) + " runs",
                           LogInput::Rules);
        before = step.maxRpm;
    }
    return rules;
}

// Returns a reference into one of its arguments, so the optional passed in must outlive the
// result. A serial's set counts as soon as it is present: even one with no rule in it replaces the
// model's.
const LifeRules& RulesInForce(const std::optional<LifeRules>& modelRules,
                              const std::optional<LifeRules>& serialRules)
{
    // Static, so the reference to "no rules" stays valid after the call.
    static const LifeRules kNone;
    if (serialRules)
        return *serialRules;
    return modelRules ? *modelRules : kNone;
}

} // namespace rotaglen::rotorlog
