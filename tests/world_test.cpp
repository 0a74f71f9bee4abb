#include "base/failure.h"
#include "base/filepath.h"
#include "blockmap/tile.h"
#include "coords/regionname.h"
#include "support/region_builder.h"
#include "world/draw.h"
#include "world/folder.h"
#include "world/pool.h"
#include "world/worldpicture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zelm {
namespace {

using fixtures::RegionFileBuilder;
using fixtures::TempDir;

TEST(FindRegionFiles, TakesRegionNamesOnlyInDrawingOrder)
{
    TempDir dir;
    for (const char* name :
        {"20_17_conv.dat", "-1_18_conv.dat", "21_18_conv.dat", "notes.txt", "20_17_conv.dat~", "020_17_conv.dat"})
        RegionFileBuilder().WriteTo(dir.Path() / name);
    std::filesystem::create_directory(dir.Path() / "5_5_conv.dat"); // a region that cannot be read
    std::filesystem::create_directory(dir.Path() / "sub");
    RegionFileBuilder().WriteTo(dir.Path() / "sub" / "1_1_conv.dat");

    const std::vector<RegionEntry> regions = FindRegionFiles(dir.Path().string());
    std::vector<std::string> names;
    for (const RegionEntry& entry : regions) {
        names.push_back(RegionName(entry.region));
        EXPECT_EQ(entry.path, dir.Path().string() + "/" + RegionFileName(entry.region));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"-1_18", "21_18", "20_17", "5_5"}));

    EXPECT_THROW(FindRegionFiles((dir.Path() / "missing").string()), Failure);
}

TEST(WorldPicture, SizeAndLimits)
{
    const std::vector<RegionEntry> regions = {{{-2, 5}, ""}, {{3, 5}, ""}, {{0, 4}, ""}};
    const WorldBounds bounds = BoundsOf(regions);
    EXPECT_EQ(bounds.Columns(), 6u);
    EXPECT_EQ(bounds.Rows(), 2u);
    const PictureSize size = WorldPictureSize(bounds, 2);
    EXPECT_EQ(size.width, 6u * 512u);
    EXPECT_EQ(size.height, 2u * 512u);
    EXPECT_NO_THROW(CheckPictureSize(size));

    const std::vector<RegionEntry> far = {{{-2147483647 - 1, 0}, ""}, {{2147483647, 0}, ""}};
    try {
        CheckPictureSize(WorldPictureSize(BoundsOf(far), 4));
        ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(),
            "The world picture would be 4398046511104 x 1024 pixels, too large to write "
            "(at most 1000000 pixels a side and 2147483648 pixels in all)");
    }
}

// The viewer's Export Picture and zelm-cli world both write through here: a name that may be a region
// file's is refused before anything is read or created, whether or not the picture may replace a file.
TEST(WorldPicture, NeverTakesARegionFilesName)
{
    TempDir dir;
    const std::filesystem::path region = dir.Path() / "20_18_conv.dat";
    RegionFileBuilder().Records(3, 0x40, 0x00).WriteTo(region);
    const std::vector<RegionEntry> regions = FindRegionFiles(dir.Path().string());
    for (const char* name : {"20_18_conv.dat", "21_18_CONV.DAT"}) {
        for (const bool replace : {false, true}) {
            SCOPED_TRACE(std::string(name) + (replace ? " replaced" : ""));
            const std::string path = (dir.Path() / name).string();
            try {
                WriteWorldPicture(regions, path, replace, WorldDrawing{});
                ADD_FAILURE() << "written";
            } catch (const Failure& failure) {
                EXPECT_EQ(failure.what(),
                    "Will not write a picture to \"" + FullPathName(path) + "\": the name of a region file");
            }
        }
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"20_18_conv.dat"});
    EXPECT_EQ(std::filesystem::file_size(region), RegionHeaderSize + 3 * 130);
}

