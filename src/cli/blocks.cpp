// blocks: one line per whole record of a region file, as text or JSON Lines.

#include "cli/commands.h"
#include "cli/output.h"
#include "coords/regionname.h"
#include "fieldtext/fieldtext.h"
#include "regionfile/filebytes.h"
#include "regionfile/regionfile.h"
#include "regionfile/walk.h"

#include <charconv>
#include <string>

namespace zelm {
namespace {

// The largest 64-bit value has 20 digits, so the buffer always suffices and the error code needs
// no check. to_chars writes no terminating zero, hence the append up to its end pointer.
void AppendNumber(std::uint64_t value, std::string& text)
{
    char digits[20];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

// INDEX OFFSET LENGTH KIND[ DUMP]
void AppendLine(const Record& record, bool bytes, std::string& text)
{
    // The cast picks AppendNumber's unsigned type; a negative index would come out as a huge
    // number.
    AppendNumber(static_cast<std::uint64_t>(record.index), text);
    text += ' ';
    AppendNumber(record.offset, text);
    text += ' ';
    AppendNumber(record.length, text);
    text += ' ';
    text += KindText(record.k0, record.k1);
    if (bytes) {
        text += ' ';
        AppendDump({record.bytes, record.length}, text);
    }
    text += '\n';
}

// {"block":I,"offset":O,"length":L,"kind":"K"[,"bytes":"DUMP"]}
void AppendJson(const Record& record, bool bytes, std::string& text)
{
    text += "{\"block\":";
    AppendNumber(static_cast<std::uint64_t>(record.index), text);
    text += ",\"offset\":";
    AppendNumber(record.offset, text);
    text += ",\"length\":";
    AppendNumber(record.length, text);
    text += ",\"kind\":\"";
    text += KindText(record.k0, record.k1);
    // The kind's string is still open here. Its closing quote comes with the bytes key or, without
    // bytes, with the final brace, which closes whichever string is last.
    if (bytes) {
        text += "\",\"bytes\":\"";
        AppendDump({record.bytes, record.length}, text);
    }
    text += "\"}\n";
}

} // namespace

int RunBlocks(const Invocation& call)
{
    PieceReader reader;
    reader.Open(std::string(call.positional[0]) + std::string(RegionFileSuffix));
    OutputBuffer out(call.io.out);
    const auto append = call.json ? AppendJson : AppendLine;
    const WalkOutcome outcome = WalkRegionFile(reader, [&](const Record& record) {
        append(record, call.bytes, out.Text());
        out.Pass();
    });
    // Flushed before the outcome is looked at, so the records read ahead of a problem are still
    // printed and the command then returns the failure code.
    out.Flush();
    if (outcome.end != WalkEnd::Whole)
        return ReportFailure(call.io.err, WalkFileMessage(outcome, reader));
    return ExitOk;
}

} // namespace zelm
