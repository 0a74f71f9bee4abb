#include "support/region_builder.h"

#include "coords/regionname.h"
#include "regionfile/regionfile.h"
#include "world/geometry.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace zelm::fixtures {

RegionFileBuilder::RegionFileBuilder()
{
    static constexpr char Header[] = "ZELM SAMPLE REGION";
    static_assert(sizeof Header - 1 == RegionHeaderSize);
    bytes_.assign(Header, Header + RegionHeaderSize);
}

RegionFileBuilder& RegionFileBuilder::Record(std::uint8_t k0, std::uint8_t k1)
{
    const std::size_t start = bytes_.size();
    offsets_.push_back(start);
    const std::size_t length = RecordLength(k0, k1);
    bytes_.resize(start + length);
    std::uint8_t* const record = bytes_.data() + start;
    record[0] = k0;
    record[1] = k1;
    for (std::size_t i = 2; i < length; ++i)
        record[i] = static_cast<std::uint8_t>(start + i);
    return *this;
}

RegionFileBuilder& RegionFileBuilder::Records(std::size_t count, std::uint8_t k0, std::uint8_t k1)
{
    for (std::size_t i = 0; i < count; ++i)
        Record(k0, k1);
    return *this;
}

RegionFileBuilder& RegionFileBuilder::Raw(const std::vector<std::uint8_t>& bytes)
{
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

RegionFileBuilder& RegionFileBuilder::Cut(std::size_t count)
{
    bytes_.resize(bytes_.size() - count);
    return *this;
}

RegionFileBuilder& RegionFileBuilder::Reserve(std::size_t bytes, std::size_t records)
{
    bytes_.reserve(bytes_.size() + bytes);
    offsets_.reserve(offsets_.size() + records);
    return *this;
}

void RegionFileBuilder::WriteTo(const std::filesystem::path& path) const
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
    if (!file.flush())
        throw std::runtime_error("cannot write " + path.string());
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zelm-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

CurrentDirectory::CurrentDirectory(const std::filesystem::path& directory) : previous_(std::filesystem::current_path())
{
    std::filesystem::current_path(directory);
}

CurrentDirectory::~CurrentDirectory()
{
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

namespace {

// The sample world: regions rx 19..22 by ry 16..18. Its block coordinates gx, gy run over all of it
// from the first block of region 19_16 (WorldBlock's grid, moved), so that the terrain goes on across
// region borders.
constexpr int FirstRx = 19;
constexpr int LastRx = 22;
constexpr int FirstRy = 16;
constexpr int LastRy = 18;
constexpr std::int64_t WorldWidth = (LastRx - FirstRx + 1) * 256;
constexpr std::int64_t WorldHeight = (LastRy - FirstRy + 1) * 256;

// The one region that stops early, and the block whose record it stops in.
constexpr int ShortRx = 22;
constexpr int ShortRy = 16;
constexpr std::size_t ShortStopBlock = 40000;

// Heights: the noise spans 0..65535; features push them beyond that range either way.
constexpr std::int64_t SeaLevel = 30000;   // below: sea, "0000"
constexpr std::int64_t ShoreLevel = 33000; // below: shore, "4000"
constexpr std::int64_t PeakLevel = 62000;  // and above: the longest records

} // namespace

// All integer arithmetic, so that every build writes the same bytes.
std::uint32_t Hash(std::int64_t x, std::int64_t y, std::uint32_t seed)
{
    std::uint32_t h =
        seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(x) * 0x85EBCA6Bu ^ static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

namespace {

// Value noise, 0..65535: random values on a lattice of `cell` blocks, blended smoothly in between.
std::int64_t Noise(std::int64_t x, std::int64_t y, std::int64_t cell, std::uint32_t seed)
{
    constexpr std::int64_t One = 65536;
    const auto smooth = [](std::int64_t t) { return t * t / One * (3 * One - 2 * t) / One; };
    const auto corner = [&](std::int64_t i, std::int64_t j) { return std::int64_t{Hash(i, j, seed) >> 16}; };
    const std::int64_t cx = x / cell;
    const std::int64_t cy = y / cell;
    const std::int64_t sx = smooth(x % cell * One / cell);
    const std::int64_t sy = smooth(y % cell * One / cell);
    const std::int64_t below = corner(cx, cy) + (corner(cx + 1, cy) - corner(cx, cy)) * sx / One;
    const std::int64_t above = corner(cx, cy + 1) + (corner(cx + 1, cy + 1) - corner(cx, cy + 1)) * sx / One;
    return below + (above - below) * sy / One;
}

// A parabolic bump of `amount` at the centre, falling to 0 at `radius` blocks (d2: squared distance).
std::int64_t Bump(std::int64_t d2, std::int64_t radius, std::int64_t amount)
{
    const std::int64_t r2 = radius * radius;
    return d2 < r2 ? amount * (r2 - d2) / r2 : 0;
}

std::int64_t Square(std::int64_t v)
{
    return v * v;
}

// Squared distance from (x, y) to the segment (ax, ay)-(bx, by).
std::int64_t SegmentDistance2(
    std::int64_t x, std::int64_t y, std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by)
{
    const std::int64_t vx = bx - ax;
    const std::int64_t vy = by - ay;
    const std::int64_t along = ((x - ax) * vx + (y - ay) * vy) * 1024 / (vx * vx + vy * vy);
    const std::int64_t t = std::clamp<std::int64_t>(along, 0, 1024);
    return Square(x - (ax + vx * t / 1024)) + Square(y - (ay + vy * t / 1024));
}

std::int64_t Height(std::int64_t gx, std::int64_t gy)
{
    // Octaves from continents (160 blocks) down to hills (10 blocks), each half the weight of the last,
    // lifted a little so that land and sea come out about even.
    const std::int64_t noise = 16 * Noise(gx, gy, 160, 51) + 8 * Noise(gx, gy, 80, 52) + 4 * Noise(gx, gy, 40, 53) +
        2 * Noise(gx, gy, 20, 54) + Noise(gx, gy, 10, 55);
    std::int64_t h = noise / 31 + 8000;
    // The land sinks towards the rim of the world, so that the continent is surrounded by sea.
    const std::int64_t rim = Square(gx - WorldWidth / 2) * 1000 / Square(WorldWidth / 2) +
        Square(gy - WorldHeight / 2) * 1000 / Square(WorldHeight / 2);
    if (rim > 450)
        h -= (rim - 450) * 40;
    // A mountain ridge running north-east, a volcanic island in the south-east, and a bay around block 0
    // of 20_18 (world block 256,512), deep enough that its middle is sea whatever the noise.
    h += Bump(SegmentDistance2(gx, gy, 560, 140, 880, 560), 36, 20000);
    h += Bump(Square(gx - 930) + Square(gy - 140), 72, 60000);
    h -= Bump(Square(gx - 256) + Square(gy - 512), 48, 70000);
    // A round lake with a shore around it.
    const std::int64_t lake = Square(gx - 400) + Square(gy - 470);
    if (lake < Square(34))
        return SeaLevel - 1;
    if (lake < Square(40))
        return std::min(h, ShoreLevel - 1);
    return h;
}

struct Kind {
    std::uint8_t k0 = 0;
    std::uint8_t k1 = 0;
};

// Land records lengthen with the square of the height above the shore: mostly short, long on peaks.
// K1 is 00 except beside K0 = 40, where 40 00 would be the 130-byte shore kind.
Kind KindAt(std::int64_t gx, std::int64_t gy)
{
    const std::int64_t h = Height(gx, gy);
    if (h < SeaLevel)
        return {0x00, 0x00};
    if (h < ShoreLevel)
        return {0x40, 0x00};
    const std::int64_t t = (std::min(h, PeakLevel) - ShoreLevel) * 1000 / (PeakLevel - ShoreLevel);
    const auto k0 = static_cast<std::uint8_t>(1 + t * t * 254 / 1000000);
    return {k0, static_cast<std::uint8_t>(k0 == 0x40 ? 0x01 : 0x00)};
}

} // namespace

void WriteSampleRegions(const std::filesystem::path& directory)
{
    std::filesystem::create_directories(directory);
    std::vector<Kind> kinds(65536);
    const WorldBlock first = WorldBlock::CornerOf({FirstRx, FirstRy});
    for (int ry = FirstRy; ry <= LastRy; ++ry) {
        for (int rx = FirstRx; rx <= LastRx; ++rx) {
            const bool stopsEarly = rx == ShortRx && ry == ShortRy;
            const std::size_t count = stopsEarly ? ShortStopBlock + 1 : kinds.size();
            std::size_t bytes = 0;
            for (std::size_t i = 0; i < count; ++i) {
                const WorldBlock at = WorldBlock::Of(
                    {{rx, ry}, static_cast<int>(i / BlocksPerSide), static_cast<int>(i % BlocksPerSide)});
                kinds[i] = KindAt(at.column - first.column, at.row - first.row);
                bytes += RecordLength(kinds[i].k0, kinds[i].k1);
            }
            RegionFileBuilder builder;
            builder.Reserve(bytes, count);
            for (std::size_t i = 0; i < count; ++i)
                builder.Record(kinds[i].k0, kinds[i].k1);
            if (stopsEarly) // the file ends in the middle of the last record
                builder.Cut(RecordLength(kinds[count - 1].k0, kinds[count - 1].k1) / 2);
            builder.WriteTo(directory / RegionFileName({rx, ry}));
        }
    }
}

} // namespace zelm::fixtures
