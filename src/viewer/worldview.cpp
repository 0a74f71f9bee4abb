/*
 * Draws the loaded regions as a map that can be panned, zoomed and selected in, with a colour
 * highlight and replacement tiles on top. Input handlers turn into setView, zoomBy or select,
 * which change the centre (in blocks), the scale (widget pixels per block) or the selection, and
 * then ask for a repaint. paintEvent draws each region in sight from a cache of pixmaps keyed by
 * region index and level of detail, filled as frames need it. Since pixmaps have their colours
 * baked in and their keys depend on the region list, a change to a tile, the palette or the list
 * must drop the pixmaps it touches.
 */
#include "viewer/worldview.h"

#include "blockmap/tile.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <memory>

namespace zelm::viewer {
namespace {

constexpr double Side = BlocksPerSide; // blocks along a region's side
// The least the pixmap cache may hold, in bytes: a 256 x 256 pixmap at 32 bits takes 256 KiB, so
// 64 of them fit.
constexpr qint64 MinCostLimit = qint64{16} << 20;
constexpr qint64 FrameBudgetMs = 8; // a frame makes finer tiles for this long, then draws coarser ones
constexpr int CheckerSquare = 8;
const QColor Dimmed(0x8A, 0x8A, 0x8A); // other colours fade towards it under a highlight

// A tile wanted `size` device pixels wide is drawn from a picture at least 0.7 times as wide: never
// more than about twice the view's pixels in pictures, whatever the zoom.
constexpr double LevelSharpness = 0.7;

// The pixmap is made at the first call, not as a global, because a QPixmap needs the application
// object to exist.
const QPixmap& Checker()
{
    static const QPixmap checker = [] {
        const std::array<QColor, 2> colours = WorldView::backgroundColours();
        QPixmap pixmap(2 * CheckerSquare, 2 * CheckerSquare);
        pixmap.fill(colours[0]);
        QPainter painter(&pixmap);
        painter.fillRect(0, 0, CheckerSquare, CheckerSquare, colours[1]);
        painter.fillRect(CheckerSquare, CheckerSquare, CheckerSquare, CheckerSquare, colours[1]);
        return pixmap;
    }();
    return checker;
}

// Both halves go through quint32 so that a negative ry does not spread its sign bits over rx: (-1,
// 2) gives 0xFFFFFFFF00000002. paintEvent takes the key apart again, so the two must change
// together.
quint64 Key(RegionCoords coords)
{
    return (quint64(quint32(coords.rx)) << 32) | quint32(coords.ry);
}

} // namespace

QPointF BlockPoint(const WorldBlock& block)
{
    return {double(block.column), double(block.row)};
}

WorldView::WorldView(WorldModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only with a button held, and hovered would stay silent
    // otherwise.
    setMouseTracking(true);
    // Qt no longer clears the widget before painting, so paintEvent has to cover the whole of it
    // on every path.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    colours_ = WorldModel::colourTable();
    updateCostLimit();
    refineTimer_.setSingleShot(true);
    // A zero interval fires once the waiting events are handled, so input gets its turn between
    // two refining frames.
    refineTimer_.setInterval(0);
    connect(&refineTimer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // Pixmap keys hold region indices, which a new list may give to other regions, so the cache is
    // emptied before anything is drawn from it. Styled tiles are keyed by coordinates and stay
    // valid.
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
            pixmaps_.remove(qint64(index) * Levels + level);
        // A running timer is left alone: restarting it at each arrival would put the repaint off
        // for as long as tiles keep coming less than 40 ms apart.
        if (!repaintTimer_.isActive())
            repaintTimer_.start();
    });
}

// The scale is limited first, then the centre, and the model hears of the centre that results, in
// region coordinates, to order its loading. fitted_ is not touched here: a caller that moves the
// view away from the fit clears it, or the next resize fits the world again.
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
    // Half the scale at which the longer side of the world would fill the shorter side of the
    // view. With 256 blocks a region, ten regions in an 800 x 600 view give 0.5 * 600 / 2560,
    // about 0.117; a single region gives 1.17, capped at 1 so that one pixel a block can always be
    // reached.
    return std::min(1.0, std::max(1.0 / Side, 0.5 * std::min(width(), height()) / blocks));
}

