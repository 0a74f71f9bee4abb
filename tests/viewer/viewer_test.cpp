// The map viewer driven for real: a fixture world in a temporary folder, the real MapWindow on Qt's
// offscreen platform, its widgets found by their object names.

#include "blockmap/tile.h"
#include "byteview/byteview.h"
#include "desktop/identity.h"
#include "regionfile/regionfile.h"
#include "support/process_usage.h"
#include "support/region_builder.h"
#include "tilecache/store.h"
#include "viewer/blockdock.h"
#include "viewer/finddock.h"
#include "viewer/mapwindow.h"
#include "viewer/recordservice.h"
#include "viewer/worldview.h"
#include "world/draw.h"
#include "world/worldpicture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

using zelm::fixtures::RegionFileBuilder;
using zelm::fixtures::TempDir;
using namespace zelm;
using namespace zelm::viewer;

namespace {

// A world with negative region numbers, a gap, a region that ends early and one that cannot be read:
//   ry 1:  -1_1 .....   .....   1_1 (10 records of "4000", then the file ends)
//   ry 0:  -1_0 (0000)  (gap)   1_0 (mixed kinds)
//   ry -1:              0_-1 (a folder: cannot be read)
void WriteFixtureWorld(const std::filesystem::path& folder)
{
    RegionFileBuilder().Records(65536, 0x00, 0x00).WriteTo(folder / "-1_0_conv.dat");
    RegionFileBuilder mixed;
    for (int i = 0; i < 65536; ++i)
        mixed.Record(i % 3 == 0 ? 0x40 : static_cast<std::uint8_t>(i % 7), i % 3 == 0 ? 0x00 : 0x01);
    mixed.WriteTo(folder / "1_0_conv.dat");
    RegionFileBuilder().Records(10, 0x40, 0x00).WriteTo(folder / "1_1_conv.dat");
    std::filesystem::create_directory(folder / "0_-1_conv.dat");
    RegionFileBuilder().Records(65536, 0xFF, 0xFF).WriteTo(folder / "-1_1_conv.dat");
}

// The fixture world and every other way a file ends: bytes after block 65535, a record cut inside.
void WriteCacheWorld(const std::filesystem::path& folder)
{
    WriteFixtureWorld(folder);
    RegionFileBuilder().Records(65536, 0x40, 0x00).Raw({1, 2, 3}).WriteTo(folder / "2_0_conv.dat");
    RegionFileBuilder().Records(300, 0x03, 0x01).Cut(5).WriteTo(folder / "2_1_conv.dat");
}

std::filesystem::path EntryOf(const std::filesystem::path& cache, const std::filesystem::path& region)
{
    return cache / TileCache::EntryName(region.string());
}

// The entry files of a cache folder and their times.
std::map<std::string, std::filesystem::file_time_type> CacheFiles(const std::filesystem::path& folder)
{
    std::map<std::string, std::filesystem::file_time_type> files;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder, error))
        files[item.path().filename().string()] = item.last_write_time();
    return files;
}

// A row of 24 regions, wide enough to zoom out until a region is a few pixels: 0_0 to 23_0 all "0000"
// but 5_0 (mixed kinds), 6_0 (the longest records) and 7_0 (10 records of "4000", then the file ends).
void WriteRowWorld(const std::filesystem::path& folder)
{
    const std::filesystem::path zeros = folder / "0_0_conv.dat";
    RegionFileBuilder().Records(65536, 0x00, 0x00).WriteTo(zeros);
    for (int rx = 1; rx < 24; ++rx)
        if (rx < 5 || rx > 7)
            std::filesystem::create_hard_link(zeros, folder / (std::to_string(rx) + "_0_conv.dat"));
    RegionFileBuilder mixed;
    for (int i = 0; i < 65536; ++i)
        mixed.Record(i % 3 == 0 ? 0x40 : static_cast<std::uint8_t>(i % 7), i % 3 == 0 ? 0x00 : 0x01);
    mixed.WriteTo(folder / "5_0_conv.dat");
    RegionFileBuilder().Records(65536, 0xFF, 0xFF).WriteTo(folder / "6_0_conv.dat");
    RegionFileBuilder().Records(10, 0x40, 0x00).WriteTo(folder / "7_0_conv.dat");
}