// Regions with negative numbers, a gap between them and a row without regions, drawn with a pool and
// taken row by row: each tile where its region lies, transparent elsewhere.
TEST(DrawWorld, PlacesTilesWhereTheRegionsLie)
{
    TempDir dir;
    RegionFileBuilder().Records(65536, 0x00, 0x00).WriteTo(dir.Path() / "-1_1_conv.dat");
    RegionFileBuilder().Records(65536, 0x40, 0x00).WriteTo(dir.Path() / "1_1_conv.dat");
    RegionFileBuilder().Records(65536, 0xFF, 0xFF).WriteTo(dir.Path() / "0_-1_conv.dat");
    RegionFileBuilder().Records(100, 0x00, 0x00).WriteTo(dir.Path() / "1_-1_conv.dat");
    std::filesystem::create_directory(dir.Path() / "-1_-1_conv.dat");
    const std::vector<RegionEntry> regions = FindRegionFiles(dir.Path().string());

    for (const std::size_t threads : {1u, 2u, 5u}) {
        SCOPED_TRACE(threads);
        std::vector<std::vector<std::uint8_t>> rows;
        std::vector<std::string> warnings;
        std::size_t lastDone = 0;
        WorldDrawing drawing;
        drawing.scale = 2;
        drawing.threads = threads;
        drawing.row = [&](std::span<const std::uint8_t> row, bool repeated) {
            EXPECT_EQ(repeated, rows.size() % 2 == 1);
            rows.emplace_back(row.begin(), row.end());
        };
        drawing.warning = [&](const RegionEntry& entry, const std::string& message) {
            warnings.push_back(RegionName(entry.region) + ": " + message);
        };
        drawing.progress = [&](std::size_t done, std::size_t) { lastDone = done; };
        const Legend legend = DrawWorld(regions, drawing);

        // Columns rx -1..1, rows ry 1..-1 from the top, 512 pixels each.
        ASSERT_EQ(rows.size(), 3u * 512u);
        const auto at = [&](std::size_t column, std::size_t row, std::size_t y, std::size_t x) {
            return rows.at(row * 512 + y).at(column * 512 + x);
        };
        EXPECT_EQ(at(0, 0, 0, 0), EmptyKindColour);    // -1_1
        EXPECT_EQ(at(1, 0, 0, 0), NoRegionColour);     // the gap at 0_1
        EXPECT_EQ(at(2, 0, 511, 511), FullKindColour); // 1_1
        EXPECT_EQ(at(1, 1, 100, 100), NoRegionColour); // no region with ry 0
        EXPECT_EQ(at(1, 2, 0, 0), MissingColour - 1);  // 0_-1, the longest records
        EXPECT_EQ(at(0, 2, 0, 0), MissingColour);      // -1_-1 cannot be read
        EXPECT_EQ(at(2, 2, 511, 0), EmptyKindColour);  // 1_-1: block 0 at the bottom left
        EXPECT_EQ(at(2, 2, 312, 0), EmptyKindColour);  // block 99 is there,
        EXPECT_EQ(at(2, 2, 311, 0), MissingColour);    // block 100 is not
        EXPECT_EQ(at(2, 2, 511, 2), MissingColour);    // block 256 is not

        EXPECT_EQ(legend.counts[EmptyKindClass], 65536u + 100u);
        EXPECT_EQ(legend.counts[FullKindClass], 65536u);
        EXPECT_EQ(legend.counts[MissingClass], 65536u + 65436u);
        ASSERT_EQ(warnings.size(), 2u);
        EXPECT_TRUE(warnings[0].starts_with("-1_-1: Cannot open file \"")) << warnings[0];
        EXPECT_TRUE(warnings[0].ends_with("-1_-1_conv.dat\". Is a directory")) << warnings[0];
        EXPECT_TRUE(warnings[1].ends_with("1_-1_conv.dat: The region file ends before block 100")) << warnings[1];
        EXPECT_EQ(lastDone, regions.size());
    }
}

