#include "viewer/worldmodel.h"

#include "base/failure.h"
#include "base/filepath.h"
#include "regionfile/filebytes.h"
#include "regionfile/regionfile.h"
#include "tilecache/store.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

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

constexpr int FullSide = CompactTile::Side;
constexpr qsizetype MidBytes = qsizetype(CompactTile::MidSide) * CompactTile::MidSide;
constexpr qsizetype SmallBytes = qsizetype(CompactTile::SmallSide) * CompactTile::SmallSide;
constexpr qsizetype PackedAt = MidBytes + SmallBytes; // where the packed whole tile starts

// A picture `fromSide` pixels wide reduced `Cell` times: each pixel the colour most pixels of its square
// have, "missing" when any of them is missing. `out` holds (fromSide / Cell)^2 pixels.
template <int Cell> void Reduce(const std::uint8_t* from, int fromSide, std::uint8_t* out)
{
    using Word = std::conditional_t<Cell == 4, std::uint32_t, std::uint16_t>;
    static_assert(sizeof(Word) == Cell);
    constexpr auto Repeat = Word(~Word{0} / 0xFF); // 0x0101...
    const int side = fromSide / Cell;
    std::array<std::uint8_t, 256> counts{};
    for (int y = 0; y < side; ++y) {
        std::array<const std::uint8_t*, std::size_t(Cell)> rows{};
        for (int dy = 0; dy < Cell; ++dy)
            rows[std::size_t(dy)] = from + std::size_t(y * Cell + dy) * std::size_t(fromSide);
        for (int x = 0; x < side; ++x) {
            const int at = x * Cell;
            // Most squares are of one colour: Cell rows of Cell equal bytes.
            Word first;
            std::memcpy(&first, rows[0] + at, Cell);
            bool same = Word((first & 0xFF) * Repeat) == first;
            for (int dy = 1; dy < Cell && same; ++dy) {
                Word row;
                std::memcpy(&row, rows[std::size_t(dy)] + at, Cell);
                same = row == first;
            }
            const std::uint8_t* top = rows[0];
            std::uint8_t best = top[at];
            if (!same) {
                std::uint8_t most = 0;
                bool missing = false;
                for (int dy = 0; dy < Cell; ++dy) {
                    const std::uint8_t* row = rows[std::size_t(dy)];
                    for (int dx = 0; dx < Cell; ++dx) {
                        const std::uint8_t colour = row[at + dx];
                        missing = missing || colour == MissingColour;
                        if (++counts[colour] > most) {
                            most = counts[colour];
                            best = colour;
                        }
                    }
                }
                for (int dy = 0; dy < Cell; ++dy) // back to zero: only the counts this square touched
                    for (int dx = 0; dx < Cell; ++dx)
                        counts[rows[std::size_t(dy)][at + dx]] = 0;
                if (missing)
                    best = MissingColour;
            }
            out[y * side + x] = best;
        }
    }
}

// zlib's streams, one of each a thread, made once and reset for each tile: making them anew for every
// tile takes and gives back a few hundred KiB each time, which costs more than the packing itself.
struct Streams {
    z_stream packer{};
    z_stream unpacker{};
    bool packerReady = false;
    bool unpackerReady = false;

    Streams() = default;
    Streams(const Streams&) = delete;
    Streams& operator=(const Streams&) = delete;
    ~Streams()
    {
        if (packerReady)
            deflateEnd(&packer);
        if (unpackerReady)
            inflateEnd(&unpacker);
    }
};

Streams& ThreadStreams()
{
    thread_local Streams streams;
    return streams;
}

