// The planner's answers as their front ends read them: a JSON object keeps one member a key and a
// CSV file one column a heading, so two columns of one key would lose a figure without a word; a
// column for people without a heading would leave a table's reader guessing what it holds.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>

#include "planner/Particles.h"
#include "planner/PlannerText.h"
#include "planner/Refusals.h"
#include "planner/RotorAnswer.h"
#include "planner/RotorSet.h"
#include "planner/RunAnswers.h"
#include "tests/planner/PlannerFixtures.h"

namespace rotaglen::planner {
namespace {

void ExpectReadable(const Answer& answer, const std::string& job)
{
    std::set<std::string> keys;
    for (const AnswerColumn& column : answer.columns) {
        EXPECT_TRUE(keys.insert(column.key).second) << job << ": two columns " << column.key;
        EXPECT_TRUE(column.programsOnly || !column.heading.empty()) << job << ": " << column.key;
    }
    for (const std::vector<AnswerCell>& row : answer.rows)
        EXPECT_EQ(row.size(), answer.columns.size()) << job;
}

TEST(RotorAnswer, EveryRotorsAnswerHasOneColumnAKeyAndTheNotesItsFrontEndsRead)
{
    const RotorSet rotors = RotorSet::Catalogue();
    for (const Rotor& rotor : rotors.all()) {
        const Answer shown = ShowAnswer(rotor);
        ExpectReadable(shown, rotor.name);
        ASSERT_EQ(shown.rows.size(), 1u);
        EXPECT_EQ(shown.cell(0, "rotor")->text, rotor.name);
        EXPECT_EQ(shown.cell(0, "no_such_column"), nullptr);
        EXPECT_EQ(shown.notesOf("limits").size(), 1u) << rotor.name;
        EXPECT_EQ("Limits: " + shown.note("limits"), LimitsLine(rotor));
        EXPECT_EQ(shown.note("top_speed"), TopSpeedHint(rotor));
        EXPECT_EQ(shown.notesOf("used").size(), FiguresUsed(rotor).size()) << rotor.name;
        EXPECT_FALSE(shown.note("caveat").empty()) << rotor.name;
    }
}

using testing::Catalogue;
using testing::CatalogueRotor;

// A run's answers for every rotor: one column a key, and the notes people read under the table.
TEST(RunAnswers, EveryRotorsAnswersHaveOneColumnAKeyAndTheirNotes)
{
    const Rotor& sw41 = CatalogueRotor("SW 41Ti");
    for (const Rotor& rotor : Catalogue().all()) {
        if (const auto c = ConvertSpeed(rotor, 5000)) {
            const Result<Answer> answer = ConvertAnswer(rotor, *c);
            ASSERT_TRUE(answer) << rotor.name;
            ExpectReadable(*answer, rotor.name);
            EXPECT_EQ(answer->cell(0, "rpm")->text, "5000") << rotor.name;
            EXPECT_TRUE(answer->notes.empty()) << rotor.name;
        }
        if (const auto p = PelletingTime(rotor, 100)) {
            const Result<Answer> answer = PelletAnswer(rotor, *p, RadiusKind::Max);
            ASSERT_TRUE(answer) << rotor.name;
            ExpectReadable(*answer, rotor.name);
            EXPECT_FALSE(answer->note("caveat").empty()) << rotor.name;
            EXPECT_EQ(answer->note("upper_bound").empty(), rotor.kind != RotorKind::FixedAngle) << rotor.name;
            EXPECT_EQ(answer->cell(0, "upper_bound")->forPrograms(),
                      rotor.kind == RotorKind::FixedAngle ? "true" : "false");
        }
        if (const auto run = TimeAcross(sw41, 60, {Speed::Kind::Rpm, 30000, RadiusKind::Av}, rotor)) {
            const Result<Answer> answer = TimeAnswer(*run, RadiusKind::Av);
            ASSERT_TRUE(answer) << rotor.name;
            ExpectReadable(*answer, rotor.name);
            ASSERT_EQ(answer->rows.size(), 2u);
            EXPECT_EQ(answer->cell(1, "leg")->text, "to");
            EXPECT_EQ(answer->note("average_radius"), AverageRadiusNote({&sw41, &rotor})) << rotor.name;
        }
        const Particle particle{100, 1.1};
        const Medium water = *WaterAt(4);
        if (const auto run = ParticleInRotor(rotor, particle, water, std::nullopt, 10.0)) {
            const Result<Answer> answer = ParticleAnswer(rotor, particle, water, *run);
            ASSERT_TRUE(answer) << rotor.name;
            ExpectReadable(*answer, rotor.name);
            EXPECT_EQ(answer->cell(0, "rotor")->text, rotor.name);
            EXPECT_EQ(answer->cell(0, "run_minutes"), nullptr);
            EXPECT_EQ(answer->cell(0, "minutes")->text, "10.0") << rotor.name;
            EXPECT_EQ(answer->cell(0, "tube_path_mm"), nullptr) << rotor.name;
            EXPECT_EQ(answer->note("assumptions"), kParticleAssumptions);
            EXPECT_EQ(answer->note("upper_bound").empty(), rotor.kind != RotorKind::FixedAngle) << rotor.name;
            EXPECT_TRUE(answer->note("across").empty()) << rotor.name;
            EXPECT_EQ(answer->cell(0, "upper_bound")->forPrograms(),
                      rotor.kind == RotorKind::FixedAngle ? "true" : "false");
        }
        if (const auto answer = DerateAnswer(rotor, 1.7, 1.2)) {
            ExpectReadable(*answer, rotor.name);
            EXPECT_EQ(answer->note("density_only"), kDensityOnlyNote);
        }
    }
}

TEST(RunAnswers, APelletingTimeAcrossATubeSaysWhatItMeansAndARefusedTubeNamesItsFigure)
{
    const Rotor& rotor = CatalogueRotor("Type 70Ti");
    const Pelleting p = *PelletingTime(rotor, 100);
    const Result<Answer> across = PelletAnswer(rotor, p, RadiusKind::Max, TiltedTube{25, 23});
    ASSERT_TRUE(across);
    ExpectReadable(*across, "across");
    EXPECT_NE(across->cell(0, "tube_minutes"), nullptr);
    EXPECT_FALSE(across->note("across").empty());
    EXPECT_EQ(PelletAnswer(rotor, p, RadiusKind::Max, TiltedTube{25, 95}).error().input,
              RefusalInput::TubeAngle);
    EXPECT_EQ(PelletAnswer(rotor, p, RadiusKind::Max, TiltedTube{2500, 23}).error().input,
              RefusalInput::TubeDiameter);
}

// An S worked out from a particle's size carries every digit: people read it to a tenth (once the
// table showed "354.640856555343"), programs keep the figure the time was worked from.
TEST(RunAnswers, APelletingSReadsToATenthForPeopleAndInFullForPrograms)
{
    const Rotor& rotor = CatalogueRotor("SW 41Ti");
    const struct {
        double svedberg;
        const char* people;
        const char* programs;
    } cases[] = {
        {354.640856555343, "354.6", "354.640856555343"},
        {70, "70.0", "70"},
        {0.25, "0.3", "0.25"},
    };
    for (const auto& c : cases) {
        const Result<Answer> answer = PelletAnswer(rotor, *PelletingTime(rotor, c.svedberg), RadiusKind::Max);
        ASSERT_TRUE(answer) << c.svedberg;
        EXPECT_EQ(answer->cell(0, "svedberg")->text, c.people) << c.svedberg;
        EXPECT_EQ(answer->cell(0, "svedberg")->forPrograms(), c.programs) << c.svedberg;
    }
}

// Across a tube the particle's answer gives the path, the time and, for a run of a given time, the
// cut-off, and says what they mean; a tube that does not fit is refused at the figure it is about,
// also where only the cut-off across it is stopped.
TEST(RunAnswers, AParticleAcrossATubeSaysWhatItMeansAndARefusedTubeNamesItsFigure)
{
    const Rotor& rotor = CatalogueRotor("Type 70Ti");
    const Particle particle{80, 1.2};
    const Medium water = *WaterAt(4);
    const ParticleRun timed = *ParticleInRotor(rotor, particle, water, std::nullopt, 20.0);
    const Result<Answer> across = ParticleAnswer(rotor, particle, water, timed, TiltedTube{25, 23});
    ASSERT_TRUE(across);
    ExpectReadable(*across, "across");
    EXPECT_EQ(across->cell(0, "tube_cut_off_nm")->kind, AnswerCell::Kind::Number);
    EXPECT_EQ(across->cell(0, "tube_path_mm")->text, DecimalsText(TubePathIn(rotor, {25, 23})->acrossMm, 1));
    EXPECT_FALSE(across->note("across").empty());
    const ParticleRun untimed = *ParticleInRotor(rotor, particle, water, std::nullopt, std::nullopt);
    const Result<Answer> noCutOff = ParticleAnswer(rotor, particle, water, untimed, TiltedTube{25, 23});
    ASSERT_TRUE(noCutOff);
    EXPECT_EQ(noCutOff->cell(0, "tube_cut_off_nm")->kind, AnswerCell::Kind::None);
    EXPECT_EQ(ParticleAnswer(rotor, particle, water, timed, TiltedTube{25, 95}).error().input,
              RefusalInput::TubeAngle);
    EXPECT_EQ(ParticleAnswer(rotor, particle, water, timed, TiltedTube{2500, 23}).error().input,
              RefusalInput::TubeDiameter);
    // A swinging bucket's tube is not tilted: the figures across it are the rotor's to refuse.
    const Rotor& sw41 = CatalogueRotor("SW 41Ti");
    const ParticleRun swung = *ParticleInRotor(sw41, particle, water, std::nullopt, std::nullopt);
    const Result<Answer> bucket = ParticleAnswer(sw41, particle, water, swung, TiltedTube{14, 20});
    if (!bucket)
        EXPECT_EQ(bucket.error().input, RefusalInput::Rotor);
    else
        EXPECT_TRUE(bucket->note("across").empty());
    // A figure past the range of a double is refused about the particle, never written as "inf".
    ParticleRun huge = timed;
    huge.pelletingMinutes = std::numeric_limits<double>::infinity();
    const Result<Answer> tooLarge = ParticleAnswer(rotor, particle, water, huge);
    ASSERT_FALSE(tooLarge);
    EXPECT_EQ(tooLarge.error().reason, kTooLargeToCompute);
    EXPECT_EQ(tooLarge.error().input, RefusalInput::Particle);
}

TEST(RunAnswers, ASaltsRefusalNamesTheFigureItIsAboutAndItsAnswerWhichLimitHolds)
{
    const Rotor& rotor = CatalogueRotor("Type 70Ti");
    const auto refusedAt = [&](double density, SaltRun run) {
        const Result<Answer> answer = DerateAnswer(rotor, density, 1.2, run);
        return answer ? RefusalInput::None : answer.error().input;
    };
    EXPECT_EQ(refusedAt(1.7, {Salt::CsCl, 1e3, 1.9, std::nullopt}), RefusalInput::Beta);
    EXPECT_EQ(refusedAt(1.7, {Salt::CsCl, 1.19e9, 1.9, 10}), RefusalInput::Meniscus);
    EXPECT_EQ(refusedAt(0.9, {Salt::CsCl, 1.19e9, 1.9, std::nullopt}), RefusalInput::Density);
    EXPECT_EQ(refusedAt(1.7, {Salt::CsCl, 1.19e9, 1.5, std::nullopt}), RefusalInput::SaturationDensity);
    const Result<Answer> salted =
        DerateAnswer(rotor, 1.7, 1.2, SaltRun{Salt::CsCl, 1.19e9, 1.9, std::nullopt});
    ASSERT_TRUE(salted);
    ExpectReadable(*salted, "salt");
    EXPECT_FALSE(salted->note("limit").empty());
    EXPECT_FALSE(salted->note("assumptions").empty());
}

// A figure past the range of a double has no digits: the answer is refused about the input that
// led to it, never written as "inf".
TEST(RunAnswers, AFigureTooLargeToComputeRefusesTheAnswerAboutItsInput)
{
    const Rotor& from = CatalogueRotor("SW 41Ti");
    RunTime run = *TimeAcross(from, 60, {Speed::Kind::Rpm, 30000, RadiusKind::Max}, from);
    run.to.minutes = std::numeric_limits<double>::infinity();
    const Result<Answer> time = TimeAnswer(run, RadiusKind::Max);
    ASSERT_FALSE(time);
    EXPECT_EQ(time.error().reason, kTooLargeToCompute);
    EXPECT_EQ(time.error().input, RefusalInput::Minutes);
    Pelleting p = *PelletingTime(from, 100);
    p.hours = std::numeric_limits<double>::max();
    const Result<Answer> pellet = PelletAnswer(from, p, RadiusKind::Max);
    ASSERT_FALSE(pellet); // its minutes, 60 times the hours, pass the range
    EXPECT_EQ(pellet.error().input, RefusalInput::Particle);
}

} // namespace
} // namespace rotaglen::planner

