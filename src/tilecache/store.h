#pragma once
// The tile cache on disk: one entry file per region file, in a folder of its own (the user's cache
// folder, never beside the region files). An entry is found by its region file's full path and used
// only while the file's stamp (device, inode, size, both times) is the one it was drawn at. Entries
// are written to a temporary file and renamed into place, so a reader sees a whole entry or none; a
// damaged or foreign one is taken for a missing one and written again. The folder is kept under a cap
// in bytes: each use touches an entry, and the entries used longest ago go first.
//
// Safe to use from several threads and processes at once. Nothing here throws but std::bad_alloc: a
// cache that cannot be read or written only costs the time of reading the region files.

#include "tilecache/entry.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace zelm {

class TileCache {
public:
    static constexpr std::uint64_t DefaultCap = std::uint64_t{256} << 20;

    // The cache in `folder` (created with its parents when an entry is first stored), at most `cap`
    // bytes of entries.
    explicit TileCache(std::string folder, std::uint64_t cap = DefaultCap);

    const std::string& Folder() const { return folder_; }
    std::uint64_t Cap() const { return cap_; }

    // The entry of the region file `path` when it was drawn at `stamp`; nothing when there is none, or
    // the one there is damaged, foreign or of another stamp. A hit marks the entry as just used.
    std::optional<TileCacheEntry> Lookup(const std::string& path, const FileStamp& stamp) const;
    // The same into `entry` (changed also on a miss), with what `parts` says unpacked; true on a hit.
    bool Lookup(const std::string& path, const FileStamp& stamp, TileCacheEntry& entry,
        TileEntryParts parts = TileEntryParts::All) const;
    // Stores `entry` in place of the one of its path (its path is a full path), then evicts the entries
    // used longest ago while the folder holds more than the cap. False when it could not be written.
    bool Store(const TileCacheEntry& entry);
    // Removes entries, those used longest ago first, until their bytes are at most `target`.
    void Evict(std::uint64_t target);
    // Removes every entry (and any temporary file a writer left behind).
    void Clear();

    // The name of the entry file of a region file in the folder.
    static std::string EntryName(const std::string& path);

private:
    std::string folder_;
    std::uint64_t cap_;
    // The bytes in the folder as last counted plus those stored since: above the cap, count again.
    std::atomic<std::uint64_t> estimate_ = 0;
    std::atomic<bool> counted_ = false;
    std::mutex evicting_;
};

} // namespace zelm
