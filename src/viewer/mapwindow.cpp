/*
 * Builds the map viewer's main window and joins the world model, block records, Find search and
 * folder comparison to the view, docks and status bar. Opening a path is passed to the model, and
 * its signals bring the result back: one settles whether a search or comparison goes on over the
 * new world, another refreshes what shows a freshly loaded region. Search and comparison both draw
 * through the view's styled tiles, so starting one ends the other. An export runs on its own
 * thread and reports by queued calls. Loading is paused while an export, a search or a comparison
 * runs.
 */
#include "viewer/mapwindow.h"

#include "base/failure.h"
#include "byteview/byteview.h"
#include "compare/changecolour.h"
#include "fieldtext/fieldtext.h"
#include "regionfile/regionfile.h"
#include "tilecache/store.h"
#include "viewer/blockdock.h"
#include "viewer/finddock.h"
#include "viewer/worldview.h"
#include "world/folder.h"
#include "world/worldpicture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <atomic>
#include <exception>
#include <thread>
#include <utility>

namespace zelm::viewer {
namespace {

constexpr int RecentLimit = 8;
// Holds the palette index of a legend line. A line without it has no colour and ignores clicks.
constexpr int ClassRole = Qt::UserRole + 1;

// copyAs takes these as a plain int, as the enum is local to this source file.
enum CopyFormat { CopyDump, CopyC, CopyPython, CopyBase64 };

QIcon Swatch(QRgb colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(QColor::fromRgba(colour));
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // A one-pixel outline reaches one pixel past the given size, so 15 by 15 from 0,0 runs along
    // the outer pixels of the 16 by 16 picture.
    painter.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

} // namespace

// An export being written: its thread, which the window waits for, and the flag that stops it.
struct MapWindow::ExportJob {
    // Set on the window's thread and read on the export's, hence atomic.
    std::atomic<bool> stop = false;
    // Must be joined before the job is destroyed: destroying a joinable std::thread ends the
    // program.
    std::thread thread;
};

// The widgets start without a parent; each gets its owner when it is put into a layout, a dock or
// the status bar below. The signals are connected here, before a caller can open a world, so none
// of an opening's reports is missed.
MapWindow::MapWindow(CacheUse cacheUse, QWidget* parent)
    : QMainWindow(parent), records_(model_), view_(new WorldView(model_)), block_(new BlockPanel(records_)),
      legend_(new QTreeWidget), goToBar_(new QWidget), goTo_(new QLineEdit), goToMessage_(new QLabel),
      hover_(new QLabel), progress_(new QLabel), cancel_(new QPushButton(tr("Cancel"))), exportProgress_(new QLabel),
      exportCancel_(new QPushButton(tr("Cancel Export"))), find_(new FindPanel(search_)), findProgress_(new QLabel),
      findCancel_(new QPushButton(tr("Cancel Search"))), compareProgress_(new QLabel),
      compareCancel_(new QPushButton(tr("Cancel Comparison"))), compareNote_(new QLabel)
{
    setObjectName("mapWindow");
    setWindowTitle(tr("Zelm Map"));
    setAcceptDrops(true);
    // Without a cache folder, or with NoCache, the model is given no cache. This comes before
    // buildMenus, which looks at the model's cache to decide whether Clear Cache can be chosen.
    if (const QString folder = cacheFolder(); cacheUse == UseCache && !folder.isEmpty())
        model_.setCache(std::make_shared<TileCache>(QDir::cleanPath(folder).toUtf8().toStdString()));
    view_->setObjectName("worldView");
    goTo_->setObjectName("goToField");
    goToMessage_->setObjectName("goToMessage");
    hover_->setObjectName("hoverLabel");
    legend_->setObjectName("legend");

    // The go-to bar sits above the view, hidden until Ctrl+G.
    goTo_->setPlaceholderText(tr("x,y or region and block, e.g. 1000,-200 or 20_17 2046"));
    goToMessage_->setStyleSheet("color: #C0392B");
    auto* barLayout = new QHBoxLayout(goToBar_);
    barLayout->setContentsMargins(6, 4, 6, 4);
    barLayout->addWidget(new QLabel(tr("Go to:")));
    barLayout->addWidget(goTo_, 1);
    barLayout->addWidget(goToMessage_, 1);
    goToBar_->hide();
    connect(goTo_, &QLineEdit::returnPressed, this, &MapWindow::goTo);
    // WidgetShortcut limits this Escape to the moments when the field has the focus. Elsewhere the
    // key still goes to the view, and from there to keyPressEvent.
    auto* closeGoTo = new QShortcut(QKeySequence(Qt::Key_Escape), goTo_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(closeGoTo, &QShortcut::activated, this, [this] {
        goToBar_->hide();
        view_->setFocus();
    });

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(goToBar_);
    layout->addWidget(view_, 1);
    setCentralWidget(central);

    auto* blockDock = new QDockWidget(tr("Block"), this);
    // saveState and restoreState tell docks apart by object name, so changing one loses that
    // dock's saved place.
    blockDock->setObjectName("blockDock");
    blockDock->setWidget(block_);
    addDockWidget(Qt::RightDockWidgetArea, blockDock);
    auto* legendDock = new QDockWidget(tr("Legend"), this);
    legendDock->setObjectName("legendDock");
    legend_->setColumnCount(2);
    legend_->setHeaderLabels({tr("Class"), tr("Blocks")});
    legend_->setRootIsDecorated(false);
    legend_->header()->setStretchLastSection(false);
    legend_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    legendDock->setWidget(legend_);
    addDockWidget(Qt::RightDockWidgetArea, legendDock);
    // Kept as a member because the destructor has to delete this dock ahead of the other children.
    findDock_ = new QDockWidget(tr("Find"), this);
    findDock_->setObjectName("findDock");
    findDock_->setWidget(find_);
    addDockWidget(Qt::RightDockWidgetArea, findDock_);
    connect(find_, &FindPanel::runRequested, this, &MapWindow::runFind);
    connect(find_, &FindPanel::clearRequested, this, &MapWindow::clearFind);
    connect(find_, &FindPanel::matchChosen, this, &MapWindow::goToMatch);
    connect(legend_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // A click highlights the class's colour; a second click on it shows all alike again.
        if (!item->data(0, ClassRole).isValid())
            return;
        const auto colour = static_cast<std::uint8_t>(item->data(0, ClassRole).toInt());
        // The property holds the colour plus one, so that 0, which an unset property also reads
        // as, means no highlight. Colour 0 is stored as 1, and a second click on it finds 1 again
        // and stores 0.
        const bool again = legend_->property("highlighted").toInt() == colour + 1;
        legend_->setProperty("highlighted", again ? 0 : colour + 1);
        view_->setHighlight(again ? std::nullopt : std::optional<std::uint8_t>(colour));
        if (again)
            legend_->clearSelection();
    });

    hover_->setMinimumWidth(400);
    statusBar()->addWidget(hover_, 1);
    // Permanent widgets stay visible while showMessage shows a temporary text; the hover text,
    // added as a normal widget, is covered for that time.
    statusBar()->addPermanentWidget(progress_);
    statusBar()->addPermanentWidget(cancel_);
    statusBar()->addPermanentWidget(exportProgress_);
    statusBar()->addPermanentWidget(exportCancel_);
    statusBar()->addPermanentWidget(findProgress_);
    statusBar()->addPermanentWidget(findCancel_);
    statusBar()->addPermanentWidget(compareNote_);
    statusBar()->addPermanentWidget(compareProgress_);
    statusBar()->addPermanentWidget(compareCancel_);
    compareNote_->setObjectName("compareNote");
    compareProgress_->setObjectName("compareProgress");
    compareCancel_->setObjectName("compareCancel");
    compareNote_->hide();
    compareProgress_->hide();
    compareCancel_->hide();
    // Stopping takes two steps. The button goes at once, and this text stays until the finished
    // signal, because showCompareProgress leaves the label alone while a stopped comparison is
    // still running.
    connect(compareCancel_, &QPushButton::clicked, this, [this] {
        compare_.cancel();
        compareCancel_->hide();
        compareProgress_->setText(tr("Stopping the comparison…"));
    });
    connect(&compare_, &WorldCompare::regionCompared, this, [this](RegionCoords region) {
        view_->setStyledTile(region, compare_.tileOf(region));
        // The selected block's two records, once its region is in.
        if (view_->selection() && view_->selection()->region == region)
            compare_.readRecords(*view_->selection());
    });
    connect(&compare_, &WorldCompare::progress, this, [this] {
        showCompareProgress();
        // Starting a running timer would set it back to zero. With reports coming faster than its
        // interval, the legend would then never be redrawn.
        if (!legendTimer_.isActive())
            legendTimer_.start();
    });
    connect(&compare_, &WorldCompare::finished, this, [this] {
        // The legend is redrawn now, without waiting for the timer, and loading may resume. The
        // signal goes out last, so its receivers find the window settled.
        showCompareProgress();
        updateLegend();
        updatePaused();
        emit compareFinished();
    });
    connect(&compare_, &WorldCompare::failed, this, [this](const QString& message) {
        // The comparison is taken down before the message appears. compareFinished is sent for a
        // failure too, so whoever waits for the end is told of it.
        stopComparing();
        statusBar()->showMessage(message, 10000);
        emit compareFinished();
    });
    connect(
        &compare_, &WorldCompare::recordsRead, this, [this](const RecordPair& pair) { block_->showComparison(pair); });
    findProgress_->setObjectName("findProgress");
    findCancel_->setObjectName("findCancel");
    findProgress_->hide();
    findCancel_->hide();
    // Works as the comparison's cancel does: the text below stands until the search reports that
    // it has finished.
    connect(findCancel_, &QPushButton::clicked, this, [this] {
        search_.cancel();
        findCancel_->hide();
        findProgress_->setText(tr("Stopping the search…"));
    });
    connect(&search_, &FindSearch::regionSearched, this,
        [this](RegionCoords region) { view_->setStyledTile(region, search_.tileOf(region)); });
    connect(&search_, &FindSearch::progress, this, [this] {
        showSearchProgress();
        find_->searchChanged();
        if (!legendTimer_.isActive())
            legendTimer_.start();
    });
    connect(&search_, &FindSearch::finished, this, [this] {
        showSearchProgress();
        find_->searchChanged();
        updateLegend();
        updatePaused();
        emit searchFinished();
    });
    progress_->hide();
    cancel_->hide();
    exportProgress_->setObjectName("exportProgress");
    exportCancel_->setObjectName("exportCancel");
    exportProgress_->hide();
    exportCancel_->hide();
    connect(exportCancel_, &QPushButton::clicked, this, [this] {
        if (!export_)
            return;
        // Only raises the flag and does not wait. The job stays in export_ until finishExport has
        // joined its thread, so a new export is refused until then.
        export_->stop = true;
        exportCancel_->hide();
        exportProgress_->setText(tr("Cancelling the export…"));
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        model_.cancel();
        cancel_->hide();
        progress_->setText(
            tr("Loading stopped: %1 of %2 regions").arg(model_.loadedCount()).arg(model_.regions().size()));
    });

    connect(&model_, &WorldModel::opened, this, [this] {
        updateHover();
        // The signal comes for reloads as well as for asked openings. Reading the flag also clears
        // it, so only an asked opening centres the view and moves its folder to the top of the
        // recent list.
        if (std::exchange(openAsked_, false)) {
            centreOn_ = model_.openedRegion();
            updateRecent(model_.folder());
        }
        // The last part of the path is the title, "north" for /maps/north. A root folder has no
        // last part, so its whole path is shown.
        const QString name = QFileInfo(model_.folder()).fileName();
        setWindowTitle(tr("%1 — Zelm Map").arg(name.isEmpty() ? model_.folder() : name));
        // A reload (F5) compares again the regions whose files changed on either side; another world
        // ends the comparison.
        if (compare_.active()) {
            if (model_.folder() == compareFolder_) {
                // The old tiles go before the refresh, not after it: clearing later would also
                // drop tiles the refreshed comparison had delivered.
                view_->clearStyled();
                compare_.refresh();
                updatePaused();
                showCompareProgress();
            } else {
                stopComparing();
            }
        }
        // A reload (F5) searches again the regions whose files changed; another world ends the search.
        if (search_.active()) {
            // searchFolder_ was noted when the search started, so an equal folder means that the
            // same world was read again.
            if (model_.folder() == searchFolder_) {
                std::vector<RegionEntry> regions;
                for (const Region& region : model_.regions())
                    regions.push_back(region.entry);
                view_->clearStyled();
                search_.refresh(std::move(regions));
                updatePaused();
                find_->searchChanged();
            } else {
                // Colour By stays, over the new world.
                restyle(std::nullopt);
                find_->showCleared();
            }
        }
        updateLegend();
    });
    connect(&model_, &WorldModel::openFailed, this, [this](const QString& message) {
        // If the flag stayed set, the next reload would pass for an asked opening, move the view
        // and change the recent list.
        openAsked_ = false;
        statusBar()->showMessage(message, 8000);
    });
    connect(&model_, &WorldModel::cacheCleared, this,
        [this] { statusBar()->showMessage(tr("The tile cache is cleared"), 8000); });
    connect(&model_, &WorldModel::progress, this, [this](int done, int total) {
        // A few times a second is enough for a person; at every region it would slow a large load.
        const bool busy = done < total;
        // The first report and the last always get through; those between are dropped within 100
        // ms of the last one shown. So 40 of 200 coming 30 ms after 38 is skipped, while 200 of
        // 200 is not busy and is shown.
        if (busy && done != 0 && progressShown_.isValid() && progressShown_.elapsed() < 100)
            return;
        progressShown_.start();
        progress_->setVisible(true);
        cancel_->setVisible(busy);
        // The cached count is named only once loading is done, and only when it is not zero. A
        // report of 0 of 0 counts as done and hides the Cancel button.
        const std::size_t cached = model_.worldFromCache();
        progress_->setText(busy ? tr("Loading %1 of %2 regions").arg(done).arg(total)
                : cached == 0   ? tr("%n region(s)", nullptr, total)
                                : tr("%n region(s) (%1 from cache)", nullptr, total).arg(cached));
    });
    // The legend follows the load a few times a second, not at every region.
    legendTimer_.setSingleShot(true);
    // Single shot: each change that finds the timer idle starts it, and a burst of changes within
    // 250 ms ends in one redraw.
    legendTimer_.setInterval(250);
    connect(&legendTimer_, &QTimer::timeout, this, &MapWindow::updateLegend);
    connect(&model_, &WorldModel::regionLoaded, this, [this](int index) {
        // The last region redraws the legend at once, so the final counts do not wait for the
        // timer.
        if (model_.loadedCount() == model_.regions().size())
            updateLegend();
        else if (!legendTimer_.isActive())
            legendTimer_.start();
        const Region& region = model_.regions()[std::size_t(index)];
        // The opened region is centred when it has loaded, and only once: after the reset, loading
        // it again on a reload leaves the view where the user has moved it.
        if (centreOn_ && region.entry.region == *centreOn_) {
            // The zoom is raised to at least 1 and never lowered: a scale of 0.25 becomes 1, a
            // scale of 4 stays.
            view_->setView(CentreOf(region.entry.region), std::max(view_->scale(), 1.0));
            centreOn_.reset();
        }
        // A block can be selected before its region has loaded, so the panel is filled again now
        // that there is something to show. The hover text below is renewed for the same reason.
        if (view_->selection() && view_->selection()->region == region.entry.region)
            block_->showBlock(view_->selection());
        if (hoverAt_ && BlockAtWorld(hoverAt_->first, hoverAt_->second).region == region.entry.region)
            updateHover();
    });
    connect(view_, &WorldView::hovered, this, [this](auto position) {
        // The position is kept, not just shown, so that the text can be made again when a region
        // or a record arrives while the cursor rests.
        hoverAt_ = position;
        updateHover();
    });
    // A record read for the block under the cursor: the hover text says it now.
    connect(&records_, &RecordService::answered, this, [this](RegionCoords region, int column) {
        if (!hoverAt_)
            return;
        // Answers name a region and a column. The whole-number division of the block's index by
        // ColumnBlocks gives its column, so an answer for a neighbour in that column renews the
        // text too.
        const BlockPlace place = BlockAtWorld(hoverAt_->first, hoverAt_->second);
        if (place.region == region && place.Index() / ColumnBlocks == column)
            updateHover();
    });
    connect(view_, &WorldView::selectionChanged, this, [this](std::optional<BlockPlace> place) {
        // Every change of selection fills the panel from here, whether by click, match, difference
        // or go-to, so the code that selects need not do it. The two compared records are asked
        // for afterwards and come back through recordsRead.
        block_->showBlock(place);
        if (place && compare_.active())
            compare_.readRecords(*place);
    });

    // Comes after the docks are made, since the View menu lists those it finds. restoreState below
    // needs them as well, under their object names.
    buildMenus();
    QSettings settings;
    restoreGeometry(settings.value("window/geometry").toByteArray());
    restoreState(settings.value("window/state").toByteArray());
    // Without a saved geometry, as on a first start, the window gets a fixed size.
    if (!settings.contains("window/geometry"))
        resize(1200, 800);
    view_->setFocus();
}

MapWindow::~MapWindow()
{
    // The Find dock reads the search, which goes before the window's children do.
    delete findDock_;
    // An export the window closes on stops at once and leaves no file.
    if (export_) {
        export_->stop = true;
        // The thread's function uses this window, so it must have ended before the members go.
        // finishExport does not run on this path, so the join is done here.
        export_->thread.join();
    }
}

// Makes the text anew from the kept position each time, and empties it when there is none. Call it
// after any change that describe would show.
void MapWindow::updateHover()
{
    hover_->setText(hoverAt_ ? describe(hoverAt_->first, hoverAt_->second) : QString());
}

// Runs once, from the constructor. Actions whose state changes later are kept as members; the
// others are settled here for good.
void MapWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* open = file->addAction(tr("&Open Folder…"), this, &MapWindow::openFolderDialog);
    open->setShortcut(QKeySequence::Open);
    recentMenu_ = file->addMenu(tr("Open &Recent"));
    rebuildRecentMenu();
    // Leaves openAsked_ unset, which is how the opened handler knows that the view and the recent
    // list are to stay as they are.
    QAction* reload = file->addAction(tr("&Reload"), this, [this] { model_.reload(); });
    reload->setShortcut(QKeySequence::Refresh);
    QAction* clearCache = file->addAction(tr("Clear &Cache"), this, [this] { model_.clearCache(); });
    clearCache->setEnabled(model_.cache() != nullptr);
    file->addAction(tr("&Export Picture…"), this, &MapWindow::exportPictureDialog);
    file->addAction(tr("Compare &With…"), this, &MapWindow::compareDialog);
    file->addSeparator();
    QAction* quit = file->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    QAction* findAction = edit->addAction(tr("&Find…"), this, [this] {
        // show brings back a closed dock, and raise brings it to the front when it shares its
        // place with other docks as tabs.
        findDock_->show();
        findDock_->raise();
        find_->focusQuery();
    });
    findAction->setShortcut(QKeySequence::Find);
    edit->addSeparator();
    QAction* copy = edit->addAction(tr("&Copy Block"), this, [this] { copyAs(CopyDump); });
    copy->setShortcut(QKeySequence::Copy);
    QMenu* copyAsMenu = edit->addMenu(tr("Copy &As"));
    copyAsMenu->addAction(tr("&C Array"), this, [this] { copyAs(CopyC); });
    copyAsMenu->addAction(tr("&Python Bytes"), this, [this] { copyAs(CopyPython); });
    copyAsMenu->addAction(tr("&Base64"), this, [this] { copyAs(CopyBase64); });