namespace rotaglen::planner {
namespace {

// The list of rotors gives programs every cell a single rotor gives; people read a figure that
// stands with words as the figure and a mark, no wider than the figures beside it, and the words,
// under that mark, as a single rotor shows them.
TEST(RotorListAnswer, MarksWordedFiguresAndKeepsWhatProgramsRead)
{
    std::vector<const Rotor*> rotors;
    for (const Rotor& rotor : testing::Catalogue().all())
        rotors.push_back(&rotor);
    const Answer list = RotorListAnswer(rotors);
    ExpectReadable(list, "rotors");
    ASSERT_EQ(list.rows.size(), rotors.size());
    std::size_t marks = 0;
    for (std::size_t r = 0; r < rotors.size(); ++r) {
        const std::vector<AnswerCell> single = RotorCells(*rotors[r]);
        for (std::size_t c = 0; c < list.columns.size(); ++c) {
            const AnswerCell& cell = list.rows[r][c];
            EXPECT_EQ(cell.forPrograms(), single[c].forPrograms())
                << rotors[r]->name << " " << list.columns[c].key;
            if (cell.text == single[c].text)
                continue;
            // "13689 [1]" where the rotor shows "13689 (corrected; catalogue 13639)".
            const std::string mark = "[" + std::to_string(++marks) + "]";
            ASSERT_TRUE(cell.text.ends_with(" " + mark)) << cell.text;
            const std::string figure = cell.text.substr(0, cell.text.size() - mark.size() - 1);
            EXPECT_EQ(single[c].text.find(figure + " ("), 0u) << single[c].text;
            ASSERT_LE(marks, list.notes.size());
            EXPECT_EQ(list.notes[marks - 1].line(),
                      mark + " " + rotors[r]->name + ", " + list.columns[c].heading + ": " + single[c].text);
        }
    }
    EXPECT_EQ(list.notesOf("figure_words").size(), marks);
    EXPECT_GE(marks, 3u); // GS-3 alone has two, F-28/50 one
    const Rotor& gs3 = testing::CatalogueRotor("GS-3");
    const Answer one = RotorListAnswer({&gs3});
    ASSERT_EQ(one.notes.size(), 2u);
    EXPECT_EQ(one.notes[1].text, "[2] GS-3, Capacity (ml): 3000 (tubes 6 x 500; catalogue 300)");
}

// The lines a run sheet gives beside an answer come with it only when asked, each under its own key
// after the notes rotaglen-cli prints, which stay as they are; the table is the same either way.
TEST(RunAnswers, TheLinesBesideAnAnswerComeAfterItsNotesOnlyWhenAsked)
{
    const Rotor& sw41 = CatalogueRotor("SW 41Ti");
    const Rotor& type70 = CatalogueRotor("Type 70Ti");
    const Conversion c = *ConvertSpeed(type70, 50000, {RadiusKind::Av, 0, 5});
    const RunTime run = *TimeAcross(sw41, 120, {Speed::Kind::Rpm, 30000}, type70);
    const Pelleting p = *PelletingTime(type70, 30, Speed{Speed::Kind::Rpm, 40000});
    const TiltedTube tube{10, 23};
    const SaltRun salt{Salt::CsCl, 1.19e9, 1.9, std::nullopt};
    struct Asked {
        const char* job;
        std::function<Result<Answer>(const std::optional<RunLines>&)> answer;
        std::vector<std::string> lines; // the keys of the lines, in order
    };
    const Asked asked[] = {
        {"convert",
         [&](const auto& lines) { return ConvertAnswer(type70, c, lines); },
         // Type 70Ti's R av is its own: no line says where another came from.
         {"rcf_at_r_max", "radius_note", "rcf_at", "adapter_height", "k_factor", "run"}},
        {"time",
         [&](const auto& lines) { return TimeAnswer(run, RadiusKind::Max, lines); },
         {"to_minutes", "from_rcf", "to_rcf", "from_k", "to_k", "run_time", "run"}},
        {"pellet across a tube",
         [&](const auto& lines) { return PelletAnswer(type70, p, RadiusKind::Max, tube, lines); },
         {"pelleting_time", "rcf_at", "k_factor", "run", "tube", "across_tube"}},
        {"derate",
         [&](const auto& lines) { return DerateAnswer(sw41, 1.7, 1.2, std::nullopt, lines); },
         {"covers", "run"}},
        {"derate with a salt",
         [&](const auto& lines) { return DerateAnswer(type70, 1.7, 1.2, salt, lines); },
         {"covers", "run"}},
    };
    RunLines keptAdapter;
    keptAdapter.adapterMm = 5;
    keptAdapter.adapterKeptFrom = "SW 28";
    for (const Asked& a : asked) {
        SCOPED_TRACE(a.job);
        const Result<Answer> without = a.answer(std::nullopt);
        const Result<Answer> with = a.answer(keptAdapter);
        ASSERT_TRUE(without && with);
        EXPECT_EQ(with->columns.size(), without->columns.size());
        ASSERT_EQ(with->rows.size(), without->rows.size());
        for (std::size_t row = 0; row < with->rows.size(); ++row) {
            for (std::size_t column = 0; column < with->columns.size(); ++column)
                EXPECT_EQ(with->rows[row][column].text, without->rows[row][column].text);
        }
        ASSERT_EQ(with->notes.size(), without->notes.size() + a.lines.size());
        for (std::size_t i = 0; i < without->notes.size(); ++i)
            EXPECT_EQ(with->notes[i].line(), without->notes[i].line());
        for (std::size_t i = 0; i < a.lines.size(); ++i) {
            const AnswerNote& line = with->notes[without->notes.size() + i];
            EXPECT_EQ(line.key, a.lines[i]);
            EXPECT_FALSE(line.text.empty()) << line.key;
            for (const std::string& key : a.lines)
                EXPECT_TRUE(without->notesOf(key).empty()) << key;
        }
    }
    // The adapter and the rotor its height stayed from, said as the window says them.
    const Answer lines = *ConvertAnswer(type70, c, keptAdapter);
    EXPECT_EQ(lines.note("adapter_height"), "5, kept from SW 28");
    EXPECT_EQ(lines.note("radius_note").rfind("Radius used less a 5 mm adapter (kept from SW 28)", 0), 0u)
        << lines.note("radius_note");
    EXPECT_EQ(lines.note("run"), "The run: 50000 rpm, " + lines.note("rcf_at") + ", in Type 70Ti");
}

} // namespace
} // namespace rotaglen::planner
