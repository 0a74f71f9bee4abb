#include "world/geometry.h"

#include "base/failure.h"
#include "coords/coords.h"
#include "fieldtext/fieldtext.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace zelm {
namespace {

constexpr std::int32_t MaxBlockIndex = BlocksPerSide * BlocksPerSide - 1;

// The ends of the grid of blocks along either axis, for 32-bit region numbers.
constexpr std::int64_t FirstGridBlock = std::int64_t{std::numeric_limits<std::int32_t>::min()} * BlocksPerSide;
constexpr std::int64_t LastGridBlock =
    std::int64_t{std::numeric_limits<std::int32_t>::max()} * BlocksPerSide + (BlocksPerSide - 1);

// a / b rounded toward minus infinity, for b > 0.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return a % b < 0 ? q - 1 : q;
}

struct AxisPlace {
    std::int32_t region;
    int block;
};

// The region and column (or row) of a grid column (or row), clamped to the grid's ends.
AxisPlace OnAxis(std::int64_t grid)
{
    grid = std::clamp(grid, FirstGridBlock, LastGridBlock);
    const std::int64_t region = FloorDiv(grid, BlocksPerSide);
    return {static_cast<std::int32_t>(region), static_cast<int>(grid - region * BlocksPerSide)};
}

// The grid column (or row) holding coordinate `unit` of an axis whose origin lies in region
// `originRegion`. |unit| / 128 stays far below 2^63, so no input overflows.
std::int64_t GridAtUnit(std::int64_t unit, std::int32_t originRegion)
{
    return FloorDiv(unit, BlockUnits) + std::int64_t{originRegion} * BlocksPerSide;
}

bool IsBlank(char c)
{
    return c == ' ';
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

struct NameAndIndex {
    std::string_view name;
    std::string_view index;
};

// The region form: a name, one or more blanks, an index. Nothing when the text has no such shape
// (or holds a ",", which only positions have).
std::optional<NameAndIndex> SplitRegionForm(std::string_view text)
{
    if (text.find(',') != std::string_view::npos)
        return std::nullopt;
    const std::string_view trimmed = TrimBlanks(text);
    const auto blank = std::find_if(trimmed.begin(), trimmed.end(), IsBlank);
    if (blank == trimmed.end())
        return std::nullopt;
    const auto indexStart = std::find_if_not(blank, trimmed.end(), IsBlank);
    return NameAndIndex{{trimmed.begin(), blank}, {indexStart, trimmed.end()}};
}

GoToTarget RegionGoTo(const NameAndIndex& parts)
{
    const std::optional<RegionCoords> region = ParseRegionName(parts.name);
    if (!region)
        throw Failure("'" + std::string(parts.name) + "' is not a region name");
    const std::int32_t index = FieldToInt(parts.index);
    if (index < 0 || index > MaxBlockIndex)
        throw Failure("Block index " + IntToField(index) + " is outside 0 to " + IntToField(MaxBlockIndex));
    return {BlockPlace{*region, index / BlocksPerSide, index % BlocksPerSide}};
}

} // namespace

BlockPlace WorldBlock::Place() const
{
    const AxisPlace x = OnAxis(column);
    const AxisPlace y = OnAxis(row);
    return {{x.region, y.region}, x.block, y.block};
}

BlockPlace BlockAtWorld(std::int64_t x, std::int64_t y)
{
    return WorldBlock{GridAtUnit(x, OriginRegionX), GridAtUnit(y, OriginRegionY)}.Place();
}

WorldRect BlockRect(const BlockPlace& place)
{
    // World units count from the corner of the origin region.
    const WorldBlock block = WorldBlock::Of(place);
    const WorldBlock origin = WorldBlock::CornerOf({OriginRegionX, OriginRegionY});
    const std::int64_t x0 = (block.column - origin.column) * BlockUnits;
    const std::int64_t y0 = (block.row - origin.row) * BlockUnits;
    return {x0, y0, x0 + BlockUnits - 1, y0 + BlockUnits - 1};
}

BlockPlace Step(const BlockPlace& place, int dx, int dy)
{
    const WorldBlock block = WorldBlock::Of(place);
    return WorldBlock{block.column + dx, block.row + dy}.Place();
}

GoToTarget ParseGoTo(std::string_view text)
{
    if (const std::optional<NameAndIndex> parts = SplitRegionForm(text))
        return RegionGoTo(*parts);
    const auto [x, y] = PositionToPoint(text);
    return {BlockAtWorld(x, y)};
}

} // namespace zelm
