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
#include <QVBoxLayout>

namespace zelm::viewer {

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
    connect(&records_, &RecordService::answered, this, [this](RegionCoords region, int column) {
        if (reading_ && shown_ && shown_->region == region && shown_->Index() / ColumnBlocks == column)
            showAnswer(records_.answer(*shown_));
    });
}

void BlockPanel::showBlock(std::optional<BlockPlace> place)
{
    shown_ = place;
    reading_ = false;
    record_.reset();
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

void BlockPanel::showAnswer(const BlockAnswer& answer)
{
    record_.reset();
    hex_->clear();
    inspector_->setRowCount(0);
    record_label_->setText(answerText(answer));
    reading_ = answer.what == BlockAnswer::Case::Reading;
    if (!answer.record)
        return;
    record_ = answer.record;
    hex_->setPlainText(QString::fromLatin1(HexRows(record_->bytes, record_->offset)));
    inspectAtCursor();
}

QString BlockPanel::statusText() const
{
    return record_label_->text();
}

void BlockPanel::inspectAtCursor()
{
    if (!record_)
        return;
    const QTextCursor cursor = hex_->textCursor();
    const auto column = static_cast<std::size_t>(cursor.positionInBlock());
    const std::optional<std::size_t> inRow = HexByteAtColumn(column);
    std::size_t at = 0;
    if (inRow)
        at = static_cast<std::size_t>(cursor.blockNumber()) * HexRowBytes + *inRow;
    if (at >= record_->bytes.size())
        at = 0;
    const std::vector<InspectedValue> values = InspectAt(record_->bytes, at);
    inspector_->setRowCount(int(values.size()));
    for (int row = 0; row < int(values.size()); ++row) {
        const InspectedValue& value = values[std::size_t(row)];
        inspector_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(value.name)));
        inspector_->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(value.little)));
        inspector_->setItem(row, 2, new QTableWidgetItem(QString::fromStdString(value.big)));
    }
    inspector_->setToolTip(tr("The bytes from offset %1 of the record").arg(at));
}

} // namespace zelm::viewer
