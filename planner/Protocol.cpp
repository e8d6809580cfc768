#include "planner/Protocol.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "basics/AsciiText.h"
#include "basics/CsvRecords.h"
#include "basics/PlainDecimal.h"
#include "basics/TextCharacters.h"
#include "planner/PlannerText.h"
#include "planner/Refusals.h"
#include "planner/Rounding.h"
#include "planner/SpreadsheetCell.h"

namespace rotaglen::planner {

namespace {

constexpr std::array<std::string_view, 6> kKeys = {"rotor", "rpm", "rcf", "radius", "minutes", "label"};
constexpr std::size_t kRotor = 0, kRpm = 1, kRcf = 2, kRadius = 3, kMinutes = 4, kLabel = 5;

// Longer than any rotor name or step label a lab writes; a longer field is a file of another kind.
constexpr std::size_t kLongestText = 200;

struct Record {
    int line = 0;
    std::vector<std::string> fields;
};

// A name or label is printed on tables, run sheets and terminals, and written into CSV and JSON
// for other programs: one line of text, as a person wrote it, held to the rule rotor names are
// held to (no control character, and nothing invisible or that turns the text right to left).
std::optional<std::string> TextProblem(std::string_view key, const std::string& text)
{
    if (text.size() > kLongestText)
        return std::string(key) + " longer than " + std::to_string(kLongestText) + " characters";
    const std::optional<basics::CharacterFault> fault = basics::FindCharacterFault(text);
    if (!fault)
        return std::nullopt;
    switch (fault->kind) {
    case basics::CharacterFault::Kind::NotUtf8:
        break;
    case basics::CharacterFault::Kind::Control:
        return std::string(key) + " holds a control character (a line end, a tab or an escape)";
    case basics::CharacterFault::Kind::Invisible:
        return std::string(key) + " holds an invisible or direction-changing character (" +
               basics::CodePointName(fault->codePoint) + ")";
    }
    return std::string(key) + " is not UTF-8 text";
}

std::string Trimmed(const std::string& text) { return std::string(basics::Trimmed(text)); }

// Where a step gives both an rpm and an rcf, they must be one speed: the rpm's RCF at the step's
// radius, rounded as the calculator rounds it, is the rcf given, or the rcf's speed rounds to the
// rpm (a paper rounds one of the two from the other). Otherwise which one the lab ran is a guess,
// so both figures are named with what each gives. Nothing here is held to the rotor's limits: the
// step is checked against them afterwards as a step given in rpm.
std::optional<std::string> SpeedsDisagree(const Rotor& rotor, double rpm, double rcfG, RadiusKind radius)
{
    const auto radiusMm = RadiusMm(rotor, {radius});
    if (!radiusMm)
        return "both rpm and rcf given, and they cannot be checked against each other: " +
               radiusMm.error().reason;
    const double rpmGivesG = WholeNumber(RcfAt(*radiusMm, TypedWhole(rpm)));
    const double rcfNeedsRpm = WholeNumber(SpeedFor(rcfG, *radiusMm));
    if (rpmGivesG == rcfG || rcfNeedsRpm == rpm)
        return std::nullopt;
    return "both rpm and rcf given, and they disagree at R " + RadiusKindText(radius) + " of " + rotor.name +
           ": rpm " + ExactText(rpm) + " gives " + WholeText(rpmGivesG) + " x g, rcf " + ExactText(rcfG) +
           " x g needs " + WholeText(rcfNeedsRpm) + " rpm";
}

// One step from its six fields, or every reason its line is bad, joined.
void ReadStep(const Record& record, const RotorSet& rotors, ProtocolFile& file)
{
    std::vector<std::string> reasons;
    const auto& f = record.fields;
    ProtocolStep step;
    step.line = record.line;

    const std::string rotorName = Trimmed(f[kRotor]);
    if (rotorName.empty()) {
        reasons.push_back("no rotor");
    } else if (auto problem = TextProblem("the rotor's name", rotorName)) {
        reasons.push_back(*problem);
    } else {
        const RotorSet::Found found = rotors.find(rotorName);
        step.rotor = found.rotor;
        if (!found.rotor) {
            std::string names;
            for (const std::string& name : found.closest)
                names += (names.empty() ? "" : ", ") + name;
            reasons.push_back((found.ambiguous ? "rotor \"" + rotorName + "\" fits several: "
                                               : "no rotor \"" + rotorName + "\"; the closest: ") +
                              names);
        }
    }

    const std::string rpm = Trimmed(f[kRpm]), rcf = Trimmed(f[kRcf]);
    // Each figure given, read as a plain decimal above 0.
    const auto readSpeed = [&](std::string_view key, const std::string& text) -> std::optional<double> {
        if (text.empty())
            return std::nullopt;
        const auto value = basics::ReadPlainDecimal(text);
        if (!value || !(*value > 0)) {
            reasons.push_back(std::string(key) + " \"" + text +
                              "\" is not a plain decimal above 0 (write 12000 or 1.2e4)");
            return std::nullopt;
        }
        return *value;
    };
    const std::optional<double> rpmValue = readSpeed("rpm", rpm), rcfValue = readSpeed("rcf", rcf);
    bool speedRead = false;
    if (rpm.empty() && rcf.empty()) {
        reasons.push_back("neither rpm nor rcf given");
    } else if (rpmValue && rcf.empty()) {
        step.speed = {Speed::Kind::Rpm, *rpmValue, RadiusKind::Max};
        speedRead = true;
    } else if (rcfValue && rpm.empty()) {
        step.speed = {Speed::Kind::Rcf, *rcfValue, RadiusKind::Max};
        speedRead = true;
    } else if (rpmValue && rcfValue) {
        // Papers often give both ("40000 rpm (100,000 x g)"). Checked against each other below,
        // once the rotor and radius are read; the step runs at the speed the centrifuge is set to.
        step.speed = {Speed::Kind::Rpm, *rpmValue, RadiusKind::Max};
        speedRead = true;
    }

    const std::string radius = Trimmed(f[kRadius]);
    const std::optional<RadiusKind> named = radius.empty() ? RadiusKind::Max : RadiusKindNamed(radius);
    if (named && named != RadiusKind::Mm) {
        step.speed.radius = *named;
    } else {
        reasons.push_back("radius \"" + Trimmed(f[kRadius]) + "\" is none of max, av, min or empty for max");
        speedRead = false;
    }

    if (step.rotor && speedRead && rpmValue && rcfValue) {
        if (auto disagreement = SpeedsDisagree(*step.rotor, *rpmValue, *rcfValue, step.speed.radius)) {
            reasons.push_back(*disagreement);
            speedRead = false;
        }
    }

    const std::string minutes = Trimmed(f[kMinutes]);
    if (const auto value = basics::ReadPlainDecimal(minutes); !value || !(*value >= 0))
        reasons.push_back("minutes \"" + minutes + "\" is not a plain decimal of 0 or more");
    else
        step.minutes = *value;

    step.label = Trimmed(f[kLabel]);
    if (auto problem = TextProblem("the label", step.label))
        reasons.push_back(*problem);

    // The step as written must be one its own rotor may run; otherwise its time means nothing.
    if (step.rotor && speedRead) {
        if (const auto held = SpeedRpm(*step.rotor, step.speed); !held)
            reasons.push_back(held.error().reason);
    }

    if (reasons.empty()) {
        file.steps.push_back(std::move(step));
        return;
    }
    std::string joined;
    for (const std::string& reason : reasons)
        joined += (joined.empty() ? "" : "; ") + reason;
    file.problems.push_back({record.line, joined});
}

ProtocolFile ReadCsv(std::string_view text, const RotorSet& rotors)
{
    ProtocolFile file;
    auto read = basics::ReadCsvRecords(text);
    if (!read) {
        file.problems.push_back({static_cast<int>(read.error().line), read.error().reason});
        return file;
    }
    std::vector<Record> records;
    records.reserve(read->size());
    for (basics::CsvRecord& record : read.value())
        records.push_back({static_cast<int>(record.line), std::move(record.fields)});
    if (records.empty()) {
        file.problems.push_back({1, "no header: the file is empty"});
        return file;
    }
    std::vector<std::string> header;
    for (const std::string& field : records.front().fields)
        header.push_back(basics::AsciiLower(Trimmed(field)));
    if (header != std::vector<std::string>(kKeys.begin(), kKeys.end())) {
        file.problems.push_back(
            {records.front().line, "the header must be rotor,rpm,rcf,radius,minutes,label"});
        return file;
    }
    for (std::size_t i = 1; i < records.size(); ++i) {
        Record record = records[i];
        if (record.fields.size() != kKeys.size()) {
            file.problems.push_back({record.line, std::to_string(kKeys.size()) + " fields expected, " +
                                                      std::to_string(record.fields.size()) + " found"});
            continue;
        }
        // A cell written as text for spreadsheets ("'=..." for "=...") is read as it was typed.
        for (std::string& field : record.fields)
            field = FormulaRestored(field);
        ReadStep(record, rotors, file);
    }
    if (records.size() == 1 && file.problems.empty())
        file.problems.push_back({records.front().line, "no steps after the header"});
    return file;
}

int LineAt(std::string_view text, std::size_t offset)
{
    int line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        line += text[i] == '\n' ? 1 : 0;
    return line;
}

// The line each object of the top-level array opens on: nlohmann keeps no positions.
std::vector<int> ObjectLines(std::string_view text)
{
    std::vector<int> lines;
    int line = 1, depth = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (c == '\n')
            ++line;
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (c == '{' && depth == 1)
                lines.push_back(line);
            ++depth;
        } else if (c == ']' || c == '}')
            --depth;
    }
    return lines;
}

