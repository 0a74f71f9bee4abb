#pragma once
// A cache entry: what a viewer learns from walking one region file (the class of every block, its
// legend, the sparse index, how the file ended, and the tile as the viewer keeps it), with the key it is
// valid for (the file's full path and stamp). Encoding and decoding only, no files: the store is
// tilecache/store.h.
//
// Layout (little-endian): the magic "ZELMTILE", the version, the lengths of the path, the problem text
// and the packed classes, the stamp, readable, the walk's outcome, the 256 column offsets, the number of
// legend lines and the length of the view; then the path, the problem text, the classes of the blocks
// before the first missing one (zlib: their low bytes, then a bit each for the ninth bit), the legend
// (each class present and its count, in class order) and the view; and last a CRC-32 over everything
// before it.

#include "blockmap/tile.h"
#include "regionfile/filebytes.h"
#include "regionfile/sparseindex.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zelm {

struct TileCacheEntry {
    std::string path;       // the region file's full path
    FileStamp stamp;        // the file's state the entry was drawn from
    bool readable = true;   // false when the file could not be read at all
    std::string problem;    // what the user reads about how the file ended; empty when it was whole
    SparseIndex index;      // its outcome is the walk's outcome
    BlockClasses classes{}; // by block index; MissingClass from index.outcome.records on
    Legend legend;          // the blocks by class: encoding counts the classes, decoding reads it back
    // What the viewer keeps of the drawn tile, stored as it is and not read here: it lets a restore skip
    // the drawing. May be empty, then a restore draws the classes.
    std::vector<std::uint8_t> view;
};

// What a decode unpacks: everything, or the classes only when the entry holds no view (a restore that
// takes the view and the legend needs nothing else, and unpacking the classes is most of the work).
enum class TileEntryParts { All, ViewOrClasses };

// The entry as bytes.
std::vector<std::uint8_t> EncodeTileEntry(const TileCacheEntry& entry);

// The entry `bytes` hold, or nothing when they are not one this version wrote whole: a wrong magic or
// version, lengths that do not add up, a checksum that does not match, or contents that contradict each
// other (an outcome no walk gives, a legend that does not count 65536 blocks or the missing ones, column
// offsets out of order or past the file; with the classes unpacked also a missing block before the first
// missing one, a column offset other than the classes' lengths put it at, a legend that is not the
// classes' count). The view is not looked into. Never reads outside `bytes`, never throws but
// std::bad_alloc.
std::optional<TileCacheEntry> DecodeTileEntry(std::span<const std::uint8_t> bytes);
// The same into `entry`, without a copy of its classes; false (and `entry` changed) when there is none.
// With TileEntryParts::ViewOrClasses and a view, the classes are neither unpacked nor touched.
bool DecodeTileEntry(
    std::span<const std::uint8_t> bytes, TileCacheEntry& entry, TileEntryParts parts = TileEntryParts::All);

} // namespace zelm
