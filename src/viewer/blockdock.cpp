/*
 * Fills a panel with one selected block: where it lies, its record as hex rows, and a table of
 * values read from the bytes at the cursor. showBlock clears the state and asks the record
 * service, whose answer may come at once or later through the answered signal; both ways go
 * through showAnswer. showRecords then draws either the single record or, once showComparison has
 * set a pair, both records with their differences marked. The hex view's cursor signal drives the
 * value table, so the record and comparison state must be right before the hex text changes.
 */
#include "viewer/blockdock.h"

#include "byteview/byteview.h"
#include "viewer/recordservice.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace zelm::viewer {

// Keeps a reference to `records`, which must outlive the panel's use of it. The widgets are
// children of the panel, so Qt deletes them with it.
BlockPanel::BlockPanel(RecordService& records, QWidget* parent)
    : QWidget(parent), records_(records), place_(new QLabel(this)), world_(new QLabel(this)),
      record_label_(new QLabel(this)), hex_(new QPlainTextEdit(this)), inspector_(new QTableWidget(this))
{
    setObjectName("blockPanel");
    hex_->setObjectName("hexView");
    inspector_->setObjectName("inspector");
    for (QLabel* label : {place_, world_, record_label_}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setWordWrap(true);
    }
    auto* form = new QFormLayout;
    form->addRow(tr("Block:"), place_);
    form->addRow(tr("World:"), world_);
    form->addRow(tr("Record:"), record_label_);

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    hex_->setReadOnly(true);
    hex_->setFont(fixed);
    hex_->setLineWrapMode(QPlainTextEdit::NoWrap);
    hex_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // In a fixed-width font any letter measures a column, so this holds a whole hex row with four
    // characters to spare.
    hex_->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(int(HexRowWidth) + 4, 'M')));
    connect(hex_, &QPlainTextEdit::cursorPositionChanged, this, &BlockPanel::inspectAtCursor);

    inspector_->setColumnCount(3);
    inspector_->setHorizontalHeaderLabels({tr("Type"), tr("Little-endian"), tr("Big-endian")});
    inspector_->verticalHeader()->hide();
    inspector_->horizontalHeader()->setStretchLastSection(true);
    inspector_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    inspector_->setFont(fixed);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(hex_);
    splitter->addWidget(inspector_);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(splitter, 1);
    showBlock(std::nullopt);
    // An answer names a region and a column, not a block, so the shown block is matched by its
    // column. Without the reading_ test, later answers for the same column would redraw the panel
    // and lose the cursor's place.
    connect(&records_, &RecordService::answered, this, [this](RegionCoords region, int column) {
        if (reading_ && shown_ && shown_->region == region && shown_->Index() / ColumnBlocks == column)
            showAnswer(records_.answer(*shown_));
    });
}

void BlockPanel::showBlock(std::optional<BlockPlace> place)
{
    shown_ = place;
    reading_ = false;
    // Dropped before the hex view is cleared: clearing can move the cursor, and inspectAtCursor
    // would then list values of the previous block.
    record_.reset();
    compared_.reset();
    marked_.clear();
    hex_->setExtraSelections({});
    hex_->clear();
    inspector_->setRowCount(0);
    if (!place) {
        place_->setText(tr("none selected"));
        world_->clear();
        record_label_->clear();
        return;
    }
    const QString name = QString::fromUtf8(RegionName(place->region));
    place_->setText(tr("%1, block %2 (column %3, row %4)").arg(name).arg(place->Index()).arg(place->bx).arg(place->by));
    const WorldRect rect = BlockRect(*place);
    world_->setText(tr("x %1 to %2, y %3 to %4").arg(rect.x0).arg(rect.x1).arg(rect.y0).arg(rect.y1));

    showAnswer(records_.answer(*place, true));
}

// Runs for the first answer and again for the awaited one. A comparison set in the meantime is
// kept, and showRecords draws it in preference to the record that arrives.
void BlockPanel::showAnswer(const BlockAnswer& answer)
{
    record_.reset();
    hex_->clear();
    inspector_->setRowCount(0);
    record_label_->setText(answerText(answer));
    // Stays true only while the answer is still Reading, which lets the answered handler call
    // again; a final answer ends that.
    reading_ = answer.what == BlockAnswer::Case::Reading;
    if (!answer.record)
        return;
    record_ = answer.record;
    showRecords();
}

void BlockPanel::showComparison(const RecordPair& pair)
{
    if (!shown_ || !(pair.place == *shown_))
        return;
    // Set before drawing, so that cursor signals raised by the new text are ignored by
    // inspectAtCursor.
    compared_ = pair;
    showRecords();
}

