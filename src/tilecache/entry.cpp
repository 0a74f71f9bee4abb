#include "tilecache/entry.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace zelm {
namespace {

constexpr std::array<std::uint8_t, 8> Magic = {'Z', 'E', 'L', 'M', 'T', 'I', 'L', 'E'};
constexpr std::uint32_t Version = 2;
// magic, version, three lengths, the stamp, readable + end + two zero bytes, records, bytesAfter,
// the column offsets, the legend's lines and the view's length.
constexpr std::size_t FixedSize = 8 + 4 + 3 * 4 + 5 * 8 + 4 + 4 + 8 + IndexedColumns * 4 + 4 + 4;
constexpr std::size_t LegendLineSize = 2 + 4; // a class and its count
constexpr std::size_t ChecksumSize = 4;

class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) { }
    void Bytes(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out_.insert(out_.end(), bytes, bytes + size);
    }
    template <typename T> void Number(T value)
    {
        auto bits = static_cast<std::make_unsigned_t<T>>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            out_.push_back(static_cast<std::uint8_t>(bits & 0xFF));
            bits = static_cast<std::make_unsigned_t<T>>(bits >> 8);
        }
    }

private:
    std::vector<std::uint8_t>& out_;
};

// Reads from a span whose length was checked before: each read takes what the layout says is there.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) { }
    template <typename T> T Number()
    {
        std::make_unsigned_t<T> bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bits = static_cast<std::make_unsigned_t<T>>(bits | std::make_unsigned_t<T>{bytes_[at_ + i]} << (8 * i));
        at_ += sizeof(T);
        return static_cast<T>(bits);
    }
    std::span<const std::uint8_t> Take(std::size_t size)
    {
        const std::span<const std::uint8_t> part = bytes_.subspan(at_, size);
        at_ += size;
        return part;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

std::uint32_t Checksum(std::span<const std::uint8_t> bytes)
{
    uLong crc = ::crc32(0, nullptr, 0);
    // crc32 takes at most a uInt at a time.
    while (!bytes.empty()) {
        const std::size_t part = std::min<std::size_t>(bytes.size(), std::numeric_limits<uInt>::max());
        crc = ::crc32(crc, bytes.data(), static_cast<uInt>(part));
        bytes = bytes.subspan(part);
    }
    return static_cast<std::uint32_t>(crc);
}

// The length of a record of each class below MissingClass.
const std::array<std::uint32_t, MissingClass>& LengthOfClass()
{
    static const std::array<std::uint32_t, MissingClass> lengths = [] {
        std::array<std::uint32_t, MissingClass> table{};
        table[EmptyKindClass] = 6;
        table[FullKindClass] = 130;
        for (std::size_t c = FirstLengthClass; c < MissingClass; ++c)
            table[c] = static_cast<std::uint32_t>(130 + 2 * (c - FirstLengthClass));
        return table;
    }();
    return lengths;
}

bool OutcomeIsPossible(const WalkOutcome& outcome)
{
    switch (outcome.end) {
    case WalkEnd::Whole: return outcome.records == RegionBlockCount && outcome.bytesAfter == 0;
    case WalkEnd::BytesAfter: return outcome.records == RegionBlockCount && outcome.bytesAfter > 0;
    case WalkEnd::EndsBefore:
    case WalkEnd::EndsInside:
        return outcome.records >= 0 && outcome.records < RegionBlockCount && outcome.bytesAfter == 0;
    }
    return false;
}

// The classes of the blocks before the first missing one are packed as their low bytes, then one bit a
// block for the ninth bit (classes 256 and 257): the missing ones after them need nothing.
std::size_t PackedClassBytes(std::int32_t records)
{
    const auto count = static_cast<std::size_t>(records);
    return count + (count + 7) / 8;
}

// The legend of `classes`, whose blocks from `records` on are missing, as DrawClasses counts it.
Legend CountClasses(const BlockClasses& classes, std::size_t records)
{
    Legend legend;
    for (std::size_t i = 0; i < records; ++i)
        ++legend.counts[std::min<std::size_t>(classes[i], MissingClass)];
    legend.counts[MissingClass] += RegionBlockCount - records;
    return legend;
}

// What can be told without the classes: the legend counts every block and the missing ones, and the
// columns the walk reached start at the header, one after another at least a column of the shortest
// records apart and at most one of the longest, each with a whole record inside the file.
bool ShapeIsPossible(const TileCacheEntry& entry)
{
    std::uint64_t total = 0;
    for (const std::uint64_t count : entry.legend.counts)
        total += count;
    const auto records = static_cast<std::size_t>(entry.index.outcome.records);
    if (total != RegionBlockCount || entry.legend.counts[MissingClass] != RegionBlockCount - records)
        return false;
    const std::array<std::uint32_t, MissingClass>& lengths = LengthOfClass();
    const std::uint64_t shortest = std::uint64_t{lengths[EmptyKindClass]} * ColumnBlocks;
    const std::uint64_t longest = std::uint64_t{lengths[MissingClass - 1]} * ColumnBlocks;
    const std::size_t reached = (records + ColumnBlocks - 1) / ColumnBlocks;
    for (std::size_t column = 0; column < IndexedColumns; ++column) {
        const std::uint64_t offset = entry.index.columnOffsets[column];
        if (column >= reached) {
            if (offset != 0)
                return false;
            continue;
        }
        if (column == 0 ? offset != RegionHeaderSize
                        : offset < entry.index.columnOffsets[column - 1] + shortest ||
                    offset > entry.index.columnOffsets[column - 1] + longest)
            return false;
        if (offset + lengths[EmptyKindClass] > entry.stamp.size)
            return false;
    }
    return true;
}

// The present classes lie in the palette, and the column offsets are where the classes' lengths put them.
bool ClassesAndIndexAgree(const TileCacheEntry& entry)
{
    const std::array<std::uint32_t, MissingClass>& lengths = LengthOfClass();
    const auto records = static_cast<std::size_t>(entry.index.outcome.records);
    std::uint64_t offset = RegionHeaderSize;
    for (std::size_t column = 0; column * ColumnBlocks < records; ++column) {
        if (entry.index.columnOffsets[column] != offset)
            return false;
        const std::size_t end = std::min(records, (column + 1) * ColumnBlocks);
        for (std::size_t index = column * ColumnBlocks; index < end; ++index) {
            const BlockClass blockClass = entry.classes[index];
            if (blockClass >= MissingClass)
                return false;
            offset += lengths[blockClass];
        }
    }
    // Columns the walk did not reach keep no offset.
    for (std::size_t column = (records + ColumnBlocks - 1) / ColumnBlocks; column < IndexedColumns; ++column)
        if (entry.index.columnOffsets[column] != 0)
            return false;
    return true;
}

} // namespace

