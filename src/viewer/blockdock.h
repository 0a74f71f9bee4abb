#pragma once
// The "Block" dock: the selected block's place, its record's offset, length and kind, its bytes in a
// hex view with offsets and characters, and a data inspector for the bytes at the hex view's cursor.
// The record comes from the record service, read when the block is selected: the dock shows what
// `zelm-cli query` prints for the block.

#include "regionfile/recordread.h"
#include "world/geometry.h"

#include <QWidget>

#include <optional>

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

private:
    void inspectAtCursor();
    void showAnswer(const BlockAnswer& answer);

    RecordService& records_;
    std::optional<BlockPlace> shown_;
    bool reading_ = false; // its record is on its way
    std::optional<BlockRecord> record_;
    QLabel* place_;
    QLabel* world_;
    QLabel* record_label_;
    QPlainTextEdit* hex_;
    QTableWidget* inspector_;
};

} // namespace zelm::viewer