// Where a JSON text stops being JSON, or where an object gives a key twice (the parser would keep
// the last value without a word, and the step would run at a speed the file also says it does
// not). The parser reports both through its event interface, so the planner needs no exceptions:
// the same sources are built for the web page without them.
class JsonBreak : public nlohmann::json_sax<nlohmann::json> {
public:
    std::optional<std::size_t> byte;
    struct Duplicate {
        std::size_t step = 0; // from 1: the object of the top-level array it is in, 0 outside one
        std::string key;
    };
    std::optional<Duplicate> duplicate;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override
    {
        if (open_.size() == 1 && open_.back().isArray)
            ++steps_;
        open_.push_back({false, {}});
        return true;
    }
    bool key(string_t& key) override
    {
        if (open_.back().keys.insert(key).second)
            return true;
        duplicate = Duplicate{open_.front().isArray ? steps_ : 0, key};
        return false;
    }
    bool end_object() override
    {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override
    {
        open_.push_back({true, {}});
        return true;
    }
    bool end_array() override
    {
        open_.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override
    {
        byte = position;
        return false;
    }

private:
    struct Open {
        bool isArray = false;
        std::set<std::string> keys; // an object's, so far
    };
    std::vector<Open> open_;
    std::size_t steps_ = 0;
};

ProtocolFile ReadJson(std::string_view text, const RotorSet& rotors)
{
    ProtocolFile file;
    JsonBreak check;
    nlohmann::json::sax_parse(text, &check);
    if (check.duplicate) {
        const std::size_t step = check.duplicate->step;
        const std::vector<int> lines = ObjectLines(text);
        const std::string key = check.duplicate->key.substr(0, kLongestText);
        file.problems.push_back({step >= 1 && step <= lines.size() ? lines[step - 1] : 1,
                                 (step >= 1 ? "step " + std::to_string(step) : std::string("the object")) +
                                     " gives the key \"" + key + "\" twice: which one is meant?"});
        return file;
    }
    if (check.byte) {
        file.problems.push_back({LineAt(text, *check.byte == 0 ? 0 : *check.byte - 1),
                                 "not JSON: the file breaks off or "
                                 "holds a character JSON does not "
                                 "allow here"});
        return file;
    }
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!json.is_array() || json.empty()) {
        file.problems.push_back({1, "a JSON protocol is an array of steps, one object a step"});
        return file;
    }
    const std::vector<int> lines = ObjectLines(text);
    for (std::size_t i = 0; i < json.size(); ++i) {
        const nlohmann::json& object = json[i];
        Record record;
        record.line = i < lines.size() ? lines[i] : 1;
        if (!object.is_object()) {
            file.problems.push_back({record.line, "step " + std::to_string(i + 1) + " is not an object"});
            continue;
        }
        std::string reason;
        for (const auto& [key, value] : object.items()) {
            if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end())
                reason = "unknown key \"" + key + "\"; the keys are rotor, rpm, rcf, radius, minutes, label";
        }
        record.fields.resize(kKeys.size());
        for (std::size_t k = 0; k < kKeys.size() && reason.empty(); ++k) {
            const auto found = object.find(std::string(kKeys[k]));
            if (found == object.end() || found->is_null())
                continue;
            const bool numeric = k == kRpm || k == kRcf || k == kMinutes;
            if (numeric && found->is_number())
                record.fields[k] = found->dump();
            else if (!numeric && found->is_string())
                record.fields[k] = found->get<std::string>();
            else
                reason = std::string(kKeys[k]) + (numeric ? " must be a number" : " must be a text");
        }
        if (!reason.empty()) {
            file.problems.push_back({record.line, reason});
            continue;
        }
        ReadStep(record, rotors, file);
    }
    return file;
}

} // namespace

