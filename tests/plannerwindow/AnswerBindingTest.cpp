// The run panels show the planner's answer as it stands: every result label and every line of the
// run sheet holds the text of the answer's cell or note, so the window and rotaglen-cli cannot say
// a figure two ways. A refusal is marked at the box of the figure the planner names.

#include <QComboBox>
#include <QLineEdit>

#include <map>
#include <optional>
#include <string>

#include "planner/Conversions.h"
#include "planner/KFactor.h"
#include "planner/Particles.h"
#include "planner/RunAnswers.h"
#include "planner/SaltGradient.h"
#include "plannerwindow/ChangeRotorPanel.h"
#include "plannerwindow/ConvertPanel.h"
#include "plannerwindow/DensityPanel.h"
#include "plannerwindow/NumberBox.h"
#include "plannerwindow/ParticleInput.h"
#include "plannerwindow/PelletingPanel.h"
#include "plannerwindow/RotorPicker.h"
#include "plannerwindow/RunSheet.h"
#include "plannerwindow/SpeedInput.h"
#include "tests/plannerwindow/PlannerWindowFixture.h"

namespace rotaglen::plannerwindow::testing {
namespace {

using namespace planner;

// The value of the sheet's row `caption`; none where the sheet has no such row.
std::optional<std::string> SheetValue(const RunSheet& sheet, const char* caption)
{
    for (const RunSheet::Section& section : sheet.right) {
        for (const auto& [rowCaption, value] : section.rows) {
            if (rowCaption == QString::fromUtf8(caption))
                return value.toStdString();
        }
    }
    return std::nullopt;
}

std::string NoteOf(const Answer& answer, const char* key)
{
    const std::string note = answer.note(key);
    EXPECT_FALSE(note.empty()) << "the answer has no note " << key;
    return note;
}

std::string CellOf(const Answer& answer, const char* key, std::size_t row = 0)
{
    const AnswerCell* cell = answer.cell(row, key);
    EXPECT_NE(cell, nullptr) << "the answer has no column " << key;
    return cell ? cell->text : std::string();
}

// The box a refusal about `input` is marked at, of those `boxes` holds.
void ExpectMarkedAt(const Refusal& refusal, RefusalInput expected,
                    const std::map<RefusalInput, NumberBox*>& boxes)
{
    ASSERT_EQ(refusal.input, expected) << refusal.reason;
    for (const auto& [input, box] : boxes) {
        if (input == expected)
            EXPECT_EQ(box->problem().toStdString(), refusal.reason) << box->objectName().toStdString();
        else
            EXPECT_EQ(box->problem().toStdString(), "") << box->objectName().toStdString();
    }
}

// ---- Convert ----

struct ConvertJob {
    const char* name;
    const char* rotor;
    const char* rpm;
    int radius; // the radius box's entry: R max, R av, R min
    const char* adapterMm;
    RefusalInput refused; // None where the planner answers
};

constexpr RadiusKind kRadii[] = {RadiusKind::Max, RadiusKind::Av, RadiusKind::Min};

const ConvertJob kConvertJobs[] = {
    {"AtRMax", "SW 41Ti", "30000", 0, "", RefusalInput::None},
    {"AtRAvLessAnAdapter", "Type 70Ti", "50000", 1, "5", RefusalInput::None},
    {"AtRMin", "SW 28", "20000", 2, "", RefusalInput::None},
    {"AboveTheRotorsLimit", "SW 41Ti", "50000", 0, "", RefusalInput::Speed},
    {"AdapterLeavesNoRadius", "SW 41Ti", "30000", 0, "200", RefusalInput::Adapter},
};

class ConvertBinding : public PlannerWindowTest, public ::testing::WithParamInterface<ConvertJob> {};

TEST_P(ConvertBinding, LabelsAndSheetAreTheAnswersTexts)
{
    const ConvertJob& job = GetParam();
    chooseRotor(job.rotor);
    ConvertPanel& p = *window->convert();
    p.radiusBox()->setCurrentIndex(job.radius);
    typeInto(*p.adapterBox(), job.adapterMm);
    typeInto(*p.speedBox(), job.rpm);

    const Rotor& r = rotor(job.rotor);
    const double adapter = *job.adapterMm ? std::stod(job.adapterMm) : 0;
    const Result<Conversion> c = ConvertSpeed(r, std::stod(job.rpm), {kRadii[job.radius], 0, adapter});
    RunLines lines;
    lines.adapterMm = adapter;
    const Result<Answer> answer = c ? ConvertAnswer(r, *c, lines) : Result<Answer>(c.error());
    if (job.refused != RefusalInput::None) {
        ASSERT_FALSE(answer);
        ExpectMarkedAt(answer.error(), job.refused, {{RefusalInput::Speed, p.speedBox()},
                                                     {RefusalInput::Adapter, p.adapterBox()}});
        EXPECT_EQ(text(p.rcfBox()), "");
        EXPECT_EQ(text(p.rcfAtRMax()), "");
        RunSheet sheet;
        p.fillSheet(sheet);
        EXPECT_TRUE(sheet.right.empty());
        return;
    }
    ASSERT_TRUE(answer) << answer.error().reason;
    EXPECT_EQ(text(p.rcfBox()), CellOf(*answer, "rcf"));
    EXPECT_EQ(text(p.radiusUsed()), answer->cell(0, "radius_mm")->forPrograms());
    EXPECT_EQ(text(p.rcfAtRMax()), NoteOf(*answer, "rcf_at_r_max"));
    EXPECT_EQ(text(p.adapterNote()), answer->note("radius_note"));
    // An adapter is said beside the figures, in the answer's words.
    if (*job.adapterMm) {
        EXPECT_NE(text(p.adapterNote()).find("mm adapter"), std::string::npos) << text(p.adapterNote());
    }

    RunSheet sheet;
    p.fillSheet(sheet);
    EXPECT_EQ(sheet.run.toStdString(), NoteOf(*answer, "run"));
    EXPECT_EQ(SheetValue(sheet, "Speed (rpm)"), CellOf(*answer, "rpm"));
    EXPECT_EQ(SheetValue(sheet, "RCF"), NoteOf(*answer, "rcf_at"));
    EXPECT_EQ(SheetValue(sheet, "k factor"), NoteOf(*answer, "k_factor"));
    EXPECT_EQ(SheetValue(sheet, "Adapter height (mm)"), NoteOf(*answer, "adapter_height"));
}

INSTANTIATE_TEST_SUITE_P(Jobs, ConvertBinding, ::testing::ValuesIn(kConvertJobs),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Change rotor ----

struct TimeJob {
    const char* name;
    const char* fromRotor;
    const char* minutes;
    const char* fromRpm;
    const char* toRotor; // the rotor planned for
    const char* toRpm;   // empty: its top speed
    RefusalInput refused;
};

const TimeJob kTimeJobs[] = {
    {"AtTheTopSpeed", "SW 41Ti", "120", "30000", "SW 28", "", RefusalInput::None},
    {"AtAChosenSpeed", "Type 70Ti", "60", "50000", "Type 50.2Ti", "40000", RefusalInput::None},
    {"KFactorFromRadii", "SS-34", "45", "15000", "SL-50RT", "", RefusalInput::None},
    {"TargetAboveItsLimit", "Type 70Ti", "120", "60000", "SW 41Ti", "45000", RefusalInput::ToSpeed},
};

class TimeBinding : public PlannerWindowTest, public ::testing::WithParamInterface<TimeJob> {};

TEST_P(TimeBinding, LabelsAndSheetAreTheAnswersTexts)
{
    const TimeJob& job = GetParam();
    chooseRotor(job.toRotor);
    showTab(ChangeRotorTab);
    ChangeRotorPanel& p = *window->changeRotor();
    typeInto(*p.fromRotorBox()->lineEdit(), job.fromRotor);
    typeInto(*p.minutesBox(), job.minutes);
    typeInto(*p.fromSpeed()->box(), job.fromRpm);
    typeInto(*p.toSpeed()->box(), job.toRpm);

    const Rotor& from = rotor(job.fromRotor);
    const std::optional<Speed> toSpeed =
        *job.toRpm ? std::optional(Speed{Speed::Kind::Rpm, std::stod(job.toRpm), RadiusKind::Max}) : std::nullopt;
    const Result<RunTime> run = TimeAcross(from, std::stod(job.minutes), {Speed::Kind::Rpm, std::stod(job.fromRpm)},
                                           rotor(job.toRotor), toSpeed);
    const Result<Answer> answer = run ? TimeAnswer(*run, RadiusKind::Max, RunLines{}) : Result<Answer>(run.error());
    if (job.refused != RefusalInput::None) {
        ASSERT_FALSE(answer);
        ExpectMarkedAt(answer.error(), job.refused, {{RefusalInput::Speed, p.fromSpeed()->box()},
                                                     {RefusalInput::ToSpeed, p.toSpeed()->box()},
                                                     {RefusalInput::Minutes, p.minutesBox()}});
        EXPECT_EQ(text(p.minutes()), "");
        EXPECT_EQ(text(p.toK()), "");
        return;
    }
    ASSERT_TRUE(answer) << answer.error().reason;
    EXPECT_EQ(text(p.minutes()), NoteOf(*answer, "to_minutes"));
    EXPECT_EQ(text(p.toRcf()), NoteOf(*answer, "to_rcf"));
    EXPECT_EQ(text(p.fromK()), NoteOf(*answer, "from_k"));
    EXPECT_EQ(text(p.toK()), NoteOf(*answer, "to_k"));

    RunSheet sheet;
    p.fillSheet(sheet);
    EXPECT_EQ(sheet.run.toStdString(), NoteOf(*answer, "run"));
    EXPECT_EQ(SheetValue(sheet, "Run time"), NoteOf(*answer, "run_time"));
    EXPECT_EQ(SheetValue(sheet, "Run time (min)"), CellOf(*answer, "minutes", 0));
    EXPECT_EQ(SheetValue(sheet, "Rotor"), CellOf(*answer, "rotor", 0));
    EXPECT_EQ(sheet.footnote.toStdString(), NoteOf(*answer, "caveat"));
}

INSTANTIATE_TEST_SUITE_P(Jobs, TimeBinding, ::testing::ValuesIn(kTimeJobs),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Pelleting ----

struct PelletJob {
    const char* name;
    const char* rotor;
    const char* svedberg;
    const char* rpm; // empty: the top speed
    const char* tubeDiameterMm;
    const char* tubeAngle;
    RefusalInput refused;
};

const PelletJob kPelletJobs[] = {
    {"SwingingBucket", "SW 41Ti", "70", "", "", "", RefusalInput::None},
    {"FixedAngleAcrossItsTube", "Type 70Ti", "30", "40000", "10", "23", RefusalInput::None},
    {"AboveTheRotorsLimit", "SW 41Ti", "70", "50000", "", "", RefusalInput::Speed},
    {"TubeWiderThanTheRotor", "Type 70Ti", "30", "", "100", "23", RefusalInput::TubeDiameter},
};

class PelletBinding : public PlannerWindowTest, public ::testing::WithParamInterface<PelletJob> {};

TEST_P(PelletBinding, LabelsAndSheetAreTheAnswersTexts)
{
    const PelletJob& job = GetParam();
    chooseRotor(job.rotor);
    showTab(PelletingTab);
    PelletingPanel& p = *window->pelleting();
    typeInto(*p.speed()->box(), job.rpm);
    typeInto(*p.tube()->diameterBox(), job.tubeDiameterMm);
    typeInto(*p.tube()->angleBox(), job.tubeAngle);
    typeInto(*p.svedbergBox(), job.svedberg);

    const Rotor& r = rotor(job.rotor);
    const std::optional<Speed> speed =
        *job.rpm ? std::optional(Speed{Speed::Kind::Rpm, std::stod(job.rpm), RadiusKind::Max}) : std::nullopt;
    const std::optional<TiltedTube> tube =
        *job.tubeDiameterMm ? std::optional(TiltedTube{std::stod(job.tubeDiameterMm), std::stod(job.tubeAngle)})
                            : std::nullopt;
    const Result<Pelleting> pelleting = PelletingTime(r, std::stod(job.svedberg), speed);
    const Result<Answer> answer = pelleting ? PelletAnswer(r, *pelleting, pelleting->radius, tube, RunLines{})
                                            : Result<Answer>(pelleting.error());
    if (job.refused != RefusalInput::None) {
        ASSERT_FALSE(answer);
        ExpectMarkedAt(answer.error(), job.refused, {{RefusalInput::Speed, p.speed()->box()},
                                                     {RefusalInput::TubeDiameter, p.tube()->diameterBox()},
                                                     {RefusalInput::TubeAngle, p.tube()->angleBox()}});
        EXPECT_EQ(text(p.hours()), "");
        EXPECT_EQ(text(p.acrossTube()), "");
        return;
    }
    ASSERT_TRUE(answer) << answer.error().reason;
    EXPECT_EQ(text(p.hours()), NoteOf(*answer, "pelleting_time"));
    EXPECT_EQ(text(p.kFactor()), NoteOf(*answer, "k_factor"));
    EXPECT_EQ(text(p.acrossTube()), answer->note("across_tube"));
    EXPECT_EQ(tube.has_value(), !text(p.acrossTube()).empty());

    RunSheet sheet;
    p.fillSheet(sheet);
    EXPECT_EQ(sheet.run.toStdString(), NoteOf(*answer, "run"));
    EXPECT_EQ(SheetValue(sheet, "Particle size (S)"), CellOf(*answer, "svedberg"));
    EXPECT_EQ(SheetValue(sheet, "RCF"), NoteOf(*answer, "rcf_at"));
    EXPECT_EQ(SheetValue(sheet, "Run time"), NoteOf(*answer, "pelleting_time"));
    if (tube) {
        EXPECT_EQ(SheetValue(sheet, "Across the tube"), NoteOf(*answer, "across_tube"));
    } else {
        EXPECT_EQ(SheetValue(sheet, "Across the tube"), std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(Jobs, PelletBinding, ::testing::ValuesIn(kPelletJobs),
                         [](const auto& info) { return std::string(info.param.name); });

// A particle by its diameter and density in water stands in for S; the cut-off, across the tube too,
// and what the run pellets of each size given are the answer's lines.
struct ParticleJob {
    const char* name;
    const char* rotor;
    const char* diameterNm;
    const char* tubeDiameterMm;
    const char* tubeAngle;
};

const ParticleJob kParticleJobs[] = {
    {"SwingingBucket", "SW 28", "100", "", ""},
    {"FixedAngleAcrossItsTube", "Type 70Ti", "100", "10", "23"},
};

class PelletParticleBinding : public PlannerWindowTest, public ::testing::WithParamInterface<ParticleJob> {};

TEST_P(PelletParticleBinding, CutOffAndSizesAreTheAnswersLines)
{
    const ParticleJob& job = GetParam();
    chooseRotor(job.rotor);
    showTab(PelletingTab);
    PelletingPanel& p = *window->pelleting();
    typeInto(*p.tube()->diameterBox(), job.tubeDiameterMm);
    typeInto(*p.tube()->angleBox(), job.tubeAngle);
    typeInto(*p.particle()->densityBox(), "1.1");
    typeInto(*p.sizesBox(), "50, 100, 200");
    typeInto(*p.particle()->diameterBox(), job.diameterNm);

    const Rotor& r = rotor(job.rotor);
    const Medium water = *WaterAt(4); // the box's temperature until one is typed
    const double s = *SvedbergOf({std::stod(job.diameterNm), 1.1}, water);
    const std::optional<TiltedTube> tube =
        *job.tubeDiameterMm ? std::optional(TiltedTube{std::stod(job.tubeDiameterMm), std::stod(job.tubeAngle)})
                            : std::nullopt;
    const Pelleting pelleting = *PelletingTime(r, s);
    RunLines lines;
    lines.particleDiameterNm = std::stod(job.diameterNm);
    lines.particleDensityGPerMl = 1.1;
    lines.medium = water;
    lines.sizesNm = {50, 100, 200};
    const Result<Answer> answer = PelletAnswer(r, pelleting, pelleting.radius, tube, lines);
    ASSERT_TRUE(answer) << answer.error().reason;
    EXPECT_EQ(text(p.hours()), NoteOf(*answer, "pelleting_time"));
    EXPECT_EQ(text(p.particleSvedberg()), NoteOf(*answer, "particle_svedberg"));
    EXPECT_EQ(text(p.cutOff()), NoteOf(*answer, "cut_off_shown"));
    EXPECT_EQ(tube.has_value(), !answer->note("cut_off_across").empty());
    const std::vector<AnswerNote> sizes = answer->notesOf("size");
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(text(p.sizesPelleted()), sizes[0].line() + "\n" + sizes[1].line() + "\n" + sizes[2].line());

    RunSheet sheet;
    p.fillSheet(sheet);
    EXPECT_EQ(sheet.run.toStdString(), NoteOf(*answer, "run"));
    EXPECT_NE(sheet.run.toStdString().find(std::string(job.diameterNm) + " nm particles"), std::string::npos);
    EXPECT_EQ(SheetValue(sheet, "Medium"), NoteOf(*answer, "medium"));
    EXPECT_EQ(SheetValue(sheet, "Cut-off (nm)"), NoteOf(*answer, "cut_off"));
    EXPECT_EQ(SheetValue(sheet, "Cut-off across the tube"),
              tube ? std::optional(NoteOf(*answer, "cut_off_across")) : std::nullopt);
    for (const AnswerNote& size : sizes)
        EXPECT_EQ(SheetValue(sheet, size.caption.c_str()), size.text);
}

INSTANTIATE_TEST_SUITE_P(Jobs, PelletParticleBinding, ::testing::ValuesIn(kParticleJobs),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Dense samples ----

struct DenseJob {
    const char* name;
    const char* rotor;
    const char* density;
    const char* beta; // empty: by density alone
    const char* saturation;
    const char* meniscusMm;
    RefusalInput refused;
};

const DenseJob kDenseJobs[] = {
    {"DensityOnly", "SW 41Ti", "1.7", "", "", "", RefusalInput::None},
    {"CsClInAFullTube", "Type 70Ti", "1.7", "1.19e9", "1.9", "", RefusalInput::None},
    {"CsClFromAMeniscus", "SW 41Ti", "1.6", "1.19e9", "1.9", "80", RefusalInput::None},
    {"BetaNotPlausible", "SW 41Ti", "1.6", "1e3", "1.9", "", RefusalInput::Beta},
    {"MeniscusOutsideTheTube", "SW 41Ti", "1.6", "1.19e9", "1.9", "300", RefusalInput::Meniscus},
};

class DenseBinding : public PlannerWindowTest, public ::testing::WithParamInterface<DenseJob> {};

TEST_P(DenseBinding, LabelsAndSheetAreTheAnswersTexts)
{
    const DenseJob& job = GetParam();
    chooseRotor(job.rotor);
    showTab(DensityTab);
    DensityPanel& p = *window->density();
    const bool salt = *job.beta;
    p.saltBox()->setCurrentIndex(salt ? 1 : 0);
    typeInto(*p.betaBox(), job.beta);
    typeInto(*p.saturationBox(), job.saturation);
    typeInto(*p.meniscusBox(), job.meniscusMm);
    typeInto(*p.densityBox(), job.density);

    std::optional<SaltRun> run;
    if (salt)
        run = SaltRun{Salt::CsCl, std::stod(job.beta), std::stod(job.saturation),
                      *job.meniscusMm ? std::optional(std::stod(job.meniscusMm)) : std::nullopt};
    const Result<Answer> answer =
        DerateAnswer(rotor(job.rotor), std::stod(job.density), kDefaultRatedDensity, run, RunLines{});
    if (job.refused != RefusalInput::None) {
        ASSERT_FALSE(answer);
        ExpectMarkedAt(answer.error(), job.refused, {{RefusalInput::Density, p.densityBox()},
                                                     {RefusalInput::Beta, p.betaBox()},
                                                     {RefusalInput::Meniscus, p.meniscusBox()},
                                                     {RefusalInput::SaturationDensity, p.saturationBox()}});
        EXPECT_EQ(text(p.note()), answer.error().reason);
        EXPECT_EQ(text(p.speed()), "");
        return;
    }
    ASSERT_TRUE(answer) << answer.error().reason;
    EXPECT_EQ(text(p.speed()), CellOf(*answer, "derated_speed"));
    EXPECT_EQ(text(p.rcf()), CellOf(*answer, "derated_rcf"));
    EXPECT_EQ(text(p.covers()), NoteOf(*answer, "covers"));
    const AnswerCell* precipitation = answer->cell(0, "precipitation_speed");
    EXPECT_EQ(salt, precipitation != nullptr);
    EXPECT_EQ(text(p.precipitationSpeed()), precipitation ? precipitation->text : std::string());

    RunSheet sheet;
    p.fillSheet(sheet);
    EXPECT_EQ(sheet.run.toStdString(), NoteOf(*answer, "run"));
    EXPECT_EQ(SheetValue(sheet, "Allowed speed (rpm)"), CellOf(*answer, "derated_speed"));
    EXPECT_EQ(sheet.footnote.toStdString(), NoteOf(*answer, "covers"));
    if (salt) {
        EXPECT_EQ(SheetValue(sheet, "Meniscus (mm)"), CellOf(*answer, "meniscus_mm"));
    }
}

INSTANTIATE_TEST_SUITE_P(Jobs, DenseBinding, ::testing::ValuesIn(kDenseJobs),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rotaglen::plannerwindow::testing
