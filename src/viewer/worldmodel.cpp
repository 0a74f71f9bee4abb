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
            std::uint8_t best = rows[0][at];
            if (!same) {
                std::uint8_t most = 0;
                bool missing = false;
                for (int dy = 0; dy < Cell; ++dy) {
                    for (int dx = 0; dx < Cell; ++dx) {
                        const std::uint8_t colour = rows[std::size_t(dy)][at + dx];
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

// Unpacks `from` into `to`, which it fills exactly.
void Unpack(std::span<const std::uint8_t> from, std::span<std::uint8_t> to)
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
    // Our own bytes, packed by Pack: only memory can fail.
    if (inflate(&stream, Z_FINISH) != Z_STREAM_END || stream.avail_out != 0)
        throw std::bad_alloc();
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
    thread_local std::vector<std::uint8_t> packed(compressBound(uLong(blocks.size())));
    const std::size_t size = Pack(blocks, packed);
    QByteArray bytes(PackedAt + qsizetype(size), Qt::Uninitialized);
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    Reduce<4>(pixels.data(), FullSide, data);
    Reduce<4>(data, MidSide, data + MidBytes);
    std::copy_n(packed.data(), size, data + PackedAt);
    bytes_ = std::move(bytes);
}

std::vector<std::uint8_t> CompactTile::pixels() const
{
    std::vector<std::uint8_t> pixels(TileSide * TileSide);
    if (isNull())
        return pixels;
    std::array<std::uint8_t, TileSide * TileSide> blocks;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes_.constData());
    Unpack({data + PackedAt, std::size_t(bytes_.size() - PackedAt)}, blocks);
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
    regions.reserve(entries.size());
    byCoords.reserve(qsizetype(entries.size()));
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
