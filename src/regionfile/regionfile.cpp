#include "regionfile/regionfile.h"

#include "base/failure.h"
#include "coords/regionname.h"
#include "fieldtext/fieldtext.h"
#include "regionfile/filebytes.h"
#include "regionfile/walk.h"

#include <array>
#include <cstring>

namespace zelm {
namespace {

// The name of the region file the last query read; rebuilt by every query.
std::string QueriedFileName;

} // namespace

std::string KindText(std::uint8_t k0, std::uint8_t k1)
{
    std::string text(HexByte(k0));
    text += HexByte(k1);
    return text;
}

std::string EndsBeforeMessage(std::int32_t n)
{
    return "The region file ends before block " + IntToField(n);
}

BlockLocation FindBlock(std::span<const std::uint8_t> data, std::int32_t n)
{
    BlockLocation location;
    if (n < 0)
        return location;
    const std::int64_t end = std::int64_t{n} + 1;
    const WalkPosition stop = WalkRecords(data, 0, WalkPosition{}, end, [&](const Record& record) {
        location.offset = static_cast<std::size_t>(record.offset);
        location.length = record.length;
    });
    if (stop.index != end)
        throw Failure(EndsBeforeMessage(n));
    return location;
}

void AppendDump(std::span<const std::uint8_t> bytes, std::string& text)
{
    // Each byte's "HH " as the first three bytes of a 4-byte word: one store a byte, each store's
    // fourth byte overwritten by the next one. One spare byte at the end takes the last store's.
    static const std::array<std::array<char, 4>, 256> Words = [] {
        std::array<std::array<char, 4>, 256> words{};
        for (std::size_t byte = 0; byte < words.size(); ++byte) {
            const std::string_view digits = HexByte(static_cast<std::uint8_t>(byte));
            words[byte] = {digits[0], digits[1], ' ', ' '};
        }
        return words;
    }();
    const std::size_t start = text.size();
    text.resize(start + 3 * bytes.size() + 1);
    char* out = text.data() + start;
    for (const std::uint8_t byte : bytes) {
        std::memcpy(out, Words[byte].data(), 4);
        out += 3;
    }
    text.pop_back();
}

std::string DumpBytes(std::span<const std::uint8_t> bytes)
{
    std::string text;
    AppendDump(bytes, text);
    return text;
}

namespace {

// Reads the file the query names, then converts the index and finds the block: the query's order.
template <typename Take> auto Query(std::string_view region, std::string_view index, Take&& take)
{
    QueriedFileName.clear();
    QueriedFileName += region;
    QueriedFileName += RegionFileSuffix;

    const FileBytes file = ReadWholeFile(QueriedFileName);
    const std::int32_t n = FieldToInt(index);
    const BlockLocation location = FindBlock(file.Bytes(), n);
    // A negative index finds nothing, also in a file shorter than the header.
    if (location.length == 0)
        return take(location, std::span<const std::uint8_t>{});
    return take(location, file.Bytes().subspan(location.offset, location.length));
}

} // namespace

QueriedRecord QueryRecord(std::string_view region, std::string_view index)
{
    return Query(region, index, [](const BlockLocation& location, std::span<const std::uint8_t> bytes) {
        return QueriedRecord{location, {bytes.begin(), bytes.end()}};
    });
}

std::string QueryBlock(std::string_view region, std::string_view index)
{
    return Query(
        region, index, [](const BlockLocation&, std::span<const std::uint8_t> bytes) { return DumpBytes(bytes); });
}

} // namespace zelm