void WorldView::clampView()
{
    // Keep some of the world in sight.
    const std::optional<WorldBounds> bounds = model_.bounds();
    if (!bounds)
        return;
    const QPointF low = CornerOf(RegionCoords{bounds->minRx, bounds->minRy});
    // CornerOf gives a region's low corner, so one more side reaches the far edge of the last
    // region. Only the centre is limited, so up to half the view may still show background.
    const QPointF high = CornerOf(RegionCoords{bounds->maxRx, bounds->maxRy}) + QPointF(Side, Side);
    centre_.setX(std::clamp(centre_.x(), low.x(), high.x()));
    centre_.setY(std::clamp(centre_.y(), low.y(), high.y()));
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
    const QPointF centre = CornerOf(RegionCoords{bounds->minRx, bounds->minRy}) + QPointF(w / 2, h / 2);
    // The tighter of the two directions decides, and the factor leaves a small margin around the
    // world.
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
    // Taken with the old scale, before setView changes it. Example in x: centre 0, scale 1 and an
    // anchor 100 pixels right of the middle give block 100; at scale 2 the new centre is 100 - 100
    // / 2 = 50, which puts block 100 back at 100 pixels. Near the world's edge clampView may still
    // shift it.
    const QPointF before = toBlocks(anchor);
    const double scale = std::clamp(scale_ * factor, std::min(minScale(), scale_), MaxScale);
    // Keep the block point under the anchor where it is.
    const QPointF centre(
        before.x() - (anchor.x() - width() / 2.0) / scale, before.y() + (anchor.y() - height() / 2.0) / scale);
    fitted_ = false;
    setView(centre, scale);
}

// Block y grows upwards and widget y downwards, hence the opposite signs. With centre (1000,
// 1000), scale 2 and an 800 x 600 view, widget point (0, 0) is block point (800, 1150). toWidget
// is the exact inverse and must stay so.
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
    // The origin region's offset is removed before scaling to world units. Rounding is down, not
    // towards zero, or the units on both sides of zero would fall together.
    const auto x = static_cast<std::int64_t>(std::floor((b.x() - OriginRegionX * Side) * double(BlockUnits)));
    const auto y = static_cast<std::int64_t>(std::floor((b.y() - OriginRegionY * Side) * double(BlockUnits)));
    return {x, y};
}

// With `follow` the view moves if needed to show the place; a mouse click passes false so that the
// map does not jump under the pointer. The signal goes out last, and also when the place is the
// same as before.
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
    // CornerOf is the block's low corner, so its top edge on the widget lies one block further up.
    const QPointF topLeft = toWidget(corner + QPointF(0, 1));
    const QRectF block(topLeft, QSizeF(scale_, scale_));
    const QRectF inner = QRectF(rect()).adjusted(20, 20, -20, -20);
    // The view stays put while the whole block is at least 20 pixels inside the edges; otherwise
    // it is centred on the block at the same scale.
    if (!inner.contains(block)) {
        fitted_ = false;
        setView(corner + QPointF(0.5, 0.5), scale_);
    }
}

void WorldView::setHighlight(std::optional<std::uint8_t> colour)
{
    highlight_ = colour;
    // Starting from the full palette each time keeps one highlight's fading from adding to the
    // last one's.
    colours_ = WorldModel::colourTable();
    if (highlight_) {
        for (int i = 0; i < colours_.size(); ++i) {
            // Fully transparent entries are left as they are, since qRgb would make them opaque.
            if (i == *highlight_ || qAlpha(colours_[i]) == 0)
                continue;
            const QColor c(colours_[i]);
            // One quarter of the colour and three quarters of the grey: pure red (255, 0, 0)
            // becomes (167, 103, 103).
            colours_[i] = qRgb((c.red() + 3 * Dimmed.red()) / 4, (c.green() + 3 * Dimmed.green()) / 4,
                (c.blue() + 3 * Dimmed.blue()) / 4);
        }
    }
    pixmaps_.clear();
    update();
}

