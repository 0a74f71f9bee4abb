#pragma once
// Where each record of a few regions lies, for the status bar's hover text: built by one walk of a
// region's file when the cursor first comes over it, and kept for the last few regions only, since a
// world may have thousands.

#include "world/regionname.h"

#include <QString>

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <vector>

namespace zelm::viewer {

struct RecordInfo {
    std::uint32_t offset = 0;
    std::uint16_t length = 0;
    std::uint8_t k0 = 0;
    std::uint8_t k1 = 0;
};

class RecordIndex {
public:
    static constexpr std::size_t Kept = 4;

    // The record of block `index` of the region whose file is `path`; nothing when the file does not
    // hold it whole or cannot be read.
    std::optional<RecordInfo> find(RegionCoords region, const std::string& path, int index);
    void clear() { regions_.clear(); }

private:
    struct Walked {
        RegionCoords region;
        std::vector<RecordInfo> records;
    };
    std::list<Walked> regions_; // the most recently used first
};

} // namespace zelm::viewer
