#pragma once
// The map in the colours of a comparison: the open world (NEW) compared with another folder (OLD),
// region by region on workers (the folders listed and every file read there), each block coloured by
// its change. Each region comes back queued with its tile, its counts and its differing blocks.

#include "base/filedescriptor.h"
#include "compare/compare.h"
#include "compare/worlddiff.h"
#include "coords/regionname.h"
#include "regionfile/recordread.h"
#include "viewer/worldmodel.h"
#include "world/geometry.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zelm::viewer {

// A differing block as F3 steps through them: in (rx, ry, index) order.
struct ChangedBlock {
    RegionCoords region;
    std::int32_t index = 0;
    BlockDifference difference;
};

// One block's two records, read on a worker for the Block dock; a side is empty when it does not
// hold the block whole.
struct RecordPair {
    BlockPlace place;
    BlockChange change = BlockChange::Same;
    std::optional<BlockRecord> old;
    std::optional<BlockRecord> now;
};

class WorldCompare : public QObject {
    Q_OBJECT
public:
    explicit WorldCompare(QObject* parent = nullptr);
    ~WorldCompare() override;

    // Compares the folder `newFolder` (the open world) with `oldFolder`; a comparison under way is
    // dropped. The folders are listed on a worker: `failed` tells when they cannot be paired.
    void start(const QString& oldFolder, const QString& newFolder);
    // Compares again the regions whose files changed on either side since they were compared, takes
    // in regions that came and drops those that went.
    void refresh();
    // Stops: the regions being read finish, no other starts; what was compared stays.
    void cancel();
    // Stops and forgets the comparison.
    void clear();

    bool active() const { return !oldFolder_.isEmpty(); }
    bool running() const { return listing_ || done_ < total_; }
    bool stopped() const { return stopped_; }
    const QString& oldFolder() const { return oldFolder_; }
    int regionsDone() const { return done_; }
    int regionsTotal() const { return total_; }

    // What the regions compared so far hold.
    ChangeCounts counts() const;
    std::uint64_t same() const;
    std::uint64_t added() const;
    std::uint64_t removed() const;
    // The region's tile in the colours of the changes, null before it is compared.
    CompactTile tileOf(RegionCoords region) const;
    // The change of one block, Same before its region is compared; a region on one side only has its
    // blocks Appeared (added) or Vanished (removed) when that side holds them.
    std::optional<RegionPresence> presenceOf(RegionCoords region) const;
    const BlockDifference* differenceOf(const BlockPlace& place) const;
    // The differing block after (step 1) or before (step -1) `from` in (rx, ry, index) order, going round;
    // regions only on one side count as their block 0. Nothing when no block differs.
    std::optional<BlockPlace> step(std::optional<BlockPlace> from, int step) const;
    // Reads the block's two records on a worker: `recordsRead` follows.
    void readRecords(const BlockPlace& place);

signals:
    void regionCompared(RegionCoords region);
    void progress(int done, int total);
    void finished();
    void failed(const QString& message);
    void recordsRead(const RecordPair& pair);

private:
    struct Job {
        quint64 serial = 0;
        std::atomic<bool> stop = false;
    };
    struct Result {
        RegionPair pair;
        RegionPresence presence = RegionPresence::Both;
        std::optional<FileStamp> oldStamp;
        std::optional<FileStamp> newStamp;
        ChangeCounts counts;
        std::uint64_t same = 0;
        std::vector<BlockDifference> blocks; // in index order
        CompactTile tile;
    };

    void paired(quint64 serial, std::vector<RegionPair> pairs);
    void take(quint64 serial, const std::shared_ptr<Result>& result, bool skipped);

    QThreadPool pool_;
    std::shared_ptr<Job> job_;
    quint64 serial_ = 0;
    QString oldFolder_;
    QString newFolder_;
    bool listing_ = false;
    bool stopped_ = false;
    int done_ = 0;
    int total_ = 0;
    QHash<quint64, std::shared_ptr<const Result>> results_;  // by region
    QHash<quint64, std::shared_ptr<const Result>> previous_; // of the comparison a refresh redoes
};

} // namespace zelm::viewer

Q_DECLARE_METATYPE(zelm::viewer::RecordPair)
