#pragma once
// The data of the open world: its regions, each with its block classes as a tile once it is loaded.
// Loading runs in a bounded pool of workers, the regions nearest to a given point first; finished
// tiles arrive one by one on the interface thread. The model knows nothing of drawing.

#include "blockmap/palette.h"
#include "regionfile/filebytes.h"
#include "regionfile/sparseindex.h"
#include "world/folder.h"
#include "world/regionname.h"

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
#include <vector>

namespace zelm::viewer {

struct Region {
    enum class State { Waiting, Loaded, Failed };

    RegionEntry entry;
    State state = State::Waiting;
    QImage tile;                   // 256 x 256 palette indices (Format_Indexed8, the core's palette), once loaded
    Legend legend;                 // its blocks by class, once loaded
    std::int32_t wholeRecords = 0; // blocks before the first missing one
    bool readable = true;          // false when the file could not be read at all
    QString problem;               // why blocks are missing: the file cannot be read, ends early, or has bytes after
    qint64 size = -1;              // the file's size and time when it was read, to tell changes on reload
    QDateTime modified;
    SparseIndex index;              // where its columns' records lie, and how its walk ended, once loaded
    std::optional<FileStamp> stamp; // the file's stamp when it was read; nothing when it could not be
};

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
    // While paused no region starts loading (those being drawn finish), so that other long work has the
    // workers; loading goes on where it was when resumed.
    void setPaused(bool paused);
    // The viewer's workers, for loads and exports together: one core is left to the interface thread.
    static int workerBudget();

    const QString& folder() const { return folder_; }
    const std::vector<Region>& regions() const { return regions_; }
    // The region at these coordinates, or nullptr.
    const Region* regionAt(RegionCoords coords) const;
    std::optional<WorldBounds> bounds() const { return bounds_; }
    std::size_t loadedCount() const { return loaded_; }
    bool loading() const { return loaded_ < regions_.size() && !cancelled_; }
    // The legend of all loaded regions.
    Legend legend() const;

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
    void requeue(quint64 generation, int index);

    QString folder_;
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
};

} // namespace zelm::viewer
