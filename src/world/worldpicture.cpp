/*
 * Writes a world picture as a palette PNG, row by row while it is drawn. WriteWorldRows checks the
 * size and the name before it opens the output, puts its own row callback into its copy of the
 * drawing, lets draw feed the PNG writer and commits last, so an exception on the way skips the
 * commit. WriteWorldPicture supplies the styled drawing and carries its legend to beforeCommit.
 */
#include "world/worldpicture.h"

#include "coords/regionname.h"
#include "picture/outputfile.h"
#include "picture/png.h"

#include <utility>

namespace zelm {

void WriteWorldRows(std::span<const RegionEntry> regions, const std::string& path, bool replace, WorldDrawing drawing,
    const std::function<void(const WorldDrawing& drawing)>& draw, const std::function<void()>& beforeCommit)
{
    const PictureSize size = WorldPictureSize(BoundsOf(regions), drawing.scale);
    CheckPictureSize(size);
    RefusePictureOverRegionFile(path);
    OutputFile file(path, replace);
    PngWriter png(file, static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height), Palette());
    drawing.row = [&](std::span<const std::uint8_t> row, bool repeated) {
        // Up stores the difference from the row above, which is all zeros for a repeated row.
        png.WriteRow(row, repeated ? RowFilter::Up : RowFilter::None);
    };
    draw(drawing);
    png.Finish();
    if (beforeCommit)
        beforeCommit();
    // Stopped while the picture was finished: it does not take its name.
    if (drawing.stop != nullptr && drawing.stop->load())
        throw DrawingStopped();
    file.Commit();
}

StyleLegend WriteWorldPicture(std::span<const RegionEntry> regions, const std::string& path, bool replace,
    WorldDrawing drawing, const std::function<void(const StyleLegend&)>& beforeCommit)
{
    StyleLegend legend;
    WriteWorldRows(
        regions, path, replace, std::move(drawing),
        [&](const WorldDrawing& rows) { legend = DrawStyledWorld(regions, rows); },
        [&] {
            // The drawing has run by now, so the legend is filled.
            if (beforeCommit)
                beforeCommit(legend);
        });
    return legend;
}

} // namespace zelm
