#include "rotorstore/RowCheck.h"

#include <type_traits>
#include <utility>
#include <variant>

#include "basics/CutShort.h"
#include "planner/Rotor.h"
#include "rotorstore/RotorRows.h"
#include "rotorstore/RotorText.h"

namespace rotaglen::rotorstore {

namespace {

template <class Member> using ValueOf = std::remove_cvref_t<decltype(std::declval<MyRotor&>().*Member{})>;

// Whether the value is what the column may hold: a figure a number, a text a text, NULL only where
// the field may be not given.
bool HoldsWhatItMay(const RowValue& value, const RotorColumn& column)
{
    if (value.kind == RowValue::Kind::Null)
        return Nullable(column);
    return std::visit(
        [&](auto member) {
            using Value = ValueOf<decltype(member)>;
            if constexpr (std::is_same_v<Value, double> || std::is_same_v<Value, std::optional<double>>)
                return value.kind == RowValue::Kind::Number;
            else
                return value.kind == RowValue::Kind::Text;
        },
        column.member);
}

// The value into the rotor; false when it is not one the field can have (a kind's word that is no
// kind).
bool ReadInto(MyRotor& rotor, const RowValue& value, const RotorColumn& column)
{
    const bool null = value.kind == RowValue::Kind::Null;
    return std::visit(
        [&](auto member) {
            using Value = ValueOf<decltype(member)>;
            auto& field = rotor.*member;
            if (null)
                return true;
            if constexpr (std::is_same_v<Value, planner::RotorKind>) {
                const auto kind = planner::RotorKindFromName(value.text);
                if (kind)
                    field = *kind;
                return kind.has_value();
            } else if constexpr (std::is_same_v<Value, double> || std::is_same_v<Value, std::optional<double>>) {
                field = value.number;
            } else {
                field = value.text;
            }
            return true;
        },
        column.member);
}

} // namespace

LeftOutRow LeftOut(long long id, const std::string& name, const std::string& why)
{
    return LeftOutRow{id, "rotor " + std::to_string(id) +
                              (name.empty() ? "" : " " + basics::QuotedShort(name)) +
                              " in the store is left out: " + why};
}

CheckedRow CheckRotorRow(long long id, std::span<const RowValue> values)
{
    const auto columns = RotorColumns();
    std::string name;
    for (std::size_t at = 0; at < columns.size() && at < values.size(); ++at) {
        if (columns[at].field == Field::Name && values[at].kind == RowValue::Kind::Text)
            name = values[at].text;
    }
    const auto valueAt = [&](std::size_t at) { return at < values.size() ? values[at] : RowValue::Null(); };
    for (std::size_t at = 0; at < columns.size(); ++at) {
        if (!HoldsWhatItMay(valueAt(at), columns[at]))
            return {std::nullopt, LeftOut(id, name, "a figure or text is missing or is not one")};
    }
    MyRotor rotor;
    for (std::size_t at = 0; at < columns.size(); ++at) {
        if (!ReadInto(rotor, valueAt(at), columns[at]))
            return {std::nullopt, LeftOut(id, name, "its kind is not a kind of rotor")};
    }
    auto checked = CheckRotor(std::move(rotor));
    if (!checked)
        return {std::nullopt, LeftOut(id, name, checked.error().reason)};
    return {std::move(checked.value()), std::nullopt};
}

void RotorRowsRead::add(long long id, std::span<const RowValue> values, const RowValue* foldedName)
{
    CheckedRow row = CheckRotorRow(id, values);
    if (row.leftOut) {
        read_.leftOut.push_back(std::move(*row.leftOut));
        return;
    }
    const std::string folded = FoldedRotorName(row.rotor->name);
    if (const auto earlier = idOfName_.find(folded); earlier != idOfName_.end()) {
        read_.leftOut.push_back(LeftOut(id, row.rotor->name,
                                        "its name is rotor " + std::to_string(earlier->second) +
                                            "'s, compared ignoring case, blanks and look-alike characters"));
        return;
    }
    // A row whose folded name is not its name's claims no name either, so that a later row that does
    // hold the name's folded name is used, as a look-up by that name finds it.
    if (foldedName && (foldedName->kind != RowValue::Kind::Text || foldedName->text != folded)) {
        read_.leftOut.push_back(LeftOut(id, row.rotor->name, "its folded name does not match its name"));
        return;
    }
    idOfName_.emplace(folded, id);
    read_.rotors.push_back(std::move(*row.rotor));
}

Failure NameTaken(const MyRotor& rotor)
{
    return Failure{Problem::BadRotor,
                   "a rotor named \"" + rotor.name + "\" is already in " +
                       std::string(planner::kMyRotorsMaker) +
                       " (names are compared ignoring case, blanks and look-alike characters)",
                   Field::Name, std::nullopt};
}

} // namespace rotaglen::rotorstore
