/*
 * Compares two folders of region files on a thread pool and keeps one result per region: its
 * presence, change counts, differing blocks and a coloured tile. start() leads to refresh(), which
 * lists the region pairs on a worker; paired() then queues one task per pair, and take() collects
 * each outcome. Workers touch only their captured copies and the shared job's stop flag. Results
 * and counters change only in calls queued back to this object's thread, where the serial tells
 * answers of the current run from stale ones.
 */
#include "viewer/worldcompare.h"

#include "base/failure.h"
#include "blockmap/palette.h"
#include "blockmap/tile.h"
#include "compare/changecolour.h"
#include "regionfile/filebytes.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <array>
#include <fstream>
#include <tuple>

namespace zelm::viewer {
namespace {

// Packs rx into the high half and ry into the low half. The casts through quint32 keep a negative
// ry from sign-extending over rx: (-1, 2) gives 0xFFFFFFFF00000002.
quint64 Key(RegionCoords coords)
{
    return (quint64(quint32(coords.rx)) << 32) | quint32(coords.ry);
}

// The inverse of Key(), restoring the signs by casting each half back to 32 bits.
RegionCoords CoordsOf(quint64 key)
{
    return {std::int32_t(quint32(key >> 32)), std::int32_t(quint32(key))};
}

// Orders by rx, then ry, as signed numbers. Comparing the packed keys instead would put negative
// coordinates after positive ones.
bool Before(RegionCoords a, RegionCoords b)
{
    return std::tie(a.rx, a.ry) < std::tie(b.rx, b.ry);
}

// One side's record bytes, from where the comparison found it; nothing when the file no longer holds
// them (it changed since).
std::optional<BlockRecord> ReadSide(const std::string& path, const RecordSide& side)
{
    if (!side.whole || path.empty())
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    BlockRecord record;
    record.offset = side.offset;
    record.length = side.length;
    record.k0 = side.k0;
    record.k1 = side.k1;
    record.bytes.resize(side.length);
    file.seekg(std::streamoff(side.offset));
    file.read(reinterpret_cast<char*>(record.bytes.data()), std::streamsize(side.length));
    // A file that did not open, or that ends before the record does, leaves the stream failed, so
    // a partial record is not returned.
    if (!file || file.gcount() != std::streamsize(side.length))
        return std::nullopt;
    return record;
}

} // namespace

WorldCompare::WorldCompare(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<RecordPair>();
    // Every core, as the Find search: loading waits while a comparison runs.
    pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

// Tasks use `this`, so the pool must be empty before the members go. Queued tasks are dropped; a
// region already being compared runs to its end, since the flag is looked at only when a task
// begins.
WorldCompare::~WorldCompare()
{
    if (job_)
        job_->stop = true;
    pool_.clear();
    pool_.waitForDone();
}

// Clearing first drops the results of the former folders, so refresh() finds none to reuse for the
// new pair.
void WorldCompare::start(const QString& oldFolder, const QString& newFolder)
{
    clear();
    oldFolder_ = oldFolder;
    newFolder_ = newFolder;
    refresh();
}

// Compares the same two folders again. The results so far move to previous_, from where a region
// whose files kept their stamps is taken over without being read.
void WorldCompare::refresh()
{
    if (!active())
        return;
    // What a stopped comparison left is not reused: its regions may be only partly in.
    previous_ = stopped_ ? decltype(results_){} : std::move(results_);
    results_.clear();
    if (job_)
        job_->stop = true;
    pool_.clear();
    auto job = std::make_shared<Job>();
    // Answers of the former run that are already queued carry the old serial and are ignored when
    // they arrive.
    job->serial = ++serial_;
    job_ = job;
    listing_ = true;
    stopped_ = false;
    done_ = 0;
    total_ = 0;
    const std::string oldPath = oldFolder_.toUtf8().toStdString();
    const std::string newPath = newFolder_.toUtf8().toStdString();
    pool_.start([this, job, oldPath, newPath] {
        std::vector<RegionPair> pairs;
        QString message;
        try {
            pairs = PairRegions(oldPath, newPath);
        } catch (const Failure& failure) {
            message = QString::fromUtf8(ReportText(failure.what()));
        }
        QMetaObject::invokeMethod(
            this,
            [this, job, pairs = std::move(pairs), message]() mutable {
                // Another refresh() or a clear() came while the folders were listed, so neither
                // the pairs nor the message are wanted now.
                if (job->serial != serial_)
                    return;
                if (!message.isEmpty()) {
                    listing_ = false;
                    emit failed(message);
                    return;
                }
                paired(job->serial, std::move(pairs));
            },
            Qt::QueuedConnection);
    });
}

// Runs on this object's thread once the listing is in, and queues one task for each region pair.
void WorldCompare::paired(quint64 serial, std::vector<RegionPair> pairs)
{
    listing_ = false;
    total_ = int(pairs.size());
    emit progress(0, total_);
    // Without pairs no task would ever reach take(), so the end is announced here.
    if (pairs.empty()) {
        emit finished();
        return;
    }
    const std::shared_ptr<Job> job = job_;
    for (RegionPair& pair : pairs) {
        std::shared_ptr<const Result> before;
        // Looked up here and not in the task, because previous_ belongs to this thread. The shared
        // pointer keeps the earlier result alive for the worker.
        if (const auto found = previous_.constFind(Key(pair.region)); found != previous_.constEnd())
            before = *found;
        pool_.start([this, job, serial, pair = std::move(pair), before] {
            auto result = std::make_shared<Result>();
            result->pair = pair;
            result->presence = PresenceOf(pair);
            // A skipped task still reports to take(), so the count reaches the total and
            // `finished` follows a cancel as well.
            bool skipped = job->stop;
            if (!skipped) {
                // The stamps are taken before the files are read. A file written during the
                // comparison then shows a different stamp at the next refresh() and is compared
                // again.
                if (!pair.oldPath.empty())
                    result->oldStamp = StampOfPath(pair.oldPath);
                if (!pair.newPath.empty())
                    result->newStamp = StampOfPath(pair.newPath);
            }
            if (skipped) {
            } else if (before && before->presence == result->presence && before->oldStamp && before->newStamp &&
                before->oldStamp == result->oldStamp && before->newStamp == result->newStamp) {
                // Neither file changed since it was compared: the earlier result stands.
                result = std::make_shared<Result>(*before);
            } else if (result->presence == RegionPresence::Both) {
                // One pair of readers per pool thread, as several regions are compared at once.
                thread_local PieceReader oldReader;
                thread_local PieceReader newReader;
                RegionCompareKeep keep;
                keep.blocks = true;
                keep.classes = true;
                RegionComparison comparison;
                try {
                    comparison = CompareRegionFiles(oldReader, pair.oldPath, newReader, pair.newPath, keep);
                } catch (const Failure&) {
                    comparison.classes.assign(RegionBlockCount, BlockChange::Same);
                }
                thread_local std::array<std::uint8_t, TileSide * TileSide> pixels;
                if (comparison.classes.size() != std::size_t(RegionBlockCount))
                    comparison.classes.assign(RegionBlockCount, BlockChange::Same);
                for (std::int32_t index = 0; index < RegionBlockCount; ++index) {
                    const BlockChange change = comparison.classes[std::size_t(index)];
                    pixels[TilePixelOf(index)] = ColourOfChange(change);
                    if (change == BlockChange::Same)
                        ++result->same;
                }
                result->counts = comparison.counts;
                result->blocks = std::move(comparison.blocks);
                result->tile = CompactTile(pixels);
            } else {
                // A region on one side only: every block in the colour of that side.
                thread_local std::array<std::uint8_t, TileSide * TileSide> alone;
                // The counts and the block list stay as they were made: such a region is reported
                // by added() or removed(), not block by block.
                alone.fill(ColourOfChangeClass(
                    result->presence == RegionPresence::Added ? ChangeClass::Added : ChangeClass::Removed));
                result->tile = CompactTile(alone);
            }
            QMetaObject::invokeMethod(
                this, [this, serial, result, skipped] { take(serial, result, skipped); }, Qt::QueuedConnection);
        });
    }
}

// Takes in one task's outcome on this object's thread; the last one ends the run.
void WorldCompare::take(quint64 serial, const std::shared_ptr<Result>& result, bool skipped)
{
    if (serial != serial_)
        return;
    ++done_;
    if (!skipped) {
        // Stored before the signal, so that a slot asking tileOf() or presenceOf() for this region
        // already finds it.
        results_.insert(Key(result->pair.region), result);
        emit regionCompared(result->pair.region);
    }
    emit progress(done_, total_);
    if (done_ == total_) {
        previous_.clear();
        emit finished();
    }
}

// Leaves the queue and the serial alone: the remaining tasks still run, see the flag and count
// themselves as skipped. Results already in stay, and a region under way is still added. A cancel
// during the listing works likewise, as the tasks queued later share the same job.
void WorldCompare::cancel()
{
    if (!running())
        return;
    stopped_ = true;
    if (job_)
        job_->stop = true;
}

void WorldCompare::clear()
{
    if (job_)
        job_->stop = true;
    pool_.clear();
    // Listings and results still on their way now fail the serial check, so the run given up here
    // emits neither `finished` nor `failed` later.
    ++serial_;
    job_.reset();
    oldFolder_.clear();
    newFolder_.clear();
    listing_ = false;
    stopped_ = false;
    done_ = 0;
    total_ = 0;
    results_.clear();
    previous_.clear();
}

// Sums the regions that are in so far, so during a run the numbers still grow.
ChangeCounts WorldCompare::counts() const
{
    ChangeCounts all;
    for (const auto& result : results_)
        all += result->counts;
    return all;
}

std::uint64_t WorldCompare::same() const
{
    std::uint64_t all = 0;
    for (const auto& result : results_)
        all += result->same;
    return all;
}

// Counts whole regions, not blocks.
std::uint64_t WorldCompare::added() const
{
    return std::uint64_t(std::count_if(results_.begin(), results_.end(),
        [](const auto& result) { return result->presence == RegionPresence::Added; }));
}

std::uint64_t WorldCompare::removed() const
{
    return std::uint64_t(std::count_if(results_.begin(), results_.end(),
        [](const auto& result) { return result->presence == RegionPresence::Removed; }));
}

// A region with no result yet gives a default-made tile.
CompactTile WorldCompare::tileOf(RegionCoords region) const
{
    const auto found = results_.constFind(Key(region));
    return found == results_.constEnd() ? CompactTile() : (*found)->tile;
}

std::optional<RegionPresence> WorldCompare::presenceOf(RegionCoords region) const
{
    const auto found = results_.constFind(Key(region));
    if (found == results_.constEnd())
        return std::nullopt;
    return (*found)->presence;
}

// Null for an equal block, a region without a result and a region on one side only. The pointer
// leads into the stored result, so it must not be kept across refresh() or clear().
const BlockDifference* WorldCompare::differenceOf(const BlockPlace& place) const
{
    const auto found = results_.constFind(Key(place.region));
    if (found == results_.constEnd())
        return nullptr;
    const std::vector<BlockDifference>& blocks = (*found)->blocks;
    const std::int32_t index = place.Index();
    // The binary search relies on the blocks being in ascending index order. With blocks 3, 7 and
    // 12, asking for 8 lands on 12, whose index differs, so the answer is null.
    const auto at = std::lower_bound(blocks.begin(), blocks.end(), index,
        [](const BlockDifference& block, std::int32_t wanted) { return block.index < wanted; });
    return at != blocks.end() && at->index == index ? &*at : nullptr;
}

// Steps forward when `step` is above 0, else backward, and wraps at either end. With stops 5 and 9
// in region (0,0) and an added region (1,0), stepping forward from block 9 gives block 0 of (1,0),
// and the next step returns to block 5. Without `from` it begins at the first or the last stop.
std::optional<BlockPlace> WorldCompare::step(std::optional<BlockPlace> from, int step) const
{
    // The regions with a difference in (rx, ry) order; a region on one side only is one stop, at its
    // block 0.
    std::vector<quint64> keys;
    for (auto it = results_.constBegin(); it != results_.constEnd(); ++it)
        if ((*it)->presence != RegionPresence::Both || !(*it)->blocks.empty())
            keys.push_back(it.key());
    if (keys.empty())
        return std::nullopt;
    std::sort(keys.begin(), keys.end(), [](quint64 a, quint64 b) { return Before(CoordsOf(a), CoordsOf(b)); });
    // The stops of one region in ascending order. It is not empty for any key gathered above,
    // which is why front() and back() may be called on it below.
    const auto stopsOf = [this](quint64 key) {
        const Result& result = *results_.value(key);
        std::vector<std::int32_t> stops;
        if (result.presence != RegionPresence::Both)
            stops.push_back(0);
        for (const BlockDifference& block : result.blocks)
            stops.push_back(block.index);
        return stops;
    };
    const auto placeOf = [](quint64 key, std::int32_t index) {
        return BlockPlace{CoordsOf(key), index / BlocksPerSide, index % BlocksPerSide};
    };
    const auto orderOf = [](RegionCoords region, std::int32_t index) {
        return std::make_tuple(region.rx, region.ry, index);
    };
    if (step > 0) {
        for (const quint64 key : keys) {
            // Regions before the starting one cannot hold the next stop, so their lists are not
            // built. The starting region itself still needs the comparison by index.
            if (from && Before(CoordsOf(key), from->region))
                continue;
            for (const std::int32_t index : stopsOf(key))
                if (!from || orderOf(CoordsOf(key), index) > orderOf(from->region, from->Index()))
                    return placeOf(key, index);
        }
        // Nothing lies after `from`, so the search wraps to the first stop of all. A sole stop is
        // thus returned again.
        return placeOf(keys.front(), stopsOf(keys.front()).front());
    }
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        if (from && Before(from->region, CoordsOf(*key)))
            continue;
        const std::vector<std::int32_t> stops = stopsOf(*key);
        for (auto index = stops.rbegin(); index != stops.rend(); ++index)
            if (!from || orderOf(CoordsOf(*key), *index) < orderOf(from->region, from->Index()))
                return placeOf(*key, *index);
    }
    return placeOf(keys.back(), stopsOf(keys.back()).back());
}

// Fetches both sides' bytes of a differing block on a worker; `recordsRead` follows. Without a
// stored difference nothing is emitted. The read shares the comparison's pool, so a refresh() or
// clear() drops it if it has not begun.
void WorldCompare::readRecords(const BlockPlace& place)
{
    const auto found = results_.constFind(Key(place.region));
    const BlockDifference* difference = differenceOf(place);
    if (found == results_.constEnd() || !difference)
        return;
    // Copies for the worker, since the stored result may be gone by the time the task runs.
    const RegionPair pair = (*found)->pair;
    const BlockDifference block = *difference;
    pool_.start([this, place, pair, block] {
        RecordPair records;
        // No serial is checked for these answers and two reads may end in either order, so the
        // place tells the receiver which block the records belong to.
        records.place = place;
        records.change = block.change;
        records.old = ReadSide(pair.oldPath, block.old);
        records.now = ReadSide(pair.newPath, block.now);
        QMetaObject::invokeMethod(
            this, [this, records] { emit recordsRead(records); }, Qt::QueuedConnection);
    });
}

} // namespace zelm::viewer
