#pragma once
// The data of the open world: its regions, each with its block classes as a tile once it is loaded.
// Loading runs in a bounded pool of workers, the regions nearest to a given point first; finished
// tiles arrive one by one on the interface thread. The model knows nothing of drawing.

#include "blockmap/palette.h"
#include "blockmap/tile.h"
#include "world/folder.h"
#include "world/regionname.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <optional>
#include <span>
#include <vector>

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

    bool isNull() const { return bytes_.isEmpty(); }
    // The tile `side` pixels wide (16, 32, 64, 128 or 256) as palette indices (Format_Indexed8 with the
    // palette): 16 and 64 as kept, 32 reduced from 64, 128 and 256 unpacked from the whole tile.
    QImage picture(int side) const;
    // The palette index of every block, row by row from the top, unpacked.
    std::vector<std::uint8_t> pixels() const;
    // Bytes held on the heap.
    qsizetype heapBytes() const { return bytes_.capacity(); }

private:
    QByteArray bytes_; // the 64 x 64 and 16 x 16 pictures, then the whole tile in block order, packed
};

struct Region {
    enum class State { Waiting, Loaded, Failed };

    RegionEntry entry;
    State state = State::Waiting;
    CompactTile tile;              // its blocks' colours, once loaded
    Legend legend;                 // its blocks by class, once loaded
    std::int32_t wholeRecords = 0; // blocks before the first missing one
    bool readable = true;          // false when the file could not be read at all
    QString problem;               // why blocks are missing: the file cannot be read, ends early, or has bytes after
    qint64 size = -1;              // the file's size and time when it was read, to tell changes on reload
    QDateTime modified;
};

// Takes what a region's drawing found into `region`: its tile (made compact), its legend and where its
// whole records end. One place for a region drawn now and one restored.
void TakeTile(Region& region, const RegionTile& tile);

// What the status bar and the Block dock say of a block the region's file does not hold:
// "missing (the file ends before this block)", or why the file cannot be read.
QString missingText(const Region& region);

class WorldModel : public QObject {
    Q_OBJECT
public:
    explicit WorldModel(QObject* parent = nullptr);
    ~WorldModel() override;

    // Opens `folder`: lists its region files and starts loading them, those nearest to `near` (region
    // coordinates) first. Returns the failure's message, or an empty text.
    QString open(const QString& folder);
    // Loads again the regions whose files changed in size or time, and takes in new and removed ones.
    QString reload();
    // Stops loading; what is loaded stays.
    void cancel();
    // The loading order follows the view: regions nearest to `centre` (region coordinates) go first.
    void setFocus(QPointF centre);

    const QString& folder() const { return folder_; }
    const std::vector<Region>& regions() const { return regions_; }
    // The region at these coordinates, or nullptr.
    const Region* regionAt(RegionCoords coords) const;
    std::optional<WorldBounds> bounds() const { return bounds_; }
    std::size_t loadedCount() const { return loaded_; }
    bool loading() const { return loaded_ < regions_.size() && !cancelled_; }
    // The legend of all loaded regions.
    Legend legend() const;
    // The path a region's file is read by (the folder and its name without "_conv.dat"), for the query.
    QString regionPath(RegionCoords coords) const;

    // The palette as Qt colours, the same colours the command line writes.
    static const QList<QRgb>& colourTable();

signals:
    void opened();                // a new list of regions
    void regionLoaded(int index); // a region's tile is ready (or failed)
    void progress(int done, int total);

private:
    // Lists `folder` and starts loading; with `keepUnchanged` the regions whose files did not change
    // since they were drawn are kept.
    QString load(const QString& folder, bool keepUnchanged);
    void schedule();
    void finish(quint64 generation, int index, Region result);

    QString folder_;
    std::vector<Region> regions_;
    std::optional<WorldBounds> bounds_; // of regions_, taken when the folder is listed
    QHash<quint64, int> byCoords_;
    std::size_t loaded_ = 0;
    QThreadPool pool_;
    std::shared_ptr<std::atomic<quint64>> generation_;
    bool cancelled_ = false;
    QPointF focus_;
    std::vector<int> queue_; // regions not yet handed to the pool
    int inFlight_ = 0;
};

} // namespace zelm::viewer
