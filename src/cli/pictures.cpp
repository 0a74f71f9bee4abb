// map and world: pictures of a region and of a folder of regions, written as palette PNGs.

#include "base/failure.h"
#include "base/filepath.h"
#include "blockmap/palette.h"
#include "blockmap/tile.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "coords/regionname.h"
#include "picture/outputfile.h"
#include "picture/png.h"
#include "regionfile/filebytes.h"
#include "world/draw.h"
#include "world/folder.h"
#include "world/worldpicture.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <ostream>
#include <vector>

namespace zelm {
namespace {

constexpr std::size_t DefaultMapScale = 2;
constexpr std::size_t DefaultWorldScale = 1;

std::size_t ScaleOf(const Invocation& call, std::size_t fallback)
{
    return call.scale != 0 ? static_cast<std::size_t>(call.scale) : fallback;
}

void Warn(std::ostream& err, std::string_view message)
{
    err << "warning: " << ReportText(message) << '\n';
}

// The progress line of a world on a terminal: regions done of all, and the rate.
class ProgressLine {
public:
    explicit ProgressLine(std::ostream& err, bool shown) : err_(err), shown_(shown) { }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ~ProgressLine() { Clear(); }

    void Show(std::size_t done, std::size_t total)
    {
        if (!shown_)
            return;
        const auto now = Clock::now();
        if (done != total && now - last_ < std::chrono::milliseconds(100))
            return;
        last_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        char line[128];
        static_cast<void>(std::snprintf(line, sizeof line, "\rworld: %zu of %zu regions, %.0f regions/s", done, total,
            seconds > 0 ? static_cast<double>(done) / seconds : 0.0));
        err_ << line << std::flush;
        visible_ = true;
    }

    // Takes the line away, before a warning and at the end.
    void Clear()
    {
        if (visible_)
            err_ << "\r\033[K" << std::flush;
        visible_ = false;
    }

private:
    using Clock = std::chrono::steady_clock;
    std::ostream& err_;
    bool shown_;
    bool visible_ = false;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_{};
};

void PrintLegend(std::ostream& out, const Legend& legend, std::string_view tail = {})
{
    OutputBuffer buffer(out);
    buffer.Text() = LegendText(legend);
    buffer.Text() += tail;
    buffer.Flush();
}

} // namespace

int RunMap(const Invocation& call)
{
    const std::size_t scale = ScaleOf(call, DefaultMapScale);
    PieceReader reader;
    reader.Open(std::string(call.positional[0]) + std::string(RegionFileSuffix));
    RefusePictureOverRegionFile(std::string(call.positional[1]));
    OutputFile file(std::string(call.positional[1]), call.force);

    const auto tile = std::make_unique<RegionTile>();
    DrawRegion(reader, *tile);
    const auto side = static_cast<std::uint32_t>(TileSide * scale);
    PngWriter png(file, side, side, Palette());
    std::vector<std::uint8_t> row(side);
    for (std::size_t y = 0; y < TileSide; ++y) {
        ScaleRow(std::span(tile->pixels).subspan(y * TileSide, TileSide), scale, row);
        for (std::size_t copy = 0; copy < scale; ++copy)
            png.WriteRow(row, copy == 0 ? RowFilter::None : RowFilter::Up);
    }
    png.Finish();

    if (const std::string message = WalkFileMessage(tile->outcome, reader); !message.empty())
        Warn(call.io.err, message);
    // The legend goes out before the picture takes its name: a legend that cannot be written fails
    // the command, which then leaves no picture behind.
    PrintLegend(call.io.out, tile->legend);
    file.Commit();
    return ExitOk;
}

int RunWorld(const Invocation& call)
{
    const std::string folder(call.positional[0]);
    const std::vector<RegionEntry> regions = FindRegionFiles(folder);
    if (regions.empty())
        throw Failure("The folder \"" + FullPathName(folder) + "\" holds no region file named RX_RY_conv.dat");
    const std::size_t scale = ScaleOf(call, DefaultWorldScale);
    ProgressLine progress(call.io.err, call.io.progress);
    WorldDrawing drawing;
    drawing.scale = scale;
    drawing.warning = [&](const RegionEntry&, const std::string& message) {
        progress.Clear();
        Warn(call.io.err, message);
    };
    drawing.progress = [&](std::size_t done, std::size_t total) { progress.Show(done, total); };
    // The legend goes out before the picture takes its name, as in map.
    WriteWorldPicture(regions, std::string(call.positional[1]), call.force, drawing, [&](const Legend& legend) {
        progress.Clear();
        PrintLegend(call.io.out, legend, "regions " + std::to_string(regions.size()) + "\n");
    });
    return ExitOk;
}

} // namespace zelm
