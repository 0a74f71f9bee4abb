#pragma once
// What the viewer knows of one block's record, for the hover text and the Block dock alike: answered
// at once where the model tells (no region, loading, the file ends before the block, cannot be read),
// else read on a worker of its own through the region's sparse index, one column at a time. Answers
// come back to the interface thread queued; the columns read last are kept, and the columns beside a
// column asked for are read ahead when the worker is idle, so that moving the mouse seldom waits for a
// read. The texts of every case are made here and nowhere else.

#include "regionfile/recordread.h"
#include "viewer/worldmodel.h"
#include "world/geometry.h"

#include <QCache>
#include <QHash>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <optional>
#include <vector>

namespace zelm::viewer {

struct BlockAnswer {
    enum class Case { NoRegion, Loading, Reading, EndsBefore, Unreadable, Changed, Found };
    Case what = Case::NoRegion;
    QString why;                       // Unreadable: the failure's message
    std::optional<BlockRecord> record; // Found
};

// The one text of each case: "no region", "loading…", "reading…", "missing (the file ends before this
// block)", "missing (<why>)", "missing (the file changed since it was drawn)", "kind K, N bytes at
// offset O".
QString answerText(const BlockAnswer& answer);

class RecordService : public QObject {
    Q_OBJECT
public:
    // Kept columns' bytes, at most: a column of the longest records is 160 KiB.
    static constexpr qsizetype KeptBytes = qsizetype{16} << 20;

    explicit RecordService(const WorldModel& model, QObject* parent = nullptr);
    ~RecordService() override;

    // What there is of the block at `place`. Reading while its column is being read: `answered` tells
    // when asking again gives the answer. With `fresh` a kept column is read again (a click shows what
    // the file holds now).
    BlockAnswer answer(const BlockPlace& place, bool fresh = false);

signals:
    // A column's records are in: answers for its blocks are ready.
    void answered(RegionCoords region, int column);

private:
    struct Key {
        std::int32_t rx = 0;
        std::int32_t ry = 0;
        int column = 0;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0) { return qHashMulti(seed, key.rx, key.ry, key.column); }
    };
    struct Kept {
        FileStamp stamp; // of the file the column was read from
        ColumnRecords records;
    };
    struct Request {
        Key key;
        quint64 serial = 0;
        std::string path;
        SparseIndex index;
        FileStamp stamp;
    };

    void ask(const Key& key, const Region& region);
    void dispatch();
    void arrive(quint64 generation, quint64 serial, Key key, FileStamp stamp, ColumnRecords records);

    const WorldModel& model_;
    QCache<Key, Kept> kept_;
    QHash<Key, quint64> asked_;    // columns asked for and not yet in, by the serial of their request
    std::vector<Request> waiting_; // asked, not yet handed to the worker; the newest goes first
    std::vector<Request> ahead_;   // the columns beside those asked, read when nothing is waiting
    quint64 serial_ = 0;
    quint64 generation_ = 0; // a new world: answers on their way are dropped
    bool busy_ = false;
    QThreadPool pool_;
};

} // namespace zelm::viewer
