#include "world/draw.h"

#include "base/failure.h"
#include "blockmap/tile.h"
#include "regionfile/filebytes.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zelm {
namespace {

// How often a waiting worker or writer looks at the stop flag, which is set without a notification.
constexpr std::chrono::milliseconds StopLook{20};

// A drawn region waiting for its band to be handed on.
struct Drawn {
    std::unique_ptr<RegionTile> tile;
    std::string warning; // empty when the region was whole
    StyleLegend legend;
};

// The work shared by the workers and the band writer.
class WorldWork {
public:
    WorldWork(std::span<const RegionEntry> regions, std::int32_t maxRy, const PictureStyle& style,
        const std::atomic<bool>* stop)
        : regions_(regions), drawn_(regions.size()), maxRy_(maxRy), style_(style), stop_(stop)
    {
    }

    // Whether the drawing's stop flag is set.
    bool StopAsked() const { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }

    // A worker's loop: draws regions in order until all are taken or the work stops. Stays at most one
    // band ahead of the writer, so that only two bands of tiles are ever held.
    void Work()
    {
        PieceReader reader;
        for (;;) {
            std::unique_ptr<RegionTile> tile;
            std::size_t item = 0;
            {
                std::unique_lock lock(mutex_);
                while (!workers_.wait_for(lock, StopLook, [&] {
                    return stopped_ || StopAsked() || next_ == regions_.size() || BandOf(next_) <= writing_ + 1;
                })) { }
                if (stopped_ || StopAsked() || next_ == regions_.size())
                    return;
                item = next_++;
                if (!spare_.empty()) {
                    tile = std::move(spare_.back());
                    spare_.pop_back();
                }
            }
            if (!tile)
                tile = std::make_unique<RegionTile>();
            std::string warning;
            StyleLegend legend;
            try {
                reader.Open(regions_[item].path);
                DrawStyledRegion(reader, regions_[item].region, style_, *tile, legend);
                if (const std::string message = WalkFileMessage(tile->outcome, reader); !message.empty())
                    warning = regions_[item].path + ": " + message;
            } catch (const Failure& failure) {
                DrawUnreadableStyledRegion(regions_[item].region, style_, *tile, legend);
                warning = failure.what();
            }
            {
                const std::lock_guard lock(mutex_);
                drawn_[item] = {std::move(tile), std::move(warning), legend};
                ++done_;
            }
            writer_.notify_one();
        }
    }

    // The writer waits until regions [first, last) are drawn; returns how many are drawn in all.
    // Throws DrawingStopped when the stop flag is set meanwhile.
    std::size_t WaitFor(std::size_t first, std::size_t last)
    {
        std::unique_lock lock(mutex_);
        const auto drawn = [&] {
            return std::all_of(drawn_.begin() + static_cast<std::ptrdiff_t>(first),
                drawn_.begin() + static_cast<std::ptrdiff_t>(last), [](const Drawn& d) { return d.tile != nullptr; });
        };
        while (!writer_.wait_for(lock, StopLook, [&] { return StopAsked() || drawn(); })) { }
        if (StopAsked())
            throw DrawingStopped();
        return done_;
    }

    Drawn& At(std::size_t item) { return drawn_[item]; }

    // The band `band` is handed on: its tiles go back for reuse and the workers may go one band further.
    void Written(std::size_t first, std::size_t last, std::int64_t band)
    {
        {
            const std::lock_guard lock(mutex_);
            for (std::size_t i = first; i < last; ++i)
                spare_.push_back(std::move(drawn_[i].tile));
            writing_ = band + 1;
        }
        workers_.notify_all();
    }

    void Stop()
    {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        workers_.notify_all();
    }

private:
    // Bands count from the top of the picture: the largest ry is band 0.
    std::int64_t BandOf(std::size_t item) const { return std::int64_t{maxRy_} - regions_[item].region.ry; }

    std::span<const RegionEntry> regions_;
    std::vector<Drawn> drawn_;
    std::vector<std::unique_ptr<RegionTile>> spare_;
    std::int32_t maxRy_;
    const PictureStyle& style_;
    const std::atomic<bool>* stop_;
    std::mutex mutex_;
    std::condition_variable workers_;
    std::condition_variable writer_;
    std::size_t next_ = 0;
    std::size_t done_ = 0;
    std::int64_t writing_ = 0;
    bool stopped_ = false;
};

// Stops the workers and waits for them on every way out.
class WorkerPool {
public:
    WorkerPool(WorldWork& work, std::size_t count) : work_(work)
    {
        for (std::size_t i = 0; i < count; ++i)
            threads_.emplace_back([&work] { work.Work(); });
    }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool()
    {
        work_.Stop();
        for (std::thread& thread : threads_)
            thread.join();
    }

private:
    WorldWork& work_;
    std::vector<std::thread> threads_;
};

} // namespace

StyleLegend DrawStyledWorld(std::span<const RegionEntry> regions, const WorldDrawing& drawing)
{
    const WorldBounds bounds = BoundsOf(regions);
    const std::size_t scale = drawing.scale;
    const PictureSize size = WorldPictureSize(bounds, scale);
    CheckPictureSize(size);
    const std::size_t tileWidth = TileSide * scale;

    std::size_t threads = drawing.threads != 0 ? drawing.threads : std::max(1u, std::thread::hardware_concurrency());
    threads = std::min(threads, regions.size());
    WorldWork work(regions, bounds.maxRy, drawing.style, drawing.stop);
    const WorkerPool pool(work, threads);

    StyleLegend legend;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(size.width), NoRegionColour);
    std::size_t first = 0;
    for (std::int64_t band = 0; band < static_cast<std::int64_t>(bounds.Rows()); ++band) {
        const std::int64_t ry = std::int64_t{bounds.maxRy} - band;
        std::size_t last = first;
        while (last < regions.size() && regions[last].region.ry == ry)
            ++last;
        const std::size_t done = work.WaitFor(first, last);
        if (drawing.progress)
            drawing.progress(done, regions.size());

        for (std::size_t i = first; i < last; ++i) {
            const Drawn& drawn = work.At(i);
            legend.Add(drawn.legend);
            if (!drawn.warning.empty() && drawing.warning)
                drawing.warning(regions[i], drawn.warning);
        }
        for (std::size_t y = 0; y < TileSide; ++y) {
            if (work.StopAsked())
                throw DrawingStopped();
            std::fill(row.begin(), row.end(), NoRegionColour);
            for (std::size_t i = first; i < last; ++i) {
                const auto column = static_cast<std::size_t>(std::int64_t{regions[i].region.rx} - bounds.minRx);
                const std::span<const std::uint8_t> tileRow(work.At(i).tile->pixels.data() + y * TileSide, TileSide);
                ScaleRow(tileRow, scale, std::span(row).subspan(column * tileWidth, tileWidth));
            }
            for (std::size_t copy = 0; copy < scale; ++copy)
                drawing.row(row, copy != 0);
        }
        work.Written(first, last, band);
        first = last;
    }
    if (work.StopAsked())
        throw DrawingStopped();
    if (drawing.progress)
        drawing.progress(regions.size(), regions.size());
    return legend;
}

Legend DrawWorld(std::span<const RegionEntry> regions, const WorldDrawing& drawing)
{
    return DrawStyledWorld(regions, drawing).classes;
}

} // namespace zelm