    QMenu* viewMenu = menuBar()->addMenu(tr("&View"));
    QAction* zoomIn = viewMenu->addAction(tr("Zoom &In"), this, [this] { view_->zoomBy(1.5); });
    // Key_Equal makes the key work without Shift on keyboards where plus and equals share it.
    zoomIn->setShortcuts({QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal), QKeySequence::ZoomIn});
    // The inverse of the zoom-in factor, so one step in and one step out give the former scale.
    QAction* zoomOut = viewMenu->addAction(tr("Zoom &Out"), this, [this] { view_->zoomBy(1 / 1.5); });
    zoomOut->setShortcuts({QKeySequence(Qt::Key_Minus), QKeySequence::ZoomOut});
    QAction* fit = viewMenu->addAction(tr("&Fit"), this, [this] { view_->fit(); });
    fit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    viewMenu->addSeparator();
    viewMenu->addAction(tr("Colour &By…"), this, &MapWindow::colourByDialog);
    // An empty value is how setColourBy is told to take the colours away.
    plainColours_ = viewMenu->addAction(tr("&Plain Colours"), this, [this] { setColourBy(QString()); });
    plainColours_->setEnabled(false);
    stopCompare_ = viewMenu->addAction(tr("&Stop Comparing"), this, &MapWindow::stopComparing);
    stopCompare_->setEnabled(false);
    viewMenu->addSeparator();
    // Lists the docks that exist at this moment; one made later would get no entry.
    for (QDockWidget* dock : findChildren<QDockWidget*>())
        viewMenu->addAction(dock->toggleViewAction());

