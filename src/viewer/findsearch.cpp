#include "viewer/findsearch.h"

#include "base/failure.h"
#include "blockmap/tile.h"
#include "query/everyblock.h"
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
    return (quint64(quint32(coords.rx)) << 32) | quint32(coords.ry);
}

// The squared distance from `centre` to the centre of `place`, in blocks.
double DistanceTo(QPointF centre, const BlockPlace& place)
{
    const WorldBlock block = WorldBlock::Of(place);
    const double dx = double(block.column) + 0.5 - centre.x();
    const double dy = double(block.row) + 0.5 - centre.y();
    return dx * dx + dy * dy;
}

} // namespace

bool NearerFirst(const FoundBlock& a, const FoundBlock& b)
{
    return std::tie(a.distance, a.region.rx, a.region.ry, a.index) <
        std::tie(b.distance, b.region.rx, b.region.ry, b.index);
}

namespace {

// Searches one region file on a worker: one pass through it, every block evaluated.
template <typename Searched, typename Job> void SearchOne(const Job& job, const RegionEntry& entry, Searched& out)
{
    thread_local PieceReader reader; // one buffer per worker, reused from region to region
    thread_local std::array<std::uint8_t, TileSide * TileSide> pixels;
    std::int32_t next = 0; // the blocks are visited in index order
    const auto visit = [&](const BlockSubject& block) {
        next = block.index + 1;
        const bool match = job.query.Matches(block);
        const BlockClass blockClass = block.record ? ClassOfKind(block.record->k0, block.record->k1) : MissingClass;
        pixels[TilePixelOf(block.index)] = match ? ColourOfClass(blockClass) : NotMatchedColour;
        if (!match) {
            ++out.unmatched;
            return;
        }
        ++out.count;
        ++out.legend.counts[blockClass];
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
        found.distance = DistanceTo(job.centre, found.Place());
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
        BlockSubject block{entry.region, 0, nullptr};
        for (std::int32_t index = next; index < RegionBlockCount; ++index) {
            block.index = index;
            visit(static_cast<const BlockSubject&>(block));
        }
    }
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
    pool_.clear();
    pool_.waitForDone();
}

void FindSearch::start(Query query, std::vector<RegionEntry> regions, QPointF centre)
{
    clear();
    query_ = std::move(query);
    centre_ = centre;
    run(std::move(regions), false);
}

void FindSearch::refresh(std::vector<RegionEntry> regions)
{
    if (!query_)
        return;
    // A result is reused only when the list held every match.
    const bool reuse = !stopped_ && !running() && count_ == held_.size();
    previous_.clear();
    previousHeld_.clear();
    if (reuse) {
        previous_ = std::move(results_);
        for (const FoundBlock& found : held_)
            previousHeld_[Key(found.region)].push_back(found);
    }
    run(std::move(regions), reuse);
}

void FindSearch::run(std::vector<RegionEntry> regions, bool reuse)
{
    if (job_)
        job_->stop = true;
    pool_.clear();
    {
        const std::lock_guard lock(arrivals_->mutex);
        arrivals_->regions.clear();
    }
    results_.clear();
    held_.clear();
    legend_ = Legend{};
    count_ = 0;
    unmatched_ = 0;
    done_ = 0;
    searched_ = 0;
    stopped_ = false;
    total_ = int(regions.size());
    auto job = std::make_shared<Job>(++serial_, *query_, centre_);
    job_ = job;
    // The regions nearest the centre first, so that what is in sight is dimmed first.
    const auto distance = [this](const RegionEntry& entry) {
        return DistanceTo(centre_, {entry.region, BlocksPerSide / 2, BlocksPerSide / 2});
    };
    std::stable_sort(regions.begin(), regions.end(),
        [&](const RegionEntry& a, const RegionEntry& b) { return distance(a) < distance(b); });
    for (RegionEntry& entry : regions) {
        std::optional<FileStamp> before;
        if (reuse)
            if (const auto found = previous_.constFind(Key(entry.region)); found != previous_.constEnd())
                before = found->stamp;
        pool_.start([this, job, entry = std::move(entry), before, arrivals = arrivals_] {
            auto out = std::make_unique<Searched>();
            out->serial = job->serial;
            out->region = entry.region;
            if (job->stop) {
                out->skipped = true;
            } else if (const std::optional<FileStamp> now = before ? StampOfPath(entry.path) : std::nullopt;
                       now && *now == *before) {
                out->unchanged = true;
            } else {
                SearchOne(*job, entry, *out);
            }
            bool first = false;
            {
                const std::lock_guard lock(arrivals->mutex);
                first = arrivals->regions.empty();
                arrivals->regions.push_back(std::move(out));
            }
            if (first)
                QMetaObject::invokeMethod(this, &FindSearch::take, Qt::QueuedConnection);
        });
    }
    emit progress(0, total_);
    if (total_ == 0)
        emit finished();
}

void FindSearch::take()
{
    std::vector<std::unique_ptr<Searched>> arrived;
    {
        const std::lock_guard lock(arrivals_->mutex);
        arrived.swap(arrivals_->regions);
    }
    std::vector<FoundBlock> matches;
    std::vector<RegionCoords> searched;
    int taken = 0;
    for (std::unique_ptr<Searched>& region : arrived) {
        if (!job_ || region->serial != job_->serial)
            continue; // of a search since dropped
        ++taken;
        if (region->skipped)
            continue;
        const quint64 key = Key(region->region);
        RegionResult result;
        if (region->unchanged) {
            result = previous_.value(key);
            if (auto held = previousHeld_.find(key); held != previousHeld_.end())
                matches.insert(matches.end(), held->begin(), held->end());
        } else {
            result.stamp = region->stamp;
            result.count = region->count;
            result.legend = region->legend;
            result.unmatched = region->unmatched;
            result.tile = std::move(region->tile);
            matches.insert(matches.end(), std::make_move_iterator(region->matches.begin()),
                std::make_move_iterator(region->matches.end()));
        }
        count_ += result.count;
        unmatched_ += result.unmatched;
        legend_.Add(result.legend);
        results_.insert(key, std::move(result));
        ++searched_;
        searched.push_back(region->region);
    }
    if (taken == 0)
        return;
    std::sort(matches.begin(), matches.end(), NearerFirst);
    takeMatches(std::move(matches));
    done_ += taken;
    for (const RegionCoords region : searched)
        emit regionSearched(region);
    emit progress(done_, total_);
    if (done_ == total_) {
        previous_.clear();
        previousHeld_.clear();
        emit finished();
    }
}

void FindSearch::takeMatches(std::vector<FoundBlock> matches)
{
    // Both nearest first: merged, and cut at the limit.
    if (matches.empty())
        return;
    std::vector<FoundBlock> merged;
    merged.reserve(std::min(HeldLimit, held_.size() + matches.size()));
    auto a = held_.begin();
    auto b = matches.begin();
    while (merged.size() < HeldLimit && (a != held_.end() || b != matches.end())) {
        if (b == matches.end() || (a != held_.end() && !NearerFirst(*b, *a)))
            merged.push_back(*a++);
        else
            merged.push_back(*b++);
    }
    held_ = std::move(merged);
}

void FindSearch::cancel()
{
    if (!job_ || !running())
        return;
    job_->stop = true;
    stopped_ = true;
}

void FindSearch::clear()
{
    if (job_)
        job_->stop = true;
    job_.reset();
    pool_.clear();
    query_.reset();
    results_.clear();
    previous_.clear();
    previousHeld_.clear();
    held_.clear();
    legend_ = Legend{};
    count_ = 0;
    unmatched_ = 0;
    done_ = 0;
    searched_ = 0;
    total_ = 0;
    stopped_ = false;
}

CompactTile FindSearch::tileOf(RegionCoords region) const
{
    return results_.value(Key(region)).tile;
}

} // namespace zelm::viewer