// A styled tile is drawn in place of the region's own; a null tile takes it away again. Only this
// region's pixmaps are dropped, and the repaint shares the loading timer, so many calls in a row
// cost few frames.
void WorldView::setStyledTile(RegionCoords region, const CompactTile& tile)
{
    if (tile.isNull())
        styled_.remove(Key(region));
    else
        styled_.insert(Key(region), tile);
    if (const Region* shown = model_.regionAt(region)) {
        // regionAt points into the vector regions() returns, so the difference is the index the
        // pixmap keys use.
        const qint64 index = shown - model_.regions().data();
        for (int level = 0; level < Levels; ++level)
            pixmaps_.remove(index * Levels + level);
    }
    if (!repaintTimer_.isActive())
        repaintTimer_.start();
}

void WorldView::clearStyled()
{
    if (styled_.isEmpty())
        return;
    styled_.clear();
    pixmaps_.clear();
    update();
}

std::array<QColor, 2> WorldView::backgroundColours()
{
    return {QColor(0xF0, 0xF0, 0xF0), QColor(0xD8, 0xD8, 0xD8)};
}

std::array<QColor, 2> WorldView::loadingColours()
{
    return {QColor(0x5A, 0x5E, 0x66), QColor(0x80, 0x85, 0x8E)};
}

void WorldView::setPixmapCostLimit(qint64 bytes)
{
    // From now on updateCostLimit leaves the limit alone, whatever the widget's size.
    fixedCostLimit_ = true;
    pixmaps_.setMaxCost(bytes);
}

void WorldView::updateCostLimit()
{
    if (fixedCostLimit_)
        return;
    const double ratio = devicePixelRatioF();
    // Four bytes for each device pixel. A 1920 x 1080 view at ratio 1 takes 8,294,400 bytes and
    // allows about 24.9 million; an 800 x 600 view comes to 5.76 million and gets the 16 MiB
    // minimum instead.
    const auto viewBytes = static_cast<qint64>(double(width()) * double(height()) * ratio * ratio * 4);
    pixmaps_.setMaxCost(std::max(MinCostLimit, 3 * viewBytes));
}

// The pixmap returned belongs to the cache and may be deleted by the next insertion, so it must be
// drawn before another is asked for. It can be null, as makePixmap explains. `coarser` is only
// ever set to true here; the caller starts it as false for each frame.
const QPixmap* WorldView::tilePixmap(int index, double size, const QElapsedTimer& spent, bool& coarser)
{
    // Levels of detail: a tile drawn small comes from a small picture of it (the smallest ones made when
    // the region loaded), rather than from all its 256 x 256 blocks at every frame.
    const double needed = size * devicePixelRatioF() * LevelSharpness;
    int level = 0;
    // Takes the first level wide enough, or the last when none is. At ratio 1 a tile 90 pixels
    // wide needs 63 and can use a picture of 64, while one of 100 needs 70 and takes the next
    // larger.
    while (level + 1 < Levels && LevelSides[std::size_t(level)] < needed)
        ++level;
    const auto key = [index](int at) { return qint64(index) * Levels + at; };
    if (const QPixmap* pixmap = pixmaps_.object(key(level)))
        return pixmap;
    // Pixmaps already cached are used whatever the time; the budget only limits making new ones.
    if (spent.elapsed() < FrameBudgetMs)
        return makePixmap(index, level);
    // Out of time: the nearest level at hand, else the smallest, and another frame follows.
    coarser = true;
    // Looks outwards from the wanted level, the coarser neighbour before the finer one at each
    // distance.
    for (int step = 1; step < Levels; ++step)
        for (const int other : {level - step, level + step})
            if (other >= 0 && other < Levels)
                if (const QPixmap* pixmap = pixmaps_.object(key(other)))
                    return pixmap;
    // Even out of time something is made, so that a loaded tile does not show as a hole.
    return makePixmap(index, 0);
}