    QMenu* go = menuBar()->addMenu(tr("&Go"));
    QAction* goTo = go->addAction(tr("&Go To…"), this, &MapWindow::showGoTo);
    goTo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    QAction* next = go->addAction(tr("Find &Next"), this, &MapWindow::findNext);
    next->setShortcut(QKeySequence(Qt::Key_F3));
    QAction* previous = go->addAction(tr("Find &Previous"), this, &MapWindow::findPrevious);
    previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
}

// Returns before the world is open; the result comes by the model's opened or openFailed. Both
// members are set before the call, so they are ready when the answer arrives, and a region left
// from an earlier opening cannot move the view.
void MapWindow::openPath(const QString& path)
{
    centreOn_.reset();
    openAsked_ = true;
    // Whether it is a file or a folder, and what the folder holds, is found out by a worker.
    model_.open(path);
}

// Gives an empty string when the platform names no cache folder, and the constructor then goes
// without a cache.
QString MapWindow::cacheFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return cache.isEmpty() ? QString() : cache + "/tiles";
}

// Used when no path was given. Offers the current folder first and the folder opened last second,
// in that order.
void MapWindow::openStart()
{
    QStringList folders{QDir::currentPath()};
    const QStringList recent = QSettings().value("recentFolders").toStringList();
    // The front entry is the newest, because updateRecent puts each opened folder there.
    if (!recent.isEmpty())
        folders.append(recent.front());
    centreOn_.reset();
    openAsked_ = true;
    model_.openFirstHolding(folders);
}