ProtocolFile ReadProtocol(std::string_view text, const RotorSet& rotors)
{
    // A spreadsheet may begin its CSV with a byte-order mark. The CSV reader is given it too, so
    // that the byte it names is the file's.
    std::string_view content = text;
    if (content.starts_with("\xEF\xBB\xBF"))
        content.remove_prefix(3);
    const auto first = content.find_first_not_of(" \t\r\n");
    const bool json = first != std::string_view::npos && (content[first] == '[' || content[first] == '{');
    ProtocolFile file = json ? ReadJson(content, rotors) : ReadCsv(text, rotors);
    // Nothing is converted from a file with a bad line.
    if (!file.problems.empty())
        file.steps.clear();
    return file;
}

std::string ProtocolCsv(const std::vector<ProtocolStep>& steps)
{
    std::string text = CsvLine(std::vector<std::string>(kKeys.begin(), kKeys.end()));
    for (const ProtocolStep& step : steps) {
        const bool rpm = step.speed.kind == Speed::Kind::Rpm;
        text += CsvLine({step.rotor ? step.rotor->name : "", rpm ? ExactText(step.speed.value) : "",
                         rpm ? "" : ExactText(step.speed.value), RadiusKindText(step.speed.radius),
                         ExactText(step.minutes), step.label});
    }
    return text;
}

