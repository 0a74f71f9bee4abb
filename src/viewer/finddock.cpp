/*
 * Shows a search in a dock: it takes the query text, tells how many blocks match and lists them in
 * a table. Each edit is parsed for its error message alone; running, clearing and going to a match
 * leave as signals, since the search is held by const reference and not changed here. The table
 * copies no matches but reads them from the search, with a row count fixed at each model reset.
 * After the search changes, searchChanged has to be called: it updates the count at once and the
 * table on a timer until the search ends.
 */
#include "viewer/finddock.h"

#include "coords/coords.h"
#include "regionfile/regionfile.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTreeView>
#include <QVBoxLayout>

#include <limits>

namespace zelm::viewer {
namespace {

const char* const RecentKey = "find/recentQueries";

} // namespace

FoundModel::FoundModel(const FindSearch& search, QObject* parent) : QAbstractTableModel(parent), search_(search)
{
}

int FoundModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children here; without the zero a tree view
    // could offer the whole table again beneath a row.
    return parent.isValid() ? 0 : rows_;
}

int FoundModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QVariant FoundModel::data(const QModelIndex& index, int role) const
{
    // rows_ dates from the last reset, while the search may have filled or emptied its list since.
    // With both bounds checked, added matches wait for the next reset and rows that are gone give
    // empty cells.
    if (!index.isValid() || index.row() >= rows_ || std::size_t(index.row()) >= search_.held().size())
        return {};
    const FoundBlock& found = search_.held()[std::size_t(index.row())];
    if (role == Qt::TextAlignmentRole)
        return index.column() == BlockColumn || index.column() == LengthColumn
            ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
            : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case RegionColumn: return QString::fromUtf8(RegionName(found.region));
    case BlockColumn: return found.index;
    case PositionColumn: {
        const BlockPlace place = found.Place();
        return QStringLiteral("%1,%2")
            .arg(RegionX0(found.region.rx) + std::int64_t{place.bx} * BlockUnits)
            .arg(RegionY0(found.region.ry) + std::int64_t{place.by} * BlockUnits);
    }
    // A missing block has no record, so its k0, k1 and length are only the zeros they start with.
    // The word "missing" and an empty length cell keep those zeros from being read as data.
    case KindColumn: return found.missing ? tr("missing") : QString::fromStdString(KindText(found.k0, found.k1));
    case LengthColumn: return found.missing ? QVariant() : QVariant(found.length);
    default: return {};
    }
}

QVariant FoundModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case RegionColumn: return tr("Region");
    case BlockColumn: return tr("Block");
    case PositionColumn: return tr("Position");
    case KindColumn: return tr("Kind");
    case LengthColumn: return tr("Length");
    default: return {};
    }
}

void FoundModel::reset()
{
    beginResetModel();
    // The view asks for the row count again when the reset ends, so rows_ must be set before that.
    // The cast to int fits because the search holds at most 100000 matches.
    rows_ = int(search_.held().size());
    endResetModel();
}

