/*
 * Evaluates a picture style over region files on a thread pool and gathers tiles, counts and the
 * nearest matches on the object's own thread. start and refresh lead through run, which sorts the
 * regions, to dispatch, which queues one task per region under a new Job. Workers read that Job
 * and put results in the locked arrivals list; the first to land in an empty list queues take(),
 * which merges whatever has arrived. A style with a colour value goes through this twice: take()
 * ends the measuring pass by dispatching the drawing pass with the ramp. Results whose serial is
 * not the current job's are dropped.
 */
#include "viewer/findsearch.h"

#include "base/failure.h"
#include "blockmap/tile.h"
#include "query/everyblock.h"
#include "query/style.h"
#include "regionfile/filebytes.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <array>
#include <iterator>
#include <tuple>

namespace zelm::viewer {
namespace {

quint64 Key(RegionCoords coords)
{
    // Both halves go through quint32 so that a negative ry does not spread its sign bits over rx:
    // (1, -1) gives 0x00000001FFFFFFFF.
    return (quint64(quint32(coords.rx)) << 32) | quint32(coords.ry);
}

// The squared distance from `centre` to the centre of `place`, in blocks.
double DistanceTo(QPointF centre, const BlockPlace& place)
{
    const WorldBlock block = WorldBlock::Of(place);
    // Adding 0.5 goes from the block's corner to its centre. Column 3, row 4 seen from (0.5, 0.5)
    // gives 3 * 3 + 4 * 4 = 25; no root is taken, as distances are only compared.
    const double dx = double(block.column) + 0.5 - centre.x();
    const double dy = double(block.row) + 0.5 - centre.y();
    return dx * dx + dy * dy;
}

} // namespace

bool NearerFirst(const FoundBlock& a, const FoundBlock& b)
{
    // Region and index together name one block, so two different blocks never compare equal. The
    // workers' sort and the merge in takeMatches must both use this order.
    return std::tie(a.distance, a.region.rx, a.region.ry, a.index) <
        std::tie(b.distance, b.region.rx, b.region.ry, b.index);
}

namespace {

// The span of the style's value over one region file, on a worker: the first pass.
void MeasureOne(const PictureStyle& style, const RegionEntry& entry, ValueSpan& span)
{
    thread_local PieceReader reader;
    try {
        reader.Open(entry.path);
        AddRegionToSpan(reader, entry.region, style, span);
    } catch (const Failure&) {
        // Values gathered before the failure are discarded, and the whole region is then added as
        // unreadable.
        span = ValueSpan{};
        AddUnreadableRegionToSpan(entry.region, style, span);
    }
}

// Draws one region file in the style on a worker, one pass through it, every block evaluated; the
// matches of the style's query listed.
template <typename Job, typename Searched> void SearchOne(const Job& job, const RegionEntry& entry, Searched& out)
{
    const PictureStyle& style = job.style;
    thread_local PieceReader reader; // one buffer per worker, reused from region to region
    // Not cleared between regions, so it still holds the previous tile. That works because each
    // block index is visited and writes its own pixel.
    thread_local std::array<std::uint8_t, TileSide * TileSide> pixels;
    std::int32_t next = 0; // the blocks are visited in index order
    const auto visit = [&](const BlockSubject& block) {
        // Remembers where to go on if reading fails: after blocks 0 to 99, next is 100 and the
        // loop in the handler visits 100 onwards, so no block is counted twice.
        next = block.index + 1;
        // As StyleBlock(style, ...) colours and counts it, with the query evaluated once.
        const bool match = !style.where || style.where->Matches(block);
        if (!match) {
            ++out.legend.unmatched;
            pixels[TilePixelOf(block.index)] = NotMatchedColour;
            return;
        }
        // job.matched is the same style without its query, so StyleBlock does not evaluate the
        // query a second time.
        pixels[TilePixelOf(block.index)] = StyleBlock(job.matched, block, out.legend);
        if (!style.where)
            return;
        ++out.count;
        FoundBlock found;
        found.region = block.region;
        found.index = block.index;
        found.missing = block.record == nullptr;
        if (block.record) {
            found.k0 = block.record->k0;
            found.k1 = block.record->k1;
            found.length = block.record->length;
            found.offset = block.record->offset;
        }
        // The cutoff only falls during a job, so a worker reading an old value lists too many
        // matches, not too few, and takeMatches drops the surplus. Equal distances pass, since
        // region and index decide those ties. The count was raised before this test and stays
        // whole.
        found.distance = DistanceTo(job.centre, found.Place());
        // Matches beyond the farthest held are counted, not listed.
        if (found.distance <= job.cutoff.load(std::memory_order_relaxed))
            out.matches.push_back(found);
    };
    try {
        reader.Open(entry.path);
        out.stamp = reader.StampAtOpen();
        VisitEveryBlock(reader, entry.region, visit);
    } catch (const Failure&) {
        // A file that cannot be read, or fails part way: the blocks not visited are missing.
        if (!out.stamp)
            out.stamp = StampOfPath(entry.path);
        // A null record is what marks a block as missing to `visit`.
        BlockSubject block{entry.region, 0, nullptr};
        for (std::int32_t index = next; index < RegionBlockCount; ++index) {
            block.index = index;
            visit(static_cast<const BlockSubject&>(block));
        }
    }
    // The blocks came in index order, while takeMatches merges lists that are already sorted
    // nearest first.
    std::sort(out.matches.begin(), out.matches.end(), NearerFirst);
    out.tile = CompactTile(pixels);
}

} // namespace

FindSearch::FindSearch(QObject* parent) : QObject(parent)
{
    // Every core, as `zelm-cli find`: the interface thread only takes in finished regions, a few
    // milliseconds each, and loading waits while a search runs.
    pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

FindSearch::~FindSearch()
{
    if (job_)
        job_->stop = true;
    // Tasks not yet begun are dropped, and those under way are waited for, since they use `this`
    // to queue take(). The stop flag is read only before a region starts, so this can last as long
    // as the regions being read.
    pool_.clear();
    pool_.waitForDone();
}

void FindSearch::start(PictureStyle style, std::vector<RegionEntry> regions, QPointF centre)
{
    // Comes before the test for a plain style, so starting with a plain one just leaves the search
    // cleared, without any signal.
    clear();
    if (style.Plain())
        return;
    style_ = std::move(style);
    centre_ = centre;
    run(std::move(regions), false);
}

void FindSearch::refresh(std::vector<RegionEntry> regions)
{
    if (!style_)
        return;
    // A result is reused only when the list held every match and no ramp depends on the others.
    const bool reuse = !stopped_ && !running() && count_ == held_.size() && !style_->colour;
    previous_.clear();
    previousHeld_.clear();
    if (reuse) {
        previous_ = std::move(results_);
        // held_ is in nearest-first order, so each region's list built from it is too, as
        // takeMatches needs. This copy must be made before run, because dispatch empties held_.
        for (const FoundBlock& found : held_)
            previousHeld_[Key(found.region)].push_back(found);
    }
    run(std::move(regions), reuse);
}

void FindSearch::run(std::vector<RegionEntry> regions, bool reuse)
{
    // The regions nearest the centre first, so that what is in sight is drawn first.
    const auto distance = [this](const RegionEntry& entry) {
        // Measured to the block in the middle of the region, so the order is by region centres.
        return DistanceTo(centre_, {entry.region, BlocksPerSide / 2, BlocksPerSide / 2});
    };
    std::stable_sort(regions.begin(), regions.end(),
        [&](const RegionEntry& a, const RegionEntry& b) { return distance(a) < distance(b); });
    regions_ = std::move(regions);
    span_ = ValueSpan{};
    stopped_ = false;
    // A style that colours by a value needs the measuring pass first. run reads style_ without a
    // test, so it must be set.
    measuring_ = style_->colour.has_value();
    dispatch(reuse);
}

void FindSearch::dispatch(bool reuse)
{
    // Workers still reading for the old job finish, but their serial no longer matches and take()
    // drops their results.
    if (job_)
        job_->stop = true;
    pool_.clear();
    {
        const std::lock_guard lock(arrivals_->mutex);
        arrivals_->regions.clear();
    }
    results_.clear();
    held_.clear();
    legend_ = StyleLegend{};
    count_ = 0;
    done_ = 0;
    searched_ = 0;
    total_ = int(regions_.size());
    PictureStyle style = *style_;
    // In the measuring pass span_ is still empty and this ramp is not used for drawing; in the
    // second pass it covers all the measured regions.
    if (style.colour)
        style.ramp = span_.Ramp();
    auto job = std::make_shared<Job>(++serial_, std::move(style), centre_, measuring_);
    job_ = job;
    for (const RegionEntry& entry : regions_) {
        std::optional<FileStamp> before;
        if (reuse)
            if (const auto found = previous_.constFind(Key(entry.region)); found != previous_.constEnd())
                before = found->stamp;
        // The task holds its own copies of entry and stamp and shares the job and the arrivals, so
        // clear() can drop job_ while it runs.
        pool_.start([this, job, entry, before, arrivals = arrivals_] {
            auto out = std::make_unique<Searched>();
            out->serial = job->serial;
            out->region = entry.region;
            // A skipped region is still handed in: done_ has to reach total_ before the search
            // counts as finished.
            if (job->stop) {
                out->skipped = true;
            } else if (job->measure) {
                MeasureOne(job->style, entry, out->span);
            } else if (const std::optional<FileStamp> now = before ? StampOfPath(entry.path) : std::nullopt;
                       now && *now == *before) {
                out->unchanged = true;
            } else {
                SearchOne(*job, entry, *out);
            }
            bool first = false;
            {
                const std::lock_guard lock(arrivals->mutex);
                // Tested under the lock and before the push, so one take() is queued per batch: if
                // three regions arrive before it runs, that single call takes all three.
                first = arrivals->regions.empty();
                arrivals->regions.push_back(std::move(out));
            }
            if (first)
                QMetaObject::invokeMethod(this, &FindSearch::take, Qt::QueuedConnection);
        });
    }
    emit progress(0, total_);
    if (total_ == 0) {
        // With no regions no take() will come, so the end is announced here; measuring_ left set
        // would keep running() true.
        measuring_ = false;
        emit finished();
    }
}

void FindSearch::take()
{
    std::vector<std::unique_ptr<Searched>> arrived;
    {
        const std::lock_guard lock(arrivals_->mutex);
        // Swapping keeps the lock short, so workers need not wait for the merging, and leaves the
        // list empty for the next arrival to queue another take().
        arrived.swap(arrivals_->regions);
    }
    if (measuring_) {
        int taken = 0;
        for (const std::unique_ptr<Searched>& region : arrived) {
            if (!job_ || region->serial != job_->serial)
                continue;
            ++taken;
            span_.Add(region->span);
        }
        if (taken == 0)
            return;
        done_ += taken;
        emit progress(done_, total_);
        if (done_ < total_)
            return;
        // Must precede dispatch, which copies measuring_ into the new job; otherwise the values
        // would be measured again.
        measuring_ = false;
        if (stopped_) {
            // Stopped while the values were measured: no region is drawn.
            done_ = total_;
            searched_ = 0;
            emit finished();
            return;
        }
        dispatch(false);
        return;
    }
    std::vector<RegionCoords> searched;
    int taken = 0;
    for (std::unique_ptr<Searched>& region : arrived) {
        if (!job_ || region->serial != job_->serial)
            continue; // of a search since dropped
        ++taken;
        // Counts towards done_ but not searched_, and leaves the region without a tile.
        if (region->skipped)
            continue;
        const quint64 key = Key(region->region);
        RegionResult result;
        if (region->unchanged) {
            result = previous_.value(key);
            if (auto held = previousHeld_.find(key); held != previousHeld_.end())
                takeMatches(*held);
        } else {
            result.stamp = region->stamp;
            result.count = region->count;
            result.legend = region->legend;
            result.tile = std::move(region->tile);
            takeMatches(region->matches);
        }
        count_ += result.count;
        legend_.Add(result.legend);
        results_[key] = std::move(result);
        ++searched_;
        searched.push_back(region->region);
    }
    if (taken == 0)
        return;
    // Set only when the list is full, as until then any match may still get a place.
    if (held_.size() == HeldLimit)
        job_->cutoff.store(held_.back().distance, std::memory_order_relaxed);
    done_ += taken;
    // The signals wait until the whole batch is merged, so a slot that reads tiles, counts or
    // matches finds them all in step.
    for (const RegionCoords region : searched)
        emit regionSearched(region);
    emit progress(done_, total_);
    if (done_ == total_) {
        previous_.clear();
        previousHeld_.clear();
        emit finished();
    }
}

void FindSearch::takeMatches(std::span<const FoundBlock> matches)
{
    if (matches.empty())
        return;
    // Matches that come after a full list change nothing.
    if (held_.size() == HeldLimit && !NearerFirst(matches.front(), held_.back()))
        return;
    merged_.clear();
    merged_.reserve(std::min(HeldLimit, held_.size() + matches.size()));
    auto a = held_.cbegin();
    auto b = matches.begin();
    // Takes the nearer head of the two lists until both end or the limit is reached. With a limit
    // of 4, held distances 1, 4, 9 and new ones 2, 16 give 1, 2, 4, 9, and 16 is left out.
    while (merged_.size() < HeldLimit && (a != held_.cend() || b != matches.end())) {
        if (b == matches.end() || (a != held_.cend() && !NearerFirst(*b, *a)))
            merged_.push_back(*a++);
        else
            merged_.push_back(*b++);
    }
    held_.swap(merged_);
}

void FindSearch::cancel()
{
    if (!job_ || !running())
        return;
    // The queue and job_ stay, so the remaining regions come back as skipped and take() brings the
    // search to its end; running() stays true until then.
    job_->stop = true;
    stopped_ = true;
}

void FindSearch::clear()
{
    if (job_)
        job_->stop = true;
    // Without a job, take() drops any region that arrives later. Workers are not waited for; each
    // keeps its own hold on the old job.
    job_.reset();
    pool_.clear();
    style_.reset();
    regions_.clear();
    measuring_ = false;
    span_ = ValueSpan{};
    results_.clear();
    previous_.clear();
    previousHeld_.clear();
    held_.clear();
    legend_ = StyleLegend{};
    count_ = 0;
    done_ = 0;
    searched_ = 0;
    total_ = 0;
    stopped_ = false;
}

CompactTile FindSearch::tileOf(RegionCoords region) const
{
    // A region without a result yields a default tile, and dispatch empties the results, so a
    // refresh also starts without tiles.
    return results_.value(Key(region)).tile;
}

} // namespace zelm::viewer
