#include "viewer/worldmodel.h"

#include "blockmap/tile.h"
#include "fieldtext/failure.h"
#include "regionfile/filebytes.h"
#include "regionfile/regionfile.h"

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

// Draws one region on a worker thread: its tile as palette indices, its legend, and what is wrong.
Region DrawOne(const RegionEntry& entry)
{
    thread_local PieceReader reader; // one buffer per worker, reused from region to region
    Region region = WaitingRegion(entry);
    const QFileInfo info(QString::fromUtf8(entry.path));
    region.size = info.size();
    region.modified = info.lastModified();
    auto tile = std::make_unique<RegionTile>();
    try {
        reader.Open(entry.path);
        DrawRegion(reader, *tile);
        region.problem = QString::fromUtf8(WalkFileMessage(tile->outcome, reader));
    } catch (const Failure& failure) {
        DrawUnreadableRegion(*tile);
        region.problem = QString::fromUtf8(failure.what());
        region.readable = false;
    }
    region.state = region.problem.isEmpty() ? Region::State::Loaded : Region::State::Failed;
    region.legend = tile->legend;
    region.wholeRecords = tile->outcome.records;
    region.index = tile->index;
    if (region.readable)
        region.stamp = reader.StampAtOpen();
    constexpr int Side = static_cast<int>(TileSide);
    QImage image(Side, Side, QImage::Format_Indexed8);
    image.setColorTable(WorldModel::colourTable());
    for (int y = 0; y < Side; ++y)
        std::copy_n(tile->pixels.data() + std::size_t(y) * TileSide, TileSide, image.scanLine(y));
    region.tile = std::move(image);
    return region;
}

} // namespace

WorldModel::WorldModel(QObject* parent)
    : QObject(parent), generation_(std::make_shared<std::atomic<quint64>>(0)),
      paused_(std::make_shared<std::atomic<bool>>(false))
{
    pool_.setMaxThreadCount(workerBudget());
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

QString WorldModel::open(const QString& folder)
{
    return load(folder, false);
}

QString WorldModel::reload()
{
    return folder_.isEmpty() ? QString() : load(folder_, true);
}

QString WorldModel::load(const QString& folder, bool keepUnchanged)
{
    std::vector<RegionEntry> entries;
    try {
        entries = FindRegionFiles(folder.toUtf8().toStdString());
    } catch (const Failure& failure) {
        return QString::fromUtf8(failure.what());
    }
    cancel();
    ++*generation_;
    cancelled_ = false;
    std::vector<Region> regions;
    QHash<quint64, int> byCoords;
    for (const RegionEntry& entry : entries) {
        Region region = WaitingRegion(entry);
        // A region drawn before whose file has the same size and time is kept as it is.
        if (const Region* before = keepUnchanged ? regionAt(entry.region) : nullptr;
            before != nullptr && before->state != Region::State::Waiting) {
            const QFileInfo info(QString::fromUtf8(entry.path));
            if (info.size() == before->size && info.lastModified() == before->modified)
                region = *before;
        }
        byCoords.insert(Key(entry.region), int(regions.size()));
        regions.push_back(std::move(region));
    }
    folder_ = folder;
    bounds_ = entries.empty() ? std::nullopt : std::optional(BoundsOf(entries));
    regions_ = std::move(regions);
    byCoords_ = std::move(byCoords);
    queue_.clear();
    loaded_ = 0;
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
    return {};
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
        pool_.start([this, generation, index, entry, current = generation_, paused = paused_] {
            if (*current != generation)
                return;
            if (*paused) {
                // Handed out before the pause: back to the queue, untouched.
                QMetaObject::invokeMethod(
                    this, [this, generation, index] { requeue(generation, index); }, Qt::QueuedConnection);
                return;
            }
            Region result = DrawOne(entry);
            QMetaObject::invokeMethod(
                this,
                [this, generation, index, result = std::move(result)]() mutable {
                    finish(generation, index, std::move(result));
                },
                Qt::QueuedConnection);
        });
    }
}

void WorldModel::finish(quint64 generation, int index, Region result)
{
    if (generation != *generation_)
        return;
    --inFlight_;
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