std::vector<std::uint8_t> EncodeTileEntry(const TileCacheEntry& entry)
{
    const auto records = static_cast<std::size_t>(std::clamp(entry.index.outcome.records, 0, RegionBlockCount));
    std::vector<std::uint8_t> classes(PackedClassBytes(static_cast<std::int32_t>(records)));
    for (std::size_t i = 0; i < records; ++i) {
        classes[i] = static_cast<std::uint8_t>(entry.classes[i] & 0xFF);
        classes[records + i / 8] =
            static_cast<std::uint8_t>(classes[records + i / 8] | ((entry.classes[i] >> 8) & 1) << (i % 8));
    }
    uLongf packedSize = ::compressBound(classes.size());
    std::vector<std::uint8_t> packed(packedSize);
    if (::compress2(packed.data(), &packedSize, classes.data(), classes.size(), Z_BEST_SPEED) != Z_OK)
        throw std::bad_alloc(); // the only way compress2 fails with a large enough buffer
    packed.resize(packedSize);
    const Legend legend = CountClasses(entry.classes, records);
    const auto lines = static_cast<std::uint32_t>(
        std::count_if(legend.counts.begin(), legend.counts.end(), [](std::uint64_t count) { return count != 0; }));

    std::vector<std::uint8_t> out;
    out.reserve(FixedSize + entry.path.size() + entry.problem.size() + packed.size() + lines * LegendLineSize +
        entry.view.size() + ChecksumSize);
    Writer write(out);
    write.Bytes(Magic.data(), Magic.size());
    write.Number(Version);
    write.Number(static_cast<std::uint32_t>(entry.path.size()));
    write.Number(static_cast<std::uint32_t>(entry.problem.size()));
    write.Number(static_cast<std::uint32_t>(packed.size()));
    write.Number(entry.stamp.device);
    write.Number(entry.stamp.inode);
    write.Number(entry.stamp.size);
    write.Number(entry.stamp.modifiedNs);
    write.Number(entry.stamp.changedNs);
    write.Number(static_cast<std::uint8_t>(entry.readable ? 1 : 0));
    write.Number(static_cast<std::uint8_t>(entry.index.outcome.end));
    write.Number(std::uint16_t{0});
    write.Number(entry.index.outcome.records);
    write.Number(entry.index.outcome.bytesAfter);
    for (const std::uint32_t offset : entry.index.columnOffsets)
        write.Number(offset);
    write.Number(lines);
    write.Number(static_cast<std::uint32_t>(entry.view.size()));
    write.Bytes(entry.path.data(), entry.path.size());
    write.Bytes(entry.problem.data(), entry.problem.size());
    write.Bytes(packed.data(), packed.size());
    for (std::size_t c = 0; c < BlockClassCount; ++c) {
        if (legend.counts[c] != 0) {
            write.Number(static_cast<std::uint16_t>(c));
            write.Number(static_cast<std::uint32_t>(legend.counts[c]));
        }
    }
    write.Bytes(entry.view.data(), entry.view.size());
    write.Number(Checksum(out));
    return out;
}

