#pragma once
// The map in a picture style: the Find dock's query (`where`) and View > Colour By's value (`colour`)
// run on every region file of the open world on workers, every one of its 65,536 blocks evaluated (a
// file that cannot be read or ends early has its missing blocks evaluated as missing). With a value, a
// first pass takes its span over the world, for the ramp. Each region comes back queued with its tile
// drawn in the style, its legend, and with a query its count of matches and its matches nearest a
// given point first. The first HeldLimit matches nearest that point are held; the count is always whole.

#include "blockmap/palette.h"
#include "coords/regionname.h"
#include "query/language.h"
#include "query/style.h"
#include "viewer/worldmodel.h"
#include "world/folder.h"
#include "world/geometry.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QThreadPool>

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace zelm::viewer {

// One matching block as the Find dock lists it.
struct FoundBlock {
    RegionCoords region;
    std::int32_t index = 0;
    bool missing = false; // the file does not hold it whole: no record fields
    std::uint8_t k0 = 0;
    std::uint8_t k1 = 0;
    std::uint32_t length = 0;
    std::uint64_t offset = 0;
    double distance = 0; // squared, in blocks, from the search's centre to the block's centre

    BlockPlace Place() const { return {region, index / BlocksPerSide, index % BlocksPerSide}; }
};

// Nearest first; ties in region and block order, so that the list is the same at every run.
bool NearerFirst(const FoundBlock& a, const FoundBlock& b);

class FindSearch : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t HeldLimit = 100000;

    explicit FindSearch(QObject* parent = nullptr);
    ~FindSearch() override;

    // Draws `regions` in `style` (not plain; its ramp is taken over the world), those nearest `centre`
    // (block units of the view's plane) first, listing the matches of its query; a search under way is
    // dropped.
    void start(PictureStyle style, std::vector<RegionEntry> regions, QPointF centre);
    // Searches again, in the same style and with the same centre, the regions of `regions` whose files
    // changed since they were searched, takes in new ones and drops those no longer there. Every region
    // is searched again when the list held only part of the matches (a region that lost matches may let
    // others in) or the style colours by a value (a changed region may change the ramp).
    void refresh(std::vector<RegionEntry> regions);
    // Stops: the regions being read finish, no other starts; what was found stays.
    void cancel();
    // Stops and forgets the search.
    void clear();

    // Whether there is a style; its query, its value and ramp.
    bool active() const { return style_.has_value(); }
    const PictureStyle* style() const { return style_ ? &*style_ : nullptr; }
    const std::optional<Query>& query() const { return style_ ? style_->where : none_; }
    bool running() const { return measuring_ || done_ < total_; }
    // The first pass, over the values, is running.
    bool measuring() const { return measuring_; }
    // The ramp of the value over the world, once the first pass is done.
    ValueRamp ramp() const { return span_.Ramp(); }
    bool stopped() const { return stopped_; }
    int regionsDone() const { return done_; }
    int regionsSearched() const { return searched_; }
    int regionsTotal() const { return total_; }
    std::uint64_t count() const { return count_; }
    // The matches held, nearest the centre first.
    const std::vector<FoundBlock>& held() const { return held_; }
    // The region's tile as the search draws it, null before it is searched.
    CompactTile tileOf(RegionCoords region) const;
    // The blocks of the regions searched as they are coloured.
    const StyleLegend& legend() const { return legend_; }
    std::uint64_t unmatched() const { return legend_.unmatched; }

signals:
    void regionSearched(RegionCoords region); // its tile and matches are in
    void progress(int done, int total);
    void finished(); // every region searched, or the search stopped

private:
    // What one search's workers share.
    struct Job {
        Job(quint64 number, PictureStyle how, QPointF at, bool span)
            : serial(number), style(std::move(how)), matched(style), centre(at), measure(span)
        {
            matched.where.reset();
        }
        quint64 serial = 0;
        PictureStyle style;
        PictureStyle matched; // the style of the blocks that match: the query is evaluated once a block
        QPointF centre;
        bool measure = false; // the first pass: the span of the value
        // The distance of the farthest match held once the list is full: farther ones are only counted.
        std::atomic<double> cutoff = std::numeric_limits<double>::infinity();
        std::atomic<bool> stop = false;
    };

    // A region as a worker found it.
    struct Searched {
        quint64 serial = 0; // of its job
        RegionCoords region;
        bool skipped = false;   // the search was stopped before it began
        bool unchanged = false; // its file has the stamp it was searched at: the earlier result stands
        std::optional<FileStamp> stamp;
        std::uint64_t count = 0;
        StyleLegend legend;
        std::vector<FoundBlock> matches; // nearest first
        CompactTile tile;
        ValueSpan span; // the first pass
    };
    struct RegionResult {
        std::optional<FileStamp> stamp;
        std::uint64_t count = 0;
        StyleLegend legend;
        CompactTile tile;
    };

    void run(std::vector<RegionEntry> regions, bool reuse);
    // Hands the regions to the workers for the current pass.
    void dispatch(bool reuse);
    void take();
    // Merges `matches` (nearest first) into the list held, cut at the limit.
    void takeMatches(std::span<const FoundBlock> matches);

    QThreadPool pool_;
    std::shared_ptr<Job> job_;
    quint64 serial_ = 0; // of the newest job: regions of older ones are dropped
    std::optional<PictureStyle> style_;
    std::optional<Query> none_;
    QPointF centre_;
    bool measuring_ = false;
    ValueSpan span_;
    std::vector<RegionEntry> regions_; // of the search, nearest the centre first
    int done_ = 0;
    int searched_ = 0;
    int total_ = 0;
    bool stopped_ = false;
    std::uint64_t count_ = 0;
    StyleLegend legend_;
    std::vector<FoundBlock> held_;
    std::vector<FoundBlock> merged_; // where the next list is merged, kept to be reused
    QHash<quint64, RegionResult> results_;
    QHash<quint64, RegionResult> previous_;                // of the search a refresh redoes
    QHash<quint64, std::vector<FoundBlock>> previousHeld_; // its held matches by region
    struct Arrivals {
        std::mutex mutex;
        std::vector<std::unique_ptr<Searched>> regions; // finished, not yet taken in; a take() is queued
    };
    std::shared_ptr<Arrivals> arrivals_ = std::make_shared<Arrivals>();
};

} // namespace zelm::viewer