void MapWindow::openFolderDialog()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Open Folder of Region Files"), model_.folder());
    // The string is empty when the dialog was cancelled.
    if (!folder.isEmpty())
        openPath(folder);
}

void MapWindow::exportPictureDialog()
{
    if (model_.regions().empty())
        return;
    // The dialog asks before it names an existing file; a confirmed name may be replaced. It starts in
    // the pictures folder: nothing is written into a folder of region files unless the user goes there.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Suggests the folder's own name, north.png for /maps/north, or world.png for a root folder,
    // which has no name.
    const QString name = QFileInfo(model_.folder()).fileName();
    const QString path = QFileDialog::getSaveFileName(this, tr("Export Picture"),
        QDir(pictures.isEmpty() ? QDir::homePath() : pictures).filePath((name.isEmpty() ? "world" : name) + ".png"),
        tr("PNG pictures (*.png)"));
    if (!path.isEmpty())
        exportPicture(path, true);
}

// Starts the export and returns; the outcome comes later with the exported signal. A refusal sends
// that signal too, at once and with its reason, so a caller that waits for it always gets an
// answer.
void MapWindow::exportPicture(const QString& path, bool replace)
{
    if (export_) {
        const QString busy = tr("An export is being written already");
        statusBar()->showMessage(busy, 8000);
        emit exported(busy);
        return;
    }
    if (model_.regions().empty()) {
        // Nothing is open yet, or the folder is still being listed.
        const QString none = tr("There is no region to export");
        statusBar()->showMessage(none, 8000);
        emit exported(none);
        return;
    }
    // The thread gets its own copy of the entries, since the model's list may change on the
    // window's thread while the picture is drawn.
    std::vector<RegionEntry> regions;
    for (const Region& region : model_.regions())
        regions.push_back(region.entry);
    const int total = int(regions.size());
    exportProgress_->setText(tr("Exporting %1: %2 of %3 regions").arg(QFileInfo(path).fileName()).arg(0).arg(total));
    exportProgress_->show();
    exportCancel_->show();
    // What the map shows: the Find query's matches, coloured by the Colour By value on the map's ramp
    // (taken over the world again when the map's is not finished).
    PictureStyle style;
    style.where = search_.query();
    style.colour = colourBy_;
    // A search still running or stopped early may have measured only part of the world, so its
    // ramp is used only when neither is the case. Without a colour no ramp is needed.
    const bool rampKnown = style.colour && !search_.running() && !search_.stopped();
    if (rampKnown)
        style.ramp = search_.ramp();
    // The export takes the viewer's workers: loading waits until it is done.
    export_ = std::make_unique<ExportJob>();
    // Has to follow the assignment above, because updatePaused looks at export_.
    updatePaused();
    // The thread keeps this plain pointer for the stop flag. It stays good because finishExport
    // and the destructor both join the thread before the job is destroyed.
    ExportJob* job = export_.get();
    // Its own thread, which the window stops and waits for: the application never waits for it.
    job->thread = std::thread([this, job, regions = std::move(regions), path, replace, style = std::move(style),
                                  rampKnown] {
        WorldDrawing drawing;
        drawing.threads = std::size_t(WorldModel::workerBudget());
        drawing.stop = &job->stop;
        drawing.style = style;
        // Called while the picture is being drawn, off the window's thread. Widgets may be touched
        // only on the window's thread, so the numbers are copied into a queued call.
        drawing.progress = [this, path](std::size_t done, std::size_t all) {
            QMetaObject::invokeMethod(
                this,
                [this, path, done, all] {
                    // A report queued earlier can arrive after the user has cancelled. Without
                    // this test it would write over the cancelling text. It runs on the window's
                    // thread, where export_ is also set and reset.
                    if (export_ && !export_->stop)
                        exportProgress_->setText(
                            tr("Exporting %1: %2 of %3 regions").arg(QFileInfo(path).fileName()).arg(done).arg(all));
                },
                Qt::QueuedConnection);
        };
        QString outcome;
        // An exception that left the thread's function would end the whole program, so each
        // outcome, failures included, is turned into a text. A cancel is told apart from a failure
        // and has its own wording.
        try {
            // With no ramp to take over, the values are measured over all the regions before the
            // drawing starts. This pass is given the same stop flag.
            if (drawing.style.colour && !rampKnown)
                drawing.style.ramp = WorldValueSpan(regions, drawing).Ramp();
            WriteWorldPicture(regions, path.toUtf8().toStdString(), replace, std::move(drawing));
            outcome = MapWindow::tr("Exported %1").arg(path);
        } catch (const DrawingStopped&) {
            outcome = MapWindow::tr("Export cancelled: nothing was written");
        } catch (const Failure& failure) {
            outcome = QString::fromUtf8(ReportText(failure.what()));
        } catch (const std::exception& error) {
            // Out of memory or threads: the export fails, the viewer goes on.
            outcome = MapWindow::tr("The picture could not be exported: %1").arg(QString::fromLocal8Bit(error.what()));
        }
        // Dropped with the window when it is closing: it waits for this thread, then goes.
        QMetaObject::invokeMethod(
            this, [this, outcome] { finishExport(outcome); }, Qt::QueuedConnection);
    });
}