// The widgets are made without a parent; the layout hands them to the panel, which then owns them.
// The panel and its model keep references to `search`, so it must outlive both.
FindPanel::FindPanel(const FindSearch& search, QWidget* parent)
    : QWidget(parent), search_(search), query_(new QComboBox), message_(new QLabel), count_(new QLabel),
      list_(new QTreeView), model_(new FoundModel(search, this)), clear_(new QPushButton(tr("Clear")))
{
    setObjectName("findPanel");
    query_->setObjectName("findQuery");
    message_->setObjectName("findMessage");
    count_->setObjectName("findCount");
    list_->setObjectName("findList");
    clear_->setObjectName("findClear");

    // An editable drop-down of the recent queries; Enter runs the query, nothing is added to the
    // drop-down but by running it.
    query_->setEditable(true);
    query_->setInsertPolicy(QComboBox::NoInsert);
    // The default completer would fill in a recent query while a new one is being typed.
    query_->setCompleter(nullptr);
    query_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With this size policy the width follows 16 characters, not the longest recent query, so a
    // long query does not widen the dock.
    query_->setMinimumContentsLength(16);
    queryField()->setPlaceholderText(tr("e.g. kind = 4000 and length > 300"));
    queryField()->setClearButtonEnabled(true);
    message_->setStyleSheet("color: #C0392B");
    message_->setWordWrap(true);
    message_->hide();
    count_->setText(tr("No search"));

    list_->setModel(model_);
    list_->setRootIsDecorated(false);
    // Lets the view measure one row instead of each, which counts with up to 100000 rows.
    list_->setUniformRowHeights(true);
    list_->setAlternatingRowColors(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->header()->setStretchLastSection(true);
    list_->header()->setSectionResizeMode(QHeaderView::Interactive);

    auto* top = new QHBoxLayout;
    top->addWidget(query_, 1);
    top->addWidget(clear_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(message_);
    layout->addWidget(count_);
    layout->addWidget(list_, 1);

    rebuildRecent();
    query_->setCurrentIndex(-1);
    query_->clearEditText();

    // Connected after the field has been filled and emptied, so that setting up runs no check.
    connect(query_, &QComboBox::editTextChanged, this, &FindPanel::check);
    connect(queryField(), &QLineEdit::returnPressed, this, &FindPanel::runRequested);
    connect(clear_, &QPushButton::clicked, this, &FindPanel::clearRequested);
    queryField()->installEventFilter(this);
    // setModel gives the view a new selection model, so this connection must come after it and
    // would be lost if another model were set.
    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& row) {
        if (resetting_ || !row.isValid() || std::size_t(row.row()) >= search_.held().size())
            return;
        emit matchChosen(search_.held()[std::size_t(row.row())]);
    });
    // A click on the current row goes to it again (the view may have moved since).
    connect(list_, &QTreeView::clicked, this, [this](const QModelIndex& row) {
        if (row.isValid() && row.row() == list_->currentIndex().row() && std::size_t(row.row()) < search_.held().size())
            emit matchChosen(search_.held()[std::size_t(row.row())]);
    });

    // While a search runs the list follows a few times a second, not at every region.
    listTimer_.setSingleShot(true);
    listTimer_.setInterval(250);
    connect(&listTimer_, &QTimer::timeout, this, [this] {
        resetting_ = true;
        model_->reset();
        resetting_ = false;
    });
}

