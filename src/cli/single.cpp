// query, position and region: one result line each, or for position and region one line per line of
// stdin when no text is given.

#include "base/failure.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "coords/coords.h"
#include "fieldtext/fieldtext.h"
#include "regionfile/regionfile.h"

#include <istream>
#include <ostream>
#include <string>

namespace zelm {
namespace {

using Convert = void (*)(std::string_view text, std::string& out);

void AppendPosition(std::string_view text, std::string& out)
{
    const RegionBlock found = PositionToBlock(text);
    out += found.region;
    out += ' ';
    out += found.block;
}

void AppendCorner(std::string_view text, std::string& out)
{
    out += RegionToCorner(text);
}

// One text given: its result line.
int RunOne(const Invocation& call, Convert convert)
{
    OutputBuffer out(call.io.out);
    convert(call.positional[0], out.Text());
    out.Text() += '\n';
    out.Flush();
    return ExitOk;
}

// Reads the lines of `in` in large pieces and calls line(text) for each, in order. A "\r" before the
// "\n" is dropped; a last line without "\n" counts; empty input has no lines.
template <typename Line> void ForEachLine(std::istream& in, Line&& line)
{
    constexpr std::size_t Piece = std::size_t{1} << 16;
    std::string buffer(Piece, '\0');
    std::string carry; // the start of a line that a piece cut
    const auto take = [&](std::string_view text) {
        if (text.ends_with('\r'))
            text.remove_suffix(1);
        line(text);
    };
    for (;;) {
        in.read(buffer.data(), static_cast<std::streamsize>(Piece));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0)
            break;
        std::string_view piece(buffer.data(), got);
        for (std::size_t end = piece.find('\n'); end != std::string_view::npos; end = piece.find('\n')) {
            if (carry.empty()) {
                take(piece.substr(0, end));
            } else {
                carry.append(piece.substr(0, end));
                take(carry);
                carry.clear();
            }
            piece.remove_prefix(end + 1);
        }
        carry.append(piece);
    }
    if (!carry.empty())
        take(carry);
}

// No text given: one result line per line of stdin, an empty one where the text fails (its message on
// stderr as "line N: MESSAGE"). Fails when any line failed.
int RunBatch(const Invocation& call, Convert convert)
{
    OutputBuffer out(call.io.out);
    std::string errors;
    std::size_t number = 0;
    bool failed = false;
    ForEachLine(call.io.in, [&](std::string_view text) {
        ++number;
        std::string& line = out.Text();
        const std::size_t start = line.size();
        try {
            convert(text, line);
        } catch (const Failure& failure) {
            line.resize(start);
            errors += "line " + std::to_string(number) + ": " + ReportText(failure.what()) + '\n';
            failed = true;
        }
        line += '\n';
        out.Pass();
        if (errors.size() >= 4096) {
            call.io.err << errors;
            errors.clear();
        }
    });
    call.io.err << errors;
    out.Flush();
    return failed ? ExitFailure : ExitOk;
}

} // namespace

int RunQuery(const Invocation& call)
{
    OutputBuffer out(call.io.out);
    out.Text() = QueryBlock(call.positional[0], call.positional[1]);
    out.Text() += '\n';
    out.Flush();
    return ExitOk;
}

int RunPosition(const Invocation& call)
{
    return call.positional.empty() ? RunBatch(call, AppendPosition) : RunOne(call, AppendPosition);
}

int RunRegion(const Invocation& call)
{
    return call.positional.empty() ? RunBatch(call, AppendCorner) : RunOne(call, AppendCorner);
}

} // namespace zelm
