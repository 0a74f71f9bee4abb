#include "world/search.h"

#include "base/failure.h"
#include "query/everyblock.h"
#include "regionfile/filebytes.h"
#include "regionfile/walk.h"
#include "world/pool.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace zelm {
namespace {

// One region searched on a worker.
struct Searched {
    std::vector<BlockMatch> matches;
    std::string text; // what WorldSearch::text made of the matches
    std::uint64_t count = 0;
    std::string warning; // empty when the region was whole
};

// With WorldSearch::text, the matches are made text this many at a time: only the text of a region
// is held, not its matches too.
constexpr std::size_t TextPiece = 1024;

class RegionSearch {
public:
    RegionSearch(const Query& query, const WorldSearch& search) : query_(query), search_(search) { }

    Searched operator()(PieceReader& reader, const RegionEntry& region)
    {
        Searched searched = Spare();
        const auto visit = [&](const BlockSubject& block) {
            if (!query_.Matches(block))
                return;
            ++searched.count;
            if (search_.countOnly)
                return;
            BlockMatch match;
            match.index = block.index;
            if (block.record == nullptr) {
                match.missing = true;
            } else {
                match.k0 = block.record->k0;
                match.k1 = block.record->k1;
                match.length = block.record->length;
                match.offset = block.record->offset;
            }
            searched.matches.push_back(match);
            if (search_.text && searched.matches.size() == TextPiece) {
                search_.text(region, searched.matches, searched.text);
                searched.matches.clear();
            }
        };
        try {
            reader.Open(region.path);
            const WalkOutcome outcome = VisitEveryBlock(reader, region.region, visit);
            if (const std::string message = WalkFileMessage(outcome, reader); !message.empty())
                searched.warning = region.path + ": " + message;
        } catch (const Failure& failure) {
            // As `world` draws it: a file that cannot be read holds no block whole.
            searched.matches.clear();
            searched.text.clear();
            searched.count = 0;
            VisitMissingBlocks(region.region, visit);
            searched.warning = failure.what();
        }
        if (search_.text && !searched.matches.empty()) {
            search_.text(region, searched.matches, searched.text);
            searched.matches.clear();
        }
        return searched;
    }

    // The lists and texts go back for reuse, so that a search neither grows nor faults in fresh memory
    // region after region. There are never more of them than the pool holds results at once.
    void GiveBack(Searched&& searched)
    {
        searched.matches.clear();
        searched.text.clear();
        const std::lock_guard lock(mutex_);
        spare_.push_back(std::move(searched));
    }

private:
    Searched Spare()
    {
        Searched searched;
        const std::lock_guard lock(mutex_);
        if (!spare_.empty()) {
            searched.matches = std::move(spare_.back().matches);
            searched.text = std::move(spare_.back().text);
            spare_.pop_back();
        }
        return searched;
    }

    const Query& query_;
    const WorldSearch& search_;
    std::mutex mutex_;
    std::vector<Searched> spare_;
};

} // namespace

void SortForSearch(std::vector<RegionEntry>& regions)
{
    std::sort(regions.begin(), regions.end(), [](const RegionEntry& a, const RegionEntry& b) {
        return a.region.rx != b.region.rx ? a.region.rx < b.region.rx : a.region.ry < b.region.ry;
    });
}

SearchOutcome SearchWorld(std::span<const RegionEntry> regions, const Query& query, const WorldSearch& search)
{
    std::vector<RegionEntry> sorted(regions.begin(), regions.end());
    SortForSearch(sorted);

    PoolRun run;
    run.threads = search.threads;
    run.stop = search.stop;
    run.progress = search.progress;
    RegionSearch searchOne(query, search);
    SearchOutcome outcome;
    const auto take = [&](std::size_t item, Searched& searched) {
        const RegionEntry& region = sorted[item];
        if (!searched.warning.empty() && search.warning)
            search.warning(region, searched.warning);
        std::uint64_t count = searched.count;
        if (search.limit != 0)
            count = std::min(count, search.limit - outcome.matches);
        if (count != 0 && search.found) {
            const std::span<const BlockMatch> matches(searched.matches);
            search.found(region,
                {matches.first(std::min<std::size_t>(matches.size(), count)), count, count < searched.count,
                    searched.text});
        }
        outcome.matches += count;
        searchOne.GiveBack(std::move(searched));
        return search.limit == 0 || outcome.matches < search.limit;
    };
    outcome.whole = RunPool<Searched>(
        sorted.size(), run, [&](PieceReader& reader, std::size_t item) { return searchOne(reader, sorted[item]); },
        take);
    return outcome;
}

} // namespace zelm