// Runs on the window's thread, called from the queue, so it cannot come before exportPicture has
// stored the thread in the job.
void MapWindow::finishExport(const QString& outcome)
{
    if (!export_)
        return;
    // The wait is short, since queueing this call was the thread's last work. The job may be reset
    // only after the join, and loading may resume only after the reset, because updatePaused tests
    // export_.
    export_->thread.join();
    export_.reset();
    exportProgress_->hide();
    exportCancel_->hide();
    updatePaused();
    statusBar()->showMessage(outcome, 10000);
    emit exported(outcome);
}

// Works out the pause afresh from the three states and keeps no count. Call it after each start or
// end of an export, a search or a comparison; a missed call would leave loading held or let it run
// beside them.
void MapWindow::updatePaused()
{
    model_.setPaused(export_ != nullptr || search_.running() || compare_.running());
}

void MapWindow::runFind()
{
    // Empty when the field holds no query that can be run; the map then stays as it is.
    std::optional<Query> query = find_->parsedQuery();
    if (!query)
        return;
    if (model_.regions().empty()) {
        statusBar()->showMessage(tr("There is no world to search"), 8000);
        return;
    }
    // Only a query that parses and has a world to run on is remembered.
    find_->remember(find_->queryField()->text());
    std::vector<RegionEntry> regions;
    for (const Region& region : model_.regions())
        regions.push_back(region.entry);
    restyle(std::move(query));
}

// Joins the given Find query with the current Colour By value and shows the result. With neither
// the style is plain and the search is cleared; with either or both a new search starts. Passing
// no query therefore removes the Find but keeps the colours.
void MapWindow::restyle(std::optional<Query> where)
{
    PictureStyle style;
    style.where = std::move(where);
    style.colour = colourBy_;
    // Comes before the new search starts, because stopComparing clears the styled tiles and
    // redraws the legend itself.
    if (!style.Plain() && compare_.active())
        stopComparing();
    view_->clearStyled();
    if (style.Plain()) {
        search_.clear();
    } else {
        std::vector<RegionEntry> regions;
        for (const Region& region : model_.regions())
            regions.push_back(region.entry);
        // Noted so that the opened handler can later tell a reload of this world from the opening
        // of another.
        searchFolder_ = model_.folder();
        search_.start(std::move(style), std::move(regions), view_->centre());
    }
    plainColours_->setEnabled(colourBy_.has_value());
    updatePaused();
    showSearchProgress();
    find_->searchChanged();
    updateLegend();
}

