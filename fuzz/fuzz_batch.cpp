// "zelm-cli position" and "zelm-cli region" without an argument, on arbitrary bytes as stdin.
// Checked for both:
// - one output line per input line (split on "\n"; a last line without one counts; no input, no
//   output), the exit code 0 exactly when nothing went to stderr, each failing line's number in
//   stderr as "line N: ";
// - each line gives what the command gives for that text alone (a "\r" before the "\n" dropped):
//   its result, or an empty line and "line N: <message>" on stderr, in line order.
// Inputs whose size is a multiple of 4 run a second time behind one long line that ends 64 KiB
// minus half the input in, so that the batch's reading in pieces cuts a line of the fuzzer's.

#include "fuzz_check.h"

#include "base/failure.h"
#include "cli/cli.h"
#include "coords/coords.h"

#include <charconv>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr std::size_t Piece = std::size_t{1} << 16; // what the batch reads at once

struct Command {
    std::string_view name;
    std::string (*convert)(std::string_view text);
    std::string_view filler; // a text that converts, to end the long first line
};

std::string Position(std::string_view text)
{
    const zelm::RegionBlock found = zelm::PositionToBlock(text);
    return found.region + " " + found.block;
}

std::string Corner(std::string_view text)
{
    return zelm::RegionToCorner(text);
}

constexpr Command Commands[] = {
    {"position", Position, "0,0"},
    {"region", Corner, "20_18"},
};

std::vector<std::string_view> Lines(std::string_view input)
{
    std::vector<std::string_view> lines;
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        lines.push_back(input.substr(0, end));
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    }
    return lines;
}

std::size_t Count(std::string_view text, std::string_view part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// What the command gives for one line's text alone: its result, or the report text of its failure.
struct LineResult {
    bool failed;
    std::string text;
};

std::vector<LineResult> Expect(const Command& command, std::string_view input)
{
    std::vector<LineResult> expected;
    for (std::string_view text : Lines(input)) {
        if (text.ends_with('\r'))
            text.remove_suffix(1);
        try {
            expected.push_back({false, command.convert(text)});
        } catch (const zelm::Failure& failure) {
            expected.push_back({true, zelm::ReportText(failure.what())});
        }
    }
    return expected;
}

void Check(const Command& command, const std::string& input, const std::vector<LineResult>& expected)
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const std::string_view args[] = {command.name};
    const int code = zelm::RunCli(args, {in, out, err});
    const std::string outText = out.str();
    const std::string errText = err.str();

    // The shape, whatever the texts are.
    const std::size_t lines = Lines(input).size();
    ZELM_FUZZ_CHECK(Count(outText, "\n") == lines);
    ZELM_FUZZ_CHECK(outText.empty() || outText.back() == '\n');
    ZELM_FUZZ_CHECK(code == zelm::ExitOk || code == zelm::ExitFailure);
    ZELM_FUZZ_CHECK((code == zelm::ExitOk) == errText.empty());
    const std::vector<std::string_view> results = Lines(outText);
    ZELM_FUZZ_CHECK(results.size() == lines);
    std::vector<bool> named(lines + 1, false); // the line numbers stderr starts a line with
    for (const std::string_view reported : Lines(errText)) {
        if (!reported.starts_with("line "))
            continue;
        std::size_t number = 0;
        const char* end = reported.data() + reported.size();
        const auto read = std::from_chars(reported.data() + 5, end, number);
        if (read.ec == std::errc{} && std::string_view(read.ptr, end).starts_with(": ") && number < named.size())
            named[number] = true;
    }
    for (std::size_t i = 0; i < lines; ++i)
        if (results[i].empty())
            ZELM_FUZZ_CHECK(named[i + 1]);

    // Line by line, against the command on each text alone.
    ZELM_FUZZ_CHECK(expected.size() == lines);
    std::string expectedOut;
    std::string expectedErr;
    for (std::size_t i = 0; i < lines; ++i) {
        if (expected[i].failed)
            expectedErr += "line " + std::to_string(i + 1) + ": " + expected[i].text + "\n";
        else
            expectedOut += expected[i].text;
        expectedOut += '\n';
    }
    ZELM_FUZZ_CHECK(outText == expectedOut);
    ZELM_FUZZ_CHECK(errText == expectedErr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (const Command& command : Commands) {
        std::vector<LineResult> expected = Expect(command, input);
        Check(command, input, expected);
        if (size % 4 != 0 || size == 0)
            continue;
        // The first line: blanks, then the filler after them for position (leading blanks are
        // read over) or before them for region (which reads its first 5 bytes only).
        std::string first(Piece - size / 2 - 1 - command.filler.size(), ' ');
        if (command.name == "position")
            first += command.filler;
        else
            first.insert(0, command.filler);
        expected.insert(expected.begin(), {false, command.convert(first)});
        Check(command, first + "\n" + input, expected);
    }
    return 0;
}