// Items that take uneven times come back in item order (or each once, unordered), and no worker ever
// starts an item more than the bound ahead of the first one not yet handed on.
TEST(RunPool, HandsResultsOnInOrderWithinItsBound)
{
    constexpr std::size_t Items = 40;
    for (const bool ordered : {true, false}) {
        for (const std::size_t threads : {1u, 2u, 5u}) {
            SCOPED_TRACE(std::to_string(threads) + (ordered ? " ordered" : " unordered"));
            std::atomic<std::size_t> handed = 0;
            std::atomic<bool> beyond = false;
            PoolRun run;
            run.threads = threads;
            run.ordered = ordered;
            std::size_t lastDone = 0;
            run.progress = [&](std::size_t done, std::size_t total) {
                EXPECT_EQ(total, Items);
                lastDone = done;
            };
            std::vector<std::size_t> taken;
            const bool whole = RunPool<std::size_t>(
                Items, run,
                [&](PieceReader&, std::size_t item) {
                    if (item >= handed + 2 * threads)
                        beyond = true;
                    std::this_thread::sleep_for(std::chrono::microseconds(item % 3 == 0 ? 2000 : 100));
                    return item * 10;
                },
                [&](std::size_t item, std::size_t& result) {
                    EXPECT_EQ(result, item * 10);
                    taken.push_back(item);
                    if (item % 7 == 0) // a slow taker, which the workers must wait for
                        std::this_thread::sleep_for(std::chrono::milliseconds(3));
                    // `handed` counts items handed on in order; unordered, the first not handed on.
                    std::vector<std::size_t> sorted = taken;
                    std::sort(sorted.begin(), sorted.end());
                    std::size_t first = 0;
                    while (first < sorted.size() && sorted[first] == first)
                        ++first;
                    handed = first;
                });
            EXPECT_TRUE(whole);
            EXPECT_FALSE(beyond);
            EXPECT_EQ(lastDone, Items);
            if (!ordered)
                std::sort(taken.begin(), taken.end());
            std::vector<std::size_t> all(Items);
            for (std::size_t i = 0; i < Items; ++i)
                all[i] = i;
            EXPECT_EQ(taken, all);
        }
    }
}

// Whatever stops a pool (a failing item, a failing taker, the stop flag, the taker saying so), nothing
// after it is handed on, the workers stop, and the call ends the way it was stopped.
TEST(RunPool, StopsOnAFailureTheFlagOrTheTaker)
{
    enum class Stop { ItemFails, TakerFails, Flag, Taker };
    const struct {
        const char* what;
        Stop stop;
        std::size_t takenItems; // handed on before it stopped (at most, for a failing item)
    } rows[] = {
        {"item 5 fails", Stop::ItemFails, 5},
        {"the taker fails at item 3", Stop::TakerFails, 4},
        {"the flag is set at item 3", Stop::Flag, 4},
        {"the taker says so at item 3", Stop::Taker, 4},
    };
    for (const auto& row : rows) {
        for (const std::size_t threads : {1u, 3u}) {
            SCOPED_TRACE(std::string(row.what) + ", threads " + std::to_string(threads));
            std::atomic<bool> stop = false;
            std::atomic<std::size_t> started = 0;
            PoolRun run;
            run.threads = threads;
            run.stop = &stop;
            std::vector<std::size_t> taken;
            const auto work = [&](PieceReader&, std::size_t item) {
                ++started;
                if (row.stop == Stop::ItemFails && item == 5)
                    throw Failure("cannot read item 5");
                return item;
            };
            const auto take = [&](std::size_t item, std::size_t&) {
                taken.push_back(item);
                if (item == 3 && row.stop == Stop::TakerFails)
                    throw Failure("cannot write");
                if (item == 3 && row.stop == Stop::Flag)
                    stop = true;
                return !(item == 3 && row.stop == Stop::Taker);
            };
            try {
                EXPECT_FALSE(RunPool<std::size_t>(1000, run, work, take));
                EXPECT_TRUE(row.stop == Stop::Flag || row.stop == Stop::Taker);
            } catch (const Failure& failure) {
                EXPECT_TRUE(row.stop == Stop::ItemFails || row.stop == Stop::TakerFails) << failure.what();
            }
            // A failing item stops the pool as soon as it fails, maybe before the items ahead of it are
            // handed on.
            if (row.stop == Stop::ItemFails)
                EXPECT_LE(taken.size(), row.takenItems);
            else
                EXPECT_EQ(taken.size(), row.takenItems);
            const std::size_t startedThen = started;
            EXPECT_LT(startedThen, 20u);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_EQ(started, startedThen); // the workers have stopped
        }
    }
}