void BlockPanel::showRecords()
{
    marked_.clear();
    hex_->setExtraSelections({});
    if (!compared_) {
        if (record_) {
            hex_->setPlainText(QString::fromLatin1(HexRows(record_->bytes, record_->offset)));
            // Called directly because new text need not move the cursor, and then no signal would
            // fill the table.
            inspectAtCursor();
        }
        return;
    }
    // OLD above NEW, each under a line naming it; the bytes that differ (or that only one holds) marked
    // on both sides.
    const std::optional<BlockRecord>& old = compared_->old;
    const std::optional<BlockRecord>& now = compared_->now;
    if (old && now) {
        // With OLD 01 02 03 and NEW 01 05, positions 1 and 2 are marked: one differs, the other
        // exists only in OLD. When a whole record is missing, nothing is marked.
        const std::size_t longer = std::max(old->bytes.size(), now->bytes.size());
        for (std::size_t i = 0; i < longer; ++i)
            if (i >= old->bytes.size() || i >= now->bytes.size() || old->bytes[i] != now->bytes[i])
                marked_.push_back(i);
    }
    const auto heading = [](const QString& side, const std::optional<BlockRecord>& record) {
        if (!record)
            return tr("%1: missing").arg(side);
        // The kind is two bytes of two hex digits each, zero-padded: 10 and 47 give 0A2F.
        return tr("%1: kind %2, length %3, offset %4")
            .arg(side)
            .arg(QStringLiteral("%1%2").arg(record->k0, 2, 16, QChar('0')).arg(record->k1, 2, 16, QChar('0')).toUpper())
            .arg(record->length)
            .arg(record->offset);
    };
    QString text = heading(tr("OLD"), old) + '\n';
    // Row 0 is the OLD heading, so its bytes start at row 1.
    const int oldFirst = 1;
    if (old)
        text += QString::fromLatin1(HexRows(old->bytes, old->offset));
    if (!text.endsWith('\n'))
        text += '\n';
    text += '\n';
    // The newlines so far equal the row number of the NEW heading, and its bytes start one below.
    // With two OLD rows there are four newlines, so the heading is row 4 and the bytes start at
    // row 5; with OLD missing they start at row 3.
    const int newFirst = int(text.count('\n')) + 1;
    text += heading(tr("NEW"), now) + '\n';
    if (now)
        text += QString::fromLatin1(HexRows(now->bytes, now->offset));
    hex_->setPlainText(text);
    inspector_->setRowCount(0);
    QList<QTextEdit::ExtraSelection> marks;
    QTextCharFormat format;
    format.setBackground(QColor(0xF0, 0xC0, 0x40));
    format.setForeground(Qt::black);
    const auto mark = [&](int firstRow, std::size_t byte) {
        // Quotient and remainder by HexRowBytes turn a byte position into a row below firstRow and
        // a place within that row.
        const QTextBlock block = hex_->document()->findBlockByNumber(firstRow + int(byte / HexRowBytes));
        if (!block.isValid())
            return;
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(block);
        const int column = int(HexByteColumn(byte % HexRowBytes));
        selection.cursor.setPosition(block.position() + column);
        // Moving on by two with the anchor kept selects the byte's two hex digits.
        selection.cursor.setPosition(block.position() + column + 2, QTextCursor::KeepAnchor);
        selection.format = format;
        marks.append(selection);
    };
    for (const std::size_t byte : marked_) {
        // A position past the end of the shorter record has no digits there; marking it could
        // colour the blank line or the heading below.
        if (old && byte < old->bytes.size())
            mark(oldFirst, byte);
        if (now && byte < now->bytes.size())
            mark(newFirst, byte);
    }
    hex_->setExtraSelections(marks);
}

// The record line's text, so it follows showAnswer: empty with no block selected, and unchanged by
// a comparison.
QString BlockPanel::statusText() const
{
    return record_label_->text();
}

void BlockPanel::inspectAtCursor()
{
    // Two records are shown while comparing: the rows no longer follow one record.
    if (!record_ || compared_)
        return;
    const QTextCursor cursor = hex_->textCursor();
    const auto column = static_cast<std::size_t>(cursor.positionInBlock());
    const std::optional<std::size_t> inRow = HexByteAtColumn(column);
    std::size_t at = 0;
    // Each text row holds HexRowBytes bytes, so the second byte of the third row is 2 *
    // HexRowBytes + 1.
    if (inRow)
        at = static_cast<std::size_t>(cursor.blockNumber()) * HexRowBytes + *inRow;
    // A cursor beyond a short last row falls back to the first byte, as does one on a column that
    // holds no byte. An empty record also gives 0.
    if (at >= record_->bytes.size())
        at = 0;
    const std::vector<InspectedValue> values = InspectAt(record_->bytes, at);
    inspector_->setRowCount(int(values.size()));
    for (int row = 0; row < int(values.size()); ++row) {
        const InspectedValue& value = values[std::size_t(row)];
        // The table takes ownership of each item and deletes the one it replaces, so refilling on
        // every cursor move does not leak.
        inspector_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(value.name)));
        inspector_->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(value.little)));
        inspector_->setItem(row, 2, new QTableWidgetItem(QString::fromStdString(value.big)));
    }
    inspector_->setToolTip(tr("The bytes from offset %1 of the record").arg(at));
}

} // namespace zelm::viewer
