#pragma once
// The colours of a picture of the differences between two versions of a world, and its legend: one
// class for each change of a block, and one for each side that alone holds a region.

#include "blockmap/palette.h"
#include "compare/compare.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelm {

// The classes of a difference picture's legend, in the legend's order.
enum class ChangeClass : std::uint8_t {
    // A block of a region on both sides, by its change.
    Same,
    Kind,
    Bytes,
    Appeared,
    Vanished,
    Added,   // a block of a region only in NEW
    Removed, // a block of a region only in OLD
};

inline constexpr std::size_t ChangeClassCount = 7;

// The palette index of a block of a region on both sides, by its change.
constexpr std::uint8_t ColourOfChange(BlockChange change)
{
    switch (change) {
    case BlockChange::Same: return NotMatchedColour;
    case BlockChange::Kind: return KindChangedColour;
    case BlockChange::Bytes: return BytesChangedColour;
    case BlockChange::Appeared: return AppearedColour;
    case BlockChange::Vanished: return VanishedColour;
    }
    return NotMatchedColour;
}

constexpr ChangeClass ClassOfChange(BlockChange change)
{
    switch (change) {
    case BlockChange::Same: return ChangeClass::Same;
    case BlockChange::Kind: return ChangeClass::Kind;
    case BlockChange::Bytes: return ChangeClass::Bytes;
    case BlockChange::Appeared: return ChangeClass::Appeared;
    case BlockChange::Vanished: return ChangeClass::Vanished;
    }
    return ChangeClass::Same;
}

constexpr std::uint8_t ColourOfChangeClass(ChangeClass changeClass)
{
    switch (changeClass) {
    case ChangeClass::Added: return AddedRegionColour;
    case ChangeClass::Removed: return RemovedRegionColour;
    case ChangeClass::Same: return ColourOfChange(BlockChange::Same);
    case ChangeClass::Kind: return ColourOfChange(BlockChange::Kind);
    case ChangeClass::Bytes: return ColourOfChange(BlockChange::Bytes);
    case ChangeClass::Appeared: return ColourOfChange(BlockChange::Appeared);
    case ChangeClass::Vanished: return ColourOfChange(BlockChange::Vanished);
    }
    return NotMatchedColour;
}

// "same", "kind", "bytes", "appeared", "vanished", "added", "removed".
constexpr std::string_view ChangeClassName(ChangeClass changeClass)
{
    switch (changeClass) {
    case ChangeClass::Same: return "same";
    case ChangeClass::Kind: return "kind";
    case ChangeClass::Bytes: return "bytes";
    case ChangeClass::Appeared: return "appeared";
    case ChangeClass::Vanished: return "vanished";
    case ChangeClass::Added: return "added";
    case ChangeClass::Removed: return "removed";
    }
    return "same";
}

// Blocks of a difference picture counted by class.
struct ChangeLegend {
    std::array<std::uint64_t, ChangeClassCount> counts{};

    void Add(ChangeClass changeClass, std::uint64_t blocks = 1)
    {
        counts[static_cast<std::size_t>(changeClass)] += blocks;
    }
    void Add(const ChangeLegend& other)
    {
        for (std::size_t i = 0; i < counts.size(); ++i)
            counts[i] += other.counts[i];
    }
};

// One line per class present, in class order: "CLASS #RRGGBB COUNT\n".
std::string ChangeLegendText(const ChangeLegend& legend);

} // namespace zelm
