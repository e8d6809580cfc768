#include "storechoice/MyRotorsStore.h"

#include <cstdlib>

#include "basics/AsciiText.h"
#include "rotorstore/PlannerRotorsOf.h"
#include "rotorstore/RotorCsv.h"
#include "storechoice/RegisterStore.h"

namespace rotaglen::storechoice {

namespace {

class Lab final : public MyRotorsStore {
public:
    explicit Lab(std::filesystem::path file) : store_(std::move(file)) {}

    StoreKind kind() const override { return StoreKind::Lab; }
    const std::filesystem::path* labFile() const override { return &store_.path(); }
    std::string shown() const override { return store_.path().string(); }
    std::unique_ptr<RegisterStore> openRegister() const override { return OpenRegister(store_.path().string()); }
    Outcome<StoreRead> read() const override { return store_.read(); }
    Outcome<std::optional<MyRotor>> named(std::string_view name) const override { return store_.named(name); }
    Status readable() const override { return store_.readable(); }
    Status add(const MyRotor& rotor, MyRotor* kept) override { return store_.add(rotor, kept); }
    Status edit(std::string_view name, const std::function<void(MyRotor&)>& change, MyRotor* kept) override
    {
        return store_.edit(name, change, kept);
    }
    Status remove(std::string_view name, MyRotor* removed) override { return store_.remove(name, removed); }
    Outcome<std::size_t> importCsv(std::string_view csvText) override { return store_.importCsv(csvText); }
    StoreStamp changeStamp() const override { return store_.changeStamp(); }

    Outcome<std::size_t> addAllToEmpty(const std::vector<MyRotor>& rotors) override
    {
        // The lab's file is one user's: the look and the import are not one transaction, but an
        // import is all or nothing, and refuses a name the file already holds.
        auto held = store_.read();
        if (!held)
            return held.error();
        if (!held->rotors.empty() || !held->leftOut.empty())
            return rotorstore::Failure{rotorstore::Problem::StoreUnwritable,
                                       shown() + ": store copy refused: the store already holds rotors; copy "
                                                 "only into an empty store",
                                       std::nullopt, std::nullopt};
        return store_.importCsv(rotorstore::RotorsCsv(rotors));
    }

private:
    rotorstore::RotorStore store_;
};

class Facility final : public MyRotorsStore {
public:
    explicit Facility(std::string conninfo) : conninfo_(conninfo), store_(std::move(conninfo)) {}

    StoreKind kind() const override { return StoreKind::Facility; }
    const std::filesystem::path* labFile() const override { return nullptr; }
    std::string shown() const override { return store_.shown(); }
    std::unique_ptr<RegisterStore> openRegister() const override { return OpenRegister(conninfo_); }
    Outcome<StoreRead> read() const override { return store_.read(); }
    Outcome<std::optional<MyRotor>> named(std::string_view name) const override { return store_.named(name); }
    Status readable() const override { return store_.readable(); }
    Status add(const MyRotor& rotor, MyRotor* kept) override { return store_.add(rotor, kept); }
    Status edit(std::string_view name, const std::function<void(MyRotor&)>& change, MyRotor* kept) override
    {
        return store_.edit(name, change, kept);
    }
    Status remove(std::string_view name, MyRotor* removed) override { return store_.remove(name, removed); }
    Outcome<std::size_t> importCsv(std::string_view csvText) override { return store_.importCsv(csvText); }
    StoreStamp changeStamp() const override { return store_.changeStamp(); }
    Outcome<std::size_t> addAllToEmpty(const std::vector<MyRotor>& rotors) override
    {
        return store_.addAllToEmpty(rotors);
    }

private:
    std::string conninfo_;
    pgstore::FacilityRotors store_;
};

} // namespace

std::string StampProblem(const StoreStamp& stamp)
{
    return std::visit([](const auto& held) { return held.problem; }, stamp);
}

Outcome<std::vector<MyRotor>> MyRotorsStore::rotors() const
{
    auto all = read();
    if (!all)
        return all.error();
    return std::move(all.value().rotors);
}

Status MyRotorsStore::edit(std::string_view name, const MyRotor& changed)
{
    return edit(name, [&](MyRotor& rotor) { rotor = changed; });
}

Outcome<std::string> MyRotorsStore::exportCsv() const
{
    auto all = rotors();
    if (!all)
        return all.error();
    return rotorstore::RotorsCsv(all.value());
}

bool NamesFacilityStore(std::string_view named)
{
    // libpq's own two URI schemes, as it reads them: the scheme ignoring case.
    for (const std::string_view scheme : {"postgresql://", "postgres://"}) {
        if (named.size() >= scheme.size() && basics::EqualIgnoringAsciiCase(named.substr(0, scheme.size()), scheme))
            return true;
    }
    return false;
}

std::unique_ptr<MyRotorsStore> OpenStore(std::string_view named)
{
    if (named.empty())
        return LabStore(rotorstore::RotorStore::DefaultPath());
    if (NamesFacilityStore(named))
        return std::make_unique<Facility>(std::string(named));
    return LabStore(std::filesystem::path(std::string(named)));
}

std::unique_ptr<MyRotorsStore> LabStore(std::filesystem::path file) { return std::make_unique<Lab>(std::move(file)); }

std::optional<std::string> StoreFromEnvironment()
{
    const char* named = std::getenv(std::string(kStoreVariable).c_str());
    if (!named || !*named)
        return std::nullopt;
    return std::string(named);
}

rotorstore::PlannerRotors LoadPlannerRotors(const MyRotorsStore& store)
{
    return rotorstore::LoadPlannerRotorsOf(store);
}

rotorstore::PlannerRotors LoadPlannerRotorsFor(const MyRotorsStore& store, std::string_view name)
{
    return rotorstore::LoadPlannerRotorsOf(store, name);
}

} // namespace rotaglen::storechoice
