#include "base/failure.h"
#include "base/filepath.h"
#include "coords/coords.h"
#include "coords/regionname.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zelm {
namespace {

// The failure message of a command that must fail.
template <typename Command> std::string FailureOf(Command command, std::string_view text)
{
    try {
        command(text);
    } catch (const Failure& failure) {
        return failure.what();
    }
    ADD_FAILURE() << "accepted " << text;
    return {};
}

TEST(PositionToBlock, RegionAndBlock)
{
    const struct {
        const char* position;
        const char* region;
        const char* block;
    } rows[] = {
        {"0,0", "20_18", "0"},
        {"127,128", "20_18", "1"},
        {"1000,-200", "20_17", "2046"},
        {"-1,-1", "19_17", "65535"},
        {"32767,32767", "20_18", "65535"},
        {"32768,0", "21_18", "0"},
        {"-655360,-589824", "0_0", "0"},
        {"-620000,-580000", "1_0", "5196"}, // a one-digit region number, as written for the region field
        // Below the corner of region 0/0 truncation keeps region 0 and gives negative blocks.
        {"-655361,0", "0_18", "0"},
        {"-655560,0", "0_18", "-256"},
        {"0,-589825", "20_0", "0"},
        {"-655488,-589952", "0_0", "-257"},
        {"-688128,0", "-1_18", "0"},
        // Sums past the 32-bit range wrap without a report.
        {"2147483647,0", "-65516_18", "0"},
        {"0,2147483647", "20_-65518", "0"},
        {"-2147483648,-$80000000", "-65516_-65518", "0"},
        {"-2147483648,-2147483648", "-65516_-6535", "-153"}, // y cut to -214748364
        // Other forms the integer conversion takes.
        {"0, 0", "20_18", "0"},
        {"  $80,x80", "20_18", "257"},
        // y is read from at most 10 bytes after the first comma.
        {"0,1234567890", "20_37694", "5"},
        {"0,12345678901", "20_37694", "5"},
        {"0,1234567890,junk", "20_37694", "5"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.position);
        const RegionBlock found = PositionToBlock(row.position);
        EXPECT_EQ(found.region, row.region);
        EXPECT_EQ(found.block, row.block);
    }
}

TEST(PositionToBlock, FailuresQuoteThePieceBeingConverted)
{
    const struct {
        const char* position;
        const char* piece;
    } rows[] = {
        {"", ""},
        {"1000", ""},       // no comma
        {",-200", ""},      // comma first
        {"1000，-200", ""}, // a full-width comma is no comma
        {"1000,", ""},      // ends with the comma
        {"1,2,3", "2,3"},   // a second comma within the 10 bytes
        {"1 ,2", "1 "},     // a blank before the comma
        {"1,2 ", "2 "},
        {"a,b", "a"}, // x is converted first
        {"1,b", "b"},
        {"1,123456789,5", "123456789,"},
        {"1,99999999999", "9999999999"}, // cut to 10 bytes, then out of range
        {"\t1,2", "\t1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.position);
        EXPECT_EQ(
            FailureOf(PositionToBlock, row.position), "'" + std::string(row.piece) + "' is not a valid integer value");
    }
}

TEST(RegionToCorner, CornerPosition)
{
    const struct {
        const char* region;
        const char* position;
    } rows[] = {
        {"20_18", "0,0"},
        {"20_17", "0,-32768"},
        {"21_19", "32768,32768"},
        {"20_0", "0,-589824"},
        {"20x17", "0,-32768"}, // byte 3 is never looked at
        {"20,17", "0,-32768"},
        {"-1_18", "-688128,0"}, // a negative one-digit rx fills two bytes
        {"-9_-9", "-950272,-884736"},
        {"99_99", "2588672,2654208"},
        {"10_5", "-327680,-425984"},
        {"20_100", "0,-262144"},    // a three-digit ry is cut to its first two
        {"20_17_junk", "0,-32768"}, // bytes from 6 on are ignored
        {"$F_$F", "-163840,-98304"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.region);
        EXPECT_EQ(RegionToCorner(row.region), row.position);
    }
}

TEST(RegionToCorner, FailuresQuoteTheColumnsBeingConverted)
{
    const struct {
        const char* region;
        const char* piece;
    } rows[] = {
        {"9_18", "9_"},  // a one-digit rx
        {"100_5", "_5"}, // a three-digit rx shifts the columns
        {"20", ""},      // no ry at all
        {"20_", ""},
        {"20_1 ", "1 "},
        {"", ""},  // rx is converted first
        {"2", ""}, // rx "2" is fine, ry is empty
        {"ab_cd", "ab"},
        {"20_ab", "ab"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.region);
        EXPECT_EQ(
            FailureOf(RegionToCorner, row.region), "'" + std::string(row.piece) + "' is not a valid integer value");
    }
}

TEST(PositionAndRegion, RoundTripForTwoDigitRegions)
{
    // The corner of every region with a two-digit rx comes back to the same region, block 0.
    for (int rx = 10; rx <= 99; rx += 7) {
        for (int ry = 0; ry <= 99; ry += 11) {
            const std::string name = std::to_string(rx) + "_" + std::to_string(ry);
            const RegionBlock found = PositionToBlock(RegionToCorner(name));
            EXPECT_EQ(found.region, name);
            EXPECT_EQ(found.block, "0");
        }
    }
}

TEST(RegionName, PlainDecimalOnBothSides)
{
    const struct {
        const char* name;
        std::optional<RegionCoords> region;
    } rows[] = {
        {"20_17", RegionCoords{20, 17}},
        {"100_5", RegionCoords{100, 5}},
        {"-3_18", RegionCoords{-3, 18}},
        {"0_-1", RegionCoords{0, -1}},
        {"2147483647_-2147483648", RegionCoords{2147483647, -2147483648}},
        {"2147483648_0", std::nullopt}, // beyond 32 bits
        {"020_17", std::nullopt},       // a leading zero
        {"-0_1", std::nullopt},
        {"+1_1", std::nullopt},
        {"$14_12", std::nullopt},
        {" 20_17", std::nullopt},
        {"20_17 ", std::nullopt},
        {"20__17", std::nullopt},
        {"20_17_1", std::nullopt},
        {"20", std::nullopt},
        {"_17", std::nullopt},
        {"20_", std::nullopt},
        {"-_1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ParseRegionName(row.name), row.region);
        EXPECT_EQ(ParseRegionFileName(std::string(row.name) + "_conv.dat"), row.region);
        if (row.region) {
            EXPECT_EQ(RegionName(*row.region), row.name);
        }
    }
    EXPECT_EQ(ParseRegionFileName("20_17_conv.dat.bak"), std::nullopt);
    EXPECT_EQ(ParseRegionFileName("20_17"), std::nullopt);
    EXPECT_EQ(RegionFileName({-1, 18}), "-1_18_conv.dat");
}

// A picture never takes a name that may be a region file's: the last step ending in "_conv.dat", in
// any mix of cases.
TEST(RegionName, PicturesNeverTakeARegionFilesName)
{
    const struct {
        const char* path;
        bool refused;
    } rows[] = {
        {"20_18_conv.dat", true},
        {"new_conv.dat", true},
        {"X_CONV.DAT", true},
        {"_Conv.Dat", true},
        {"_conv.dat", true},
        {"pictures/../20_18_conv.dat", true},
        {"map.png", false},
        {"20_18_conv.dat.png", false},
        {"conv.dat", false},
        {"20_18_conv.dat/map.png", false},
        {"20_18-conv.dat", false},
        {"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(NamesRegionFile(row.path), row.refused);
        const auto refuse = [](std::string_view path) { RefusePictureOverRegionFile(std::string(path)); };
        if (row.refused) {
            EXPECT_EQ(FailureOf(refuse, row.path),
                "Will not write a picture to \"" + FullPathName(row.path) + "\": the name of a region file");
        } else {
            EXPECT_NO_THROW(refuse(row.path));
        }
    }
}

} // namespace
} // namespace zelm
