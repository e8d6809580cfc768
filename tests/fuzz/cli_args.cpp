// Any bytes as a rotaglen-cli command line: the arguments are the pieces between zero bytes. Every
// run, however wrong its arguments, ends with status 0, 1 or 2; a refusal writes no result and one
// line of reason (two for bad usage, the second a hint to --help), with no control character to
// disturb the terminal; a result in JSON or CSV parses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/RunCli.h"
#include "tests/cli/CsvReader.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

bool HasControlCharacter(const std::string& line)
{
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    if (!input.empty()) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = input.find('\0', start);
            args.emplace_back(input.substr(start, end == std::string_view::npos ? end : end - start));
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
    }

    std::ostringstream out, err;
    // The rotors a fuzzing run adds go to a store of its own, never to the user's.
    static const std::string store = [] {
        std::string folder = "/tmp/rotaglen-fuzz-XXXXXX";
        return (mkdtemp(folder.data()) != nullptr ? folder : std::string("/nonexistent")) + "/rotors.sqlite";
    }();
    const int status = rotaglen::cli::RunCli(args, out, err, store);
    const std::string result = out.str();
    const std::string messages = err.str();
    const std::vector<std::string> lines = Lines(messages);

    Require(status == 0 || status == 1 || status == 2, "exit status " + std::to_string(status));
    Require(messages.empty() || messages.back() == '\n', "a message without its line end");
    // Echoed arguments come after words of the message's own, so only the tool writes this start.
    Require(!messages.starts_with("rotaglen-cli: internal error"), "an unexpected exception: " + messages);
    for (const std::string& line : lines)
        Require(!HasControlCharacter(line), "a control character in a message");

    if (status != 0) {
        Require(result.empty(), "a refused run wrote a result");
        Require(lines.size() == (status == 2 ? 2u : 1u),
                "a refusal in " + std::to_string(lines.size()) + " lines");
        Require(lines[0].starts_with("rotaglen-cli: "), "a refusal without the program's name");
        if (status == 2)
            Require(lines[1].find("--help") != std::string::npos, "bad usage without a hint to --help");
        return 0;
    }
    Require(!result.empty(), "a run that succeeded with nothing to show");
    for (const std::string& line : lines)
        Require(line.starts_with("rotaglen-cli: left out: "), "a message on success: " + line);
    if (result.front() == '{' || result.front() == '[')
        Require(nlohmann::json::accept(result), "JSON that does not parse");
    if (result.find("\r\n") != std::string::npos) {
        const auto records = rotaglen::clitest::ReadCsv(result);
        Require(records.has_value(), "CSV that does not parse");
        for (const auto& record : *records)
            Require(record.size() == records->front().size(), "a CSV row unlike its header");
    }
    return 0;
}
