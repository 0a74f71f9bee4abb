#include "viewer/worldview.h"

#include "blockmap/tile.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace zelm::viewer {
namespace {

constexpr double Side = BlocksPerSide;         // blocks along a region's side
constexpr std::size_t PixmapCacheLimit = 2048; // tiles kept drawn; at most 256 KiB each
const QColor Background(0x30, 0x33, 0x38);
const QColor Waiting(0x45, 0x48, 0x4E);

QPointF CornerOf(const BlockPlace& place)
{
    return {double(place.region.rx) * Side + place.bx, double(place.region.ry) * Side + place.by};
}

} // namespace

WorldView::WorldView(WorldModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    connect(&model_, &WorldModel::opened, this, [this] {
        pixmaps_.clear();
        selection_.reset();
        fitted_ = true;
        fit();
        emit selectionChanged(selection_);
    });
    // While a world loads, tiles arrive faster than a person can look: repaint a few times a second.
    repaintTimer_.setSingleShot(true);
    repaintTimer_.setInterval(40);
    connect(&repaintTimer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    connect(&model_, &WorldModel::regionLoaded, this, [this](int index) {
        for (int level = 0; level < Levels; ++level)
            pixmaps_.erase(index * Levels + level);
        if (!repaintTimer_.isActive())
            repaintTimer_.start();
    });
}

void WorldView::setView(QPointF centre, double scale)
{
    scale_ = std::clamp(scale, minScale(), MaxScale);
    centre_ = centre;
    clampView();
    model_.setFocus(centre_ / Side);
    update();
    emit viewChanged();
}

double WorldView::minScale() const
{
    // The whole world fits with room to spare, and never less than a pixel a region.
    const std::optional<WorldBounds> bounds = model_.bounds();
    if (!bounds)
        return 1.0 / Side;
    const double blocks = std::max(double(bounds->Columns()), double(bounds->Rows())) * Side;
    return std::min(1.0, std::max(1.0 / Side, 0.5 * std::min(width(), height()) / blocks));
}

void WorldView::clampView()
{
    // Keep some of the world in sight.
    const std::optional<WorldBounds> bounds = model_.bounds();
    if (!bounds)
        return;
    const double x0 = double(bounds->minRx) * Side;
    const double x1 = (double(bounds->maxRx) + 1) * Side;
    const double y0 = double(bounds->minRy) * Side;
    const double y1 = (double(bounds->maxRy) + 1) * Side;
    centre_.setX(std::clamp(centre_.x(), x0, x1));
    centre_.setY(std::clamp(centre_.y(), y0, y1));
}

void WorldView::fit()
{
    const std::optional<WorldBounds> bounds = model_.bounds();
    if (!bounds) {
        update();
        return;
    }
    const double w = double(bounds->Columns()) * Side;
    const double h = double(bounds->Rows()) * Side;
    const QPointF centre((double(bounds->minRx) * Side + w / 2), (double(bounds->minRy) * Side + h / 2));
    const double scale = std::min(width() / w, height() / h) * 0.95;
    fitted_ = true;
    scale_ = std::clamp(scale, 1.0 / Side, MaxScale);
    centre_ = centre;
    model_.setFocus(centre_ / Side);
    update();
    emit viewChanged();
}

void WorldView::zoomBy(double factor, std::optional<QPointF> about)
{
    const QPointF anchor = about.value_or(QPointF(width() / 2.0, height() / 2.0));
    const QPointF before = toBlocks(anchor);
    const double scale = std::clamp(scale_ * factor, std::min(minScale(), scale_), MaxScale);
    // Keep the block point under the anchor where it is.
    const QPointF centre(
        before.x() - (anchor.x() - width() / 2.0) / scale, before.y() + (anchor.y() - height() / 2.0) / scale);
    fitted_ = false;
    setView(centre, scale);
}

QPointF WorldView::toBlocks(QPointF p) const
{
    return {centre_.x() + (p.x() - width() / 2.0) / scale_, centre_.y() - (p.y() - height() / 2.0) / scale_};
}

QPointF WorldView::toWidget(QPointF b) const
{
    return {(b.x() - centre_.x()) * scale_ + width() / 2.0, height() / 2.0 - (b.y() - centre_.y()) * scale_};
}

BlockPlace WorldView::placeAt(QPointF widgetPoint) const
{
    const auto [x, y] = worldAt(widgetPoint);
    return BlockAtWorld(x, y);
}

std::pair<std::int64_t, std::int64_t> WorldView::worldAt(QPointF widgetPoint) const
{
    const QPointF b = toBlocks(widgetPoint);
    const auto x = static_cast<std::int64_t>(std::floor((b.x() - OriginRegionX * Side) * double(BlockUnits)));
    const auto y = static_cast<std::int64_t>(std::floor((b.y() - OriginRegionY * Side) * double(BlockUnits)));
    return {x, y};
}

void WorldView::select(std::optional<BlockPlace> place, bool follow)
{
    selection_ = place;
    if (place && follow)
        ensureVisible(*place);
    update();
    emit selectionChanged(selection_);
}

void WorldView::ensureVisible(const BlockPlace& place)
{
    const QPointF corner = CornerOf(place);
    const QPointF topLeft = toWidget(corner + QPointF(0, 1));
    const QRectF block(topLeft, QSizeF(scale_, scale_));
    const QRectF inner = QRectF(rect()).adjusted(20, 20, -20, -20);
    if (!inner.contains(block)) {
        fitted_ = false;
        setView(corner + QPointF(0.5, 0.5), scale_);
    }
}

void WorldView::setHighlight(std::optional<std::uint8_t> colour)
{
    highlight_ = colour;
    pixmaps_.clear();
    update();
}

const QPixmap& WorldView::tilePixmap(int index, double size)
{
    // Levels of detail: a tile drawn small comes from a small picture of it, made once, rather than
    // from all its 256 x 256 blocks at every frame.
    int level = 0;
    while (level + 1 < Levels && size <= Side / (1 << (2 * (level + 1))))
        ++level;
    const int key = index * Levels + level;
    if (const auto found = pixmaps_.find(key); found != pixmaps_.end())
        return found->second;
    if (pixmaps_.size() >= PixmapCacheLimit)
        pixmaps_.clear();
    QImage image = model_.regions()[std::size_t(index)].tile;
    if (highlight_) {
        // Every other colour fades into the background.
        QList<QRgb> table = image.colorTable();
        for (int i = 0; i < table.size(); ++i) {
            if (i == *highlight_ || qAlpha(table[i]) == 0)
                continue;
            const QColor c(table[i]);
            table[i] = qRgb((c.red() + 3 * Background.red()) / 4, (c.green() + 3 * Background.green()) / 4,
                (c.blue() + 3 * Background.blue()) / 4);
        }
        image.setColorTable(table);
    }
    if (level > 0) {
        const int side = int(Side) >> (2 * level);
        image = image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    return pixmaps_.emplace(key, QPixmap::fromImage(image)).first->second;
}

void WorldView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Background);
    if (model_.regions().empty()) {
        painter.setPen(QColor(0xC8, 0xC8, 0xC8));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
            tr("No world is open.\nOpen a folder of region files (RX_RY_conv.dat) with File ▸ Open "
               "Folder… (Ctrl+O), or drop one here."));
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QPointF low = toBlocks(QPointF(0, height()));
    const QPointF high = toBlocks(QPointF(width(), 0));
    const double tile = Side * scale_;
    // The widget point of a region's top left corner, or nothing when the region is out of sight.
    const auto topLeftInView = [&](RegionCoords coords) -> std::optional<QPointF> {
        const double x0 = double(coords.rx) * Side;
        const double y0 = double(coords.ry) * Side;
        if (x0 + Side < low.x() || x0 > high.x() || y0 + Side < low.y() || y0 > high.y())
            return std::nullopt;
        return toWidget(QPointF(x0, y0 + Side));
    };
    const auto& regions = model_.regions();
    for (int i = 0; i < int(regions.size()); ++i) {
        const Region& region = regions[std::size_t(i)];
        const std::optional<QPointF> topLeft = topLeftInView(region.entry.region);
        if (!topLeft)
            continue;
        const QRectF target(*topLeft, QSizeF(tile, tile));
        if (region.tile.isNull()) {
            painter.fillRect(target, Waiting);
        } else {
            const QPixmap& pixmap = tilePixmap(i, tile);
            painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
        }
    }

    // Grid lines between blocks, stronger ones between regions, and the regions' names.
    const auto gridLines = [&](double step) {
        const auto firstX = static_cast<std::int64_t>(std::floor(low.x() / step));
        const auto lastX = static_cast<std::int64_t>(std::floor(high.x() / step)) + 1;
        for (std::int64_t i = firstX; i <= lastX; ++i) {
            const double wx = toWidget(QPointF(double(i) * step, 0)).x();
            painter.drawLine(QPointF(wx, 0), QPointF(wx, height()));
        }
        const auto firstY = static_cast<std::int64_t>(std::floor(low.y() / step));
        const auto lastY = static_cast<std::int64_t>(std::floor(high.y() / step)) + 1;
        for (std::int64_t i = firstY; i <= lastY; ++i) {
            const double wy = toWidget(QPointF(0, double(i) * step)).y();
            painter.drawLine(QPointF(0, wy), QPointF(width(), wy));
        }
    };
    if (scale_ >= GridScale) {
        painter.setPen(QPen(QColor(0, 0, 0, 60), 0));
        gridLines(1);
    }
    if (tile >= 48) {
        painter.setPen(QPen(QColor(255, 255, 255, 140), 0));
        gridLines(Side);
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        for (const Region& region : regions) {
            const std::optional<QPointF> topLeft = topLeftInView(region.entry.region);
            if (!topLeft)
                continue;
            const QString name = QString::fromUtf8(RegionName(region.entry.region));
            const QRectF label(*topLeft + QPointF(6, 4), QSizeF(200, 24));
            painter.setPen(QColor(0, 0, 0, 160));
            painter.drawText(label.translated(1, 1), Qt::AlignLeft | Qt::AlignTop, name);
            painter.setPen(Qt::white);
            painter.drawText(label, Qt::AlignLeft | Qt::AlignTop, name);
        }
    }

    if (selection_) {
        const QPointF topLeft = toWidget(CornerOf(*selection_) + QPointF(0, 1));
        const QRectF block(topLeft, QSizeF(scale_, scale_));
        const QRectF outline = block.adjusted(-2, -2, 2, 2);
        painter.setPen(QPen(Qt::black, 3));
        painter.drawRect(outline);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.drawRect(outline);
    }
}