// Blank text takes the colours away. Text that does not parse gives false and leaves both the
// value and the map unchanged.
bool MapWindow::setColourBy(const QString& value)
{
    std::optional<BlockValue> colour;
    if (!value.trimmed().isEmpty()) {
        try {
            colour = BlockValue::Parse(value.toUtf8().toStdString());
        } catch (const QueryError&) {
            return false;
        }
    }
    // Stored first, since restyle reads the value from the member.
    colourBy_ = std::move(colour);
    // The current Find query goes along, so a change of colour keeps the matches. restyle takes it
    // by value, so it survives the clearing or restarting of the search it came from.
    restyle(search_.query());
    return true;
}

void MapWindow::colourByDialog()
{
    // The value is checked as it is typed, as the Find field is; OK only for one that parses.
    QDialog dialog(this);
    dialog.setObjectName("colourByDialog");
    dialog.setWindowTitle(tr("Colour By"));
    auto* field = new QLineEdit(colourBy_ ? QString::fromStdString(colourBy_->Text()) : QString());
    field->setObjectName("colourByField");
    field->setPlaceholderText(tr("a value, e.g. length or u16le@4"));
    auto* message = new QLabel;
    message->setObjectName("colourByMessage");
    message->setStyleSheet("color: #C0392B");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(tr("Colour the blocks by their value of:")));
    layout->addWidget(field);
    layout->addWidget(message);
    layout->addWidget(buttons);
    // An empty text stands for a value that parses: it clears the message, removes the red border
    // and enables OK together, so the three cannot disagree.
    const auto check = [field, message, buttons] {
        QString text;
        try {
            (void)BlockValue::Parse(field->text().toUtf8().toStdString());
        } catch (const QueryError& error) {
            text =
                FindPanel::tr("Column %1: %2").arg(qulonglong(error.Column())).arg(QString::fromUtf8(error.Reason()));
        }
        message->setText(text);
        field->setStyleSheet(text.isEmpty() ? QString() : QStringLiteral("border: 2px solid #C0392B;"));
        buttons->button(QDialogButtonBox::Ok)->setEnabled(text.isEmpty());
    };
    connect(field, &QLineEdit::textChanged, &dialog, check);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Run once by hand, because the field's starting text was set before the connection and sends
    // no signal. OK has its right state before the first key.
    check();
    // The dialog lives on this function's stack, so its field can still be read after exec has
    // returned.
    if (dialog.exec() == QDialog::Accepted)
        setColourBy(field->text());
}

// Sets the label and button from the search's state alone: hidden when there is no search,
// counting while it runs, a summary once it has ended.
void MapWindow::showSearchProgress()
{
    if (!search_.active()) {
        findProgress_->hide();
        findCancel_->hide();
        return;
    }
    findProgress_->show();
    if (search_.running()) {
        // Between a cancel and the real end the search is both stopped and running. The button is
        // hidden then and the text is left alone, so the stopping message stays.
        findCancel_->setVisible(!search_.stopped());
        if (!search_.stopped())
            findProgress_->setText(
                (search_.measuring() ? tr("Measuring the values: %1 of %2 regions") : tr("Searching %1 of %2 regions"))
                    .arg(search_.regionsDone())
                    .arg(search_.regionsTotal()));
        return;
    }
    findCancel_->hide();
    // regionsDone is also what the measuring is counted with, so a stopped search names
    // regionsSearched.
    findProgress_->setText(search_.stopped()
            ? tr("Search stopped: %1 of %2 regions searched").arg(search_.regionsSearched()).arg(search_.regionsTotal())
            : tr("Searched %n region(s)", nullptr, search_.regionsTotal()));
}

// The Find field is cleared in both cases; the map is drawn again only when a query was in force.
void MapWindow::clearFind()
{
    // Without a Find query there is nothing to clear: the colours by value stay as they are.
    if (search_.query())
        restyle(std::nullopt);
    find_->showCleared();
}

// F3 steps through whatever the map shows: the comparison's differing blocks, or the Find's matches
// (the two never show at once).
void MapWindow::findNext()
{
    if (compare_.active())
        stepChange(1);
    else
        find_->step(1);
}

void MapWindow::findPrevious()
{
    if (compare_.active())
        stepChange(-1);
    else
        find_->step(-1);
}

// Goes from the selected block to another differing one, with step 1 for the next and -1 for the
// previous. Nothing moves when there is none.
void MapWindow::stepChange(int step)
{
    const std::optional<BlockPlace> place = compare_.step(view_->selection(), step);
    if (!place) {
        // While the comparison runs a difference may still turn up, so the message says "yet" only
        // then.
        statusBar()->showMessage(compare_.running() ? tr("No differing block yet") : tr("No block differs"), 8000);
        return;
    }
    // Zooms in to at least 8 and never out: a scale of 2 becomes 8, a scale of 20 stays. goToMatch
    // and goTo keep to the same rule.
    view_->setView(CentreOf(*place), std::max(view_->scale(), 8.0));
    view_->select(*place, false);
}

void MapWindow::compareDialog()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, tr("Compare With Folder of Region Files"), model_.folder());
    if (!folder.isEmpty())
        compareWith(folder);
}

