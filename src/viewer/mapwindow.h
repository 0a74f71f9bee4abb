#pragma once
// The map viewer's main window: the world view in the middle, the "Block" and "Legend" docks, the
// go-to field, the status bar that follows the cursor, menus, recent folders and settings.

#include "viewer/recordindex.h"
#include "viewer/worldmodel.h"
#include "world/geometry.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zelm::viewer {

class BlockPanel;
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
    // What to open at start without a path: the current folder if it holds region files, else the
    // folder last opened; nothing when neither does.
    static QString startFolder();

    WorldModel& model() { return model_; }
    WorldView* view() const { return view_; }
    BlockPanel* blockPanel() const { return block_; }
    QLabel* hoverLabel() const { return hover_; }
    QLineEdit* goToField() const { return goTo_; }
    QLabel* goToMessage() const { return goToMessage_; }
    QTreeWidget* legend() const { return legend_; }

    // The hover text for a world position: "x,y", the region, the block and its record, or "no region".
    QString describe(std::int64_t x, std::int64_t y);
    // The texts the Copy actions put on the clipboard for the selected block; empty without a record.
    QString copyText() const;
    // Writes the world picture as `zelm-cli world` does, off the interface thread; `exported` tells the
    // outcome. An existing file is replaced only when `replace`.
    void exportPicture(const QString& path, bool replace);

signals:
    void exported(const QString& outcome);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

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

    WorldModel model_;
    RecordIndex records_;
    WorldView* view_;
    BlockPanel* block_;
    QTreeWidget* legend_;
    QWidget* goToBar_;
    QLineEdit* goTo_;
    QLabel* goToMessage_;
    QLabel* hover_;
    QLabel* progress_;
    QPushButton* cancel_;
    QMenu* recentMenu_ = nullptr;
    QTimer legendTimer_;
    QElapsedTimer progressShown_;
    std::optional<RegionCoords> centreOn_; // a region file was opened: centre on it once loaded
    bool openAsked_ = false;               // openPath was called, its folder is being listed
};

} // namespace zelm::viewer
