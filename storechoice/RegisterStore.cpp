#include "storechoice/RegisterStore.h"

#include "pgstore/FacilityRegister.h"
#include "storechoice/MyRotorsStore.h"

namespace rotaglen::storechoice {

namespace {

using namespace rotorlog;
using namespace rotorstore;

// Either register, whose calls are the same by name.
template <class Register> class RegisterOf final : public RegisterStore {
public:
    explicit RegisterOf(Register store) : store_(std::move(store)) {}

    Outcome<RegisteredRotor> add(const RegisteredRotor& rotor) override { return store_.add(rotor); }
    Status setModelRules(std::string_view model, const LifeRules& rules) override
    {
        return store_.setModelRules(model, rules);
    }
    Status setSerialRules(std::string_view serial, const LifeRules& rules) override
    {
        return store_.setSerialRules(serial, rules);
    }
    Outcome<std::optional<LifeRules>> modelRules(std::string_view model) const override
    {
        return store_.modelRules(model);
    }
    Outcome<RegisterRead> list(Instant now) const override { return store_.list(now); }
    Outcome<RegisterEntry> show(std::string_view serial, Instant now) const override
    {
        return store_.show(serial, now);
    }
    Status retire(std::string_view serial, std::string_view reason) override { return store_.retire(serial, reason); }
    Status inspected(std::string_view serial, const Inspection& inspection, Instant now) override
    {
        return store_.inspected(serial, inspection, now);
    }
    Outcome<LoggedRun> log(const LoggedRun& run, Instant now) override { return store_.log(run, now); }
    Outcome<Correction> correct(const Correction& correction, Instant now, std::optional<std::string>* warning) override
    {
        return store_.correct(correction, now, warning);
    }
    Outcome<LogRead> runs(const LogQuery& query) const override { return store_.runs(query); }

private:
    Register store_;
};

} // namespace

std::unique_ptr<RegisterStore> OpenRegister(std::string_view named)
{
    if (NamesFacilityStore(named))
        return std::make_unique<RegisterOf<pgstore::FacilityRegister>>(pgstore::FacilityRegister(std::string(named)));
    return std::make_unique<RegisterOf<RotorRegister>>(
        RotorRegister(named.empty() ? RotorStore::DefaultPath() : std::filesystem::path(named)));
}

} // namespace rotaglen::storechoice
