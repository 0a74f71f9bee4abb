#pragma once
// The "Block" dock: the selected block's place, its record's offset, length and kind, its bytes in a
// hex view with offsets and characters, and a data inspector for the bytes at the hex view's cursor.
// The record comes from the record service, read when the block is selected: the dock shows what
// `zelm-cli query` prints for the block. While the world is compared with another folder, a block that
// differs shows its OLD and NEW records one above the other in the hex view, the differing bytes marked.

#include "regionfile/recordread.h"
#include "viewer/worldcompare.h"
#include "world/geometry.h"

#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QTableWidget;

namespace zelm::viewer {

class RecordService;
struct BlockAnswer;

class BlockPanel : public QWidget {
    Q_OBJECT
public:
    explicit BlockPanel(RecordService& records, QWidget* parent = nullptr);

    // Shows `place` (or nothing) and asks for its record as the file holds it now; the record follows
    // when it is read.
    void showBlock(std::optional<BlockPlace> place);
    // The record shown, when the place holds one.
    const std::optional<BlockRecord>& record() const { return record_; }
    QPlainTextEdit* hexView() const { return hex_; }
    QTableWidget* inspector() const { return inspector_; }
    QString statusText() const;
    // Shows the two records of the block shown (compared with another folder) in the hex view, the
    // differing bytes marked; ignored for another block. Showing another block ends it.
    void showComparison(const RecordPair& pair);
    const std::optional<RecordPair>& comparison() const { return compared_; }
    // The byte positions marked as differing, from the records' start.
    const std::vector<std::size_t>& markedBytes() const { return marked_; }

private:
    void inspectAtCursor();
    void showAnswer(const BlockAnswer& answer);
    void showRecords();

    RecordService& records_;
    std::optional<BlockPlace> shown_;
    bool reading_ = false; // its record is on its way
    std::optional<BlockRecord> record_;
    std::optional<RecordPair> compared_;
    std::vector<std::size_t> marked_;
    QLabel* place_;
    QLabel* world_;
    QLabel* record_label_;
    QPlainTextEdit* hex_;
    QTableWidget* inspector_;
};

} // namespace zelm::viewer
