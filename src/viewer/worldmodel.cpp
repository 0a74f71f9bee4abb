#include "viewer/worldmodel.h"

#include "base/failure.h"
#include "base/filepath.h"
#include "regionfile/filebytes.h"
#include "regionfile/regionfile.h"
#include "tilecache/store.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>
#include <cmath>

namespace zelm::viewer {
namespace {

quint64 Key(RegionCoords coords)
{
    return (quint64(quint32(coords.rx)) << 32) | quint32(coords.ry);
}

Region WaitingRegion(const RegionEntry& entry)
{
    Region region;
    region.entry = entry;
    return region;
}

// The region as the viewer keeps it, from its tile: the one place a Region is made from a RegionTile,
// whether the tile was drawn from the file or restored from the tile cache.
Region RegionOfTile(
    const RegionEntry& entry, const RegionTile& tile, QString problem, bool readable, std::optional<FileStamp> stamp)
{
    Region region = WaitingRegion(entry);
    region.problem = std::move(problem);
    region.readable = readable;
    region.state = region.problem.isEmpty() ? Region::State::Loaded : Region::State::Failed;
    region.legend = tile.legend;
    region.wholeRecords = tile.outcome.records;
    region.index = tile.index;
    region.stamp = stamp;
    constexpr int Side = static_cast<int>(TileSide);
    QImage image(Side, Side, QImage::Format_Indexed8);
    image.setColorTable(WorldModel::colourTable());
    for (int y = 0; y < Side; ++y)
        std::copy_n(tile.pixels.data() + std::size_t(y) * TileSide, TileSide, image.scanLine(y));
    region.tile = std::move(image);
    return region;
}

struct Loaded {
    Region region;
    bool fromCache = false;
    std::unique_ptr<TileCacheEntry> toStore; // drawn from the file, for the cache
};

// Stores waiting for a thread at most: past them a worker stores its own entries, so that entries (128
// KiB of classes each) do not pile up when storing is slower than drawing.
constexpr int PendingStoreLimit = 8;

// Loads one region on a worker thread: from the cache when it holds the file as it is now, else drawn
// from the file (and then stored in the cache, when the file could be read and did not change meanwhile).
Loaded LoadOne(const RegionEntry& entry, TileCache* cache)
{
    thread_local PieceReader reader; // one buffer per worker, reused from region to region
    thread_local auto cached = std::make_unique<TileCacheEntry>();
    auto tile = std::make_unique<RegionTile>();
    const std::string path = cache != nullptr ? FullPathName(entry.path) : std::string();
    const std::optional<FileStamp> now = cache != nullptr ? StampOfPath(entry.path) : std::nullopt;
    if (now) {
        if (cache->Lookup(path, *now, *cached)) {
            tile->index = cached->index;
            tile->outcome = cached->index.outcome;
            DrawClasses(cached->classes, *tile);
            return {
                RegionOfTile(entry, *tile, QString::fromUtf8(cached->problem), cached->readable, now), true, nullptr};
        }
    }
    auto toStore = cache != nullptr ? std::make_unique<TileCacheEntry>() : nullptr;
    try {
        reader.Open(entry.path);
        DrawRegion(reader, *tile, toStore ? &toStore->classes : nullptr);
        const std::string problem = WalkFileMessage(tile->outcome, reader);
        const std::optional<FileStamp>& stamp = reader.StampAtOpen();
        // What was read belongs to the stamp only when the file gave exactly the bytes its size said.
        if (toStore && stamp && reader.ChangeMessage().empty()) {
            toStore->path = path;
            toStore->stamp = *stamp;
            toStore->readable = true;
            toStore->problem = problem;
            toStore->index = tile->index;
        } else {
            toStore.reset();
        }
        return {RegionOfTile(entry, *tile, QString::fromUtf8(problem), true, stamp), false, std::move(toStore)};
    } catch (const Failure& failure) {
        // Unreadable files are not cached: opening one again costs no more than looking it up.
        DrawUnreadableRegion(*tile);
        return {
            RegionOfTile(entry, *tile, QString::fromUtf8(failure.what()), false, now ? now : StampOfPath(entry.path)),
            false, nullptr};
    }
}

} // namespace

WorldModel::WorldModel(QObject* parent)
    : QObject(parent), generation_(std::make_shared<std::atomic<quint64>>(0)),
      paused_(std::make_shared<std::atomic<bool>>(false))
{
    pool_.setMaxThreadCount(workerBudget());
    // A listing that hangs (a folder on a network) must not hold up the next one.
    listPool_.setMaxThreadCount(2);
}

int WorldModel::workerBudget()
{
    // Leave the interface thread a core of its own.
    return std::max(1, QThread::idealThreadCount() - 1);
}

WorldModel::~WorldModel()
{
    cancel();
    pool_.waitForDone();
    listPool_.waitForDone();
}

const QList<QRgb>& WorldModel::colourTable()
{
    static const QList<QRgb> table = [] {
        QList<QRgb> colours;
        for (const Rgba& c : Palette())
            colours.append(qRgba(c.r, c.g, c.b, c.a));
        return colours;
    }();
    return table;
}

void WorldModel::setCache(std::shared_ptr<TileCache> cache)
{
    cache_ = std::move(cache);
}

void WorldModel::clearCache()
{
    if (!cache_)
        return;
    listPool_.start([this, cache = cache_] {
        cache->Clear();
        QMetaObject::invokeMethod(
            this, [this] { emit cacheCleared(); }, Qt::QueuedConnection);
    });
}

void WorldModel::open(const QString& path)
{
    list(path, false);
}

void WorldModel::reload()
{
    // An open being listed brings the newest state anyway, of the folder the user asked for last.
    if (folder_.isEmpty() || (listing_ && listingOpen_))
        return;
    list(folder_, true);
}

void WorldModel::list(const QString& path, bool reload)
{
    const quint64 request = ++listRequest_;
    listing_ = true;
    listingOpen_ = !reload;
    listPool_.start([this, path, reload, request] {
        Listing listing;
        listing.request = request;
        listing.reload = reload;
        // A region file opens its folder, centred on it; so does a region file's name that is missing.
        const QFileInfo info(path);
        if (!reload &&
            (info.isFile() || (!info.exists() && path.endsWith(QString::fromLatin1(RegionFileSuffix.data()))))) {
            listing.folder = info.absolutePath();
            listing.region = ParseRegionFileName(info.fileName().toUtf8().toStdString());
        } else {
            listing.folder = QDir(path).absolutePath();
        }
        try {
            listing.entries = FindRegionFiles(listing.folder.toUtf8().toStdString());
            if (reload) {
                listing.stamps.reserve(listing.entries.size());
                for (const RegionEntry& entry : listing.entries)
                    listing.stamps.push_back(StampOfPath(entry.path));
            }
        } catch (const Failure& failure) {
            listing.failure = QString::fromUtf8(failure.what());
        }
        QMetaObject::invokeMethod(
            this, [this, listing = std::move(listing)] { take(listing); }, Qt::QueuedConnection);
    });
}

void WorldModel::take(const Listing& listing)
{
    if (listing.request != listRequest_)
        return; // a newer open or reload is on its way
    listing_ = false;
    if (!listing.failure.isEmpty()) {
        emit openFailed(listing.failure);
        return;
    }
    cancel();
    ++*generation_;
    cancelled_ = false;
    std::vector<Region> regions;
    QHash<quint64, int> byCoords;
    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
        const RegionEntry& entry = listing.entries[i];
        Region region = WaitingRegion(entry);
        // A region drawn before whose file has the same stamp is kept as it is.
        if (const Region* before = listing.reload ? regionAt(entry.region) : nullptr; before != nullptr &&
            before->state != Region::State::Waiting && before->stamp && listing.stamps[i] &&
            *before->stamp == *listing.stamps[i] && before->entry.path == entry.path)
            region = *before;
        byCoords.insert(Key(entry.region), int(regions.size()));
        regions.push_back(std::move(region));
    }
    folder_ = listing.folder;
    if (!listing.reload)
        openedRegion_ = listing.region;
    bounds_ = listing.entries.empty() ? std::nullopt : std::optional(BoundsOf(listing.entries));
    regions_ = std::move(regions);
    byCoords_ = std::move(byCoords);
    queue_.clear();
    loaded_ = 0;
    worldFromCache_ = 0;
    for (int i = 0; i < int(regions_.size()); ++i) {
        if (regions_[std::size_t(i)].state == Region::State::Waiting)
            queue_.push_back(i);
        else
            ++loaded_;
    }
    inFlight_ = 0;
    emit opened();
    emit progress(int(loaded_), int(regions_.size()));
    schedule();
}

