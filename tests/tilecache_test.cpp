#include "tilecache/entry.h"
#include "tilecache/store.h"

#include "blockmap/tile.h"
#include "support/region_builder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

namespace zelm {
namespace {

using fixtures::RegionFileBuilder;
using fixtures::TempDir;

// The entry of a region file's bytes, as the viewer makes it after drawing.
TileCacheEntry EntryOf(const RegionFileBuilder& builder, std::string path = "/world/0_0_conv.dat")
{
    auto tile = std::make_unique<RegionTile>();
    TileCacheEntry entry;
    DrawRegion(builder.Bytes(), *tile, &entry.classes);
    entry.path = std::move(path);
    entry.stamp = {2049, 131, builder.Bytes().size(), 1'700'000'000'123'456'789, 1'700'000'001'000'000'001};
    entry.problem = WalkEndMessage(tile->outcome);
    entry.index = tile->index;
    entry.view = {1, 0, 255, 7, 7, 7}; // opaque to the entry
    return entry;
}

void ExpectSame(const TileCacheEntry& a, const TileCacheEntry& b)
{
    EXPECT_EQ(a.path, b.path);
    EXPECT_EQ(a.stamp, b.stamp);
    EXPECT_EQ(a.readable, b.readable);
    EXPECT_EQ(a.problem, b.problem);
    EXPECT_EQ(a.index, b.index);
    EXPECT_EQ(a.classes, b.classes);
    EXPECT_EQ(a.view, b.view);
}

// Decoded both ways: all of it, and the view and legend without the classes (untouched then).
std::optional<TileCacheEntry> DecodeViewOnly(std::span<const std::uint8_t> bytes)
{
    auto entry = std::make_unique<TileCacheEntry>();
    entry->classes.fill(0x1234);
    if (!DecodeTileEntry(bytes, *entry, TileEntryParts::ViewOrClasses))
        return std::nullopt;
    return std::move(*entry);
}

// The CRC-32 at the end made right again after a change, so that the content checks are reached.
void Reseal(std::vector<std::uint8_t>& bytes)
{
    const auto crc = static_cast<std::uint32_t>(::crc32(0, bytes.data(), static_cast<uInt>(bytes.size() - 4)));
    for (std::size_t i = 0; i < 4; ++i)
        bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

// The ways a region file ends, each drawn, stored and restored: the same classes, index and text, and
// the tile drawn from the classes is the tile drawn from the file.
TEST(TileCacheEntry, RoundTripsEveryWayAFileEnds)
{
    RegionFileBuilder mixed;
    for (int i = 0; i < 65536; ++i)
        mixed.Record(static_cast<std::uint8_t>(i % 256), i % 5 == 0 ? 0x00 : 0x01);
    const struct {
        const char* name;
        RegionFileBuilder builder;
    } rows[] = {
        {"whole, every class", mixed},
        {"bytes after", RegionFileBuilder().Records(65536, 0x40, 0x00).Raw({1, 2, 3})},
        {"ends before", RegionFileBuilder().Records(257, 0xFF, 0xFF)},
        {"ends inside", RegionFileBuilder().Records(300, 0x03, 0x01).Cut(5)},
        {"header only", RegionFileBuilder()},
        {"header cut", RegionFileBuilder().Cut(4)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TileCacheEntry entry = EntryOf(row.builder, "/wörld/ünïcode folder/-3_7_conv.dat");
        const std::optional<TileCacheEntry> decoded = DecodeTileEntry(EncodeTileEntry(entry));
        ASSERT_TRUE(decoded.has_value());
        ExpectSame(*decoded, entry);

        auto drawn = std::make_unique<RegionTile>();
        DrawRegion(row.builder.Bytes(), *drawn);
        auto restored = std::make_unique<RegionTile>();
        DrawClasses(decoded->classes, *restored);
        EXPECT_EQ(restored->pixels, drawn->pixels);
        EXPECT_EQ(restored->legend.counts, drawn->legend.counts);
        EXPECT_EQ(decoded->legend.counts, drawn->legend.counts);

        // Without the classes: the rest as it was, the classes not touched.
        const std::optional<TileCacheEntry> viewOnly = DecodeViewOnly(EncodeTileEntry(entry));
        ASSERT_TRUE(viewOnly.has_value());
        EXPECT_EQ(viewOnly->view, entry.view);
        EXPECT_EQ(viewOnly->legend.counts, drawn->legend.counts);
        EXPECT_EQ(viewOnly->index, entry.index);
        EXPECT_EQ(viewOnly->problem, entry.problem);
        EXPECT_EQ(viewOnly->classes[0], 0x1234);
        // An entry without a view has its classes unpacked either way.
        TileCacheEntry noView = entry;
        noView.view.clear();
        ExpectSame(DecodeViewOnly(EncodeTileEntry(noView)).value(), noView);
    }
    // An unreadable region's entry, though the viewer does not store one.
    TileCacheEntry unreadable = EntryOf(RegionFileBuilder());
    unreadable.readable = false;
    unreadable.problem = "Cannot open file \"/world/0_0_conv.dat\". Permission denied";
    ExpectSame(DecodeTileEntry(EncodeTileEntry(unreadable)).value(), unreadable);
}

// Any byte changed and any length cut is caught by the checksum; changes made behind a good checksum by
// the content checks.
TEST(TileCacheEntry, RejectsDamagedAndForeignEntries)
{
    const TileCacheEntry entry = EntryOf(RegionFileBuilder().Records(1000, 0x00, 0x00).Record(0x03, 0x00).Cut(3));
    const std::vector<std::uint8_t> good = EncodeTileEntry(entry);
    ASSERT_TRUE(DecodeTileEntry(good).has_value());
    ASSERT_TRUE(DecodeViewOnly(good).has_value());
    for (std::size_t at = 0; at < good.size(); ++at) {
        std::vector<std::uint8_t> bytes = good;
        bytes[at] ^= 0x01;
        EXPECT_FALSE(DecodeTileEntry(bytes).has_value()) << "bit flipped at " << at;
        EXPECT_FALSE(DecodeViewOnly(bytes).has_value()) << "bit flipped at " << at;
    }
    for (std::size_t size = 0; size < good.size(); ++size) {
        EXPECT_FALSE(DecodeTileEntry(std::span(good).first(size)).has_value()) << "cut to " << size;
        EXPECT_FALSE(DecodeViewOnly(std::span(good).first(size)).has_value()) << "cut to " << size;
    }
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_FALSE(DecodeTileEntry(longer).has_value());

    // Fixed offsets of the layout: version 8, lengths 12, readable 64, end 65, reserved 66, records 68,
    // bytesAfter 72, column offsets 80, legend lines 1104, view length 1108. The legend (two lines, six
    // bytes each: the 1000 blocks of class 0, then the missing ones) and the view come last, before the
    // checksum. The column offsets are 18, 1554, 3090 and 4626 in a file of 6021 bytes.
    const std::size_t legendAt = good.size() - 4 - entry.view.size() - 2 * 6;
    const auto set = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i)
            b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    const struct {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> change;
        bool withoutClasses; // caught without unpacking the classes too
    } sealed[] = {
        {"magic", [](auto& b) { b[0] = 'z'; }, true},
        {"the version before", [](auto& b) { b[8] = 1; }, true},
        {"readable neither 0 nor 1", [](auto& b) { b[64] = 2; }, true},
        {"an end no walk gives", [](auto& b) { b[65] = 4; }, true},
        {"reserved bytes", [](auto& b) { b[66] = 1; }, true},
        {"whole with 1000 records", [](auto& b) { b[65] = 0; }, true},
        {"records beyond 65536", [](auto& b) { b[70] = 0x01; }, true},
        {"negative records", [](auto& b) { b[71] = 0x80; }, true},
        {"one record fewer than classes", [](auto& b) { b[68] = 0xE7; }, true},
        {"bytes after an early end", [](auto& b) { b[72] = 1; }, true},
        {"a column offset off by one", [](auto& b) { b[80 + 4 * 3] ^= 1; }, false},
        {"column offsets out of order", [&](auto& b) { set(b, 80 + 4 * 3, 3000); }, true},
        {"a column offset past the file", [&](auto& b) { set(b, 80 + 4 * 3, 7000); }, true},
        {"the first column not after the header", [&](auto& b) { set(b, 80, 19); }, true},
        {"an offset for a column not reached", [](auto& b) { b[80 + 4 * 200] = 1; }, true},
        {"path length past the end", [](auto& b) { b[12] = 0xFF; }, true},
        {"classes cut", [](auto& b) { b[20] = static_cast<std::uint8_t>(b[20] - 1); }, true},
        {"legend lines past the end", [](auto& b) { b[1104] = 3; }, true},
        {"more legend lines than classes", [](auto& b) { b[1105] = 2; }, true},
        {"view length past the end", [](auto& b) { b[1108] = 7; }, true},
        {"legend classes out of order",
            [&](auto& b) {
                std::swap_ranges(
                    b.begin() + long(legendAt), b.begin() + long(legendAt) + 6, b.begin() + long(legendAt) + 6);
            },
            true},
        {"a legend class past missing", [&](auto& b) { b[legendAt + 6 + 1] = 0x02; }, true},
        {"a legend line counting nothing", [&](auto& b) { set(b, legendAt + 2, 0); }, true},
        {"a legend counting one block more", [&](auto& b) { set(b, legendAt + 2, 1001); }, true},
        {"a legend with a missing block for a present one",
            [&](auto& b) {
                set(b, legendAt + 2, 999);
                set(b, legendAt + 6 + 2, 64537);
            },
            true},
        {"a legend that is not the classes' count", [&](auto& b) { b[legendAt] = FullKindClass; }, false},
    };
    for (const auto& row : sealed) {
        std::vector<std::uint8_t> bytes = good;
        row.change(bytes);
        Reseal(bytes);
        EXPECT_FALSE(DecodeTileEntry(bytes).has_value()) << row.name;
        EXPECT_EQ(DecodeViewOnly(bytes).has_value(), !row.withoutClasses) << row.name;
    }

    // Classes that contradict the outcome or lie outside the palette, written by a faulty writer.
    const struct {
        const char* name;
        std::function<void(TileCacheEntry&)> change;
    } contents[] = {
        {"a missing block before the first missing one", [](auto& e) { e.classes[10] = MissingClass; }},
        {"a class past missing", [](auto& e) { e.classes[20] = 0x1FF; }},
        {"a class of another length", [](auto& e) { e.classes[0] = FullKindClass; }},
    };
    for (const auto& row : contents) {
        TileCacheEntry changed = entry;
        row.change(changed);
        EXPECT_FALSE(DecodeTileEntry(EncodeTileEntry(changed)).has_value()) << row.name;
    }
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void SetUsed(const std::filesystem::path& path, std::int64_t seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(TileCache, StoresLooksUpByPathAndStampAndClears)
{
    TempDir dir;
    const std::filesystem::path folder = dir.Path() / "cache" / "tiles"; // made on the first store
    TileCache cache(folder.string());
    const TileCacheEntry entry = EntryOf(RegionFileBuilder().Records(70, 0x40, 0x00));
    EXPECT_FALSE(cache.Lookup(entry.path, entry.stamp).has_value());
    ASSERT_TRUE(cache.Store(entry));
    ExpectSame(cache.Lookup(entry.path, entry.stamp).value(), entry);

    // Any part of the stamp, or the path, differing is a miss.
    const std::function<void(FileStamp&)> changes[] = {
        [](FileStamp& s) { ++s.device; },
        [](FileStamp& s) { ++s.inode; },
        [](FileStamp& s) { ++s.size; },
        [](FileStamp& s) { ++s.modifiedNs; },
        [](FileStamp& s) { ++s.changedNs; },
    };
    for (const auto& change : changes) {
        FileStamp stamp = entry.stamp;
        change(stamp);
        EXPECT_FALSE(cache.Lookup(entry.path, stamp).has_value());
    }
    EXPECT_FALSE(cache.Lookup(entry.path + "x", entry.stamp).has_value());

    // A store replaces the entry of its path, through a temporary file that does not stay.
    TileCacheEntry newer = entry;
    newer.stamp.changedNs += 1;
    ASSERT_TRUE(cache.Store(newer));
    EXPECT_FALSE(cache.Lookup(entry.path, entry.stamp).has_value());
    EXPECT_TRUE(cache.Lookup(entry.path, newer.stamp).has_value());
    std::set<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        names.insert(item.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{TileCache::EntryName(entry.path)});
    EXPECT_EQ(
        std::filesystem::status(folder).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);

    // A damaged entry is a miss; Clear takes entries and leftover temporary files, nothing else.
    const std::filesystem::path file = folder / TileCache::EntryName(entry.path);
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 1);
    EXPECT_FALSE(cache.Lookup(entry.path, newer.stamp).has_value());
    std::ofstream(folder / ".tmp-0123.tile.1.2.3") << "left by a writer that died";
    std::ofstream(folder / "notes.txt") << "not ours";
    cache.Clear();
    names.clear();
    for (const auto& item : std::filesystem::directory_iterator(folder))
        names.insert(item.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"notes.txt"});
}

// Over the cap the entries used longest ago go first; a lookup counts as a use.
TEST(TileCache, TheCapEvictsTheLeastRecentlyUsed)
{
    TempDir dir;
    std::vector<TileCacheEntry> entries;
    for (const char* name : {"a", "b", "c", "d"})
        entries.push_back(EntryOf(RegionFileBuilder().Records(70, 0x40, 0x00), std::string("/world/") + name));
    const std::uint64_t size = EncodeTileEntry(entries[0]).size();
    const auto fileOf = [&](const TileCacheEntry& entry) { return dir.Path() / TileCache::EntryName(entry.path); };
    TileCache cache(dir.Path().string(), 4 * size - 1); // three fit, four do not
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(cache.Store(entries[std::size_t(i)]));
        SetUsed(fileOf(entries[std::size_t(i)]), 1'000'000 + i); // a, b, c used in this order
    }
    ASSERT_TRUE(cache.Lookup(entries[0].path, entries[0].stamp).has_value()); // a used now
    ASSERT_TRUE(cache.Store(entries[3]));                                     // over the cap: b goes
    EXPECT_TRUE(std::filesystem::exists(fileOf(entries[0])));
    EXPECT_FALSE(std::filesystem::exists(fileOf(entries[1])));
    EXPECT_TRUE(std::filesystem::exists(fileOf(entries[2])));
    EXPECT_TRUE(std::filesystem::exists(fileOf(entries[3])));
    EXPECT_EQ(ReadFile(fileOf(entries[3])), EncodeTileEntry(entries[3]));

    cache.Evict(0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

} // namespace
} // namespace zelm