void WorldView::wheelEvent(QWheelEvent* event)
{
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        zoomBy(std::pow(1.25, steps), event->position());
    event->accept();
}

void WorldView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    dragging_ = false;
    pressAt_ = event->position().toPoint();
    pressCentre_ = centre_;
}

void WorldView::mouseMoveEvent(QMouseEvent* event)
{
    if (pressed_) {
        const QPoint moved = event->position().toPoint() - pressAt_;
        if (dragging_ || moved.manhattanLength() > 4) {
            dragging_ = true;
            fitted_ = false;
            setCursor(Qt::ClosedHandCursor);
            setView(pressCentre_ + QPointF(-moved.x() / scale_, moved.y() / scale_), scale_);
        }
    }
    emit hovered(worldAt(event->position()));
}

void WorldView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    unsetCursor();
    if (!dragging_ && !model_.regions().empty())
        select(placeAt(event->position()), false);
    dragging_ = false;
}

bool WorldView::event(QEvent* event)
{
    // A region that cannot be read or does not hold all its blocks says why on its tile.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const Region* region = model_.regionAt(placeAt(help->pos()).region);
        if (region != nullptr && !region->problem.isEmpty())
            QToolTip::showText(help->globalPos(), tipText(*region), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

QString WorldView::tipText(const Region& region)
{
    return tr("%1: %2").arg(QString::fromUtf8(RegionName(region.entry.region)), region.problem);
}

void WorldView::leaveEvent(QEvent*)
{
    emit hovered(std::nullopt);
}

void WorldView::keyPressEvent(QKeyEvent* event)
{
    int dx = 0;
    int dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = 1; break;
    case Qt::Key_Down: dy = -1; break;
    case Qt::Key_Escape:
        if (selection_) {
            select(std::nullopt);
            return;
        }
        break;
    default: break;
    }
    if (dx == 0 && dy == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (selection_) {
        select(Step(*selection_, dx, dy));
    } else {
        // Without a selection the arrows pan by a tenth of the view.
        fitted_ = false;
        setView(centre_ + QPointF(dx * width() / 10.0 / scale_, dy * height() / 10.0 / scale_), scale_);
    }
}

void WorldView::resizeEvent(QResizeEvent*)
{
    if (fitted_)
        fit();
}

} // namespace zelm::viewer