namespace {

// The RCF a step ran at in its own rotor, at its radius: the whole number the calculator shows for
// a step given in rpm.
Result<Speed> StepRcf(const ProtocolStep& step)
{
    if (step.speed.kind == Speed::Kind::Rcf)
        return step.speed;
    const auto own = ConvertSpeed(*step.rotor, step.speed.value, {step.speed.radius});
    if (!own)
        return NamingRotor(own.error(), *step.rotor);
    return Speed{Speed::Kind::Rcf, own->rcfG, step.speed.radius};
}

std::string OnLine(const ProtocolStep& step, const std::string& reason)
{
    return "line " + std::to_string(step.line) + ": " + reason;
}

} // namespace

Result<std::vector<ConvertedStep>> ConvertProtocol(const std::vector<ProtocolStep>& steps,
                                                   const Rotor& target,
                                                   std::optional<double> particleDensityGPerMl,
                                                   const Medium& medium, StepSpeed speeds)
{
    if (particleDensityGPerMl) {
        // Checked once for the whole protocol: a particle that never pellets has no cut-off. A
        // protocol's particle is its density alone, so that is what the refusal is about.
        if (const auto s = SvedbergOf({1, *particleDensityGPerMl}, medium); !s) {
            Refusal refusal = s.error();
            refusal.input = RefusalInput::Particle;
            return refusal;
        }
    }
    std::vector<ConvertedStep> converted;
    for (const ProtocolStep& step : steps) {
        std::optional<Speed> toSpeed =
            step.speed.kind == Speed::Kind::Rcf ? std::optional<Speed>(step.speed) : std::nullopt;
        if (speeds == StepSpeed::KeepRcf) {
            const auto rcf = StepRcf(step);
            if (!rcf) {
                Refusal refusal = rcf.error();
                refusal.reason = OnLine(step, refusal.reason);
                return refusal;
            }
            toSpeed = *rcf;
            // Said in terms of the step, so that the user sees which force the target lacks.
            if (const auto held = SpeedRpm(target, *toSpeed); !held) {
                Refusal refusal = held.error();
                refusal.reason = OnLine(step, target.name + " cannot run this step's " + WholeText(rcf->value) +
                                                  " x g at R " + RadiusKindText(rcf->radius) + ": " +
                                                  refusal.reason);
                return refusal;
            }
        }
        const auto run = TimeAcross(*step.rotor, step.minutes, step.speed, target, toSpeed);
        if (!run) {
            Refusal refusal = run.error();
            refusal.reason = OnLine(step, refusal.reason);
            return refusal;
        }
        ConvertedStep out{&step, *run, std::nullopt, run->to.minutes < 1};
        if (particleDensityGPerMl) {
            // Not known where the target lacks R min, and nothing is pelleted whole in no time.
            if (const auto d = CutOffDiameterNm(target, run->to.speedRpm, *particleDensityGPerMl, medium,
                                                run->to.minutes))
                out.cutOffDiameterNm = *d;
        }
        converted.push_back(out);
    }
    return converted;
}

} // namespace rotaglen::planner
