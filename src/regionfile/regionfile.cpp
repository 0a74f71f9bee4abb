#include "regionfile/regionfile.h"

#include "fieldtext/failure.h"
#include "fieldtext/fieldtext.h"
#include "regionfile/filebytes.h"

namespace zelm {
namespace {

constexpr std::size_t PrefetchRecords = 16;

// The name of the region file the last query read; rebuilt by every query.
std::string QueriedFileName;

[[noreturn]] void EndsBefore(std::int32_t n)
{
    throw Failure("The region file ends before block " + IntToField(n));
}

} // namespace

BlockLocation FindBlock(std::span<const std::uint8_t> data, std::int32_t n)
{
    BlockLocation location;
    if (n < 0)
        return location;
    // offset <= data.size() holds at every step, so the sums below cannot overflow.
    const std::size_t size = data.size();
    for (std::int64_t i = 0; i <= n; ++i) {
        location.offset += location.length;
        if (location.offset > size || size - location.offset < 2)
            EndsBefore(n);
        location.length = RecordLength(data[location.offset], data[location.offset + 1]);
        // Each step waits for the previous record's kind bytes, so a cold buffer would cost a memory
        // round trip per record. Records of one kind tend to come in runs: ask for the kind bytes a
        // few records ahead at the current length, so that their loads overlap.
        const std::size_t ahead = location.offset + PrefetchRecords * location.length;
        if (ahead < size)
            __builtin_prefetch(data.data() + ahead);
    }
    if (size - location.offset < location.length)
        EndsBefore(n);
    return location;
}

std::string DumpBytes(std::span<const std::uint8_t> bytes)
{
    std::string text(3 * bytes.size(), ' ');
    char* out = text.data();
    for (const std::uint8_t byte : bytes) {
        const std::string_view digits = HexByte(byte);
        out[0] = digits[0];
        out[1] = digits[1];
        out += 3;
    }
    return text;
}

std::string QueryBlock(std::string_view region, std::string_view index)
{
    QueriedFileName.clear();
    QueriedFileName += region;
    QueriedFileName += RegionFileSuffix;

    const FileBytes file = ReadWholeFile(QueriedFileName);
    const std::int32_t n = FieldToInt(index);
    const BlockLocation location = FindBlock(file.Bytes(), n);
    if (location.length == 0)
        return {};
    return DumpBytes(file.Bytes().subspan(location.offset, location.length));
}

} // namespace zelm