// Packs `from` into `to`, which holds deflateBound bytes for it; returns the bytes written. Runs only
// (Z_RLE): records come in runs of one kind, and this packs them well for less work than a search for
// repeats.
std::size_t Pack(std::span<const std::uint8_t> from, std::span<std::uint8_t> to)
{
    Streams& streams = ThreadStreams();
    z_stream& stream = streams.packer;
    if (!streams.packerReady) {
        if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK)
            throw std::bad_alloc();
        streams.packerReady = true;
    } else if (deflateReset(&stream) != Z_OK) {
        throw std::bad_alloc();
    }
    stream.next_in = const_cast<std::uint8_t*>(from.data()); // zlib's interface; it does not write there
    stream.avail_in = uInt(from.size());
    stream.next_out = to.data();
    stream.avail_out = uInt(to.size());
    // With room for deflate's own bound, it finishes unless memory runs out.
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        throw std::bad_alloc();
    return to.size() - stream.avail_out;
}

// Unpacks `from` into `to`; false unless it fills `to` exactly and ends there. The bytes come from the
// tile cache too: bad ones fail here.
bool Unpack(std::span<const std::uint8_t> from, std::span<std::uint8_t> to)
{
    Streams& streams = ThreadStreams();
    z_stream& stream = streams.unpacker;
    if (!streams.unpackerReady) {
        if (inflateInit(&stream) != Z_OK)
            throw std::bad_alloc();
        streams.unpackerReady = true;
    } else if (inflateReset(&stream) != Z_OK) {
        throw std::bad_alloc();
    }
    stream.next_in = const_cast<std::uint8_t*>(from.data());
    stream.avail_in = uInt(from.size());
    stream.next_out = to.data();
    stream.avail_out = uInt(to.size());
    const int result = inflate(&stream, Z_FINISH);
    if (result == Z_MEM_ERROR)
        throw std::bad_alloc();
    return result == Z_STREAM_END && stream.avail_out == 0 && stream.avail_in == 0;
}

bool InPalette(std::span<const std::uint8_t> colours)
{
    return std::all_of(colours.begin(), colours.end(), [](std::uint8_t colour) { return colour < PaletteSize; });
}

// The first byte of a tile cache entry's view: the layout of the CompactTile bytes after it.
constexpr std::uint8_t ViewLayout = 1;

QImage IndexedImage(int side)
{
    QImage image(side, side, QImage::Format_Indexed8);
    image.setColorTable(WorldModel::colourTable());
    return image;
}

// What a region's file told, drawn now or restored from the tile cache: why blocks are missing, whether
// it could be read, where its records lie.
void TakeOutcome(Region& region, QString problem, bool readable, const SparseIndex& index)
{
    region.problem = std::move(problem);
    region.readable = readable;
    region.state = region.problem.isEmpty() ? Region::State::Loaded : Region::State::Failed;
    region.index = index;
}

// The region as the viewer keeps it, from its tile: the one place a Region is made from a RegionTile.
Region RegionOfTile(
    const RegionEntry& entry, const RegionTile& tile, QString problem, bool readable, std::optional<FileStamp> stamp)
{
    Region region = WaitingRegion(entry);
    TakeOutcome(region, std::move(problem), readable, tile.index);
    region.stamp = stamp;
    TakeTile(region, tile);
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
    const std::string path = cache != nullptr ? FullPathName(entry.path) : std::string();
    const std::optional<FileStamp> now = cache != nullptr ? StampOfPath(entry.path) : std::nullopt;
    // A view this viewer cannot use is drawn again from the file, and stored again.
    if (now && cache->Lookup(path, *now, *cached, TileEntryParts::ViewOrClasses)) {
        Region region = WaitingRegion(entry);
        region.stamp = now;
        if (RestoreRegion(region, *cached))
            return {std::move(region), true, nullptr};
    }
    auto tile = std::make_unique<RegionTile>();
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
        Region region = RegionOfTile(entry, *tile, QString::fromUtf8(problem), true, stamp);
        if (toStore)
            toStore->view = ViewOfTile(region.tile);
        return {std::move(region), false, std::move(toStore)};
    } catch (const Failure& failure) {
        // Unreadable files are not cached: opening one again costs no more than looking it up.
        DrawUnreadableRegion(*tile);
        return {
            RegionOfTile(entry, *tile, QString::fromUtf8(failure.what()), false, now ? now : StampOfPath(entry.path)),
            false, nullptr};
    }
}

} // namespace