// How far apart two colours are (straight distance in RGB).
double Distance(QColor a, QColor b)
{
    return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

// A region file of `count` records, all `k0 k1` but those `kinds` gives, and its bytes with `poke` applied
// (record, position in it, value) before it is written.
void WriteRegion(const std::filesystem::path& path, int count, std::uint8_t k0, std::uint8_t k1,
    const std::map<int, std::pair<std::uint8_t, std::uint8_t>>& kinds = {},
    std::optional<std::tuple<int, std::size_t, std::uint8_t>> poke = std::nullopt)
{
    RegionFileBuilder builder;
    for (int i = 0; i < count; ++i) {
        const auto kind = kinds.find(i);
        if (kind == kinds.end())
            builder.Record(k0, k1);
        else
            builder.Record(kind->second.first, kind->second.second);
    }
    std::vector<std::uint8_t> bytes = builder.Bytes();
    if (poke)
        bytes.at(builder.OffsetOf(std::size_t(std::get<0>(*poke))) + std::get<1>(*poke)) = std::get<2>(*poke);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Two versions of a small world: OLD (the folder compared with) and NEW (the open world).
//   0_0: block 7 changes one byte, block 65529 its kind, NEW ends before block 65530 (6 vanished);
//   1_0: OLD holds 10 records, NEW 12 (2 appeared); -1_0 only in OLD; 2_0 only in NEW.
void WriteComparedWorlds(const std::filesystem::path& old, const std::filesystem::path& now)
{
    std::filesystem::create_directories(old);
    std::filesystem::create_directories(now);
    WriteRegion(old / "0_0_conv.dat", 65536, 0x40, 0x00);
    WriteRegion(now / "0_0_conv.dat", 65530, 0x40, 0x00, {{65529, {0x00, 0x00}}}, std::tuple(7, std::size_t(4), 0xEE));
    WriteRegion(old / "1_0_conv.dat", 10, 0x40, 0x00);
    WriteRegion(now / "1_0_conv.dat", 12, 0x40, 0x00);
    WriteRegion(old / "-1_0_conv.dat", 65536, 0x00, 0x00);
    WriteRegion(now / "2_0_conv.dat", 65536, 0x00, 0x00);
}

} // namespace

class ViewerTest : public QObject {
    Q_OBJECT

private:
    TempDir dir_;
    std::unique_ptr<MapWindow> window_;

    WorldView* view() const { return window_->view(); }

    // Opens the fixture world and waits until every region is loaded.
    void openWorld()
    {
        window_ = std::make_unique<MapWindow>();
        window_->resize(1000, 700);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        window_->openPath(QString::fromStdString(dir_.Path().string()));
        QTRY_VERIFY_WITH_TIMEOUT(!window_->model().loading(), 10000);
        QCOMPARE(window_->model().folder(), QString::fromStdString(dir_.Path().string()));
    }

    // Opens `folder` in `model` and waits until every region is loaded.
    static void openAndWait(WorldModel& model, const std::filesystem::path& folder)
    {
        model.open(QString::fromStdString(folder.string()));
        QTRY_VERIFY_WITH_TIMEOUT(!model.loading() && !model.storing(), 10000);
        QCOMPARE(model.folder(), QString::fromStdString(folder.string()));
    }

    // The two models hold the same regions, to the last pixel, index and word.
    static void compareRegions(const WorldModel& a, const WorldModel& b)
    {
        QCOMPARE(a.regions().size(), b.regions().size());
        for (std::size_t i = 0; i < a.regions().size(); ++i) {
            const Region& x = a.regions()[i];
            const Region& y = b.regions()[i];
            const QByteArray name = QByteArray::fromStdString(RegionName(x.entry.region));
            QCOMPARE(x.entry.path, y.entry.path);
            QVERIFY2(
                x.state == y.state && x.tile.pixels() == y.tile.pixels() && x.legend.counts == y.legend.counts, name);
            QVERIFY2(std::ranges::equal(x.tile.bytes(), y.tile.bytes()), name); // the reduced pictures too
            QVERIFY2(x.wholeRecords == y.wholeRecords && x.index == y.index && x.readable == y.readable, name);
            QVERIFY2(x.stamp == y.stamp, name);
            QCOMPARE(x.problem, y.problem);
        }
    }

    // The widget point at the middle of a block.
    QPoint pointOf(const BlockPlace& place) const { return view()->toWidget(CentreOf(place)).toPoint(); }

    // Types `query` into the Find field as a person does and presses Enter; waits for the whole search.
    void find(const QString& query)
    {
        FindPanel* panel = window_->findPanel();
        QTest::keyClick(view(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(panel->queryField()->hasFocus());
        QTest::keyClicks(panel->queryField(), query);
        QSignalSpy finished(window_.get(), &MapWindow::searchFinished);
        QTest::keyClick(panel->queryField(), Qt::Key_Return);
        QVERIFY(finished.wait(20000));
        QVERIFY(!window_->findSearch().running());
    }
    // Exports the open world to `path` and checks it is the very file WriteWorldPicture writes with
    // `drawing`; `out` is a folder of the test's own.
    void exportMatches(const WorldDrawing& drawing, const TempDir& out, const QString& path)
    {
        const std::vector<RegionEntry> regions = FindRegionFiles(dir_.Path().string());
        WriteWorldPicture(regions, (out.Path() / "expected.png").string(), false, drawing);
        QSignalSpy exported(window_.get(), &MapWindow::exported);
        window_->exportPicture(path, false);
        QVERIFY(exported.wait(10000));
        QCOMPARE(exported.takeFirst().at(0).toString(), "Exported " + path);
        QFile expected(QString::fromStdString((out.Path() / "expected.png").string()));
        QFile written(path);
        QVERIFY(expected.open(QIODevice::ReadOnly) && written.open(QIODevice::ReadOnly));
        QVERIFY(expected.readAll() == written.readAll());
    }
    QRgb colourAt(QPoint p) const { return view()->grab().toImage().pixel(p); }

    // Opens `now`, compares it with `old` and waits for the whole comparison.
    void openCompared(const std::filesystem::path& old, const std::filesystem::path& now)
    {
        window_ = std::make_unique<MapWindow>();
        window_->resize(1000, 700);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        window_->openPath(QString::fromStdString(now.string()));
        QTRY_VERIFY_WITH_TIMEOUT(!window_->model().loading() && !window_->model().regions().empty(), 10000);
        QSignalSpy finished(window_.get(), &MapWindow::compareFinished);
        window_->compareWith(QString::fromStdString(old.string()));
        QVERIFY(finished.wait(20000));
        QVERIFY(window_->comparison().active() && !window_->comparison().running());
    }
    // The Legend dock's lines as class -> count.
    std::map<QString, qulonglong> legendLines() const
    {
        std::map<QString, qulonglong> lines;
        QTreeWidget* legend = window_->legend();
        for (int i = 0; i < legend->topLevelItemCount(); ++i)
            lines[legend->topLevelItem(i)->text(0)] = legend->topLevelItem(i)->text(1).toULongLong();
        return lines;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings().clear();
        TileCache(MapWindow::cacheFolder().toStdString()).Clear();
        WriteFixtureWorld(dir_.Path());
    }

    void cleanup() { window_.reset(); }

    // Each tile holds the very pixels `world` writes for its region.
    void tilesAreTheWorldPictureInPieces()
    {
        openWorld();
        const std::vector<RegionEntry> regions = FindRegionFiles(dir_.Path().string());
        std::vector<std::vector<std::uint8_t>> rows;
        WorldDrawing drawing;
        drawing.row = [&](std::span<const std::uint8_t> row, bool) { rows.emplace_back(row.begin(), row.end()); };
        const WorldBounds bounds = BoundsOf(regions);
        DrawWorld(regions, drawing);
        for (const Region& region : window_->model().regions()) {
            const auto column = std::size_t(region.entry.region.rx - bounds.minRx);
            const auto band = std::size_t(bounds.maxRy - region.entry.region.ry);
            const std::vector<std::uint8_t> pixels = region.tile.pixels();
            for (int y = 0; y < 256; y += 17) {
                const std::uint8_t* line = pixels.data() + y * 256;
                const std::vector<std::uint8_t>& expected = rows.at(band * 256 + std::size_t(y));
                QVERIFY2(std::equal(line, line + 256, expected.begin() + std::ptrdiff_t(column * 256)),
                    RegionName(region.entry.region).c_str());
            }
        }
        QCOMPARE(window_->model().colourTable().size(), qsizetype(PaletteSize));
    }

    void hoverTellsWhatLiesThere()
    {
        openWorld();
        const struct {
            std::int64_t x, y;
            QString text;
        } rows[] = {
            // -1_0 lies at x from -21 * 32768, y from -18 * 32768; block 2046 is column 7, row 254.
            {-21 * 32768 + 7 * 128 + 5, -18 * 32768 + 254 * 128,
                QString("%1,%2   region -1_0   block 2046 (column 7, row 254)   kind 0000, 6 bytes at offset %3")
                    .arg(-21 * 32768 + 7 * 128 + 5)
                    .arg(-18 * 32768 + 254 * 128)
                    .arg(18 + 6 * 2046)},
            {-20 * 32768 + 10, -18 * 32768 + 10, "-655350,-589814   no region"},
            {-19 * 32768 + 128 * 0 + 1, -17 * 32768 + 128 * 10,
                "-622591,-555776   region 1_1   block 10 (column 0, row 10)   missing (the file ends before this "
                "block)"},
        };
        // A record is read on a worker: "reading…" until its answer is in, then the record. What the
        // model knows is told at once.
        QVERIFY(window_->describe(rows[0].x, rows[0].y).endsWith("   reading…"));
        for (const auto& row : rows)
            QTRY_COMPARE(window_->describe(row.x, row.y), row.text);
        // Its column is kept: the block above is told at once, without reading again.
        QCOMPARE(window_->describe(rows[0].x, rows[0].y + 128),
            QString("%1,%2   region -1_0   block 2047 (column 7, row 255)   kind 0000, 6 bytes at offset %3")
                .arg(rows[0].x)
                .arg(rows[0].y + 128)
                .arg(18 + 6 * 2047));
        const QString unreadable = window_->describe(-20 * 32768, -19 * 32768);
        QVERIFY2(unreadable.contains("region 0_-1") && unreadable.contains("missing (Cannot open file"),
            qPrintable(unreadable));
    }

    // The record service reads the column asked for, then the columns on either side while it is idle:
    // the cursor moving across blocks finds them read.
    void recordsAreReadAheadAcrossColumns()
    {
        openWorld();
        RecordService service(window_->model());
        QSignalSpy answered(&service, &RecordService::answered);
        const BlockPlace place{{1, 0}, 7, 254};
        QCOMPARE(service.answer(place).what, BlockAnswer::Case::Reading);
        QTRY_COMPARE(answered.size(), 3);
        QList<int> columns;
        for (const QList<QVariant>& signal : answered)
            columns.append(signal.at(1).toInt());
        std::sort(columns.begin(), columns.end());
        QCOMPARE(columns, QList<int>({6, 7, 8}));
        const std::string region = (dir_.Path() / "1_0").string();
        for (const int bx : {6, 7, 8}) {
            const BlockAnswer answer = service.answer({{1, 0}, bx, 3});
            QCOMPARE(answer.what, BlockAnswer::Case::Found);
            QCOMPARE(answer.record->bytes, QueryRecord(region, std::to_string(bx * 256 + 3)).bytes);
        }
        QCOMPARE(service.answer({{1, 0}, 9, 3}).what, BlockAnswer::Case::Reading);
    }

    void aClickShowsTheRecordAsTheQueryReadsIt()
    {
        openWorld();
        const BlockPlace place{{1, 0}, 7, 254};
        view()->setView(QPointF(256 + 7.5, 254.5), 16);
        QTest::mouseClick(view(), Qt::LeftButton, {}, pointOf(place));
        QVERIFY(view()->selection().has_value());
        QCOMPARE(*view()->selection(), place);
        const std::string region = (dir_.Path() / "1_0").string();
        const QString dump = QString::fromLatin1(QueryBlock(region, "2046"));
        QTRY_COMPARE(window_->copyText(), dump);
        const QueriedRecord queried = QueryRecord(region, "2046");
        QCOMPARE(window_->blockPanel()->statusText(),
            QString("kind %1, %2 bytes at offset %3")
                .arg(QString::fromLatin1(KindText(queried.bytes[0], queried.bytes[1])))
                .arg(queried.location.length)
                .arg(queried.location.offset));
        view()->setFocus();
        QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), dump);

        // The inspector reads the bytes at the hex view's cursor: the record's first two bytes here.
        const QueriedRecord record = QueryRecord(region, "2046");
        QTableWidget* inspector = window_->blockPanel()->inspector();
        QCOMPARE(inspector->item(0, 0)->text(), QString("int8"));
        QCOMPARE(inspector->item(1, 1)->text(), QString::number(record.bytes[0]));
        QCOMPARE(inspector->item(3, 1)->text(), QString::number(record.bytes[0] | record.bytes[1] << 8));
        QCOMPARE(inspector->item(3, 2)->text(), QString::number(record.bytes[0] << 8 | record.bytes[1]));

        // The other formats of Edit > Copy As.
        const auto copyAs = [&](const QString& text) {
            for (QAction* action : window_->findChildren<QAction*>()) {
                if (action->text() == text) {
                    action->trigger();
                    return QApplication::clipboard()->text();
                }
            }
            return QString("no action ") + text;
        };
        QCOMPARE(copyAs("&Base64"), QString::fromStdString(Base64Text(record.bytes)));
        QCOMPARE(copyAs("&Python Bytes"), QString::fromStdString(PythonBytesText(record.bytes)));
        QCOMPARE(copyAs("&C Array"), QString::fromStdString(CArrayText(record.bytes, "block_2046")));

        // A block in the gap: selected, "no region", nothing to copy.
        QTest::mouseClick(view(), Qt::LeftButton, {}, pointOf({{0, 0}, 3, 3}));
        QCOMPARE(window_->copyText(), QString());
        QVERIFY(window_->blockPanel()->statusText().contains("no region"));
    }

    void goToByPositionAndByRegion()
    {
        openWorld();
        QTest::keyClick(view(), Qt::Key_G, Qt::ControlModifier);
        QLineEdit* field = window_->goToField();
        QVERIFY(field->isVisible());
        QTest::keyClicks(field, "1_0 2046");
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(!field->isVisible());
        QCOMPARE(*view()->selection(), (BlockPlace{{1, 0}, 7, 254}));
        QVERIFY(view()->hasFocus());

        // A position, by the Position command's reading: -1_0 holds x from -688128.
        QTest::keyClick(view(), Qt::Key_G, Qt::ControlModifier);
        field->setText("-688128,-589824");
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(*view()->selection(), (BlockPlace{{-1, 0}, 0, 0}));

        // A failure keeps the field open with the message beside it; the selection stays.
        QTest::keyClick(view(), Qt::Key_G, Qt::ControlModifier);
        field->setText("1_0 70000");
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(field->isVisible());
        QCOMPARE(window_->goToMessage()->text(), QString("Block index 70000 is outside 0 to 65535."));
        QCOMPARE(*view()->selection(), (BlockPlace{{-1, 0}, 0, 0}));
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!field->isVisible());
    }

    void arrowsMoveTheSelectionAcrossRegionBorders()
    {
        openWorld();
        view()->select(BlockPlace{{-1, 0}, 255, 0});
        view()->setFocus();
        QTest::keyClick(view(), Qt::Key_Right);
        QCOMPARE(*view()->selection(), (BlockPlace{{0, 0}, 0, 0}));
        QTest::keyClick(view(), Qt::Key_Down);
        QCOMPARE(*view()->selection(), (BlockPlace{{0, -1}, 0, 255}));
        QTest::keyClick(view(), Qt::Key_Up);
        QTest::keyClick(view(), Qt::Key_Up);
        QCOMPARE(*view()->selection(), (BlockPlace{{0, 0}, 0, 1}));
        QTest::keyClick(view(), Qt::Key_Escape);
        QVERIFY(!view()->selection().has_value());
    }

    void legendCountsTheWorld()
    {
        openWorld();
        QTreeWidget* legend = window_->legend();
        std::map<QString, qulonglong> counts;
        for (int i = 0; i < legend->topLevelItemCount(); ++i)
            counts[legend->topLevelItem(i)->text(0)] = legend->topLevelItem(i)->text(1).toULongLong();
        QCOMPARE(counts["0000"], qulonglong(65536));
        QCOMPARE(counts["len640"], qulonglong(65536));
        QCOMPARE(counts["missing"], qulonglong(65536 + 65526));
        QCOMPARE(counts["4000"], qulonglong(10 + 21846));
    }

    // Export writes the very file `world` writes, and replaces one only when told to.
    void exportWritesTheWorldPicture()
    {
        openWorld();
        TempDir out;
        const QString path = QString::fromStdString((out.Path() / "exported.png").string());
        exportMatches(WorldDrawing{}, out, path);
        if (QTest::currentTestFailed())
            return;

        QSignalSpy exported(window_.get(), &MapWindow::exported);
        window_->exportPicture(path, false);
        QVERIFY(exported.wait(10000));
        QVERIFY(exported.takeFirst().at(0).toString().contains("already exists"));
    }

    // Export Picture shows its progress and a Cancel button; a cancelled export leaves nothing in the
    // folder, no temporary file either, and loading goes on afterwards.
    void aCancelledExportLeavesNoFile()
    {
        // Two regions far apart: a picture of some 1.5 billion pixels, far from written when Cancel comes.
        TempDir world;
        RegionFileBuilder().Records(100, 0x40, 0x00).WriteTo(world.Path() / "0_0_conv.dat");
        RegionFileBuilder().Records(100, 0x40, 0x00).WriteTo(world.Path() / "3000_7_conv.dat");
        window_ = std::make_unique<MapWindow>(MapWindow::NoCache);
        window_->show();
        TempDir out;
        QSignalSpy exported(window_.get(), &MapWindow::exported);
        // Before a folder is listed there is nothing to export, and nothing is written.
        window_->exportPicture(QString::fromStdString((out.Path() / "empty.png").string()), false);
        QCOMPARE(exported.takeFirst().at(0).toString(), QString("There is no region to export"));
        window_->openPath(QString::fromStdString(world.Path().string()));
        QTRY_VERIFY_WITH_TIMEOUT(!window_->model().regions().empty(), 10000);
        window_->exportPicture(QString::fromStdString((out.Path() / "cancelled.png").string()), false);
        QVERIFY(window_->exporting());
        QVERIFY(window_->exportProgress()->isVisible());
        QVERIFY(window_->exportProgress()->text().startsWith("Exporting cancelled.png: "));
        QVERIFY(window_->exportCancel()->isVisible());
        QTest::mouseClick(window_->exportCancel(), Qt::LeftButton);
        QVERIFY(exported.wait(10000));
        QCOMPARE(exported.takeFirst().at(0).toString(), QString("Export cancelled: nothing was written"));
        QVERIFY(!window_->exporting());
        QVERIFY(!window_->exportProgress()->isVisible());
        QVERIFY(std::filesystem::is_empty(out.Path()));
    }

    // An export started while regions load takes the viewer's workers: loading waits, and goes on to the
    // last region once the picture is written, none lost on the way.
    void loadingWaitsForAnExportAndGoesOn()
    {
        // Regions of 8.5 MB: those handed to the workers at once are still waiting when the export starts.
        TempDir world;
        const RegionFileBuilder region = RegionFileBuilder().Records(65536, 0x40, 0x00);
        for (int rx = 0; rx < 4; ++rx)
            for (int ry = 0; ry < 2; ++ry)
                region.WriteTo(world.Path() / (std::to_string(rx) + "_" + std::to_string(ry) + "_conv.dat"));
        window_ = std::make_unique<MapWindow>();
        window_->show();
        TempDir out;
        const QString path = QString::fromStdString((out.Path() / "world.png").string());
        QSignalSpy exported(window_.get(), &MapWindow::exported);
        window_->openPath(QString::fromStdString(world.Path().string()));
        QTRY_VERIFY_WITH_TIMEOUT(!window_->model().regions().empty(), 10000);
        window_->exportPicture(path, false);
        QVERIFY(exported.wait(20000));
        QCOMPARE(exported.takeFirst().at(0).toString(), "Exported " + path);
        QTRY_COMPARE_WITH_TIMEOUT(window_->model().loadedCount(), window_->model().regions().size(), 20000);
    }

    // Closing the window while regions load or a picture is written ends its work: the window goes at
    // once, no thread of it stays behind, and the picture is not left, whole or in part.
    void closingStopsLoadsAndExports()
    {
        TempDir world;
        const RegionFileBuilder region = RegionFileBuilder().Records(65536, 0x00, 0x00);
        for (int rx = 0; rx < 8; ++rx)
            for (int ry = 0; ry < 8; ++ry)
                region.WriteTo(world.Path() / (std::to_string(rx) + "_" + std::to_string(ry) + "_conv.dat"));
        const QString folder = QString::fromStdString(world.Path().string());
        const std::size_t threads = zelm::fixtures::RunningThreads();

        // Without the tile cache, so that the regions are still being read when the window closes.
        window_ = std::make_unique<MapWindow>(MapWindow::NoCache);
        window_->show();
        window_->openPath(folder);
        QTRY_VERIFY_WITH_TIMEOUT(!window_->model().regions().empty(), 10000);
        QVERIFY(window_->model().loading());
        QElapsedTimer timer;
        timer.start();
        window_.reset();
        // Generous: a region being drawn is finished, nothing more. Threads waited for are gone soon after.
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(zelm::fixtures::RunningThreads() <= threads, 2000);

        window_ = std::make_unique<MapWindow>(MapWindow::NoCache);
        window_->show();
        window_->openPath(folder);
        QTRY_VERIFY_WITH_TIMEOUT(!window_->model().regions().empty(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(window_->model().loadedCount(), window_->model().regions().size(), 20000);
        TempDir out;
        window_->exportPicture(QString::fromStdString((out.Path() / "closed.png").string()), false);
        QVERIFY(window_->exporting());
        timer.restart();
        window_.reset();
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(std::filesystem::is_empty(out.Path()));
        QTRY_VERIFY_WITH_TIMEOUT(zelm::fixtures::RunningThreads() <= threads, 2000);
    }

    void titleRecentFoldersAndStartFolder()
    {
        openWorld();
        const QString folder = QString::fromStdString(dir_.Path().string());
        QCOMPARE(window_->windowTitle(), QString::fromStdString(dir_.Path().filename().string()) + " — Zelm Map");
        QCOMPARE(QSettings().value("recentFolders").toStringList().value(0), folder);

        // Without a path: the current folder when it holds region files, else the one opened last, else
        // nothing, and no failure either.
        TempDir empty, other;
        WriteFixtureWorld(other.Path());
        const auto start = [](const std::filesystem::path& current) -> QString {
            const zelm::fixtures::CurrentDirectory here(current);
            auto window = std::make_unique<MapWindow>();
            QSignalSpy failed(&window->model(), &WorldModel::openFailed);
            window->openStart();
            for (int waited = 0; waited < 1000 && window->model().loading(); ++waited)
                QTest::qWait(10);
            return failed.isEmpty() ? window->model().folder() : QString("failed");
        };
        QCOMPARE(start(other.Path()), QString::fromStdString(other.Path().string()));
        QCOMPARE(
            QSettings().value("recentFolders").toStringList().value(0), QString::fromStdString(other.Path().string()));
        QCOMPARE(start(empty.Path()), QString::fromStdString(other.Path().string()));
        QSettings().remove("recentFolders");
        QCOMPARE(start(empty.Path()), QString());
    }

    // The window's geometry and its docks come back in the next run.
    void geometryAndDocksComeBack()
    {
        window_ = std::make_unique<MapWindow>();
        window_->show();
        window_->resize(900, 640);
        auto* legendDock = window_->findChild<QDockWidget*>("legendDock");
        legendDock->hide();
        window_->close();
        window_ = std::make_unique<MapWindow>();
        window_->show();
        QCOMPARE(window_->size(), QSize(900, 640));
        QVERIFY(window_->findChild<QDockWidget*>("legendDock")->isHidden());
        window_->findChild<QDockWidget*>("legendDock")->show();
        window_->close();
    }

    void dropOpensAFolderOrARegionFile()
    {
        window_ = std::make_unique<MapWindow>();
        window_->show();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString((dir_.Path() / "1_0_conv.dat").string()))});
        // As a drag arrives: it enters the window, then drops.
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &drop);
        QTRY_COMPARE(window_->model().folder(), QString::fromStdString(dir_.Path().string()));
        QTRY_VERIFY_WITH_TIMEOUT(!window_->model().loading(), 10000);
    }

    // F5 reads again only the regions whose files changed.
    void reloadReadsOnlyChangedRegions()
    {
        TempDir world;
        WriteFixtureWorld(world.Path());
        window_ = std::make_unique<MapWindow>();
        window_->show();
        window_->openPath(QString::fromStdString(world.Path().string()));
        QTRY_VERIFY_WITH_TIMEOUT(!window_->model().loading(), 10000);

        RegionFileBuilder().Records(11, 0x40, 0x00).WriteTo(world.Path() / "1_1_conv.dat");
        QSignalSpy loaded(&window_->model(), &WorldModel::regionLoaded);
        QTest::keyClick(window_.get(), Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(!window_->model().loading(), 10000);
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(window_->model().regionAt({1, 1})->wholeRecords, 11);
        QCOMPARE(WorldView::tipText(*window_->model().regionAt({1, 1})),
            QString("1_1: The region file ends before block 11"));
    }

    // A world that did not change opens from the cache without a region file read, except the one that
    // cannot be read (never cached); what comes from the cache is what the files give.
    void anUnchangedWorldOpensFromTheCache()
    {
        TempDir world, cacheFolder;
        WriteCacheWorld(world.Path());
        WorldModel first;
        first.setCache(std::make_shared<TileCache>(cacheFolder.Path().string()));
        openAndWait(first, world.Path());
        QCOMPARE(first.filesRead(), std::size_t(7));
        QCOMPARE(first.fromCache(), std::size_t(0));

        WorldModel second;
        second.setCache(std::make_shared<TileCache>(cacheFolder.Path().string()));
        openAndWait(second, world.Path());
        QCOMPARE(second.filesRead(), std::size_t(1));
        QCOMPARE(second.fromCache(), std::size_t(6));
        QVERIFY(!second.regionAt({0, -1})->readable);
        compareRegions(first, second);

        WorldModel plain;
        openAndWait(plain, world.Path());
        QCOMPARE(plain.filesRead(), std::size_t(7));
        compareRegions(plain, second);
    }

    // A file rewritten with its size and its modification time put back is read again, by a reload
    // and by the next open: its status-change time tells.
    void aRewriteWithTheOldTimeIsReadAgain()
    {
        TempDir world, cacheFolder;
        WriteFixtureWorld(world.Path());
        WorldModel model;
        model.setCache(std::make_shared<TileCache>(cacheFolder.Path().string()));
        openAndWait(model, world.Path());
        QCOMPARE(model.regionAt({1, 1})->legend.counts[FullKindClass], std::uint64_t(10));

        const std::filesystem::path file = world.Path() / "1_1_conv.dat";
        struct stat before { };
        QCOMPARE(::stat(file.c_str(), &before), 0);
        RegionFileBuilder().Records(10, 0x00, 0x01).WriteTo(file); // as long as "4000", another class
        const timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        struct stat after { };
        QCOMPARE(::stat(file.c_str(), &after), 0);
        QVERIFY(after.st_size == before.st_size && after.st_ino == before.st_ino);
        QVERIFY(after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec);

        const std::size_t read = model.filesRead();
        model.reload();
        QTRY_VERIFY_WITH_TIMEOUT(!model.loading() && !model.storing(), 10000);
        QCOMPARE(model.filesRead(), read + 1);
        QCOMPARE(model.regionAt({1, 1})->legend.counts[FirstLengthClass], std::uint64_t(10));

        WorldModel next;
        next.setCache(std::make_shared<TileCache>(cacheFolder.Path().string()));
        openAndWait(next, world.Path());
        QCOMPARE(next.filesRead(), std::size_t(1)); // the reload stored 1_1 again; 0_-1 cannot be read
        compareRegions(model, next);
    }

    // A damaged or foreign entry is never trusted: the region is drawn from its file and the entry
    // written again. So is one whose checksum holds but whose view this viewer cannot have written.
    void aDamagedEntryIsRebuilt()
    {
        TempDir world, cacheFolder;
        WriteFixtureWorld(world.Path());
        WorldModel first;
        first.setCache(std::make_shared<TileCache>(cacheFolder.Path().string()));
        openAndWait(first, world.Path());
        const std::filesystem::path entry = EntryOf(cacheFolder.Path(), world.Path() / "1_0_conv.dat");
        const std::filesystem::path other = EntryOf(cacheFolder.Path(), world.Path() / "-1_0_conv.dat");
        const auto size = std::filesystem::file_size(entry);
        const struct {
            const char* name;
            std::function<void()> damage;
        } rows[] = {
            {"a byte flipped",
                [&] {
                    std::fstream file(entry, std::ios::in | std::ios::out | std::ios::binary);
                    file.seekg(std::streamoff(size / 2));
                    const char byte = char(file.get() ^ 0x10);
                    file.seekp(std::streamoff(size / 2));
                    file.put(byte);
                }},
            {"cut short", [&] { std::filesystem::resize_file(entry, size / 2); }},
            {"empty", [&] { std::filesystem::resize_file(entry, 0); }},
            {"another file's entry",
                [&] { std::filesystem::copy_file(other, entry, std::filesystem::copy_options::overwrite_existing); }},
            {"not an entry", [&] { std::ofstream(entry, std::ios::binary) << "ZELMTILE but nothing more"; }},
            {"a view of another layout", [&] { rewrite(entry, [](TileCacheEntry& e) { e.view[0] = 2; }); }},
            {"a view of pictures only",
                [&] { rewrite(entry, [](TileCacheEntry& e) { e.view.resize(1 + 64 * 64 + 16 * 16); }); }},
            {"a colour outside the palette",
                [&] {
                    rewrite(entry, [](TileCacheEntry& e) { e.view[1 + 64 * 64 + 5] = std::uint8_t(PaletteSize); });
                }},
        };
        for (const auto& row : rows) {
            row.damage();
            WorldModel model;
            model.setCache(std::make_shared<TileCache>(cacheFolder.Path().string()));
            openAndWait(model, world.Path());
            QVERIFY2(model.filesRead() == 2, row.name); // 1_0 and 0_-1
            compareRegions(first, model);
            QVERIFY2(std::filesystem::file_size(entry) == size, row.name);
        }

        // An entry without a view is restored from its classes.
        rewrite(entry, [](TileCacheEntry& e) { e.view.clear(); });
        {
            WorldModel model;
            model.setCache(std::make_shared<TileCache>(cacheFolder.Path().string()));
            openAndWait(model, world.Path());
            QCOMPARE(model.filesRead(), std::size_t(1)); // 0_-1
            compareRegions(first, model);
        }

        // The packed whole tile is unpacked only when drawn close: one that does not unpack to a tile of
        // palette colours shows every block missing, and its far pictures as they were.
        const std::size_t packedAt = 1 + 64 * 64 + 16 * 16;
        const struct {
            const char* name;
            std::function<void(TileCacheEntry&)> change;
        } packed[] = {
            {"cut", [](TileCacheEntry& e) { e.view.resize(e.view.size() - 3); }},
            {"bytes after it", [](TileCacheEntry& e) { e.view.push_back(0); }},
            {"garbage", [&](TileCacheEntry& e) { std::fill(e.view.begin() + long(packedAt) + 2, e.view.end(), 0xA5); }},
            {"colours outside the palette",
                [&](TileCacheEntry& e) {
                    std::array<std::uint8_t, 65536> blocks;
                    blocks.fill(std::uint8_t(PaletteSize));
                    const std::vector<std::uint8_t> view = ViewOfTile(CompactTile(blocks));
                    e.view.resize(packedAt);
                    e.view.insert(e.view.end(), view.begin() + long(packedAt), view.end());
                }},
        };
        for (const auto& row : packed) {
            std::filesystem::copy_file(other, entry, std::filesystem::copy_options::overwrite_existing);
            WorldModel model; // stores 1_0's entry again
            model.setCache(std::make_shared<TileCache>(cacheFolder.Path().string()));
            openAndWait(model, world.Path());
            rewrite(entry, row.change);
            WorldModel damaged;
            damaged.setCache(std::make_shared<TileCache>(cacheFolder.Path().string()));
            openAndWait(damaged, world.Path());
            QVERIFY2(damaged.filesRead() == 1, row.name);
            const CompactTile& tile = damaged.regionAt({1, 0})->tile;
            QVERIFY2(tile.pixels() == std::vector<std::uint8_t>(65536, MissingColour), row.name);
            const QImage close = tile.picture(256);
            QVERIFY2(close.size() == QSize(256, 256) && close.pixelIndex(17, 200) == MissingColour, row.name);
            QVERIFY2(tile.picture(64) == first.regionAt({1, 0})->tile.picture(64), row.name);
        }
    }

    // Rewrites the entry file `path` changed by `change`, with a checksum that holds.
    static void rewrite(const std::filesystem::path& path, const std::function<void(TileCacheEntry&)>& change)
    {
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::optional<TileCacheEntry> decoded = DecodeTileEntry(bytes);
        QVERIFY(decoded.has_value());
        change(*decoded);
        const std::vector<std::uint8_t> changed = EncodeTileEntry(*decoded);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(changed.data()), std::streamsize(changed.size()));
    }

    // A folder that cannot be listed is told in the status bar and leaves the world open as it was; of
    // two opens asked at once the later wins.
    void listingFailuresAndTheLaterOpen()
    {
        openWorld();
        const QString folder = QString::fromStdString(dir_.Path().string());
        QSignalSpy failed(&window_->model(), &WorldModel::openFailed);
        const QString missing = QString::fromStdString((dir_.Path() / "no such folder").string());
        window_->openPath(missing);
        QVERIFY(failed.wait(10000));
        const QString message = "Cannot open folder \"" + missing + "\". No such file or directory";
        QCOMPARE(failed.takeFirst().at(0).toString(), message);
        QCOMPARE(window_->statusBar()->currentMessage(), message);
        QCOMPARE(window_->model().folder(), folder);
        QCOMPARE(window_->model().regions().size(), std::size_t(5));

        TempDir other;
        RegionFileBuilder().Records(5, 0x00, 0x00).WriteTo(other.Path() / "3_3_conv.dat");
        window_->openPath(folder);
        window_->openPath(QString::fromStdString((other.Path() / "3_3_conv.dat").string()));
        QTRY_VERIFY_WITH_TIMEOUT(!window_->model().loading(), 10000);
        QCOMPARE(window_->model().folder(), QString::fromStdString(other.Path().string()));
        QCOMPARE(window_->model().openedRegion(), std::optional<RegionCoords>(RegionCoords{3, 3}));
        QCOMPARE(QSettings().value("recentFolders").toStringList().value(0), window_->model().folder());
    }

    // --no-cache neither reads nor touches nor writes the cache; File > Clear Cache empties it.
    void noCacheAndClearCache()
    {
        openWorld(); // fills the cache
        QTRY_VERIFY_WITH_TIMEOUT(!window_->model().storing(), 10000);
        const std::filesystem::path cacheFolder = MapWindow::cacheFolder().toStdString();
        const auto filled = CacheFiles(cacheFolder);
        QVERIFY(filled.size() >= 4);

        window_ = std::make_unique<MapWindow>(MapWindow::NoCache);
        window_->show();
        window_->openPath(QString::fromStdString(dir_.Path().string()));
        QTRY_VERIFY_WITH_TIMEOUT(!window_->model().loading(), 10000);
        QCOMPARE(window_->model().filesRead(), window_->model().regions().size());
        QCOMPARE(window_->model().fromCache(), std::size_t(0));
        QVERIFY(CacheFiles(cacheFolder) == filled);
        QAction* clear = nullptr;
        for (QAction* action : window_->findChildren<QAction*>())
            if (action->text() == "Clear &Cache")
                clear = action;
        QVERIFY(clear != nullptr && !clear->isEnabled());

        openWorld();
        QCOMPARE(window_->model().fromCache(), window_->model().regions().size() - 1);
        for (QAction* action : window_->findChildren<QAction*>())
            if (action->text() == "Clear &Cache")
                clear = action;
        QSignalSpy cleared(&window_->model(), &WorldModel::cacheCleared);
        clear->trigger();
        QVERIFY(cleared.wait(10000));
        QVERIFY(CacheFiles(cacheFolder).empty());
    }

    // The legend's class shows its blocks and dims the others, until it is clicked again.
    void legendHighlightsAClass()
    {
        openWorld();
        view()->fit();
        const QPoint zeros = pointOf({{-1, 0}, 128, 128});
        const QPoint longest = pointOf({{-1, 1}, 128, 128});
        const auto colourAt = [&](QPoint p) { return view()->grab().toImage().pixel(p); };
        const QRgb zerosBefore = colourAt(zeros);
        const QRgb longestBefore = colourAt(longest);
        QTreeWidget* legend = window_->legend();
        const QList<QTreeWidgetItem*> found = legend->findItems("0000", Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        QTest::mouseClick(legend->viewport(), Qt::LeftButton, {}, legend->visualItemRect(found.front()).center());
        QCOMPARE(colourAt(zeros), zerosBefore);
        QVERIFY(colourAt(longest) != longestBefore);
        QTest::mouseClick(legend->viewport(), Qt::LeftButton, {}, legend->visualItemRect(found.front()).center());
        QCOMPARE(colourAt(longest), longestBefore);
    }

    // Closing the window stops a search under way, and a window closed as soon as a full list of matches
    // is in goes without waiting or failing.
    void closingDuringAndAfterASearch()
    {
        TempDir world;
        const RegionFileBuilder region = RegionFileBuilder().Records(65536, 0x40, 0x00);
        for (int rx = 0; rx < 4; ++rx)
            for (int ry = 0; ry < 4; ++ry)
                region.WriteTo(world.Path() / (std::to_string(rx) + "_" + std::to_string(ry) + "_conv.dat"));
        const QString folder = QString::fromStdString(world.Path().string());
        for (const bool finished : {false, true}) {
            window_ = std::make_unique<MapWindow>(MapWindow::NoCache);
            window_->show();
            window_->openPath(folder);
            QTRY_VERIFY_WITH_TIMEOUT(!window_->model().regions().empty(), 10000);
            window_->findPanel()->queryField()->setText("kind = 4000");
            QSignalSpy done(window_.get(), &MapWindow::searchFinished);
            window_->runFind();
            if (finished) {
                // Closed as soon as the list is in, before the list has laid out its rows.
                QVERIFY(done.wait(20000));
                QCOMPARE(window_->findSearch().count(), 16ULL * 65536);
                QCOMPARE(window_->findPanel()->model()->rowCount(), qsizetype(FindSearch::HeldLimit));
            }
            QElapsedTimer timer;
            timer.start();
            window_.reset();
            QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        }
    }

    // A query run from the Find field: the count whole, the list holding at most its limit, nearest the
    // view's centre first, and the legend counting the matching blocks by class and the others.
    void findCountsAndListsTheMatches_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<qulonglong>("count");
        QTest::addColumn<QString>("firstKind"); // of the nearest match, "" for none
        QTest::newRow("kind in two regions") << "kind = 4000" << 21856ULL << "4000";
        QTest::newRow("the longest records") << "length = 640" << 65536ULL << "FFFF";
        // The early end of 1_1 and the region that cannot be read: more than the list holds.
        QTest::newRow("missing blocks") << "missing" << 131062ULL << "missing";
        QTest::newRow("a value inside records") << "u8@0 = 64 and k1 = 0" << 21856ULL << "4000";
        QTest::newRow("none") << "index > 70000" << 0ULL << "";
    }
    void findCountsAndListsTheMatches()
    {
        QFETCH(QString, query);
        QFETCH(qulonglong, count);
        QFETCH(QString, firstKind);
        openWorld();
        find(query);
        const FindSearch& search = window_->findSearch();
        QCOMPARE(search.count(), count);
        const auto held = qsizetype(std::min<qulonglong>(count, FindSearch::HeldLimit));
        QCOMPARE(window_->findPanel()->model()->rowCount(), held);
        QVERIFY2(window_->findPanel()->countLabel()->text().contains(QString::number(count)),
            qPrintable(window_->findPanel()->countLabel()->text()));
        QVERIFY(window_->findProgress()->text().startsWith("Searched 5 region"));
        QVERIFY(window_->findCancel()->isHidden());
        QVERIFY(std::ranges::is_sorted(search.held(), NearerFirst));
        if (held > 0) {
            const QModelIndex kind = window_->findPanel()->model()->index(0, FoundModel::KindColumn);
            QCOMPARE(kind.data().toString(), firstKind);
        }
        // The legend: the matching blocks by class, then every other block as unmatched.
        QTreeWidget* legend = window_->legend();
        qulonglong listed = 0;
        for (int i = 0; i + 1 < legend->topLevelItemCount(); ++i)
            listed += legend->topLevelItem(i)->text(1).toULongLong();
        QTreeWidgetItem* last = legend->topLevelItem(legend->topLevelItemCount() - 1);
        QCOMPARE(last->text(0), QString("unmatched"));
        QCOMPARE(listed, count);
        QCOMPARE(last->text(1).toULongLong(), 5ULL * 65536 - count);
    }

    // The list starts at the match nearest the view's centre; a click on a row selects its block and
    // centres it; F3 and Shift+F3 step through the list, round at its ends.
    void findGoesToTheMatches()
    {
        openWorld();
        // The 10 records of 1_1 are blocks 0 to 9 in one column: from block 9 they lie 9, 8, ... 0.
        view()->setView(CentreOf(BlockPlace{{1, 1}, 0, 9}), 8);
        find("kind = 4000 and ry = 1");
        FoundModel* model = window_->findPanel()->model();
        QCOMPARE(model->rowCount(), 10);
        for (int row = 0; row < 10; ++row) {
            QCOMPARE(model->index(row, FoundModel::RegionColumn).data().toString(), QString("1_1"));
            QCOMPARE(model->index(row, FoundModel::BlockColumn).data().toInt(), 9 - row);
        }
        // Block 7 of 1_1: x = (1 - 20) * 32768, y = (1 - 18) * 32768 + 7 * 128.
        QCOMPARE(model->index(2, FoundModel::PositionColumn).data().toString(), QString("-622592,-556160"));
        QCOMPARE(model->index(2, FoundModel::LengthColumn).data().toInt(), 130);

        QTreeView* list = window_->findPanel()->list();
        view()->setView(CentreOf(BlockPlace{{-1, 0}, 0, 0}), 2);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model->index(3, 0)).center());
        const BlockPlace sixth{{1, 1}, 0, 6};
        QCOMPARE(view()->selection(), std::optional(sixth));
        QCOMPARE(view()->centre(), CentreOf(sixth));
        QVERIFY(view()->scale() >= 8);
        // A second click on the same row goes there again after the view moved.
        view()->setView(CentreOf(BlockPlace{{-1, 0}, 0, 0}), 8);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model->index(3, 0)).center());
        QCOMPARE(view()->centre(), CentreOf(sixth));

        const auto selectedIndex = [&] { return view()->selection() ? view()->selection()->Index() : -1; };
        view()->setFocus();
        QTest::keyClick(view(), Qt::Key_F3);
        QCOMPARE(selectedIndex(), 5);
        QTest::keyClick(view(), Qt::Key_F3, Qt::ShiftModifier);
        QTest::keyClick(view(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(selectedIndex(), 7);
        QCOMPARE(view()->centre(), CentreOf(BlockPlace{{1, 1}, 0, 7}));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(view(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(selectedIndex(), 0); // round from the first row to the last
        QTest::keyClick(view(), Qt::Key_F3);
        QCOMPARE(selectedIndex(), 9);
        QCOMPARE(window_->blockPanel()->statusText().isEmpty(), false);
    }

    // The map dims every block that does not match, in the palette's "not matched" colour, until the
    // search is cleared by Escape in the field or by the dock's Clear.
    void findDimsWhatDoesNotMatch()
    {
        openWorld();
        view()->fit();
        const QPoint zeros = pointOf({{-1, 0}, 128, 128});
        const QPoint longest = pointOf({{-1, 1}, 128, 128});
        const QRgb zerosBefore = colourAt(zeros);
        const QRgb longestBefore = colourAt(longest);
        const QRgb notMatched = WorldModel::colourTable()[NotMatchedColour];
        for (const bool escape : {true, false}) {
            find("length = 640");
            QCOMPARE(colourAt(zeros), notMatched);
            QCOMPARE(colourAt(longest), longestBefore);
            if (escape) {
                window_->findPanel()->queryField()->setFocus();
                QTest::keyClick(window_->findPanel()->queryField(), Qt::Key_Escape);
            } else {
                QTest::mouseClick(window_->findPanel()->clearButton(), Qt::LeftButton);
            }
            QVERIFY(!window_->findSearch().query());
            QCOMPARE(window_->findPanel()->model()->rowCount(), 0);
            QCOMPARE(colourAt(zeros), zerosBefore);
            QCOMPARE(window_->legend()->findItems("unmatched", Qt::MatchExactly).size(), 0);
            // The field keeps the query, to be changed and run again.
            QCOMPARE(window_->findPanel()->queryField()->text(), QString("length = 640"));
            window_->findPanel()->queryField()->clear();
        }
    }

    // The field is checked as it is typed: the parser's reason and column under it, the field marked; a
    // query that does not parse is not run, and Enter puts the cursor where it fails.
    void findChecksTheQueryAsItIsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("column"); // 0: parses
        QTest::newRow("parses") << "length > 300 and u16le@4 > 1000" << 0;
        QTest::newRow("unknown field") << "lenght > 3" << 1;
        QTest::newRow("no value after the operator") << "length >" << 9;
        QTest::newRow("unclosed parenthesis") << "(missing" << 9;
        QTest::newRow("a kind of three digits") << "kind = 400" << 8;
    }
    void findChecksTheQueryAsItIsTyped()
    {
        QFETCH(QString, text);
        QFETCH(int, column);
        openWorld();
        FindPanel* panel = window_->findPanel();
        panel->focusQuery();
        QTest::keyClicks(panel->queryField(), text);
        QCOMPARE(panel->message()->isVisible(), column != 0);
        QCOMPARE(panel->queryField()->property("bad").toBool(), column != 0);
        if (column == 0)
            return;
        try {
            (void)Query::Parse(text.toStdString());
            QFAIL("the text parses");
        } catch (const QueryError& error) {
            QCOMPARE(int(error.Column()), column);
            QCOMPARE(panel->message()->text(),
                QString("Column %1: %2").arg(column).arg(QString::fromStdString(error.Reason())));
        }
        QTest::keyClick(panel->queryField(), Qt::Key_Return);
        QVERIFY(!window_->findSearch().query());
        QCOMPARE(panel->queryField()->cursorPosition(), column - 1);
        QCOMPARE(panel->queryBox()->count(), QSettings().value("find/recentQueries").toStringList().size());
        // Cleared, the field is no longer marked.
        panel->queryField()->clear();
        QVERIFY(!panel->message()->isVisible());
        QVERIFY(!panel->queryField()->property("bad").toBool());
    }

    // The queries run are kept in the settings, the most recent first, each once, and come back in a
    // new window's drop-down.
    void findKeepsTheRecentQueries()
    {
        QSettings().remove("find/recentQueries");
        openWorld();
        for (const char* query : {"kind = 4000", "length = 640", "kind = 4000"}) {
            window_->findPanel()->queryField()->clear();
            find(query);
        }
        window_.reset();
        openWorld();
        QComboBox* box = window_->findPanel()->queryBox();
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), QString("kind = 4000"));
        QCOMPARE(box->itemText(1), QString("length = 640"));
        QVERIFY(window_->findPanel()->queryField()->text().isEmpty());
        for (int i = 0; i < FindPanel::RecentLimit + 3; ++i)
            window_->findPanel()->remember(QString("index = %1").arg(i));
        QCOMPARE(box->count(), FindPanel::RecentLimit);
        QCOMPARE(box->itemText(0), QString("index = %1").arg(FindPanel::RecentLimit + 2));
        QSettings().remove("find/recentQueries");
    }

    // Cancel stops the search: what was found stays, the count says it stopped, loading goes on.
    void findCanBeCancelled()
    {
        TempDir world;
        WriteRowWorld(world.Path());
        window_ = std::make_unique<MapWindow>();
        window_->show();
        window_->openPath(QString::fromStdString(world.Path().string()));
        QTRY_VERIFY_WITH_TIMEOUT(!window_->model().regions().empty(), 10000);
        window_->findPanel()->queryField()->setText("kind = 4000");
        QSignalSpy finished(window_.get(), &MapWindow::searchFinished);
        window_->runFind();
        QVERIFY(window_->findSearch().running());
        QVERIFY(window_->findCancel()->isVisible());
        QTest::mouseClick(window_->findCancel(), Qt::LeftButton);
        QVERIFY(finished.wait(20000));
        const FindSearch& search = window_->findSearch();
        QVERIFY(search.stopped());
        QVERIFY(search.regionsSearched() <= 24);
        QVERIFY2(
            window_->findProgress()->text().startsWith("Search stopped"), qPrintable(window_->findProgress()->text()));
        QVERIFY(window_->findPanel()->countLabel()->text().contains("stopped"));
        QTRY_VERIFY_WITH_TIMEOUT(!window_->model().loading(), 20000);

        // Colour By stopped while it measures the values: no region is drawn by a ramp of part of them.
        window_->clearFind();
        QVERIFY(window_->setColourBy("length"));
        QVERIFY(window_->findSearch().measuring());
        QTest::mouseClick(window_->findCancel(), Qt::LeftButton);
        QVERIFY(finished.wait(20000));
        QVERIFY(window_->findSearch().stopped());
        QCOMPARE(window_->findSearch().regionsSearched(), 0);
        QCOMPARE(window_->findProgress()->text(), QString("Search stopped: 0 of 24 regions searched"));
        QVERIFY(!view()->styled());
    }

    // F5 after a search searches again what changed: a region that gained matches counts them, one that
    // is gone no longer counts; another world ends the search.
    void findFollowsAReload()
    {
        TempDir world;
        WriteFixtureWorld(world.Path());
        window_ = std::make_unique<MapWindow>(MapWindow::NoCache);
        window_->show();
        window_->openPath(QString::fromStdString(world.Path().string()));
        QTRY_VERIFY_WITH_TIMEOUT(!window_->model().loading(), 10000);
        find("kind = 4000");
        QCOMPARE(window_->findSearch().count(), 21856ULL);
        RegionFileBuilder().Records(20, 0x40, 0x00).WriteTo(world.Path() / "1_1_conv.dat");
        std::filesystem::remove(world.Path() / "1_0_conv.dat");
        QSignalSpy finished(window_.get(), &MapWindow::searchFinished);
        QTest::keyClick(view(), Qt::Key_F5);
        QVERIFY(finished.wait(20000));
        QCOMPARE(window_->findSearch().count(), 20ULL);
        QCOMPARE(window_->findPanel()->model()->rowCount(), 20);
        QCOMPARE(window_->findSearch().unmatched(), 4ULL * 65536 - 20);
        QVERIFY(window_->findProgress()->text().startsWith("Searched 4 region"));

        window_->openPath(QString::fromStdString(dir_.Path().string()));
        QTRY_VERIFY_WITH_TIMEOUT(window_->model().folder() == QString::fromStdString(dir_.Path().string()), 10000);
        QVERIFY(!window_->findSearch().query());
        QVERIFY(!view()->styled());
        QCOMPARE(window_->findPanel()->model()->rowCount(), 0);
    }

    // View > Colour By colours every block by where its value lies between the world's smallest and
    // largest, as `world --colour` does; the legend gives the range, the steps used and the blocks
    // without the value; the plain colours come back. With a Find query the others stay "not matched".
    void colourByAValue()
    {
        openWorld();
        view()->fit();
        const QRgb plainLongest = colourAt(pointOf({{-1, 1}, 128, 128}));
        QVERIFY(!window_->setColourBy("lenght"));
        QVERIFY(!window_->colourBy());
        QSignalSpy finished(window_.get(), &MapWindow::searchFinished);
        QVERIFY(window_->setColourBy(" length "));
        QVERIFY(finished.wait(20000));
        const QList<QRgb>& palette = WorldModel::colourTable();
        // Lengths run from 6 ("0000" in -1_0) to 640 ("FFFF" in -1_1); missing blocks have none.
        QCOMPARE(colourAt(pointOf({{-1, 0}, 128, 128})), palette[RampColour(0)]);
        QCOMPARE(colourAt(pointOf({{-1, 1}, 128, 128})), palette[RampColour(RampSteps - 1)]);
        QCOMPARE(colourAt(pointOf({{0, -1}, 128, 128})), palette[NoValueColour]);
        QTreeWidget* legend = window_->legend();
        QCOMPARE(legend->topLevelItem(0)->text(0), QString("range 6..640"));
        QTreeWidgetItem* last = legend->topLevelItem(legend->topLevelItemCount() - 1);
        QCOMPARE(last->text(0), QString("no value"));
        QCOMPARE(last->text(1).toULongLong(), 131062ULL);
        qulonglong stepped = 0;
        for (int i = 1; i + 1 < legend->topLevelItemCount(); ++i)
            stepped += legend->topLevelItem(i)->text(1).toULongLong();
        QCOMPARE(stepped, 5ULL * 65536 - 131062);
        QCOMPARE(legend->topLevelItem(1)->text(0), QString("6..10.953125"));

        // With a Find query: the others "not matched", counted last.
        find("rx = -1");
        QCOMPARE(colourAt(pointOf({{0, -1}, 128, 128})), palette[NotMatchedColour]);
        QCOMPARE(colourAt(pointOf({{-1, 1}, 128, 128})), palette[RampColour(RampSteps - 1)]);
        QCOMPARE(legend->topLevelItem(0)->text(0), QString("range 6..640"));
        last = legend->topLevelItem(legend->topLevelItemCount() - 1);
        QCOMPARE(last->text(0), QString("unmatched"));
        QCOMPARE(last->text(1).toULongLong(), 3ULL * 65536);
        QCOMPARE(window_->findSearch().count(), 2ULL * 65536);

        // Clearing the Find keeps the colours by value; Plain Colours brings back the classes.
        QTest::mouseClick(window_->findPanel()->clearButton(), Qt::LeftButton);
        QVERIFY(finished.wait(20000));
        QCOMPARE(colourAt(pointOf({{0, -1}, 128, 128})), palette[NoValueColour]);
        QVERIFY(window_->setColourBy(QString()));
        QVERIFY(!window_->findSearch().active());
        QCOMPARE(colourAt(pointOf({{-1, 1}, 128, 128})), plainLongest);
        QCOMPARE(legend->findItems("no value", Qt::MatchExactly).size(), 0);
    }

    // The Colour By dialog checks the value as it is typed, as the Find field does.
    void colourByChecksTheValue()
    {
        openWorld();
        bool checked = false;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            auto* field = dialog->findChild<QLineEdit*>("colourByField");
            auto* message = dialog->findChild<QLabel*>("colourByMessage");
            QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            QVERIFY(!ok->isEnabled()); // empty
            QTest::keyClicks(field, "u16le@");
            QVERIFY(!ok->isEnabled());
            QVERIFY(message->text().startsWith("Column "));
            QTest::keyClicks(field, "4");
            QVERIFY(ok->isEnabled());
            QVERIFY(message->text().isEmpty());
            checked = true;
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        QMenu* viewMenu = nullptr;
        for (QAction* action : window_->menuBar()->actions())
            if (action->text() == "&View")
                viewMenu = action->menu();
        QVERIFY(viewMenu != nullptr);
        for (QAction* action : viewMenu->actions())
            if (action->text() == "Colour &By…")
                action->trigger();
        QVERIFY(checked);
        QVERIFY(window_->colourBy());
        QCOMPARE(window_->colourBy()->Text(), std::string("u16le@4"));
        QTRY_VERIFY_WITH_TIMEOUT(!window_->findSearch().running(), 20000);
    }

    // Export Picture writes what the map shows: the very file `world --where --colour` writes.
    void exportWritesTheStyleShown()
    {
        openWorld();
        window_->setColourBy("length");
        find("kind = 4000 or length = 640");
        TempDir out;
        WorldDrawing drawing;
        drawing.style.where = Query::Parse("kind = 4000 or length = 640");
        drawing.style.colour = BlockValue::Parse("length");
        drawing.style.ramp = WorldValueSpan(FindRegionFiles(dir_.Path().string()), drawing).Ramp();
        exportMatches(drawing, out, QString::fromStdString((out.Path() / "exported.png").string()));
    }

    // A block shows its class's colour at every level of detail: the whole tile close up, reduced pictures
    // further out.
    void tilesKeepTheirColoursAtEveryZoom()
    {
        TempDir world;
        WriteRowWorld(world.Path());
        window_ = std::make_unique<MapWindow>();
        window_->resize(1000, 700);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        window_->openPath(QString::fromStdString(world.Path().string()));
        QTRY_VERIFY_WITH_TIMEOUT(!window_->model().regions().empty(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(window_->model().loadedCount(), window_->model().regions().size(), 20000);
        const QList<QRgb>& palette = WorldModel::colourTable();
        const QRgb longest = palette[ColourOfClass(ClassOfKind(0xFF, 0xFF))];
        const QRgb missing = palette[MissingColour];
        const QRgb full = palette[FullKindColour];
        // Block 3 * 256 + 200 of the mixed region: what its tile holds there.
        const BlockPlace mixedPlace{{5, 0}, 3, 200};
        const QRgb mixed = palette[window_->model().regionAt({5, 0})->tile.pixels()[TilePixelOf(3 * 256 + 200)]];
        const struct {
            double scale; // pixels a block; a region is 256 times as wide
            BlockPlace place;
            QRgb expected;
        } rows[] = {
            {16, {{6, 0}, 100, 100}, longest},
            {16, {{7, 0}, 0, 5}, full},
            {16, mixedPlace, mixed},
            {0.5, {{6, 0}, 128, 128}, longest},
            {0.5, {{7, 0}, 128, 128}, missing},
            {0.3, {{6, 0}, 128, 128}, longest},
            {0.15, {{6, 0}, 128, 128}, longest},
            {0.06, {{6, 0}, 128, 128}, longest},
            {0.06, {{7, 0}, 128, 128}, missing},
        };
        for (const auto& row : rows) {
            view()->setView(CentreOf(row.place), row.scale);
            QCOMPARE(view()->scale(), row.scale);
            const QPoint point = pointOf(row.place);
            // A frame short of time draws some tiles coarser and the next one refines them.
            QTRY_COMPARE(QColor(view()->grab().toImage().pixel(point)).name(), QColor(row.expected).name());
        }
    }

    // A reduced picture's pixel is its square's most common colour, but "missing" when any block of the
    // square is missing: a file that ends a little early shows at every zoom.
    void reducedPicturesKeepMissingBlocks()
    {
        // "0000" to block 65408 (column 255, row 128), then the file ends: half of the last column missing.
        const std::vector<std::uint8_t> bytes = RegionFileBuilder().Records(65408, 0x00, 0x00).Bytes();
        auto drawn = std::make_unique<RegionTile>();
        DrawRegion(bytes, *drawn);
        const CompactTile tile(drawn->pixels);
        QVERIFY(tile.pixels() == std::vector<std::uint8_t>(drawn->pixels.begin(), drawn->pixels.end()));
        for (const int side : {16, 32, 64, 128, 256}) {
            const QImage picture = tile.picture(side);
            QCOMPARE(picture.size(), QSize(side, side));
            QCOMPARE(picture.format(), QImage::Format_Indexed8);
            const int last = side - 1;
            QCOMPARE(int(picture.constScanLine(0)[last]), int(MissingColour));       // the top right
            QCOMPARE(int(picture.constScanLine(last)[last]), int(EmptyKindColour));  // the bottom right
            QCOMPARE(int(picture.constScanLine(0)[last - 1]), int(EmptyKindColour)); // left of the top right
        }
    }

    // Where no region lies the view shows a checker apart from every colour of the palette and from
    // regions still loading.
    void noRegionStandsApart()
    {
        for (const QColor background : WorldView::backgroundColours()) {
            for (const QRgb colour : WorldModel::colourTable())
                if (qAlpha(colour) != 0)
                    QVERIFY2(Distance(background, QColor(colour)) >= 48,
                        qPrintable(background.name() + " " + QColor(colour).name()));
            for (const QColor loading : WorldView::loadingColours())
                QVERIFY2(Distance(background, loading) >= 48, qPrintable(background.name() + " " + loading.name()));
        }
        openWorld();
        view()->setView(QPointF(128, 128), 1); // the gap at 0_0
        const QColor shown(view()->grab().toImage().pixel(pointOf({{0, 0}, 128, 128})));
        const std::array<QColor, 2> background = WorldView::backgroundColours();
        QVERIFY2(shown == background[0] || shown == background[1], qPrintable(shown.name()));
    }

    // Zooming across a world keeps the drawn tiles within their bound, dropping the least recently drawn.
    void drawnTilesStayWithinTheirBound()
    {
        TempDir world;
        WriteRowWorld(world.Path());
        window_ = std::make_unique<MapWindow>();
        window_->resize(1000, 700);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        window_->openPath(QString::fromStdString(world.Path().string()));
        QTRY_VERIFY_WITH_TIMEOUT(!window_->model().regions().empty(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(window_->model().loadedCount(), window_->model().regions().size(), 20000);
        constexpr qint64 Bound = 600 * 1024; // two whole tiles drawn (256 KiB each) and some small ones
        view()->setPixmapCostLimit(Bound);
        QCOMPARE(view()->pixmapCostLimit(), Bound);
        const QPoint anchor(view()->width() / 3, view()->height() / 2);
        view()->fit();
        qint64 largest = 0;
        for (int step = 0; step < 40 && view()->scale() < 16; ++step) {
            view()->zoomBy(1.25, anchor);
            view()->grab();
            QVERIFY2(view()->pixmapCost() <= Bound, qPrintable(QString::number(view()->pixmapCost())));
            largest = std::max(largest, view()->pixmapCost());
        }
        QVERIFY(largest > Bound / 2); // the bound was reached, not cleared at it
        // Panning along the row at close zoom: still within the bound, and the colours right.
        view()->setView(QPointF(6 * 256.0 + 100.5, 100.5), 1);
        for (int step = 0; step < 10; ++step) {
            view()->setView(view()->centre() + QPointF(40, 0), 1);
            view()->grab();
            QVERIFY(view()->pixmapCost() <= Bound);
        }
        view()->setView(QPointF(6 * 256.0 + 100.5, 100.5), 1);
        const QRgb longest = WorldModel::colourTable()[ColourOfClass(ClassOfKind(0xFF, 0xFF))];
        QTRY_COMPARE(view()->grab().toImage().pixel(pointOf({{6, 0}, 100, 100})), longest);
    }

    // Files that change under the viewer: one holds more than its size said while it is read (a pseudo-file
    // whose size is 0), one is cut after it was drawn. Each is told where it is seen, and nothing fails.
    void filesThatChangeAreToldNotFatal()
    {
        TempDir world;
        RegionFileBuilder().Records(65536, 0x00, 0x00).WriteTo(world.Path() / "0_0_conv.dat");
        std::filesystem::create_symlink("/proc/self/status", world.Path() / "1_0_conv.dat");
        window_ = std::make_unique<MapWindow>();
        window_->show();
        window_->openPath(QString::fromStdString(world.Path().string()));
        QTRY_VERIFY_WITH_TIMEOUT(!window_->model().loading(), 10000);

        const QString grown = WorldView::tipText(*window_->model().regionAt({1, 0}));
        QVERIFY2(grown.startsWith("1_0: The region file ends before block ") &&
                grown.contains("The file changed while it was read: it held ") &&
                grown.endsWith("bytes, not the 0 its size said"),
            qPrintable(grown));

        // Block 2046 of 0_0 (column 7, row 254) was drawn; its file now ends before it.
        std::filesystem::resize_file(world.Path() / "0_0_conv.dat", 18 + 6 * 100);
        const BlockPlace place{{0, 0}, 7, 254};
        const std::int64_t x = -20 * 32768 + 7 * 128;
        const std::int64_t y = -18 * 32768 + 254 * 128;
        QTRY_VERIFY2(window_->describe(x, y).endsWith("missing (the file changed since it was drawn)"),
            qPrintable(window_->describe(x, y)));
        view()->setView(QPointF(7.5, 254.5), 16);
        QTest::mouseClick(view(), Qt::LeftButton, {}, pointOf(place));
        QTRY_COMPARE(window_->blockPanel()->statusText(), QString("missing (the file changed since it was drawn)"));
        QCOMPARE(window_->copyText(), QString());
    }

    // Both programs carry their icons: drawn from the built-in SVG where no icon theme has them (as
    // here), at taskbar sizes, with something to see.
    void programIconsAreBuiltIn()
    {
        for (const char* id : {desktop::WindowId, desktop::MapId}) {
            desktop::SetDesktopIdentity(id);
            QCOMPARE(QGuiApplication::desktopFileName(), QString(id));
            for (const int side : {16, 48}) {
                const QImage image = QApplication::windowIcon().pixmap(side, side).toImage();
                QVERIFY2(image.width() == side, id);
                int opaque = 0;
                for (int y = 0; y < side; ++y)
                    for (int x = 0; x < side; ++x)
                        opaque += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
                QVERIFY2(opaque > side * side / 4, qPrintable(QString("%1 at %2 px").arg(id).arg(side)));
            }
        }
    }

    // Opening a world again and again holds on to neither descriptors nor memory.
    void reopeningAWorldLeaksNothing()
    {
        TempDir world;
        const RegionFileBuilder region = RegionFileBuilder().Records(65536, 0x40, 0x00);
        for (const char* name : {"0_0_conv.dat", "1_0_conv.dat", "0_1_conv.dat"})
            region.WriteTo(world.Path() / name);
        std::filesystem::create_directory(world.Path() / "1_1_conv.dat"); // an unreadable region
        window_ = std::make_unique<MapWindow>();
        window_->show();
        const QString folder = QString::fromStdString(world.Path().string());
        const auto openAndWait = [&] {
            window_->openPath(folder);
            QTRY_VERIFY_WITH_TIMEOUT(!window_->model().loading(), 10000);
            QTest::qWait(1); // the last tile's repaint
        };
        for (int i = 0; i < 10; ++i)
            openAndWait();
        const std::size_t descriptors = zelm::fixtures::OpenDescriptors();
        const std::uint64_t resident = zelm::fixtures::ResidentBytes();
        for (int i = 0; i < 100; ++i)
            openAndWait();
        QCOMPARE(zelm::fixtures::OpenDescriptors(), descriptors);
        if (!zelm::fixtures::FreedMemoryIsHeldBack)
            QVERIFY2(zelm::fixtures::ResidentBytes() <= resident + (std::uint64_t{8} << 20),
                qPrintable(QString("%1 -> %2 bytes").arg(resident).arg(zelm::fixtures::ResidentBytes())));
    }

    // While regions load the event loop goes on: a probe timer keeps ticking.
    void theEventLoopRunsDuringALoad()
    {
        TempDir world;
        const RegionFileBuilder region = RegionFileBuilder().Records(65536, 0x40, 0x00);
        for (int rx = 0; rx < 3; ++rx)
            for (int ry = 0; ry < 3; ++ry)
                region.WriteTo(world.Path() / (std::to_string(rx) + "_" + std::to_string(ry) + "_conv.dat"));
        window_ = std::make_unique<MapWindow>();
        window_->show();
        QElapsedTimer sinceTick;
        qint64 longest = 0;
        int ticks = 0;
        QTimer probe;
        probe.setInterval(1);
        connect(&probe, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTick.restart());
            ++ticks;
        });
        sinceTick.start();
        probe.start();
        window_->openPath(QString::fromStdString(world.Path().string()));
        QTRY_VERIFY_WITH_TIMEOUT(!window_->model().loading(), 20000);
        probe.stop();
        // Generous bounds: this proves the loop is not blocked, the benchmark measures how well it runs.
        QVERIFY2(ticks >= 2, qPrintable(QString::number(ticks)));
        QVERIFY2(longest < 1000, qPrintable(QString::number(longest)));
    }

    // Compare With: each block in its change's colour on the map, the Legend counting every change,
    // the status bar naming the other folder.
    void compareColoursAndCountsTheChanges_data()
    {
        QTest::addColumn<int>("rx");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("colour");
        QTest::addColumn<QString>("hover");
        QTest::newRow("same") << 0 << 6 << int(NotMatchedColour) << "compared: same";
        QTest::newRow("kind") << 0 << 65529 << int(KindChangedColour) << "compared: kind";
        QTest::newRow("bytes") << 0 << 7 << int(BytesChangedColour) << "compared: bytes";
        QTest::newRow("vanished") << 0 << 65535 << int(VanishedColour) << "compared: vanished";
        QTest::newRow("appeared") << 1 << 11 << int(AppearedColour) << "compared: appeared";
        QTest::newRow("both missing") << 1 << 12 << int(NotMatchedColour) << "compared: same";
        QTest::newRow("added region") << 2 << 300 << int(AddedRegionColour) << "compared: only in the open world";
        // Drawn where it lay, at the open world's edge (the view does not go beyond the world).
        QTest::newRow("removed region") << -1 << 65324 << int(RemovedRegionColour)
                                        << "region -1_0: only in the other folder";
    }
    void compareColoursAndCountsTheChanges()
    {
        QFETCH(int, rx);
        QFETCH(int, index);
        QFETCH(int, colour);
        QFETCH(QString, hover);
        TempDir worlds;
        WriteComparedWorlds(worlds.Path() / "old", worlds.Path() / "new");
        openCompared(worlds.Path() / "old", worlds.Path() / "new");
        const BlockPlace place{{rx, 0}, index / BlocksPerSide, index % BlocksPerSide};
        QCOMPARE(int(window_->comparison().tileOf(place.region).pixels().at(TilePixelOf(index))), colour);
        view()->setView(rx < 0 ? CornerOf(RegionCoords{0, 0}) : CentreOf(place), rx < 0 ? 4 : 16);
        QTRY_COMPARE(colourAt(pointOf(place)), WorldModel::colourTable().at(colour));
        // The hover text names the change.
        const WorldRect rect = BlockRect(place);
        QVERIFY2(window_->describe(rect.x0, rect.y0).contains(hover), qPrintable(window_->describe(rect.x0, rect.y0)));

        const std::map<QString, qulonglong> expected{{"same", 2ULL * 65536 - 8 - 2}, {"kind", 1}, {"bytes", 1},
            {"appeared", 2}, {"vanished", 6}, {"added regions", 1}, {"removed regions", 1}};
        QCOMPARE(legendLines(), expected);
        QVERIFY2(window_->compareNote()->text().contains("old"), qPrintable(window_->compareNote()->text()));
        QVERIFY(window_->compareProgress()->text().startsWith("Compared 4 region"));
        QVERIFY(window_->compareCancel()->isHidden());
    }

    // The Block dock shows a differing block's OLD and NEW records one above the other, the differing
    // bytes marked, or which side is missing.
    void compareShowsBothRecords_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("oldLine");
        QTest::addColumn<QString>("newLine");
        QTest::addColumn<bool>("marked");
        QTest::newRow("bytes") << 7 << "OLD: kind 4000, length 130"
                               << "NEW: kind 4000, length 130" << true;
        QTest::newRow("kind") << 65529 << "OLD: kind 4000"
                              << "NEW: kind 0000" << true;
        QTest::newRow("vanished") << 65531 << "OLD: kind 4000"
                                  << "NEW: missing" << false;
    }
    void compareShowsBothRecords()
    {
        QFETCH(int, index);
        QFETCH(QString, oldLine);
        QFETCH(QString, newLine);
        QFETCH(bool, marked);
        TempDir worlds;
        WriteComparedWorlds(worlds.Path() / "old", worlds.Path() / "new");
        openCompared(worlds.Path() / "old", worlds.Path() / "new");
        const BlockPlace place{{0, 0}, index / BlocksPerSide, index % BlocksPerSide};
        view()->select(place);
        BlockPanel* panel = window_->blockPanel();
        QTRY_VERIFY_WITH_TIMEOUT(panel->comparison().has_value(), 10000);
        const QString text = panel->hexView()->toPlainText();
        QVERIFY2(text.contains(oldLine) && text.contains(newLine), qPrintable(text));
        QVERIFY(text.indexOf("OLD:") < text.indexOf("NEW:"));
        QCOMPARE(!panel->markedBytes().empty(), marked);
        if (index == 7) {
            // One byte differs: marked on both sides.
            QCOMPARE(panel->markedBytes(), std::vector<std::size_t>{4});
            QCOMPARE(panel->hexView()->extraSelections().size(), 2);
        }
        // A block the same on both sides shows its one record as before.
        view()->select(BlockPlace{{0, 0}, 0, 6});
        QTRY_VERIFY(panel->record().has_value());
        QVERIFY(!panel->comparison());
        QVERIFY(!panel->hexView()->toPlainText().contains("OLD:"));
    }

    // F3 and Shift+F3 step through the differing blocks in (rx, ry, index) order from the selection,
    // round at the ends; Stop Comparing and Escape with nothing selected give the plain map back.
    void compareStepsAndStops()
    {
        TempDir worlds;
        WriteComparedWorlds(worlds.Path() / "old", worlds.Path() / "new");
        openCompared(worlds.Path() / "old", worlds.Path() / "new");
        view()->setFocus();
        const auto selected = [&] {
            const auto place = view()->selection();
            return place ? QString("%1 %2").arg(place->region.rx).arg(place->Index()) : QString();
        };
        const QStringList forward{"-1 0", "0 7", "0 65529", "0 65530", "0 65531", "0 65532", "0 65533", "0 65534",
            "0 65535", "1 10", "1 11", "2 0", "-1 0"};
        for (const QString& expected : forward) {
            QTest::keyClick(view(), Qt::Key_F3);
            QCOMPARE(selected(), expected);
        }
        QTest::keyClick(view(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(selected(), QString("2 0")); // round from the first to the last
        QTest::keyClick(view(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(selected(), QString("1 11"));
        // From a block in between: the next one after it.
        view()->select(BlockPlace{{0, 0}, 0, 100});
        QTest::keyClick(view(), Qt::Key_F3);
        QCOMPARE(selected(), QString("0 65529"));

        // Escape clears the selection first, then ends the comparison.
        QTest::keyClick(view(), Qt::Key_Escape);
        QVERIFY(!view()->selection());
        QVERIFY(window_->comparison().active());
        QTest::keyClick(view(), Qt::Key_Escape);
        QVERIFY(!window_->comparison().active());
        QVERIFY(!view()->styled());
        QVERIFY(window_->compareNote()->isHidden());
        QVERIFY(!legendLines().contains("kind"));

        // View > Stop Comparing does the same.
        QSignalSpy finished(window_.get(), &MapWindow::compareFinished);
        window_->compareWith(QString::fromStdString((worlds.Path() / "old").string()));
        QVERIFY(finished.wait(20000));
        QVERIFY(view()->styled());
        QAction* stop = nullptr;
        for (QAction* action : window_->menuBar()->findChildren<QAction*>())
            if (action->text() == "&Stop Comparing")
                stop = action;
        QVERIFY(stop && stop->isEnabled());
        stop->trigger();
        QVERIFY(!window_->comparison().active() && !view()->styled() && !stop->isEnabled());
    }

    // F5 compares again what changed on either side; a folder that cannot be compared leaves the map
    // as it was with the message in the status bar.
    void compareAgainAndFailures()
    {
        TempDir worlds;
        const std::filesystem::path old = worlds.Path() / "old";
        WriteComparedWorlds(old, worlds.Path() / "new");
        openCompared(old, worlds.Path() / "new");
        WriteRegion(old / "1_0_conv.dat", 12, 0x40, 0x00); // no block of 1_0 appears any more
        std::filesystem::remove(old / "-1_0_conv.dat");
        QSignalSpy finished(window_.get(), &MapWindow::compareFinished);
        QTest::keyClick(view(), Qt::Key_F5);
        QVERIFY(finished.wait(20000));
        QCOMPARE(legendLines()["appeared"], 0ULL);
        QCOMPARE(legendLines()["removed regions"], 0ULL);
        QCOMPARE(legendLines()["kind"], 1ULL);

        window_->stopComparing();
        finished.clear();
        const QString missing = QString::fromStdString((worlds.Path() / "nothing").string());
        window_->compareWith(missing);
        QVERIFY(finished.wait(20000));
        QVERIFY(!window_->comparison().active());
        QVERIFY(!view()->styled());
        QVERIFY2(window_->statusBar()->currentMessage().contains("nothing"),
            qPrintable(window_->statusBar()->currentMessage()));
    }
};

QTEST_MAIN(ViewerTest)
#include "viewer_test.moc"
