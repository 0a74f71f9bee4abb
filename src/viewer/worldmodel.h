#pragma once
// The data of the open world: its regions, each with its block classes as a tile once it is loaded.
// Listing the folder, stat'ing its files and loading run in pools of workers, the regions nearest to a
// given point first; the listing and the finished tiles arrive on the interface thread, queued. A
// region whose file did not change since it was last drawn comes from the tile cache, when there is
// one, without its file being read. The model knows nothing of drawing.

#include "blockmap/palette.h"
#include "blockmap/tile.h"
#include "coords/regionname.h"
#include "regionfile/filebytes.h"
#include "regionfile/sparseindex.h"
#include "world/folder.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace zelm {
class TileCache;
struct TileCacheEntry;
} // namespace zelm

namespace zelm::viewer {

// A region's tile kept small, as a large world needs it: two reduced pictures for far zoom, held as they
// are, and the whole tile packed (zlib), unpacked only when it is drawn close. A reduced pixel stands for
// a square of blocks: the colour most of them have, or "missing" when any of them is missing, so that a
// damaged file shows at every zoom. Copies share the bytes.
class CompactTile {
public:
    static constexpr int Side = static_cast<int>(TileSide); // blocks along the whole tile's side
    static constexpr int MidSide = 64;                      // the reduced pictures' sides
    static constexpr int SmallSide = 16;

    CompactTile() = default;
    // From a tile's palette indices, row by row from the top (RegionTile::pixels).
    explicit CompactTile(std::span<const std::uint8_t, TileSide * TileSide> pixels);
    // From the bytes another one held (bytes()), as the tile cache gives them back: a null tile when they
    // are not such bytes (their size, a colour outside the palette in the reduced pictures). The whole
    // tile is unpacked only when drawn: if it does not unpack to exactly one tile of palette colours, its
    // blocks are all missing.
    static CompactTile fromBytes(std::span<const std::uint8_t> bytes);

    bool isNull() const { return bytes_.isEmpty(); }
    // The tile `side` pixels wide (16, 32, 64, 128 or 256) as palette indices (Format_Indexed8 with the
    // palette): 16 and 64 as kept, 32 reduced from 64, 128 and 256 unpacked from the whole tile.
    QImage picture(int side) const;
    // The palette index of every block, row by row from the top, unpacked (all missing when the bytes
    // from the cache do not unpack).
    std::vector<std::uint8_t> pixels() const;
    // Bytes held on the heap.
    qsizetype heapBytes() const { return bytes_.capacity(); }
    // What it holds, for the tile cache.
    std::span<const std::uint8_t> bytes() const
    {
        return {reinterpret_cast<const std::uint8_t*>(bytes_.constData()), std::size_t(bytes_.size())};
    }

private:
    QByteArray bytes_; // the 64 x 64 and 16 x 16 pictures, then the whole tile in block order, packed
};

struct Region {
    enum class State { Waiting, Loaded, Failed };

    RegionEntry entry;
    State state = State::Waiting;
    CompactTile tile;               // its blocks' colours, once loaded
    Legend legend;                  // its blocks by class, once loaded
    std::int32_t wholeRecords = 0;  // blocks before the first missing one
    bool readable = true;           // false when the file could not be read at all
    QString problem;                // why blocks are missing: the file cannot be read, ends early, or has bytes after
    SparseIndex index;              // where its records lie, once loaded
    std::optional<FileStamp> stamp; // the file's state it was drawn from, to tell changes on reload
};

// Takes what a region's drawing found into `region`: its tile (made compact), its legend and where its
// whole records end.
void TakeTile(Region& region, const RegionTile& tile);
// Takes a tile cache entry (decoded with TileEntryParts::ViewOrClasses) into `region`: its tile from the
// entry's view as it is, or drawn from its classes when it has no view, its legend, index, problem and
// whether it was readable; all but its entry and stamp. False, and `region` unchanged, when the view is not
// one this viewer wrote. One place for a region drawn now and one restored: the entry's view is the
// CompactTile drawing made.
bool RestoreRegion(Region& region, const TileCacheEntry& cached);
// What the tile cache keeps of `tile`, for TileCacheEntry::view.
std::vector<std::uint8_t> ViewOfTile(const CompactTile& tile);

class WorldModel : public QObject {
    Q_OBJECT
public:
    explicit WorldModel(QObject* parent = nullptr);
    ~WorldModel() override;