const QPixmap* WorldView::makePixmap(int index, int level)
{
    const Region& region = model_.regions()[std::size_t(index)];
    const auto styled = styled_.constFind(Key(region.entry.region));
    const CompactTile& tile = styled != styled_.constEnd() ? *styled : region.tile;
    QImage image = tile.picture(LevelSides[std::size_t(level)]);
    // The picture holds palette indices, so a highlight takes effect by swapping the colour table,
    // without touching the tile.
    image.setColorTable(colours_);
    auto pixmap = std::make_unique<QPixmap>(QPixmap::fromImage(image.convertToFormat(QImage::Format_RGB32)));
    const qint64 cost = qint64(pixmap->width()) * pixmap->height() * std::max(pixmap->depth(), 8) / 8;
    const qint64 key = qint64(index) * Levels + level;
    // The cache takes ownership, and may evict other pixmaps to make room. It deletes the new one
    // at once if its cost alone exceeds the limit, so the pointer is looked up again below and may
    // be null; paintEvent then skips the tile for that frame.
    pixmaps_.insert(key, pixmap.release(), cost);
    return pixmaps_.object(key);
}

void WorldView::paintEvent(QPaintEvent*)
{
    // One clock for the whole frame: all tiles share the same budget.
    QElapsedTimer spent;
    spent.start();
    QPainter painter(this);
    if (model_.regions().empty()) {
        painter.fillRect(rect(), backgroundColours()[0]);
        painter.setPen(QColor(0x50, 0x50, 0x50));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
            tr("No world is open.\nOpen a folder of region files (RX_RY_conv.dat) with File ▸ Open "
               "Folder… (Ctrl+O), or drop one here."));
        return;
    }
    painter.fillRect(rect(), QBrush(Checker()));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const std::array<QColor, 2> loading = loadingColours();
    const QBrush hatch(loading[1], Qt::BDiagPattern);
    bool coarser = false;
    // Block y grows upwards, so the low corner of the visible range is the widget's bottom left
    // and the high one its top right.
    const QPointF low = toBlocks(QPointF(0, height()));
    const QPointF high = toBlocks(QPointF(width(), 0));
    const double tile = Side * scale_;
    // The widget point of a region's top left corner, or nothing when the region is out of sight.
    const auto topLeftInView = [&](RegionCoords coords) -> std::optional<QPointF> {
        const QPointF corner = CornerOf(coords);
        const double x0 = corner.x();
        const double y0 = corner.y();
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
        // On whole pixels, so that neighbouring tiles meet with no seam of background between them.
        const QPointF bottomRight = *topLeft + QPointF(tile, tile);
        // Both corners are rounded, not the size. Tiles 100.4 pixels wide from 0 get edges at 0,
        // 100 and 201, so widths of 100 and 101 that share an edge.
        const QRectF target(QPointF(std::round(topLeft->x()), std::round(topLeft->y())),
            QPointF(std::round(bottomRight.x()), std::round(bottomRight.y())));
        // A styled tile is shown even while the region itself has nothing to draw yet; the hatch
        // is for regions with neither.
        if (region.tile.isNull() && !styled_.contains(Key(region.entry.region))) {
            painter.fillRect(target, loading[0]);
            painter.fillRect(target, hatch);
        } else if (const QPixmap* pixmap = tilePixmap(i, tile, spent, coarser)) {
            painter.drawPixmap(target, *pixmap, QRectF(pixmap->rect()));
        }
    }
    // Styled tiles of regions the world does not hold (a comparison's regions only in the other folder):
    // where they lie, made at each frame (they are few).
    for (auto it = styled_.constBegin(); it != styled_.constEnd(); ++it) {
        // Undoes Key: the casts back to 32 bits signed restore negative coordinates.
        const RegionCoords coords{std::int32_t(quint32(it.key() >> 32)), std::int32_t(quint32(it.key()))};
        if (model_.regionAt(coords))
            continue;
        const std::optional<QPointF> topLeft = topLeftInView(coords);
        if (!topLeft)
            continue;
        const QPointF bottomRight = *topLeft + QPointF(tile, tile);
        const QRectF target(QPointF(std::round(topLeft->x()), std::round(topLeft->y())),
            QPointF(std::round(bottomRight.x()), std::round(bottomRight.y())));
        // The smallest picture at least as wide as the tile, or the largest when none is. These
        // regions have no index in the model, so they have no key in the pixmap cache either.
        int side = LevelSides.back();
        for (const int level : LevelSides)
            if (level >= tile) {
                side = level;
                break;
            }
        QImage image = it->picture(side);
        image.setColorTable(colours_);
        painter.drawImage(target, image.convertToFormat(QImage::Format_RGB32));
    }
    if (coarser)
        refineTimer_.start();

    // Grid lines between blocks, stronger ones between regions, and the regions' names.
    const auto gridLines = [&](double step) {
        // Lines lie at whole multiples of the step, rounded outwards to cover the view: with low.x
        // at -0.5 and a step of 1 the first is at -1.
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
        // A pen of width 0 is cosmetic: one pixel wide at any scale.
        painter.setPen(QPen(QColor(0, 0, 0, 60), 0));
        gridLines(1);
    }
    if (tile >= 48) {
        painter.setPen(QPen(QColor(255, 255, 255, 140), 0));
        gridLines(Side);
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        // A second pass over the regions, after the tiles and grid, so that neither covers a name.
        for (const Region& region : regions) {
            const std::optional<QPointF> topLeft = topLeftInView(region.entry.region);
            if (!topLeft)
                continue;
            const QString name = QString::fromUtf8(RegionName(region.entry.region));
            const QRectF label(*topLeft + QPointF(6, 4), QSizeF(200, 24));
            painter.setPen(QColor(0, 0, 0, 160));
            // A dark copy one pixel off goes first, so that the white name stays legible on light
            // tiles.
            painter.drawText(label.translated(1, 1), Qt::AlignLeft | Qt::AlignTop, name);
            painter.setPen(Qt::white);
            painter.drawText(label, Qt::AlignLeft | Qt::AlignTop, name);
        }
    }

    if (selection_) {
        const QPointF topLeft = toWidget(CornerOf(*selection_) + QPointF(0, 1));
        const QRectF block(topLeft, QSizeF(scale_, scale_));
        // Widened by 2 pixels on each side, so that a block smaller than a pixel can still be
        // found.
        const QRectF outline = block.adjusted(-2, -2, 2, 2);
        painter.setPen(QPen(Qt::black, 3));
        painter.drawRect(outline);
        // The thinner white line over the black one leaves dark edges, visible on any colour.
        painter.setPen(QPen(Qt::white, 1.5));
        painter.drawRect(outline);
    }
}

