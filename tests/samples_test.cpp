// The sample world the program is shown with: its files, the blocks the README walks through, whole
// and short regions, and terrain that reads as a map.
#include "coords/regionname.h"
#include "regionfile/regionfile.h"
#include "support/region_builder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zelm {
namespace {

using fixtures::TempDir;

constexpr std::size_t BlocksPerRegion = 65536;
const std::string ShortRegion = "22_16";

std::string RegionName(int rx, int ry)
{
    return std::to_string(rx) + "_" + std::to_string(ry);
}

// The records of one file as far as they are whole, measured on their own rather than by the readers
// under test elsewhere.
struct Scan {
    std::vector<std::uint16_t> kinds; // k0 << 8 | k1, one per whole record
    std::size_t bytesLeft = 0;        // after the last whole record
};

class SampleWorld : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<TempDir>();
        fixtures::WriteSampleRegions(dir_->Path());
    }
    static void TearDownTestSuite() { dir_.reset(); }

    static std::vector<std::uint8_t> Read(const std::string& region)
    {
        const std::filesystem::path path = dir_->Path() / (region + std::string(RegionFileSuffix));
        std::vector<std::uint8_t> data(std::filesystem::file_size(path));
        std::ifstream file(path, std::ios::binary);
        file.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
        EXPECT_TRUE(file) << "cannot read " << path;
        return data;
    }

    static Scan ScanRegion(const std::string& region)
    {
        const std::vector<std::uint8_t> data = Read(region);
        Scan scan;
        std::size_t offset = RegionHeaderSize;
        while (offset <= data.size() && scan.kinds.size() < BlocksPerRegion && data.size() - offset >= 2) {
            const std::size_t length = RecordLength(data[offset], data[offset + 1]);
            if (data.size() - offset < length)
                break;
            scan.kinds.push_back(static_cast<std::uint16_t>(data[offset] << 8 | data[offset + 1]));
            offset += length;
        }
        scan.bytesLeft = offset <= data.size() ? data.size() - offset : 0;
        return scan;
    }

    static std::unique_ptr<TempDir> dir_;
};

std::unique_ptr<TempDir> SampleWorld::dir_;

TEST_F(SampleWorld, WritesTwelveRegionsAndTheBlocksTheReadmeShows)
{
    std::set<std::string> expected;
    for (int ry = 16; ry <= 18; ++ry)
        for (int rx = 19; rx <= 22; ++rx)
            expected.insert(RegionName(rx, ry) + std::string(RegionFileSuffix));
    std::set<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(dir_->Path()))
        written.insert(entry.path().filename().string());
    EXPECT_EQ(written, expected);

    // query 20_18 0 prints "00 00 14 15 16 17 ".
    const std::vector<std::uint8_t> origin = Read("20_18");
    const BlockLocation first = FindBlock(origin, 0);
    ASSERT_EQ(first, (BlockLocation{RegionHeaderSize, 6}));
    EXPECT_EQ(DumpBytes(std::span(origin).subspan(first.offset, first.length)), "00 00 14 15 16 17 ");

    // Position 1000,-200 is block 2046 of 20_17.
    EXPECT_GT(FindBlock(Read("20_17"), 2046).length, 0u);
}

TEST_F(SampleWorld, EveryRegionIsWholeButOneThatStopsInsideARecord)
{
    for (int ry = 16; ry <= 18; ++ry) {
        for (int rx = 19; rx <= 22; ++rx) {
            const std::string region = RegionName(rx, ry);
            SCOPED_TRACE(region);
            const Scan scan = ScanRegion(region);
            if (region == ShortRegion) {
                EXPECT_EQ(scan.kinds.size(), 40000u);
                EXPECT_GT(scan.bytesLeft, 0u); // part of the record of block 40000
            } else {
                EXPECT_EQ(scan.kinds.size(), BlocksPerRegion);
                EXPECT_EQ(scan.bytesLeft, 0u);
            }
        }
    }
}

TEST_F(SampleWorld, TerrainHasEveryKindAndRunsOnAcrossRegionBorders)
{
    // 0 sea, 1 shore, 2 land: what a picture tells apart at a glance.
    const auto terrain = [](std::uint16_t kind) { return kind == 0x0000 ? 0 : kind == 0x4000 ? 1 : 2; };
    std::map<std::string, Scan> world;
    std::map<std::size_t, std::size_t> landLengths; // record length -> blocks
    std::size_t sea = 0;
    std::size_t shore = 0;
    for (int ry = 16; ry <= 18; ++ry) {
        for (int rx = 19; rx <= 22; ++rx) {
            Scan& scan = world[RegionName(rx, ry)] = ScanRegion(RegionName(rx, ry));
            for (const std::uint16_t kind : scan.kinds) {
                if (kind == 0x0000)
                    ++sea;
                else if (kind == 0x4000)
                    ++shore;
                else
                    ++landLengths[RecordLength(static_cast<std::uint8_t>(kind >> 8), static_cast<std::uint8_t>(kind))];
            }
        }
    }
    EXPECT_GT(sea, 0u);
    EXPECT_GT(shore, 0u);
    EXPECT_GE(landLengths.size(), 20u);
    EXPECT_TRUE(landLengths.contains(640)) << "no peak reaches the longest record";

    // Neighbouring blocks on either side of a border mostly share their terrain; tiles placed or
    // filled the wrong way round would not.
    std::size_t pairs = 0;
    std::size_t same = 0;
    const auto compare = [&](const Scan& a, std::size_t ia, const Scan& b, std::size_t ib) {
        if (ia >= a.kinds.size() || ib >= b.kinds.size())
            return;
        ++pairs;
        if (terrain(a.kinds[ia]) == terrain(b.kinds[ib]))
            ++same;
    };
    for (int ry = 16; ry <= 18; ++ry) {
        for (int rx = 19; rx <= 22; ++rx) {
            const Scan& here = world[RegionName(rx, ry)];
            for (std::size_t i = 0; i < 256; ++i) {
                if (rx < 22) // last column here, first column of the region to the right
                    compare(here, 255 * 256 + i, world[RegionName(rx + 1, ry)], i);
                if (ry < 18) // top row here, bottom row of the region above
                    compare(here, i * 256 + 255, world[RegionName(rx, ry + 1)], i * 256);
            }
        }
    }
    ASSERT_GT(pairs, 0u);
    EXPECT_GE(same * 100, pairs * 95) << same << " of " << pairs << " border pairs agree";
}

} // namespace
} // namespace zelm
