#pragma once
// The search of a world: every block of every region file run through a query on the worker pool,
// the matches handed on region by region in ascending rx then ry, blocks in index order, as the
// regions complete: never gathered for the whole world.

#include "query/language.h"
#include "world/folder.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelm {

// A block that matched.
struct BlockMatch {
    std::int32_t index = 0;
    bool missing = false; // the file does not hold it whole: the fields below are 0
    std::uint8_t k0 = 0;
    std::uint8_t k1 = 0;
    std::uint32_t length = 0;
    std::uint64_t offset = 0;
};

// What a search hands on of one region with any match.
struct RegionMatches {
    std::span<const BlockMatch> matches; // in index order; empty with countOnly or WorldSearch::text
    std::uint64_t count = 0;             // how many match, at most what the limit leaves
    bool cut = false;                    // the limit left fewer than match
    // What WorldSearch::text made of all the region's matches: says more than `count` when cut.
    std::string_view text;
};

struct WorldSearch {
    std::size_t threads = 0; // workers; 0 for one per core
    std::uint64_t limit = 0; // stop after this many matches; 0 for all
    bool countOnly = false;  // count the matches of each region, do not list them
    // The matches of each region with any, in search order.
    std::function<void(const RegionEntry& region, const RegionMatches& found)> found;
    // When given, the matches become text on the worker that searches their region, so that regions
    // are written out in parallel and their matches are not held: appends the text of `matches`, a
    // piece of a region's matches in order, to `text`. Called from any worker.
    std::function<void(const RegionEntry& region, std::span<const BlockMatch> matches, std::string& text)> text;
    // Told about a region that cannot be read or does not hold all its blocks, in search order, before
    // its matches (its blocks then count as missing), with the message `world` gives.
    std::function<void(const RegionEntry& region, const std::string& message)> warning;
    // Told how many regions are searched, of all, now and then.
    std::function<void(std::size_t done, std::size_t total)> progress;
    // When given and set (from any thread), the search stops between regions.
    const std::atomic<bool>* stop = nullptr;
};

struct SearchOutcome {
    std::uint64_t matches = 0; // handed on
    bool whole = false;        // every region was searched (not stopped by the limit or the flag)
};

// Searches `regions` (any order; searched in ascending rx then ry). A Failure thrown by a callback stops
// the search and comes out of here once every worker has stopped.
SearchOutcome SearchWorld(std::span<const RegionEntry> regions, const Query& query, const WorldSearch& search);

// The order of a search: ascending rx, then ry.
void SortForSearch(std::vector<RegionEntry>& regions);

} // namespace zelm