    // Opens `path`, a folder of region files or a region file (then its folder, with openedRegion() set
    // to it), on a worker: when its folder is listed, `opened` follows and its regions start loading;
    // when it cannot be listed, `openFailed` tells why and the world open before stays. A later open or
    // reload replaces one still being listed.
    void open(const QString& path);
    // Opens the first of `folders` that holds region files, all of them looked at on a worker; when none
    // does (or none can be listed), nothing happens and nothing is told.
    void openFirstHolding(const QStringList& folders);
    // Lists the folder again on a worker and loads again the regions whose files' stamps changed, taking
    // in new and removed ones; `opened` or `openFailed` as for open(). Nothing while an open is listed.
    void reload();
    // Stops loading; what is loaded stays.
    void cancel();
    // The loading order follows the view: regions nearest to `centre` (region coordinates) go first.
    void setFocus(QPointF centre);
    // While paused no region starts loading (those being drawn finish), so that other long work has the
    // workers; loading goes on where it was when resumed.
    void setPaused(bool paused);
    // The viewer's workers, for loads and exports together: one core is left to the interface thread.
    static int workerBudget();

    // The tile cache regions are looked up in and stored to; none (the default) to read every file.
    void setCache(std::shared_ptr<TileCache> cache);
    const std::shared_ptr<TileCache>& cache() const { return cache_; }
    // Empties the tile cache on a worker; `cacheCleared` follows.
    void clearCache();

    const QString& folder() const { return folder_; }
    // The region of the region file the world was opened by, if it was.
    std::optional<RegionCoords> openedRegion() const { return openedRegion_; }
    const std::vector<Region>& regions() const { return regions_; }
    // The region at these coordinates, or nullptr.
    const Region* regionAt(RegionCoords coords) const;
    std::optional<WorldBounds> bounds() const { return bounds_; }
    std::size_t loadedCount() const { return loaded_; }
    // A folder is being listed, or regions are loading.
    bool loading() const { return listing_ || (loaded_ < regions_.size() && !cancelled_); }
    // Entries of regions drawn from their files are still being written to the tile cache.
    bool storing() const { return *pendingStores_ > 0; }
    // Regions loaded since the model was made: those whose files were opened (unreadable ones too),
    // and those restored from the tile cache.
    std::size_t filesRead() const { return filesRead_; }
    std::size_t fromCache() const { return fromCache_; }
    // Regions of the current world restored from the tile cache.
    std::size_t worldFromCache() const { return worldFromCache_; }
    // The legend of all loaded regions.
    Legend legend() const;

    // The palette as Qt colours, the same colours the command line writes.
    static const QList<QRgb>& colourTable();

signals:
    void opened();                           // a new list of regions
    void openFailed(const QString& message); // the folder of an open or a reload cannot be listed
    void regionLoaded(int index);            // a region's tile is ready (or failed)
    void progress(int done, int total);
    void cacheCleared();

private:
    // What a worker found for an open or a reload.
    struct Listing {
        quint64 request = 0;
        bool reload = false;
        QString folder;
        std::optional<RegionCoords> region; // a region file was opened
        std::vector<RegionEntry> entries;
        std::vector<std::optional<FileStamp>> stamps; // of the entries, on a reload
        QString failure;
        bool none = false; // no candidate of openFirstHolding holds region files
    };

    void list(const QString& path, bool reload);
    // Starts a listing on a worker, which `work` fills in; take() gets it unless a newer one came.
    void startListing(bool reload, std::function<void(Listing&)> work);
    // Takes in a listing; with `reload` the regions whose files did not change since they were drawn
    // are kept.
    void take(const Listing& listing);
    void schedule();
    // Takes in the regions the workers finished since it last ran.
    void finish();
    void requeue(quint64 generation, int index);

    QString folder_;
    std::optional<RegionCoords> openedRegion_;
    std::shared_ptr<TileCache> cache_;
    QThreadPool listPool_; // listings and the tile cache's writing and upkeep, apart from the loading
    std::shared_ptr<std::atomic<int>> pendingStores_ = std::make_shared<std::atomic<int>>(0);
    quint64 listRequest_ = 0; // the newest open or reload; older listings are dropped
    bool listing_ = false;
    bool listingOpen_ = false; // the newest listing is an open, not a reload
    std::size_t filesRead_ = 0;
    std::size_t fromCache_ = 0;
    std::size_t worldFromCache_ = 0;
    std::vector<Region> regions_;
    std::optional<WorldBounds> bounds_; // of regions_, taken when the folder is listed
    QHash<quint64, int> byCoords_;
    std::size_t loaded_ = 0;
    QThreadPool pool_;
    std::shared_ptr<std::atomic<quint64>> generation_;
    std::shared_ptr<std::atomic<bool>> paused_;
    bool cancelled_ = false;
    QPointF focus_;
    std::vector<int> queue_; // regions not yet handed to the pool
    int inFlight_ = 0;
    bool lastFromCache_ = false; // the region taken in last came from the tile cache
    struct Arrival {
        quint64 generation = 0;
        int index = 0;
        Region region;
        bool fromCache = false;
    };
    struct Arrivals {
        std::mutex mutex;
        std::vector<Arrival> regions; // finished, not yet taken in; a call to finish() is queued
    };
    std::unique_ptr<Arrivals> arrivals_ = std::make_unique<Arrivals>();
};

} // namespace zelm::viewer
