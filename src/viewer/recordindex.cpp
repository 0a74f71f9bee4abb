/*
 * Answers where a block's record lies by looking up its region in a most-recently-used list,
 * walking the region's file only when the region is not in it.
 */
#include "viewer/recordindex.h"

#include "fieldtext/failure.h"
#include "regionfile/filebytes.h"
#include "regionfile/walk.h"

namespace zelm::viewer {

// `path` is used only on a miss: a region already kept is answered from memory by its coordinates,
// so a changed file is read again only after clear() or once the region has dropped out.
std::optional<RecordInfo> RecordIndex::find(RegionCoords region, const std::string& path, int index)
{
    auto found = std::find_if(regions_.begin(), regions_.end(), [&](const Walked& w) { return w.region == region; });
    if (found == regions_.end()) {
        Walked walked{region, {}};
        try {
            PieceReader reader;
            reader.Open(path);
            WalkRegionFile(reader, [&](const Record& record) {
                walked.records.push_back({static_cast<std::uint32_t>(record.offset),
                    static_cast<std::uint16_t>(record.length), record.k0, record.k1});
            });
        } catch (const Failure&) {
            // Unreadable: no records; the tile says why.
        }
        // An unreadable file gets its entry too, so hovering over it does not start a new walk
        // each time.
        regions_.push_front(std::move(walked));
        if (regions_.size() > Kept)
            regions_.pop_back();
        found = regions_.begin();
    } else if (found != regions_.begin()) {
        // The splice moves the list node itself, so the records are not copied.
        regions_.splice(regions_.begin(), regions_, found);
        found = regions_.begin();
    }
    // Records lie in walk order, so the block index is the position in the vector.
    if (index < 0 || std::size_t(index) >= found->records.size())
        return std::nullopt;
    return found->records[std::size_t(index)];
}

} // namespace zelm::viewer
