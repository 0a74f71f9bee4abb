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
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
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

void PrintLegend(std::ostream& out, const PictureStyle& style, const StyleLegend& legend, std::string_view tail = {})
{
    OutputBuffer buffer(out);
    buffer.Text() = StyleLegendText(style, legend);
    buffer.Text() += tail;
    buffer.Flush();
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexDigit(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The whole of `text` as one number of the query language: ["-"] then decimal digits, "0x" and hex
// digits, or digits with a "." and digits after it and/or an exponent; nothing when it is not one or
// lies beyond a double.
std::optional<double> ReadNumber(std::string_view text)
{
    const bool negative = text.starts_with('-');
    if (negative)
        text.remove_prefix(1);
    if (text.empty() || !IsDigit(text.front()))
        return std::nullopt;
    double value = 0;
    if (text.starts_with("0x")) {
        text.remove_prefix(2);
        if (text.empty())
            return std::nullopt;
        for (const char c : text) {
            if (HexDigit(c) < 0)
                return std::nullopt;
            value = value * 16 + HexDigit(c);
        }
        if (!std::isfinite(value))
            return std::nullopt;
    } else {
        // from_chars takes more than the language ("1." and "1e" stay out): check the form first.
        std::size_t at = 0;
        const auto digits = [&] {
            const std::size_t from = at;
            while (at < text.size() && IsDigit(text[at]))
                ++at;
            return at > from;
        };
        digits();
        if (at < text.size() && text[at] == '.') {
            ++at;
            if (!digits())
                return std::nullopt;
        }
        if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
            ++at;
            if (at < text.size() && (text[at] == '+' || text[at] == '-'))
                ++at;
            if (!digits())
                return std::nullopt;
        }
        if (at != text.size())
            return std::nullopt;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
    }
    return negative ? -value : value;
}

} // namespace

std::string ReadRange(std::string_view text, ValueRamp& ramp)
{
    const std::string given(text);
    const std::size_t dots = text.find("..");
    const std::optional<double> lo =
        dots == std::string_view::npos ? std::nullopt : ReadNumber(TrimBlanks(text.substr(0, dots)));
    const std::optional<double> hi =
        dots == std::string_view::npos ? std::nullopt : ReadNumber(TrimBlanks(text.substr(dots + 2)));
    if (!lo || !hi)
        return "--range takes A..B, two numbers as queries write them (such as 0..640 or -1.5..0x7F), not '" + given +
            "'";
    if (*lo > *hi)
        return "--range A..B takes A no larger than B, not '" + given + "'";
    ramp = ValueRamp{*lo, *hi};
    return {};
}

int RunMap(const Invocation& call)
{
    const std::size_t scale = ScaleOf(call, DefaultMapScale);
    const std::string name = std::string(call.positional[0]) + std::string(RegionFileSuffix);
    PictureStyle style = call.style;
    // A query or a value may look at the region's place: it must be known from the name.
    RegionCoords region;
    if (!style.Plain()) {
        const std::string_view last = call.positional[0].substr(call.positional[0].rfind('/') + 1);
        const std::optional<RegionCoords> named = ParseRegionName(last);
        if (!named)
            throw Failure("map --where and --colour take a region named RX_RY, not \"" + std::string(last) + "\"");
        region = *named;
    }
    PieceReader reader;
    reader.Open(name);
    RefusePictureOverRegionFile(std::string(call.positional[1]));
    OutputFile file(std::string(call.positional[1]), call.force);

    if (style.colour && !call.rangeGiven) {
        // The ramp runs over the values drawn: one walk for them, then the walk that draws.
        ValueSpan span;
        AddRegionToSpan(reader, region, style, span);
        style.ramp = span.Ramp();
        reader.Open(name);
    }
    const auto tile = std::make_unique<RegionTile>();
    StyleLegend legend;
    DrawStyledRegion(reader, region, style, *tile, legend);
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
    PrintLegend(call.io.out, style, legend);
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
    WorldDrawing drawing;
    drawing.scale = scale;
    drawing.style = call.style;
    if (drawing.style.colour && !call.rangeGiven) {
        // The ramp runs over the values drawn: a first pass over every region for them. A picture that
        // could never be written is refused before it.
        CheckPictureSize(WorldPictureSize(BoundsOf(regions), scale));
        RefusePictureOverRegionFile(std::string(call.positional[1]));
        ProgressLine progress(call.io.err, call.io.progress);
        drawing.progress = [&](std::size_t done, std::size_t total) { progress.Show(done, total); };
        drawing.style.ramp = WorldValueSpan(regions, drawing).Ramp();
    }
    ProgressLine progress(call.io.err, call.io.progress);
    drawing.warning = [&](const RegionEntry&, const std::string& message) {
        progress.Clear();
        Warn(call.io.err, message);
    };
    drawing.progress = [&](std::size_t done, std::size_t total) { progress.Show(done, total); };
    // The legend goes out before the picture takes its name, as in map.
    WriteWorldPicture(regions, std::string(call.positional[1]), call.force, drawing, [&](const StyleLegend& legend) {
        progress.Clear();
        PrintLegend(call.io.out, drawing.style, legend, "regions " + std::to_string(regions.size()) + "\n");
    });
    return ExitOk;
}

} // namespace zelm