bool FindPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Escape in the field clears the search (the combo box would take it for its drop-down).
    if (watched == queryField() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        emit clearRequested();
        // Returning true consumes the key, so the combo box and its field do not see it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QLineEdit* FindPanel::queryField() const
{
    return query_->lineEdit();
}

void FindPanel::focusQuery()
{
    queryField()->setFocus(Qt::ShortcutFocusReason);
    queryField()->selectAll();
}

void FindPanel::check(const QString& text)
{
    // An empty field is not treated as an error while typing: an earlier message and frame are
    // just taken away.
    if (text.trimmed().isEmpty()) {
        message_->clear();
        message_->hide();
        markField(false);
        return;
    }
    try {
        (void)Query::Parse(text.toUtf8().toStdString());
        message_->clear();
        message_->hide();
        markField(false);
    } catch (const QueryError& error) {
        message_->setText(tr("Column %1: %2").arg(qulonglong(error.Column())).arg(QString::fromUtf8(error.Reason())));
        message_->show();
        markField(true);
    }
}

void FindPanel::markField(bool bad)
{
    // The red frame comes from the style sheet on the combo box; the property only records the
    // state on the field. An empty style sheet removes the frame again.
    queryField()->setProperty("bad", bad);
    query_->setStyleSheet(bad ? QStringLiteral("QComboBox { border: 2px solid #C0392B; }") : QString());
}

std::optional<Query> FindPanel::parsedQuery()
{
    const QByteArray text = queryField()->text().toUtf8();
    try {
        return Query::Parse(text.toStdString());
    } catch (const QueryError& error) {
        // Parses the same text once more, to put up the message and the frame just as typing does.
        check(queryField()->text());
        // The column counts bytes: the cursor goes to the character that byte starts.
        const int at = int(QString::fromUtf8(text.left(qsizetype(error.Column()) - 1)).size());
        // Column() counts from 1, so the bytes before it are Column() - 1. For "é x" failing at
        // column 4, the first 3 bytes are "é " (é takes two), which is 2 characters, and the
        // cursor lands before the x.
        queryField()->setCursorPosition(at);
        return std::nullopt;
    }
}

void FindPanel::remember(const QString& text)
{
    QSettings settings;
    QStringList recent = settings.value(RecentKey).toStringList();
    // Removing the text before prepending it moves a repeated query to the front instead of
    // listing it twice. With 12 stored, a new query makes 13 and the oldest drops out.
    recent.removeAll(text);
    recent.prepend(text);
    while (recent.size() > RecentLimit)
        recent.removeLast();
    settings.setValue(RecentKey, recent);
    rebuildRecent();
}

void FindPanel::rebuildRecent()
{
    // The field keeps its text while the drop-down is filled again.
    const QString text = query_->currentText();
    // Refilling the box changes its edit text several times; with its signals blocked, none of
    // these changes reaches check().
    const QSignalBlocker quiet(query_);
    query_->clear();
    query_->addItems(QSettings().value(RecentKey).toStringList());
    // Adding items to an empty combo box selects the first and puts it in the field. The selection
    // is therefore dropped first and the saved text put back last.
    query_->setCurrentIndex(-1);
    query_->setEditText(text);
}

void FindPanel::searchChanged()
{
    updateCount();
    if (!search_.running()) {
        // The last reset is done here at once, so a pending timer would only repeat it.
        listTimer_.stop();
        resetting_ = true;
        model_->reset();
        resetting_ = false;
    } else if (!listTimer_.isActive()) {
        // Started only when idle: restarting it at each change would keep putting the update off
        // while regions arrive faster than every 250 ms.
        listTimer_.start();
    }
}

void FindPanel::updateCount()
{
    // Also the case for a style that only colours by a value: it is active but has no query, hence
    // no matches to count.
    if (!search_.query()) {
        count_->setText(tr("No search"));
        return;
    }
    // Running is tested before stopped, because a cancelled search still runs until its last
    // regions come back. The stopped text uses regionsSearched, since regionsDone also counts the
    // skipped ones. The plural form %n takes an int, so larger counts get a plain text.
    const auto count = qulonglong(search_.count());
    QString text = search_.running() ? tr("%1 matches so far, %2 of %3 regions searched")
                                           .arg(count)
                                           .arg(search_.regionsDone())
                                           .arg(search_.regionsTotal())
        : search_.stopped() ? tr("%1 matches in the %2 of %3 regions searched before the search stopped")
                                  .arg(count)
                                  .arg(search_.regionsSearched())
                                  .arg(search_.regionsTotal())
        : count <= qulonglong(std::numeric_limits<int>::max()) ? tr("%n match(es)", nullptr, int(count))
                                                               : tr("%1 matches").arg(count);
    // With 250000 matches and 100000 held, this adds that the nearest 100000 are listed.
    if (search_.held().size() < search_.count() && !search_.running())
        text += tr("; the nearest %1 listed").arg(search_.held().size());
    count_->setText(text);
}

bool FindPanel::step(int step)
{
    const int rows = model_->rowCount();
    if (rows == 0)
        return false;
    const int current = list_->currentIndex().row();
    // The remainder of a negative number is negative in C++, so rows is added before the second
    // one. With 5 rows, -1 from row 0 gives (-1 + 5) % 5 = 4, and 1 from row 4 gives 0. Without a
    // current row, stepping forward starts at the first and stepping back at the last.
    const int next = current < 0 ? (step > 0 ? 0 : rows - 1) : ((current + step) % rows + rows) % rows;
    // Moving to another row emits matchChosen through the selection model's currentRowChanged.
    list_->setCurrentIndex(model_->index(next, 0));
    list_->scrollTo(model_->index(next, 0));
    // The same row again (a single match): go to it anyway.
    if (next == current)
        emit matchChosen(search_.held()[std::size_t(next)]);
    return true;
}

void FindPanel::showCleared()
{
    listTimer_.stop();
    resetting_ = true;
    // The rows come from the search, so the list ends up empty only if the search was cleared
    // before this call.
    model_->reset();
    resetting_ = false;
    updateCount();
}

} // namespace zelm::viewer
