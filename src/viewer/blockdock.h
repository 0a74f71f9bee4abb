#pragma once
// The "Block" dock: the selected block's place, its record's offset, length and kind, its bytes in a
// hex view with offsets and characters, and a data inspector for the bytes at the hex view's cursor.
// The bytes come from the query itself, so the dock shows what `zelm-cli query` prints.

#include "regionfile/regionfile.h"
#include "world/geometry.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QTableWidget;

namespace zelm::viewer {

class WorldModel;

class BlockPanel : public QWidget {
    Q_OBJECT
public:
    explicit BlockPanel(const WorldModel& model, QWidget* parent = nullptr);

    // Shows `place` (or nothing); reads its record from the file when its region has one.
    void showBlock(std::optional<BlockPlace> place);
    // The record shown, when the place holds one.
    const std::optional<QueriedRecord>& record() const { return record_; }
    QPlainTextEdit* hexView() const { return hex_; }
    QTableWidget* inspector() const { return inspector_; }
    QString statusText() const;

private:
    void inspectAtCursor();

    const WorldModel& model_;
    std::optional<QueriedRecord> record_;
    QLabel* place_;
    QLabel* world_;
    QLabel* record_label_;
    QPlainTextEdit* hex_;
    QTableWidget* inspector_;
};

} // namespace zelm::viewer