CompactTile::CompactTile(std::span<const std::uint8_t, TileSide * TileSide> pixels)
{
    // Packed in block order, the order of the file's records: a run of records of one kind is a run of
    // bytes, which is what zlib packs best.
    std::array<std::uint8_t, TileSide * TileSide> blocks;
    for (std::int32_t index = 0; index < RegionBlockCount; ++index)
        blocks[std::size_t(index)] = pixels[TilePixelOf(index)];
    thread_local std::vector<std::uint8_t> packed(compressBound(uLong(blocks.size())));
    const std::size_t size = Pack(blocks, packed);
    QByteArray bytes(PackedAt + qsizetype(size), Qt::Uninitialized);
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    Reduce<4>(pixels.data(), FullSide, data);
    Reduce<4>(data, MidSide, data + MidBytes);
    std::copy_n(packed.data(), size, data + PackedAt);
    bytes_ = std::move(bytes);
}

CompactTile CompactTile::fromBytes(std::span<const std::uint8_t> bytes)
{
    // The whole tile is not unpacked here, which would cost as much as the rest of a restore: pixels()
    // takes one that does not unpack, or not to palette colours, for missing blocks.
    CompactTile tile;
    if (bytes.size() <= std::size_t(PackedAt) ||
        bytes.size() > std::size_t(PackedAt) + compressBound(uLong(TileSide * TileSide)) ||
        !InPalette(bytes.first(std::size_t(PackedAt))))
        return tile;
    tile.bytes_ = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    return tile;
}

std::vector<std::uint8_t> CompactTile::pixels() const
{
    std::vector<std::uint8_t> pixels(TileSide * TileSide);
    if (isNull())
        return pixels;
    std::array<std::uint8_t, TileSide * TileSide> blocks;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes_.constData());
    // Bytes from the tile cache that do not unpack to a tile of palette colours: their blocks are unknown.
    if (!Unpack({data + PackedAt, std::size_t(bytes_.size() - PackedAt)}, blocks) || !InPalette(blocks))
        blocks.fill(MissingColour);
    for (std::int32_t index = 0; index < RegionBlockCount; ++index)
        pixels[TilePixelOf(index)] = blocks[std::size_t(index)];
    return pixels;
}

QImage CompactTile::picture(int side) const
{
    if (isNull())
        return {};
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes_.constData());
    const auto copy = [](const std::uint8_t* from, int pictureSide) {
        QImage image = IndexedImage(pictureSide);
        for (int y = 0; y < pictureSide; ++y)
            std::copy_n(from + std::size_t(y) * std::size_t(pictureSide), pictureSide, image.scanLine(y));
        return image;
    };
    switch (side) {
    case SmallSide: return copy(data + MidBytes, SmallSide);
    case MidSide: return copy(data, MidSide);
    case MidSide / 2: {
        std::array<std::uint8_t, MidBytes / 4> half;
        Reduce<2>(data, MidSide, half.data());
        return copy(half.data(), MidSide / 2);
    }
    default: break;
    }
    const std::vector<std::uint8_t> whole = pixels();
    if (side >= FullSide)
        return copy(whole.data(), FullSide);
    std::array<std::uint8_t, TileSide * TileSide / 4> half;
    Reduce<2>(whole.data(), FullSide, half.data());
    return copy(half.data(), FullSide / 2);
}

void TakeTile(Region& region, const RegionTile& tile)
{
    region.legend = tile.legend;
    region.wholeRecords = tile.outcome.records;
    region.tile = CompactTile(tile.pixels);
}

bool RestoreRegion(Region& region, const TileCacheEntry& cached)
{
    if (cached.view.empty()) {
        // An entry without a view: drawn from its classes.
        auto tile = std::make_unique<RegionTile>();
        tile->index = cached.index;
        tile->outcome = cached.index.outcome;
        DrawClasses(cached.classes, *tile);
        TakeOutcome(region, QString::fromUtf8(cached.problem), cached.readable, cached.index);
        TakeTile(region, *tile);
        return true;
    }
    if (cached.view.front() != ViewLayout)
        return false;
    CompactTile tile = CompactTile::fromBytes(std::span(cached.view).subspan(1));
    if (tile.isNull())
        return false;
    TakeOutcome(region, QString::fromUtf8(cached.problem), cached.readable, cached.index);
    region.legend = cached.legend;
    region.wholeRecords = cached.index.outcome.records;
    region.tile = std::move(tile);
    return true;
}