// Compares the open world with the given folder, in place of any comparison already shown. When no
// world is open it still sends compareFinished, so a waiting caller is answered.
void MapWindow::compareWith(const QString& folder)
{
    if (model_.folder().isEmpty()) {
        statusBar()->showMessage(tr("There is no world to compare"), 8000);
        emit compareFinished();
        return;
    }
    // One style at a time: the comparison replaces a Find and a Colour By.
    if (search_.active()) {
        // Cleared by hand and not through restyle: the tiles, the pause and the legend are renewed
        // further down, once, for the comparison.
        colourBy_.reset();
        search_.clear();
        find_->showCleared();
        plainColours_->setEnabled(false);
        showSearchProgress();
    }
    view_->clearStyled();
    compareFolder_ = model_.folder();
    // The order of the arguments matters: the chosen folder is the old side and the open world the
    // new one, so "appeared" means present in the open world.
    compare_.start(QDir::cleanPath(folder), model_.folder());
    compareNote_->setText(tr("Compared with %1").arg(QDir::toNativeSeparators(QDir::cleanPath(folder))));
    compareNote_->setToolTip(
        tr("OLD: %1\nNEW: %2 (the open world)")
            .arg(QDir::toNativeSeparators(QDir::cleanPath(folder)), QDir::toNativeSeparators(model_.folder())));
    compareNote_->show();
    stopCompare_->setEnabled(true);
    // Turns the panel to the comparison for a block that is already selected. Its two records are
    // asked for once its region has been compared.
    if (view_->selection())
        block_->showBlock(view_->selection());
    updatePaused();
    showCompareProgress();
    updateLegend();
}

// Reached from the menu, from Escape, after a failure, and when a style or another world takes
// over. It does nothing without a comparison and does not send compareFinished.
void MapWindow::stopComparing()
{
    if (!compare_.active())
        return;
    // Goes first: the panel, the pause, the progress and the legend below are all worked out from
    // the comparison's state.
    compare_.clear();
    view_->clearStyled();
    compareNote_->hide();
    stopCompare_->setEnabled(false);
    if (view_->selection())
        block_->showBlock(view_->selection());
    updatePaused();
    showCompareProgress();
    updateLegend();
}

// Follows the same three states as showSearchProgress: none, running, ended.
void MapWindow::showCompareProgress()
{
    if (!compare_.active()) {
        compareProgress_->hide();
        compareCancel_->hide();
        return;
    }
    compareProgress_->show();
    if (compare_.running()) {
        // While a cancelled comparison winds down, the button is hidden and the stopping text is
        // not written over.
        compareCancel_->setVisible(!compare_.stopped());
        if (!compare_.stopped())
            compareProgress_->setText(
                tr("Comparing %1 of %2 regions").arg(compare_.regionsDone()).arg(compare_.regionsTotal()));
        return;
    }
    compareCancel_->hide();
    compareProgress_->setText(compare_.stopped() ? tr("Comparison stopped: %1 of %2 regions compared")
                                                       .arg(compare_.regionsDone())
                                                       .arg(compare_.regionsTotal())
                                                 : tr("Compared %n region(s)", nullptr, compare_.regionsTotal()));
}

void MapWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape with nothing selected (the view keeps it to clear a selection) ends the comparison.
    if (event->key() == Qt::Key_Escape && compare_.active()) {
        stopComparing();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Selecting the block is enough to fill the Block panel, through the view's selectionChanged.
void MapWindow::goToMatch(const FoundBlock& found)
{
    const BlockPlace place = found.Place();
    view_->setView(CentreOf(place), std::max(view_->scale(), 8.0));
    view_->select(place, false);
}

// Keeps the list newest first and without repeats: with A, B, C stored, opening C gives C, A, B.
// Beyond RecentLimit the oldest entries fall off the end.
void MapWindow::updateRecent(const QString& folder)
{
    QSettings settings;
    QStringList recent = settings.value("recentFolders").toStringList();
    recent.removeAll(folder);
    recent.prepend(folder);
    while (recent.size() > RecentLimit)
        recent.removeLast();
    settings.setValue("recentFolders", recent);
    // Reads the list back through another QSettings object, which works at once because such
    // objects share their values within the process.
    rebuildRecentMenu();
}

// Each action holds its own copy of the folder, as the list is gone by the time one is chosen.
void MapWindow::rebuildRecentMenu()
{
    recentMenu_->clear();
    const QStringList recent = QSettings().value("recentFolders").toStringList();
    for (const QString& folder : recent)
        recentMenu_->addAction(folder, this, [this, folder] { openPath(folder); });
    recentMenu_->setEnabled(!recent.isEmpty());
}

// Fills the legend anew for what the map shows, trying three cases in order: colours by value, a
// comparison, then the block classes. The order matters, since a search with a colour also has a
// style and would otherwise be shown by class.
void MapWindow::updateLegend()
{
    const PictureStyle* style = search_.style();
    const QList<QRgb>& palette = WorldModel::colourTable();
    // A missing count leaves the second column blank. A colour below zero gives a line with no
    // swatch and no ClassRole, so clicking it does nothing, as with the range line.
    const auto addLine = [this, &palette](const QString& name, std::optional<std::uint64_t> count, int colour) {
        auto* item = new QTreeWidgetItem(legend_, {name, count ? QString::number(*count) : QString()});
        if (colour >= 0) {
            item->setIcon(0, Swatch(palette[colour]));
            item->setData(0, ClassRole, colour);
        }
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    };
    if (style && style->colour) {
        // Coloured by a value: the ramp's range, each step used with its interval, the blocks without it.
        legend_->clear();
        const StyleLegend& counts = search_.legend();
        const ValueRamp ramp = search_.ramp();
        const auto number = [](double value) { return QString::fromStdString(NumberText(value)); };
        // Until the values are measured there is no final ramp, so the range and its steps are
        // left out and only the lines below appear.
        if (!search_.measuring()) {
            addLine(tr("range %1..%2").arg(number(ramp.lo), number(ramp.hi)), std::nullopt, -1);
            for (std::size_t step = 0; step < RampSteps; ++step)
                if (counts.steps[step] != 0)
                    addLine(QStringLiteral("%1..%2").arg(number(ramp.From(step)), number(ramp.To(step))),
                        counts.steps[step], RampColour(step));
        }
        addLine(tr("no value"), counts.noValue, NoValueColour);
        if (style->where)
            addLine(tr("unmatched"), counts.unmatched, NotMatchedColour);
        return;
    }
    if (compare_.active()) {
        // Comparing: how many blocks of each change, and the regions on one side only.
        legend_->clear();
        const ChangeCounts counts = compare_.counts();
        addLine(tr("same"), compare_.same(), ColourOfChangeClass(ChangeClass::Same));
        addLine(tr("kind"), counts.kind, ColourOfChangeClass(ChangeClass::Kind));
        addLine(tr("bytes"), counts.bytes, ColourOfChangeClass(ChangeClass::Bytes));
        addLine(tr("appeared"), counts.appeared, ColourOfChangeClass(ChangeClass::Appeared));
        addLine(tr("vanished"), counts.vanished, ColourOfChangeClass(ChangeClass::Vanished));
        addLine(tr("added regions"), compare_.added(), ColourOfChangeClass(ChangeClass::Added));
        addLine(tr("removed regions"), compare_.removed(), ColourOfChangeClass(ChangeClass::Removed));
        return;
    }
    const bool searching = style != nullptr;
    // During a Find the classes are counted over its matches, otherwise over the model's world.
    const Legend legend = searching ? search_.legend().classes : model_.legend();
    const QList<QRgb>& colours = WorldModel::colourTable();
    legend_->clear();
    for (std::size_t c = 0; c < legend.counts.size(); ++c) {
        // Classes without a block get no line. The position in counts is the class's own number,
        // so skipping one does not shift the others.
        if (legend.counts[c] == 0)
            continue;
        const auto blockClass = static_cast<BlockClass>(c);
        const std::uint8_t colour = ColourOfClass(blockClass);
        auto* item = new QTreeWidgetItem(
            legend_, {QString::fromStdString(ClassName(blockClass)), QString::number(legend.counts[c])});
        item->setIcon(0, Swatch(colours[colour]));
        item->setData(0, ClassRole, int(colour));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (searching && style->where)
        addLine(tr("unmatched"), search_.unmatched(), NotMatchedColour);
}

// Builds the status text for a world position: the coordinates, the region and block, what the
// record says and, while comparing, the change.
QString MapWindow::describe(std::int64_t x, std::int64_t y)
{
    const BlockPlace place = BlockAtWorld(x, y);
    QString text = QStringLiteral("%1,%2   ").arg(x).arg(y);
    const QString name = QString::fromUtf8(RegionName(place.region));
    // While comparing: the block's change, or the side that alone holds its region.
    QString change;
    // Asked before the records, because a region only in the other folder has none in the open
    // world and has to be named as such here.
    if (const std::optional<RegionPresence> presence = compare_.presenceOf(place.region)) {
        if (*presence == RegionPresence::Removed)
            return text + tr("region %1: only in the other folder").arg(name);
        if (*presence == RegionPresence::Added) {
            change = tr("only in the open world");
        } else {
            // Only differing blocks have an entry, so a missing one is shown as the same.
            const BlockDifference* difference = compare_.differenceOf(place);
            switch (difference ? difference->change : BlockChange::Same) {
            case BlockChange::Same: change = tr("same"); break;
            case BlockChange::Kind: change = tr("kind"); break;
            case BlockChange::Bytes: change = tr("bytes"); break;
            case BlockChange::Appeared: change = tr("appeared"); break;
            case BlockChange::Vanished: change = tr("vanished"); break;
            }
        }
        change = QStringLiteral("   ") + tr("compared: %1").arg(change);
    }
    // A record that has not been read yet is not waited for. When it comes, the answered signal
    // makes this text again.
    const BlockAnswer answer = records_.answer(place);
    if (answer.what == BlockAnswer::Case::NoRegion)
        return text + answerText(answer);
    text += tr("region %1   block %2 (column %3, row %4)   ").arg(name).arg(place.Index()).arg(place.bx).arg(place.by);
    return text + answerText(answer) + change;
}

// Gives the same dump that Copy Block puts on the clipboard, or a null string when the panel has
// no record.
QString MapWindow::copyText() const
{
    return block_->record() ? QString::fromLatin1(DumpBytes(block_->record()->bytes)) : QString();
}

// Leaves the clipboard untouched when there is no record or no selection.
void MapWindow::copyAs(int format)
{
    const std::optional<BlockRecord>& record = block_->record();
    if (!record || !view_->selection())
        return;
    std::string text;
    switch (format) {
    case CopyDump: text = DumpBytes(record->bytes); break;
    // The array is named after the block's index in its region, block_2046 for block 2046.
    case CopyC: text = CArrayText(record->bytes, "block_" + std::to_string(view_->selection()->Index())); break;
    case CopyPython: text = PythonBytesText(record->bytes); break;
    case CopyBase64: text = Base64Text(record->bytes); break;
    }
    QApplication::clipboard()->setText(QString::fromLatin1(text));
}

void MapWindow::showGoTo()
{
    goToBar_->show();
    goToMessage_->clear();
    goTo_->setFocus();
    // Selects the earlier text, so typing replaces it.
    goTo_->selectAll();
}

void MapWindow::goTo()
{
    try {
        // Parsed before anything is changed. For a text that cannot be read this throws, and the
        // bar stays open with the reason while the map does not move.
        const GoToTarget target = ParseGoTo(goTo_->text().toUtf8().toStdString());
        goToMessage_->clear();
        goToBar_->hide();
        view_->setView(CentreOf(target.place), std::max(view_->scale(), 8.0));
        view_->select(target.place);
        // Hiding the bar takes the focus from its field, so the keys are handed back to the map.
        view_->setFocus();
    } catch (const Failure& failure) {
        goToMessage_->setText(QString::fromUtf8(ReportText(failure.what())));
    }
}

// Writes the same two keys that the constructor restores, while the window still has its final
// shape.
void MapWindow::closeEvent(QCloseEvent* event)
{
    QSettings settings;
    settings.setValue("window/geometry", saveGeometry());
    settings.setValue("window/state", saveState());
    QMainWindow::closeEvent(event);
}

// Looks only at the first address, which must be a local file or folder. Without the acceptance Qt
// delivers no drop.
void MapWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() && event->mimeData()->urls().front().isLocalFile())
        event->acceptProposedAction();
}

void MapWindow::dropEvent(QDropEvent* event)
{
    // Can take the first address unchecked because dragEnterEvent accepted the drag only with one
    // there. Of several dropped items only the first is opened.
    openPath(event->mimeData()->urls().front().toLocalFile());
    event->acceptProposedAction();
}

} // namespace zelm::viewer
