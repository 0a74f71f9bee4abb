#pragma once
// The world on screen: every region's tile where it lies (rx to the right, ry upwards), zoomed from the
// whole world down to blocks 64 pixels wide, with grid lines and region names at close zoom, the
// selected block outlined, and the blocks of one class highlighted on request.

#include "blockmap/palette.h"
#include "viewer/worldmodel.h"
#include "world/geometry.h"

#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QPixmap>
#include <QPointF>
#include <QTimer>
#include <QWidget>

#include <array>
#include <optional>

namespace zelm::viewer {

// The view's plane is the world's grid of blocks (WorldBlock) in block units, x right and y up: the
// corner of a block, of a region, and the centres the view goes to.
QPointF BlockPoint(const WorldBlock& block);
inline QPointF CornerOf(const BlockPlace& place)
{
    return BlockPoint(WorldBlock::Of(place));
}
inline QPointF CornerOf(RegionCoords region)
{
    return BlockPoint(WorldBlock::CornerOf(region));
}
inline QPointF CentreOf(const BlockPlace& place)
{
    return CornerOf(place) + QPointF(0.5, 0.5);
}
inline QPointF CentreOf(RegionCoords region)
{
    return CornerOf(region) + QPointF(BlocksPerSide / 2.0, BlocksPerSide / 2.0);
}

class WorldView : public QWidget {
    Q_OBJECT
public:
    explicit WorldView(WorldModel& model, QWidget* parent = nullptr);

    static constexpr double MaxScale = 64; // pixels a block at the closest zoom
    static constexpr double GridScale = 6; // grid lines from this many pixels a block

    // Pixels a block, and the block point (block units, x right, y up) at the centre of the view.
    double scale() const { return scale_; }
    QPointF centre() const { return centre_; }
    void setView(QPointF centre, double scale);
    void zoomBy(double factor, std::optional<QPointF> about = std::nullopt);
    void fit();

    const std::optional<BlockPlace>& selection() const { return selection_; }
    void select(std::optional<BlockPlace> place, bool follow = true);
    // Shows the blocks of `colour` and dims every other one; nothing to show all alike.
    void setHighlight(std::optional<std::uint8_t> colour);
    // Draws `region` from `tile` instead of its own (the Find dock's, every block that does not match
    // "not matched"); a null tile draws it from its own again. A region the world does not hold is drawn
    // from `tile` where it lies (a comparison's regions only in the other folder).
    void setStyledTile(RegionCoords region, const CompactTile& tile);
    // Every region from its own tile again.
    void clearStyled();
    bool styled() const { return !styled_.isEmpty(); }

    // Where things are: a point of the widget in block units, and back.
    QPointF toBlocks(QPointF widgetPoint) const;
    QPointF toWidget(QPointF blockPoint) const;
    // The world position (world units) shown at a point of the widget.
    std::pair<std::int64_t, std::int64_t> worldAt(QPointF widgetPoint) const;
    // The block shown at a point of the widget.
    BlockPlace placeAt(QPointF widgetPoint) const;
    // The tooltip of a region's tile: why blocks are missing, when they are.
    static QString tipText(const Region& region);

    // Where no region lies: a light checker, apart from every colour of the palette. Regions still
    // loading are hatched in two greys of their own.
    static std::array<QColor, 2> backgroundColours();
    static std::array<QColor, 2> loadingColours();

    // The drawn tiles kept, in bytes, and their bound (about three views' worth, at least 16 MiB). For
    // tests and benchmarks.
    qint64 pixmapCost() const { return pixmaps_.totalCost(); }
    qint64 pixmapCostLimit() const { return pixmaps_.maxCost(); }
    void setPixmapCostLimit(qint64 bytes);
    // The last frame drew some tiles coarser than wanted, and another frame follows.
    bool drawnCoarser() const { return refineTimer_.isActive(); }

signals:
    // The cursor is over world position (x, y), in `place`; nothing when it left the view.
    void hovered(std::optional<std::pair<std::int64_t, std::int64_t>> position);
    void selectionChanged(std::optional<BlockPlace> place);
    void viewChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A region's tile for drawing `size` pixels wide, made within the frame's time `budget` (else a
    // coarser one, and `coarser` is set); nullptr while it loads.
    const QPixmap* tilePixmap(int index, double size, const QElapsedTimer& budget, bool& coarser);
    const QPixmap* makePixmap(int index, int level);
    void updateCostLimit();
    double minScale() const;
    void clampView();
    void ensureVisible(const BlockPlace& place);

    WorldModel& model_;
    double scale_ = 1;
    QPointF centre_;
    bool fitted_ = false; // the view follows Fit until the user zooms or pans
    std::optional<BlockPlace> selection_;
    std::optional<std::uint8_t> highlight_;
    QHash<quint64, CompactTile> styled_; // by region, drawn instead of the region's own tile
    QPoint pressAt_;
    QPointF pressCentre_;
    bool dragging_ = false;
    bool pressed_ = false;
    // Tiles as pixmaps at levels of detail, made on first use, the least recently drawn dropped first
    // when they would cost more than the bound; all dropped when the world or the highlight changes.
    static constexpr std::array<int, 5> LevelSides{16, 32, 64, 128, 256};
    static constexpr int Levels = int(LevelSides.size());
    QCache<qint64, QPixmap> pixmaps_; // by region index * Levels + level, cost in bytes
    bool fixedCostLimit_ = false;
    QList<QRgb> colours_; // the palette, dimmed but for the highlighted colour
    QTimer repaintTimer_;
    QTimer refineTimer_; // another frame for the tiles a frame drew coarser than wanted
};

} // namespace zelm::viewer