bool DecodeTileEntry(std::span<const std::uint8_t> bytes, TileCacheEntry& entry, TileEntryParts parts)
{
    if (bytes.size() < FixedSize + ChecksumSize)
        return false;
    const std::span<const std::uint8_t> body = bytes.first(bytes.size() - ChecksumSize);
    if (Reader(bytes.last(ChecksumSize)).Number<std::uint32_t>() != Checksum(body))
        return false;
    Reader read(body);
    const std::span<const std::uint8_t> magic = read.Take(Magic.size());
    if (!std::equal(magic.begin(), magic.end(), Magic.begin()) || read.Number<std::uint32_t>() != Version)
        return false;
    const auto pathSize = read.Number<std::uint32_t>();
    const auto problemSize = read.Number<std::uint32_t>();
    const auto packedSize = read.Number<std::uint32_t>();
    // The two lengths after the column offsets, read ahead so that the lengths are checked at once.
    Reader tail(body.subspan(FixedSize - 8, 8));
    const auto lines = tail.Number<std::uint32_t>();
    const auto viewSize = tail.Number<std::uint32_t>();
    // In 64 bits the sum of these 32-bit lengths cannot overflow.
    if (lines > BlockClassCount ||
        std::uint64_t{FixedSize} + pathSize + problemSize + packedSize + std::uint64_t{lines} * LegendLineSize +
                viewSize !=
            body.size())
        return false;

    entry.stamp.device = read.Number<std::uint64_t>();
    entry.stamp.inode = read.Number<std::uint64_t>();
    entry.stamp.size = read.Number<std::uint64_t>();
    entry.stamp.modifiedNs = read.Number<std::int64_t>();
    entry.stamp.changedNs = read.Number<std::int64_t>();
    const auto readable = read.Number<std::uint8_t>();
    const auto end = read.Number<std::uint8_t>();
    const auto reserved = read.Number<std::uint16_t>();
    if (readable > 1 || end > static_cast<std::uint8_t>(WalkEnd::BytesAfter) || reserved != 0)
        return false;
    entry.readable = readable == 1;
    entry.index.outcome.end = static_cast<WalkEnd>(end);
    entry.index.outcome.records = read.Number<std::int32_t>();
    entry.index.outcome.bytesAfter = read.Number<std::uint64_t>();
    if (!OutcomeIsPossible(entry.index.outcome))
        return false;
    for (std::uint32_t& offset : entry.index.columnOffsets)
        offset = read.Number<std::uint32_t>();
    read.Take(8); // the legend's lines and the view's length, read above
    const std::span<const std::uint8_t> path = read.Take(pathSize);
    const std::span<const std::uint8_t> problem = read.Take(problemSize);
    entry.path.assign(path.begin(), path.end());
    entry.problem.assign(problem.begin(), problem.end());
    const std::span<const std::uint8_t> packed = read.Take(packedSize);

    // The legend: classes in order, each counted.
    entry.legend = {};
    for (std::uint32_t line = 0, next = 0; line < lines; ++line) {
        const auto blockClass = read.Number<std::uint16_t>();
        const auto count = read.Number<std::uint32_t>();
        if (blockClass < next || blockClass >= BlockClassCount || count == 0)
            return false;
        entry.legend.counts[blockClass] = count;
        next = blockClass + 1u;
    }
    const std::span<const std::uint8_t> view = read.Take(viewSize);
    entry.view.assign(view.begin(), view.end());
    if (!ShapeIsPossible(entry))
        return false;
    if (parts == TileEntryParts::ViewOrClasses && !entry.view.empty())
        return true;

    // Unpacked in place: the low bytes into the first half of the classes' own memory, the ninth bits
    // after them, then widened from the last block down.
    const auto records = static_cast<std::size_t>(entry.index.outcome.records);
    const std::size_t unpackedSize = PackedClassBytes(entry.index.outcome.records);
    static_assert(sizeof(BlockClasses) >= std::size_t{RegionBlockCount} + RegionBlockCount / 8);
    auto* unpacked = reinterpret_cast<std::uint8_t*>(entry.classes.data());
    uLongf unpackedGot = unpackedSize;
    uLong packedUsed = packed.size();
    // A zero-length output buffer is refused by zlib: give it a byte of room and check the count.
    std::uint8_t none = 0;
    if (::uncompress2(unpackedSize != 0 ? unpacked : &none, &unpackedGot, packed.data(), &packedUsed) != Z_OK ||
        unpackedGot != unpackedSize || packedUsed != packed.size())
        return false;
    const std::uint8_t* low = unpacked;
    const std::uint8_t* high = unpacked + records;
    std::array<std::uint8_t, RegionBlockCount / 8> ninth{};
    std::copy_n(high, (records + 7) / 8, ninth.begin());
    for (std::size_t i = records; i-- > 0;)
        entry.classes[i] = static_cast<BlockClass>(low[i] | ((ninth[i / 8] >> (i % 8)) & 1) << 8);
    std::fill(entry.classes.begin() + static_cast<std::ptrdiff_t>(records), entry.classes.end(), MissingClass);
    return ClassesAndIndexAgree(entry) && CountClasses(entry.classes, records).counts == entry.legend.counts;
}

std::optional<TileCacheEntry> DecodeTileEntry(std::span<const std::uint8_t> bytes)
{
    auto entry = std::make_unique<TileCacheEntry>();
    if (!DecodeTileEntry(bytes, *entry))
        return std::nullopt;
    return std::move(*entry);
}

} // namespace zelm
