// The folders stand in layers, and a folder includes only from its own and lower ones: the Qt-free
// libraries at the bottom, the Qt parts every window shares above them, the windows above those,
// the tests at the top. A newcomer can then read any folder knowing only what lies below it, and a
// change to a window can never reach down into the core. Read from the sources' own include lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each folder's layer. A folder may include from a lower layer; folders of one layer are peers that
// never include each other (the calculator's window and the planner's window share only what lies
// below them). A new folder takes its place here.
const std::map<std::string, int, std::less<>> kLayers = {
    // The Qt-free libraries; lowest, the helpers that know nothing of rotors.
    {"basics", -1},
    {"catalogue", 0},
    {"calculator", 1},
    {"planner", 2},
    // The register and run log: rules over plain values, a peer of the planner.
    {"rotorlog", 2},
    // The register's and the log's answers as data, over the planner's answer type and the log.
    {"registeranswers", 3},
    {"rotorstore", 3},
    // The facility's store on PostgreSQL, over the lab's rotors and their checks.
    {"pgstore", 4},
    // My rotors in either store, chosen by the store's name, over both.
    {"storechoice", 5},
    {"cli", 6},
    // The page's module over the core, built for WebAssembly: a front end beside the CLI's.
    {"web", 4},
    {"web/module", 4},
    // Qt.
    {"windowparts", 4},
    {"infowindows", 6},
    {"app", 7},
    {"plannerwindow", 7},
    {"bench", 8},
    {"packaging", 8},
    // The tests, over everything; shared test helpers below the tests that use them.
    {"tests/basics", 10},
    {"tests/calculator", 10},
    {"tests/catalogue", 10},
    {"tests/layers", 10},
    {"tests/pgstore", 10},
    {"tests/registeranswers", 10},
    {"tests/rotorlog", 10},
    {"tests/rotorstore", 10},
    {"tests/storechoice", 10},
    {"tests/cli", 11},
    {"tests/desktop", 11},
    {"tests/planner", 11},
    {"tests/reliability", 11},
    {"tests/windowparts", 11},
    {"tests/fuzz", 12},
    {"tests/numbers", 12},
    {"tests/plannerwindow", 12},
    {"tests/windows", 12},
    // The page held against rotaglen-cli run as a process, as the CLI's own tests run it.
    {"tests/web", 12},
};

// One include line of the tree, between two folders.
struct Include {
    std::string fromFile; // relative to the tree, e.g. "app/Form1.cpp"
    std::string toFile;   // as written, e.g. "infowindows/Form2.h"

    std::string fromFolder() const { return fs::path(fromFile).parent_path().generic_string(); }
    std::string toFolder() const { return fs::path(toFile).parent_path().generic_string(); }
};

bool IsSource(const fs::path& file)
{
    static const std::set<std::string, std::less<>> extensions = {".h", ".hpp", ".c", ".cc", ".cpp", ".cxx"};
    return extensions.contains(file.extension().string());
}

