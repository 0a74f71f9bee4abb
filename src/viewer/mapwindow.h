#pragma once
// The map viewer's main window: the world view in the middle, the "Block" and "Legend" docks, the
// go-to field, the status bar that follows the cursor, menus, recent folders and settings.

#include "viewer/findsearch.h"
#include "viewer/recordservice.h"
#include "viewer/worldcompare.h"
#include "viewer/worldmodel.h"
#include "world/geometry.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

#include <memory>
#include <optional>
#include <utility>

class QAction;
class QDockWidget;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zelm::viewer {

class BlockPanel;
class FindPanel;
class WorldView;

class MapWindow : public QMainWindow {
    Q_OBJECT
public:
    // With NoCache (zelm-map --no-cache) the tile cache is neither read nor written.
    enum CacheUse { UseCache, NoCache };
    explicit MapWindow(CacheUse cacheUse = UseCache, QWidget* parent = nullptr);
    ~MapWindow() override;

    // Opens a folder of region files, or the folder of a region file centred on that region, once a
    // worker has listed it: the model's `opened` follows, or `openFailed` with the message the status
    // bar shows.
    void openPath(const QString& path);
    // The tile cache's folder: "tiles" in the user's cache folder.
    static QString cacheFolder();
    // What opens at start without a path: the current folder if it holds region files, else the folder
    // last opened; nothing when neither does. Both are looked at on a worker.
    void openStart();

    WorldModel& model() { return model_; }
    WorldView* view() const { return view_; }
    BlockPanel* blockPanel() const { return block_; }
    QLabel* hoverLabel() const { return hover_; }
    QLineEdit* goToField() const { return goTo_; }
    QLabel* goToMessage() const { return goToMessage_; }
    QLabel* exportProgress() const { return exportProgress_; }
    QPushButton* exportCancel() const { return exportCancel_; }
    // Whether an export is being written.
    bool exporting() const { return export_ != nullptr; }
    QTreeWidget* legend() const { return legend_; }
    FindPanel* findPanel() const { return find_; }
    const FindSearch& findSearch() const { return search_; }
    QLabel* findProgress() const { return findProgress_; }
    QPushButton* findCancel() const { return findCancel_; }

    // Runs the Find field's query on the open world, when it parses (else its message shows): every
    // region file read on workers (loading waits meanwhile), progress and a Cancel in the status bar;
    // the map dims every block that does not match. `searchFinished` follows.
    void runFind();
    // Stops and forgets the search: the map shows every block alike again.
    void clearFind();
    // Colours the map by `value` (a field of the query language) as `zelm-cli world --colour` does, the
    // ramp over the world's values, the Legend dock showing its range and steps; an empty text for the
    // plain colours again. False, and nothing changed, when the text is not one field.
    bool setColourBy(const QString& value);
    const std::optional<BlockValue>& colourBy() const { return colourBy_; }
    // Goes to the next or the previous match of the list (F3, Shift+F3).
    void findNext();
    void findPrevious();

    // Compares the open world (NEW) with the region files of `folder` (OLD) on workers (loading waits
    // meanwhile), progress and a Cancel in the status bar: the map shows each block in its change's
    // colour, the Legend dock counts the changes, F3 steps through them. A Find or Colour By ends.
    // `compareFinished` follows.
    void compareWith(const QString& folder);
    // Back to the plain map (View > Stop Comparing, Escape with nothing selected).
    void stopComparing();
    const WorldCompare& comparison() const { return compare_; }
    QLabel* compareProgress() const { return compareProgress_; }
    QPushButton* compareCancel() const { return compareCancel_; }
    QLabel* compareNote() const { return compareNote_; }

    // The hover text for a world position: "x,y", the region, the block and its record, or "no region".
    // A record not yet read reads "reading…" until the record service answers.
    // While comparing, it names the block's change.
    QString describe(std::int64_t x, std::int64_t y);
    // The texts the Copy actions put on the clipboard for the selected block; empty without a record.
    QString copyText() const;
    // Writes the world picture as `zelm-cli world` does, off the interface thread and within the
    // viewer's workers (loading waits meanwhile), its progress and a Cancel button in the status bar;
    // `exported` tells the outcome. An existing file is replaced only when `replace`. A cancelled export,
    // or one the window closes on, leaves no file.
    void exportPicture(const QString& path, bool replace);

signals:
    void exported(const QString& outcome);
    void searchFinished();
    void compareFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildMenus();
    void openFolderDialog();
    void exportPictureDialog();
    void updateRecent(const QString& folder);
    void rebuildRecentMenu();
    void updateLegend();
    void showGoTo();
    void goTo();
    void copyAs(int format);
    void updateHover();
    void finishExport(const QString& outcome);
    // Loading waits while an export is written or a search runs.
    void updatePaused();
    void showSearchProgress();
    void goToMatch(const FoundBlock& found);
    // Draws the map in the style of the Find query and the Colour By value, or plain without either.
    void restyle(std::optional<Query> where);
    void colourByDialog();
    void compareDialog();
    void showCompareProgress();
    // Steps to the next (1) or previous (-1) differing block from the selection.
    void stepChange(int step);

    struct ExportJob;

    WorldModel model_;
    RecordService records_;
    std::optional<std::pair<std::int64_t, std::int64_t>> hoverAt_; // the world position under the cursor
    WorldView* view_;
    BlockPanel* block_;
    QTreeWidget* legend_;
    QWidget* goToBar_;
    QLineEdit* goTo_;
    QLabel* goToMessage_;
    QLabel* hover_;
    QLabel* progress_;
    QPushButton* cancel_;
    QLabel* exportProgress_;
    QPushButton* exportCancel_;
    std::unique_ptr<ExportJob> export_;
    FindSearch search_;
    FindPanel* find_;
    QDockWidget* findDock_ = nullptr;
    QLabel* findProgress_;
    QPushButton* findCancel_;
    QString searchFolder_; // the folder the search ran on
    WorldCompare compare_;
    QString compareFolder_; // the open world's folder the comparison ran on
    QLabel* compareProgress_;
    QPushButton* compareCancel_;
    QLabel* compareNote_;
    QAction* stopCompare_ = nullptr;
    std::optional<BlockValue> colourBy_;
    QAction* plainColours_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QTimer legendTimer_;
    QElapsedTimer progressShown_;
    std::optional<RegionCoords> centreOn_; // a region file was opened: centre on it once loaded
    bool openAsked_ = false;               // openPath was called, its folder is being listed
};

} // namespace zelm::viewer
