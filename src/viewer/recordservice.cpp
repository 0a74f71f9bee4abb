#include "viewer/recordservice.h"

#include "regionfile/regionfile.h"

#include <QMetaObject>

namespace zelm::viewer {
namespace {

// Requests not yet handed to the worker beyond this many are dropped, the oldest first: they are for
// places the cursor has left.
constexpr std::size_t WaitingLimit = 4;

} // namespace

QString answerText(const BlockAnswer& answer)
{
    switch (answer.what) {
    case BlockAnswer::Case::NoRegion: return RecordService::tr("no region");
    case BlockAnswer::Case::Loading: return RecordService::tr("loading…");
    case BlockAnswer::Case::Reading: return RecordService::tr("reading…");
    case BlockAnswer::Case::EndsBefore: return RecordService::tr("missing (the file ends before this block)");
    case BlockAnswer::Case::Unreadable: return RecordService::tr("missing (%1)").arg(answer.why);
    case BlockAnswer::Case::Changed: return RecordService::tr("missing (the file changed since it was drawn)");
    case BlockAnswer::Case::Found: break;
    }
    const BlockRecord& record = *answer.record;
    return RecordService::tr("kind %1, %2 bytes at offset %3")
        .arg(QString::fromLatin1(KindText(record.k0, record.k1)))
        .arg(record.length)
        .arg(record.offset);
}

RecordService::RecordService(const WorldModel& model, QObject* parent)
    : QObject(parent), model_(model), kept_(KeptBytes)
{
    pool_.setMaxThreadCount(1);
    // A new world, or the same one reloaded: what was read belongs to the files as they were drawn.
    connect(&model_, &WorldModel::opened, this, [this] {
        ++generation_;
        kept_.clear();
        asked_.clear();
        waiting_.clear();
        ahead_.clear();
    });
}

RecordService::~RecordService()
{
    waiting_.clear();
    ahead_.clear();
    pool_.waitForDone();
}

BlockAnswer RecordService::answer(const BlockPlace& place, bool fresh)
{
    BlockAnswer answer;
    const Region* region = model_.regionAt(place.region);
    if (region == nullptr)
        return answer;
    const std::int32_t block = place.Index();
    if (region->state == Region::State::Waiting) {
        answer.what = BlockAnswer::Case::Loading;
    } else if (!region->readable) {
        answer.what = BlockAnswer::Case::Unreadable;
        answer.why = region->problem;
    } else if (block >= region->index.outcome.records) {
        answer.what = BlockAnswer::Case::EndsBefore;
    } else if (!region->stamp) {
        answer.what = BlockAnswer::Case::Changed;
    }
    if (answer.what != BlockAnswer::Case::NoRegion)
        return answer;

    const Key key{place.region.rx, place.region.ry, block / ColumnBlocks};
    if (fresh)
        kept_.remove(key);
    if (const Kept* kept = kept_.object(key); kept != nullptr && kept->stamp == *region->stamp) {
        switch (kept->records.CaseOf(block)) {
        case RecordCase::Found:
            answer.what = BlockAnswer::Case::Found;
            answer.record = RecordOf(kept->records, block);
            break;
        case RecordCase::EndsBefore: answer.what = BlockAnswer::Case::EndsBefore; break;
        case RecordCase::Changed: answer.what = BlockAnswer::Case::Changed; break;
        case RecordCase::Unreadable:
            answer.what = BlockAnswer::Case::Unreadable;
            answer.why = QString::fromUtf8(kept->records.why);
            break;
        }
        return answer;
    }

    answer.what = BlockAnswer::Case::Reading;
    if (!asked_.contains(key))
        ask(key, *region);
    return answer;
}

void RecordService::ask(const Key& key, const Region& region)
{
    waiting_.push_back({key, ++serial_, region.entry.path, region.index, *region.stamp});
    asked_.insert(key, serial_);
    if (waiting_.size() > WaitingLimit) {
        asked_.remove(waiting_.front().key);
        waiting_.erase(waiting_.begin());
    }
    // The columns on either side, where the cursor goes next when it moves across the region.
    for (const int column : {key.column - 1, key.column + 1}) {
        if (column < 0 || column * ColumnBlocks >= region.index.outcome.records)
            continue;
        const Key beside{key.rx, key.ry, column};
        std::erase_if(ahead_, [&](const Request& request) { return request.key == beside; });
        ahead_.push_back({beside, 0, region.entry.path, region.index, *region.stamp});
    }
    while (ahead_.size() > WaitingLimit)
        ahead_.erase(ahead_.begin());
    dispatch();
}

void RecordService::dispatch()
{
    if (busy_)
        return;
    // The newest request first: it is where the cursor is now. Columns ahead only when nothing waits,
    // and only those neither kept nor asked for meanwhile.
    while (waiting_.empty() && !ahead_.empty()) {
        Request beside = std::move(ahead_.back());
        ahead_.pop_back();
        if (const Kept* kept = kept_.object(beside.key);
            asked_.contains(beside.key) || (kept != nullptr && kept->stamp == beside.stamp))
            continue;
        beside.serial = ++serial_;
        asked_.insert(beside.key, beside.serial);
        waiting_.push_back(std::move(beside));
    }
    if (waiting_.empty())
        return;
    Request request = std::move(waiting_.back());
    waiting_.pop_back();
    busy_ = true;
    pool_.start([this, generation = generation_, request = std::move(request)] {
        ColumnRecords records = ReadColumnRecords(request.path, request.index, request.stamp, request.key.column);
        QMetaObject::invokeMethod(
            this,
            [this, generation, serial = request.serial, key = request.key, stamp = request.stamp,
                records = std::move(records)]() mutable { arrive(generation, serial, key, stamp, std::move(records)); },
            Qt::QueuedConnection);
    });
}

void RecordService::arrive(quint64 generation, quint64 serial, Key key, FileStamp stamp, ColumnRecords records)
{
    busy_ = false;
    // Kept only for the request still wanted, of the world and the region as they are now.
    if (generation == generation_ && asked_.value(key) == serial) {
        asked_.remove(key);
        const Region* region = model_.regionAt({key.rx, key.ry});
        if (region != nullptr && region->stamp == stamp) {
            const auto cost = std::max<qsizetype>(1, qsizetype(records.bytes.size()));
            kept_.insert(key, new Kept{stamp, std::move(records)}, cost);
        }
        // Also when the region changed meanwhile: whoever waits asks again and is answered anew.
        emit answered({key.rx, key.ry}, key.column);
    }
    dispatch();
}

} // namespace zelm::viewer
