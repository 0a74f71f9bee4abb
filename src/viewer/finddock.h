#pragma once
// The "Find" dock: a query field checked as it is typed, its recent queries in the drop-down (kept in
// the settings), the count of matches and the list of the matches held by the search, nearest the
// view's centre first. The window runs the search; the dock shows it.

#include "viewer/findsearch.h"

#include <QAbstractTableModel>
#include <QTimer>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace zelm::viewer {

// The matches held as a table: region, block, position, kind, length. Read from the search, which
// holds them; reset() when they changed.
class FoundModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { RegionColumn, BlockColumn, PositionColumn, KindColumn, LengthColumn, Columns };

    explicit FoundModel(const FindSearch& search, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The search's list changed.
    void reset();

private:
    const FindSearch& search_;
    int rows_ = 0;
};

class FindPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int RecentLimit = 12;

    explicit FindPanel(const FindSearch& search, QWidget* parent = nullptr);

    QComboBox* queryBox() const { return query_; }
    QLineEdit* queryField() const;
    QLabel* message() const { return message_; }
    QLabel* countLabel() const { return count_; }
    QTreeView* list() const { return list_; }
    FoundModel* model() const { return model_; }
    QPushButton* clearButton() const { return clear_; }

    // Focuses the query field with its text selected (Ctrl+F).
    void focusQuery();
    // The query of the field, or nothing when it does not parse (the message then says why and the
    // cursor goes to where it fails).
    std::optional<Query> parsedQuery();
    // Puts `text` first in the recent queries.
    void remember(const QString& text);
    // The search changed: the count now, the list a few times a second while it runs.
    void searchChanged();
    // Steps the list's current match by `step` (1 or -1), round at the ends; false when it is empty.
    bool step(int step);
    // Forgets the shown search: empty count and list.
    void showCleared();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void runRequested();
    void clearRequested();
    void matchChosen(const FoundBlock& found);

private:
    // Checks the text as it is typed: the parse message under the field, the field framed red.
    void check(const QString& text);
    void markField(bool bad);
    void rebuildRecent();
    void updateCount();

    const FindSearch& search_;
    QComboBox* query_;
    QLabel* message_;
    QLabel* count_;
    QTreeView* list_;
    FoundModel* model_;
    QPushButton* clear_;
    QTimer listTimer_;
    bool resetting_ = false; // the list is being reset: no match is chosen by it
};

} // namespace zelm::viewer