// A result of each item merged on the calling thread, as a picture's first pass takes the values'
// span over a world: with more items than workers and none.
TEST(RunPool, MergesSmallResults)
{
    for (const std::size_t items : {0u, 1u, 100u}) {
        SCOPED_TRACE(items);
        PoolRun run;
        run.threads = 2;
        run.ordered = false;
        std::size_t sum = 0;
        EXPECT_TRUE(RunPool<std::size_t>(
            items, run, [](PieceReader&, std::size_t item) { return item; },
            [&](std::size_t, std::size_t value) { sum += value; }));
        EXPECT_EQ(sum, items * (items == 0 ? 0 : items - 1) / 2);
    }
}

// A world of 3 x 4 whole regions of "0000" records, listed: four bands of tiles.
std::vector<RegionEntry> WriteEmptyWorld(const std::filesystem::path& folder)
{
    for (int rx = 0; rx < 3; ++rx)
        for (int ry = 0; ry < 4; ++ry)
            RegionFileBuilder()
                .Records(65536, 0x00, 0x00)
                .WriteTo(folder / (std::to_string(rx) + "_" + std::to_string(ry) + "_conv.dat"));
    return FindRegionFiles(folder.string());
}

TEST(DrawWorld, AFailingRowStopsTheWorkers)
{
    TempDir dir;
    const std::vector<RegionEntry> regions = WriteEmptyWorld(dir.Path());
    WorldDrawing drawing;
    drawing.threads = 2;
    std::size_t rows = 0;
    drawing.row = [&](std::span<const std::uint8_t>, bool) {
        if (++rows == 300)
            throw Failure("disk full");
    };
    EXPECT_THROW(DrawWorld(regions, drawing), Failure);
    EXPECT_EQ(rows, 300u);
}

// A drawing stopped from outside gives up wherever it is: while the first band is drawn, between rows,
// and after its last row; a picture being written then leaves nothing in its folder, no temporary file
// either.
TEST(DrawWorld, AStopFlagStopsItAndLeavesNoPicture)
{
    TempDir dir;
    const std::vector<RegionEntry> regions = WriteEmptyWorld(dir.Path());
    const std::size_t allRows = 4 * 256;
    for (const std::size_t stopAfter : {std::size_t{0}, std::size_t{1}, std::size_t{300}, allRows}) {
        SCOPED_TRACE(stopAfter);
        std::atomic<bool> stop = stopAfter == 0;
        WorldDrawing drawing;
        drawing.threads = 2;
        drawing.stop = &stop;
        std::size_t rows = 0;
        drawing.row = [&](std::span<const std::uint8_t>, bool) {
            if (++rows == stopAfter)
                stop = true;
        };
        EXPECT_THROW(DrawWorld(regions, drawing), DrawingStopped);
        EXPECT_EQ(rows, stopAfter);

        TempDir out;
        std::size_t told = 0;
        drawing.row = nullptr;
        drawing.progress = [&](std::size_t, std::size_t) {
            if (++told == stopAfter / 256 + 1) // the last one comes once every row is handed on
                stop = true;
        };
        stop = stopAfter == 0;
        EXPECT_THROW(WriteWorldPicture(regions, (out.Path() / "world.png").string(), false, drawing), DrawingStopped);
        EXPECT_TRUE(std::filesystem::is_empty(out.Path()));
    }
}

} // namespace
} // namespace zelm