void WorldModel::cancel()
{
    cancelled_ = true;
    queue_.clear();
    pool_.clear();
}

void WorldModel::setFocus(QPointF centre)
{
    focus_ = centre;
}

void WorldModel::setPaused(bool paused)
{
    *paused_ = paused;
    if (!paused)
        schedule();
}

void WorldModel::schedule()
{
    if (cancelled_ || *paused_ || queue_.empty())
        return;
    // The nearest waiting regions go first; only a few tasks are queued at a time, so that a new focus
    // soon takes effect, but enough that the workers never wait for the interface thread to hand out more.
    const auto distance = [&](int index) {
        const RegionCoords c = regions_[std::size_t(index)].entry.region;
        const double dx = c.rx + 0.5 - focus_.x();
        const double dy = c.ry + 0.5 - focus_.y();
        return dx * dx + dy * dy;
    };
    const int limit = 4 * pool_.maxThreadCount();
    while (inFlight_ < limit && !queue_.empty()) {
        const auto nearest =
            std::min_element(queue_.begin(), queue_.end(), [&](int a, int b) { return distance(a) < distance(b); });
        const int index = *nearest;
        queue_.erase(nearest);
        ++inFlight_;
        const quint64 generation = *generation_;
        const RegionEntry entry = regions_[std::size_t(index)].entry;
        pool_.start([this, generation, index, entry, current = generation_, paused = paused_, cache = cache_] {
            if (*current != generation)
                return;
            if (*paused) {
                // Handed out before the pause: back to the queue, untouched.
                QMetaObject::invokeMethod(
                    this, [this, generation, index] { requeue(generation, index); }, Qt::QueuedConnection);
                return;
            }
            Loaded result = LoadOne(entry, cache.get());
            // The entry is packed and written beside the drawing of the next region, not before it.
            if (result.toStore) {
                if (++*pendingStores_ <= PendingStoreLimit) {
                    listPool_.start(
                        [cache, pending = pendingStores_, toStore = std::shared_ptr(std::move(result.toStore))] {
                            cache->Store(*toStore);
                            --*pending;
                        });
                } else {
                    cache->Store(*result.toStore);
                    --*pendingStores_;
                }
            }
            QMetaObject::invokeMethod(
                this,
                [this, generation, index, result = std::move(result.region), fromCache = result.fromCache]() mutable {
                    finish(generation, index, std::move(result), fromCache);
                },
                Qt::QueuedConnection);
        });
    }
}

void WorldModel::finish(quint64 generation, int index, Region result, bool fromCache)
{
    if (generation != *generation_)
        return;
    --inFlight_;
    if (fromCache) {
        ++fromCache_;
        ++worldFromCache_;
    } else {
        ++filesRead_;
    }
    regions_[std::size_t(index)] = std::move(result);
    ++loaded_;
    emit regionLoaded(index);
    emit progress(int(loaded_), int(regions_.size()));
    schedule();
}

void WorldModel::requeue(quint64 generation, int index)
{
    if (generation != *generation_ || cancelled_)
        return;
    --inFlight_;
    queue_.push_back(index);
    schedule();
}

const Region* WorldModel::regionAt(RegionCoords coords) const
{
    const auto found = byCoords_.find(Key(coords));
    return found == byCoords_.end() ? nullptr : &regions_[std::size_t(*found)];
}

Legend WorldModel::legend() const
{
    Legend legend;
    for (const Region& region : regions_)
        if (region.state != Region::State::Waiting)
            legend.Add(region.legend);
    return legend;
}

} // namespace zelm::viewer