// Every include of a file in another folder of the tree, from every source of the tree. Build
// folders (they hold a CMakeCache.txt, or are the top's build* folders git ignores, such as the
// Debian roots ./dev fresh makes), hidden folders and installed npm packages are not the tree.
std::vector<Include> ReadIncludes(const fs::path& root)
{
    static const std::regex includeLine(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> includes;
    for (auto entry = fs::recursive_directory_iterator(root); entry != fs::recursive_directory_iterator();
         ++entry) {
        const fs::path& path = entry->path();
        if (entry->is_directory()) {
            const std::string name = path.filename().string();
            if (name.starts_with('.') || name == "node_modules" || fs::exists(path / "CMakeCache.txt") ||
                (entry.depth() == 0 && name.starts_with("build")))
                entry.disable_recursion_pending();
            continue;
        }
        if (!entry->is_regular_file() || !IsSource(path))
            continue;
        std::ifstream source(path);
        const std::string fromFile = fs::relative(path, root).generic_string();
        std::string line;
        std::smatch match;
        while (std::getline(source, line)) {
            if (!std::regex_search(line, match, includeLine))
                continue;
            Include include{fromFile, match[1].str()};
            // A file named without a folder is beside the includer; a folder the tree lacks is
            // another project's header written with quotes.
            if (include.toFolder().empty() || include.toFolder() == include.fromFolder() ||
                !fs::is_directory(root / include.toFolder()))
                continue;
            includes.push_back(std::move(include));
        }
    }
    std::sort(includes.begin(), includes.end(), [](const Include& a, const Include& b) {
        return std::tie(a.fromFile, a.toFile) < std::tie(b.fromFile, b.toFile);
    });
    return includes;
}

// The folders that include each other round in a circle, as "a -> b -> a"; none when there is no
// circle.
std::optional<std::string> FindCycle(const std::vector<Include>& includes)
{
    std::map<std::string, std::set<std::string>> edges;
    for (const Include& include : includes)
        edges[include.fromFolder()].insert(include.toFolder());

    enum class State { Unseen, OnPath, Done };
    std::map<std::string, State> state;
    std::vector<std::string> path;
    std::optional<std::string> cycle;
    const auto visit = [&](const auto& self, const std::string& folder) -> void {
        state[folder] = State::OnPath;
        path.push_back(folder);
        for (const std::string& next : edges[folder]) {
            if (cycle)
                return;
            if (state[next] == State::OnPath) {
                std::string text;
                for (auto at = std::find(path.begin(), path.end(), next); at != path.end(); ++at)
                    text += *at + " -> ";
                cycle = text + next;
                return;
            }
            if (state[next] == State::Unseen)
                self(self, next);
        }
        path.pop_back();
        state[folder] = State::Done;
    };
    for (const auto& [folder, targets] : edges) {
        if (!cycle && state[folder] == State::Unseen)
            visit(visit, folder);
    }
    return cycle;
}

// One line for each include that reaches sideways or up, or from or into a folder without a layer,
// and one for a circle of folders.
std::vector<std::string> LayerFaults(const std::vector<Include>& includes,
                                     const std::map<std::string, int, std::less<>>& layers)
{
    std::vector<std::string> faults;
    for (const Include& include : includes) {
        const std::string where = include.fromFile + " includes \"" + include.toFile + "\": ";
        const auto from = layers.find(include.fromFolder());
        const auto to = layers.find(include.toFolder());
        if (from == layers.end() || to == layers.end()) {
            faults.push_back(where + (from == layers.end() ? include.fromFolder() : include.toFolder()) +
                             "/ has no layer yet");
        } else if (to->second >= from->second) {
            faults.push_back(where + include.toFolder() + "/ is not below " + include.fromFolder() + "/");
        }
    }
    if (const std::optional<std::string> cycle = FindCycle(includes))
        faults.push_back("the folders include each other round in a circle: " + *cycle);
    return faults;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(IncludeLayers, NoFolderOfTheTreeIncludesFromItsOwnLayerOrAbove)
{
    const std::vector<Include> includes = ReadIncludes(ROTAGLEN_SOURCE_DIR);
    // The tree read is the real one: the main window includes the calculator's rules.
    ASSERT_TRUE(std::any_of(includes.begin(), includes.end(), [](const Include& include) {
        return include.fromFolder() == "app" && include.toFolder() == "calculator";
    }));
    EXPECT_EQ(Joined(LayerFaults(includes, kLayers)), "");
}

// The checker itself, on small trees of made-up includes: each fault it must name, and a sound
// tree it must pass.
struct LayerCase {
    const char* name;
    std::vector<Include> includes;
    std::vector<std::string> faults;
};

const std::map<std::string, int, std::less<>> kSmallLayers = {
    {"core", 0}, {"parts", 1}, {"window", 2}, {"planner", 2}};

const LayerCase kLayerCases[] = {
    {"DownwardIncludesPass",
     {{"window/Main.cpp", "parts/Fonts.h"},
      {"parts/Fonts.cpp", "core/Text.h"},
      {"window/Main.cpp", "core/Text.h"}},
     {}},
    {"AnIncludeUpIsNamed",
     {{"core/Text.cpp", "parts/Fonts.h"}},
     {"core/Text.cpp includes \"parts/Fonts.h\": parts/ is not below core/"}},
    {"PeersMayNotIncludeEachOther",
     {{"planner/Panel.cpp", "window/FieldLabel.h"}},
     {"planner/Panel.cpp includes \"window/FieldLabel.h\": window/ is not below planner/"}},
    {"AFolderWithoutALayerIsNamed",
     {{"web/Page.cpp", "core/Text.h"}, {"window/Main.cpp", "util/Trim.h"}},
     {"web/Page.cpp includes \"core/Text.h\": web/ has no layer yet",
      "window/Main.cpp includes \"util/Trim.h\": util/ has no layer yet"}},
    {"ACircleIsNamedWithItsFolders",
     {{"parts/Fonts.cpp", "window/Main.h"}, {"window/Main.cpp", "parts/Fonts.h"}},
     {"parts/Fonts.cpp includes \"window/Main.h\": window/ is not below parts/",
      "the folders include each other round in a circle: parts -> window -> parts"}},
    {"ACircleAmongFoldersWithoutLayersIsNamedToo",
     {{"x/A.cpp", "y/B.h"}, {"y/B.cpp", "z/C.h"}, {"z/C.cpp", "x/A.h"}},
     {"x/A.cpp includes \"y/B.h\": x/ has no layer yet", "y/B.cpp includes \"z/C.h\": y/ has no layer yet",
      "z/C.cpp includes \"x/A.h\": z/ has no layer yet",
      "the folders include each other round in a circle: x -> y -> z -> x"}},
};

class LayerChecker : public ::testing::TestWithParam<LayerCase> {};

TEST_P(LayerChecker, NamesEachFault)
{
    EXPECT_EQ(LayerFaults(GetParam().includes, kSmallLayers), GetParam().faults);
}

INSTANTIATE_TEST_SUITE_P(Trees, LayerChecker, ::testing::ValuesIn(kLayerCases),
                         [](const ::testing::TestParamInfo<LayerCase>& info) { return info.param.name; });

} // namespace