void WorldView::wheelEvent(QWheelEvent* event)
{
    // Qt reports 120 for a usual wheel notch. Finer devices send less: 60 is half a step, a factor
    // of about 1.118, and equal steps up and down cancel out.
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
    // Drags are measured from the centre at the press, not from move to move, so rounding does not
    // add up.
    pressCentre_ = centre_;
}

void WorldView::mouseMoveEvent(QMouseEvent* event)
{
    if (pressed_) {
        const QPoint moved = event->position().toPoint() - pressAt_;
        // Up to 4 pixels of movement still count as a click. Once begun, a drag stays one even if
        // the pointer comes back to where it started.
        if (dragging_ || moved.manhattanLength() > 4) {
            dragging_ = true;
            fitted_ = false;
            setCursor(Qt::ClosedHandCursor);
            // The map follows the pointer, so the centre goes the other way: 50 pixels to the
            // right at scale 2 move it 25 blocks left.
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
    // Click or drag is settled only here, so dragging_ must be read before it is reset below.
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
    // Both texts go into one arg call, so a percent sign with a digit in the first is not taken
    // for a placeholder.
    return tr("%1: %2").arg(QString::fromUtf8(RegionName(region.entry.region)), region.problem);
}

void WorldView::leaveEvent(QEvent*)
{
    // Tells listeners that the pointer is over no place any more.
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
        // Escape is used up only when there is a selection to clear; otherwise it goes on to
        // QWidget and from there to the parent.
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
        // Divided by the scale to get blocks: in a view 800 pixels wide at scale 2, one press
        // moves 40 blocks.
        setView(centre_ + QPointF(dx * width() / 10.0 / scale_, dy * height() / 10.0 / scale_), scale_);
    }
}

void WorldView::resizeEvent(QResizeEvent*)
{
    updateCostLimit();
    // The fit is kept up with the window's size until a zoom, a drag, a pan or a jump to a
    // selected block clears fitted_.
    if (fitted_)
        fit();
}

} // namespace zelm::viewer