std::vector<std::uint8_t> ViewOfTile(const CompactTile& tile)
{
    std::vector<std::uint8_t> view;
    view.reserve(1 + tile.bytes().size());
    view.push_back(ViewLayout);
    view.insert(view.end(), tile.bytes().begin(), tile.bytes().end());
    return view;
}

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

void WorldModel::startListing(bool reload, std::function<void(Listing&)> work)
{
    const quint64 request = ++listRequest_;
    listing_ = true;
    listingOpen_ = !reload;
    listPool_.start([this, reload, request, work = std::move(work)] {
        Listing listing;
        listing.request = request;
        listing.reload = reload;
        work(listing);
        QMetaObject::invokeMethod(
            this, [this, listing = std::move(listing)] { take(listing); }, Qt::QueuedConnection);
    });
}

void WorldModel::list(const QString& path, bool reload)
{
    startListing(reload, [path, reload](Listing& listing) {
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
    });
}

void WorldModel::openFirstHolding(const QStringList& folders)
{
    startListing(false, [folders](Listing& listing) {
        for (const QString& folder : folders) {
            try {
                listing.entries = FindRegionFiles(folder.toUtf8().toStdString());
            } catch (const Failure&) {
                continue; // this one cannot be listed: the next may do
            }
            if (!listing.entries.empty()) {
                listing.folder = QDir(folder).absolutePath();
                return;
            }
        }
        listing.none = true;
    });
}

void WorldModel::take(const Listing& listing)
{
    if (listing.request != listRequest_)
        return; // a newer open or reload is on its way
    listing_ = false;
    if (listing.none)
        return;
    if (!listing.failure.isEmpty()) {
        emit openFailed(listing.failure);
        return;
    }
    cancel();
    ++*generation_;
    cancelled_ = false;
    std::vector<Region> regions;
    QHash<quint64, int> byCoords;
    regions.reserve(listing.entries.size());
    byCoords.reserve(qsizetype(listing.entries.size()));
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
    // A region restored from the tile cache takes a small part of the time of one drawn from its file:
    // while they come from it, more at a time keep the workers busy while the interface thread paints,
    // for about as long before a new focus takes effect.
    const auto distance = [&](int index) {
        const RegionCoords c = regions_[std::size_t(index)].entry.region;
        const double dx = c.rx + 0.5 - focus_.x();
        const double dy = c.ry + 0.5 - focus_.y();
        return dx * dx + dy * dy;
    };
    const int limit = (lastFromCache_ ? 64 : 4) * pool_.maxThreadCount();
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
            // Regions that finish while the interface thread is busy are taken in together.
            bool first = false;
            {
                const std::lock_guard lock(arrivals_->mutex);
                first = arrivals_->regions.empty();
                arrivals_->regions.push_back({generation, index, std::move(result.region), result.fromCache});
            }
            if (first)
                QMetaObject::invokeMethod(this, &WorldModel::finish, Qt::QueuedConnection);
        });
    }
}

void WorldModel::finish()
{
    std::vector<Arrival> arrived;
    {
        const std::lock_guard lock(arrivals_->mutex);
        arrived.swap(arrivals_->regions);
    }
    bool any = false;
    for (Arrival& arrival : arrived) {
        if (arrival.generation != *generation_)
            continue;
        any = true;
        --inFlight_;
        lastFromCache_ = arrival.fromCache;
        if (arrival.fromCache) {
            ++fromCache_;
            ++worldFromCache_;
        } else {
            ++filesRead_;
        }
        regions_[std::size_t(arrival.index)] = std::move(arrival.region);
        ++loaded_;
        emit regionLoaded(arrival.index);
    }
    if (!any)
        return;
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
