#include "viewer/worldmodel.h"

#include "blockmap/tile.h"
#include "fieldtext/failure.h"
#include "regionfile/filebytes.h"
#include "regionfile/regionfile.h"

#include <QFileInfo>
#include <QMetaObject>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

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

// The tile `side` pixels wide: each pixel the colour most blocks of its square have, "missing" when
// any of them is missing.
void Reduce(std::span<const std::uint8_t, TileSide * TileSide> pixels, int side, std::uint8_t* out)
{
    const int cell = FullSide / side;
    std::array<std::uint16_t, 256> counts{};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            counts.fill(0);
            std::uint8_t best = 0;
            std::uint16_t most = 0;
            bool missing = false;
            for (int dy = 0; dy < cell && !missing; ++dy) {
                const std::uint8_t* row = pixels.data() + std::size_t(y * cell + dy) * TileSide + std::size_t(x * cell);
                for (int dx = 0; dx < cell; ++dx) {
                    const std::uint8_t colour = row[dx];
                    missing = missing || colour == MissingColour;
                    if (++counts[colour] > most) {
                        most = counts[colour];
                        best = colour;
                    }
                }
            }
            out[y * side + x] = missing ? MissingColour : best;
        }
    }
}

QImage IndexedImage(int side)
{
    QImage image(side, side, QImage::Format_Indexed8);
    image.setColorTable(WorldModel::colourTable());
    return image;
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
    TakeTile(region, *tile);
    return region;
}

} // namespace

CompactTile::CompactTile(std::span<const std::uint8_t, TileSide * TileSide> pixels)
{
    // Packed in block order, the order of the file's records: a run of records of one kind is a run of
    // bytes, which is what zlib packs best.
    std::array<std::uint8_t, TileSide * TileSide> blocks;
    for (std::int32_t index = 0; index < RegionBlockCount; ++index)
        blocks[std::size_t(index)] = pixels[TilePixelOf(index)];
    uLongf packed = compressBound(uLong(blocks.size()));
    QByteArray bytes(PackedAt + qsizetype(packed), Qt::Uninitialized);
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    Reduce(pixels, MidSide, data);
    Reduce(pixels, SmallSide, data + MidBytes);
    if (compress2(data + PackedAt, &packed, blocks.data(), uLong(blocks.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::bad_alloc(); // the only way it fails with a large enough buffer
    bytes.resize(PackedAt + qsizetype(packed));
    bytes.squeeze();
    bytes_ = std::move(bytes);
}

std::vector<std::uint8_t> CompactTile::pixels() const
{
    std::vector<std::uint8_t> pixels(TileSide * TileSide);
    if (isNull())
        return pixels;
    std::array<std::uint8_t, TileSide * TileSide> blocks;
    uLongf size = uLongf(blocks.size());
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes_.constData());
    if (uncompress(blocks.data(), &size, data + PackedAt, uLong(bytes_.size() - PackedAt)) != Z_OK ||
        size != blocks.size())
        throw std::bad_alloc(); // our own bytes, packed above: only memory can fail
    for (std::int32_t index = 0; index < RegionBlockCount; ++index)
        pixels[TilePixelOf(index)] = blocks[std::size_t(index)];
    return pixels;
}

QImage CompactTile::picture(int side) const
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes_.constData());
    const auto kept = [&](qsizetype at, int keptSide, int step) {
        QImage image = IndexedImage(keptSide / step);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.scanLine(y)[x] = data[at + qsizetype(y * step) * keptSide + x * step];
        return image;
    };
    if (isNull())
        return {};
    switch (side) {
    case SmallSide: return kept(MidBytes, SmallSide, 1);
    case MidSide / 2: return kept(0, MidSide, 2);
    case MidSide: return kept(0, MidSide, 1);
    default: break;
    }
    const std::vector<std::uint8_t> whole = pixels();
    const int step = FullSide / std::clamp(side, 1, FullSide);
    QImage image = IndexedImage(FullSide / step);
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* row = whole.data() + std::size_t(y * step) * TileSide;
        if (step == 1) {
            std::copy_n(row, TileSide, image.scanLine(y));
            continue;
        }
        for (int x = 0; x < image.width(); ++x)
            image.scanLine(y)[x] = row[x * step];
    }
    return image;
}

void TakeTile(Region& region, const RegionTile& tile)
{
    region.legend = tile.legend;
    region.wholeRecords = tile.outcome.records;
    region.tile = CompactTile(tile.pixels);
}

QString missingText(const Region& region)
{
    if (region.readable)
        return WorldModel::tr("missing (the file ends before this block)");
    return WorldModel::tr("missing (%1)").arg(region.problem);
}

WorldModel::WorldModel(QObject* parent) : QObject(parent), generation_(std::make_shared<std::atomic<quint64>>(0))
{
    // Leave the interface thread a core of its own.
    pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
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

void WorldModel::schedule()
{
    if (cancelled_ || queue_.empty())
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
        pool_.start([this, generation, index, entry, current = generation_] {
            if (*current != generation)
                return;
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

QString WorldModel::regionPath(RegionCoords coords) const
{
    return folder_ + "/" + QString::fromUtf8(RegionName(coords));
}

} // namespace zelm::viewer
