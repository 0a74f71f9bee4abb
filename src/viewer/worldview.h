#pragma once
// The world on screen: every region's tile where it lies (rx to the right, ry upwards), zoomed from the
// whole world down to blocks 64 pixels wide, with grid lines and region names at close zoom, the
// selected block outlined, and the blocks of one class highlighted on request.

#include "blockmap/palette.h"
#include "viewer/worldmodel.h"
#include "world/geometry.h"

#include <QPixmap>
#include <QPointF>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <unordered_map>

namespace zelm::viewer {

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

    // Where things are: a point of the widget in block units, and back.
    QPointF toBlocks(QPointF widgetPoint) const;
    QPointF toWidget(QPointF blockPoint) const;
    // The world position (world units) shown at a point of the widget.
    std::pair<std::int64_t, std::int64_t> worldAt(QPointF widgetPoint) const;
    // The block shown at a point of the widget.
    BlockPlace placeAt(QPointF widgetPoint) const;
    // The tooltip of a region's tile: why blocks are missing, when they are.
    static QString tipText(const Region& region);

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
    // A region's tile for drawing `size` pixels wide.
    const QPixmap& tilePixmap(int index, double size);
    double minScale() const;
    void clampView();
    void ensureVisible(const BlockPlace& place);

    WorldModel& model_;
    double scale_ = 1;
    QPointF centre_;
    bool fitted_ = false; // the view follows Fit until the user zooms or pans
    std::optional<BlockPlace> selection_;
    std::optional<std::uint8_t> highlight_;
    QPoint pressAt_;
    QPointF pressCentre_;
    bool dragging_ = false;
    bool pressed_ = false;
    // Tiles as pixmaps, made on first use; dropped when the world changes.
    static constexpr int Levels = 3;           // 256, 64 and 16 pixels a side
    std::unordered_map<int, QPixmap> pixmaps_; // by region index * Levels + level
    QTimer repaintTimer_;
};

} // namespace zelm::viewer
