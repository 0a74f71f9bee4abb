#pragma once
// A world picture written to a PNG file: what `zelm-cli world` and the viewer's Export Picture write.

#include "blockmap/palette.h"
#include "world/draw.h"
#include "world/folder.h"

#include <functional>
#include <span>
#include <string>

namespace zelm {

// The palette PNG of `regions` (non-empty, sorted as FindRegionFiles sorts them) at `path`, drawn as
// DrawStyledWorld draws it with `drawing`'s scale, threads, style, warnings and progress (its row
// callback is not used). Written through a temporary file renamed into place; an existing file is
// replaced only when `replace`. Throws Failure when the picture would be too large, its name is a
// region file's (RefusePictureOverRegionFile), it cannot be written, or it exists (FileExists).
// Returns the legend of the style over all regions. `beforeCommit`, when given, gets the legend once the picture is
// written and before it takes its name: a failure thrown there leaves no picture behind. A drawing
// stopped by its stop flag, up to the moment the picture would take its name, throws DrawingStopped
// and leaves no file either.
StyleLegend WriteWorldPicture(std::span<const RegionEntry> regions, const std::string& path, bool replace,
    WorldDrawing drawing, const std::function<void(const StyleLegend&)>& beforeCommit = {});

// The palette PNG over the bounds of `regions` at `path`, written as WriteWorldPicture writes it, its
// rows drawn by `draw` through the `drawing` it is handed (`drawing` with its row callback set to the
// picture's): for pictures over a world's regions that bring their own tiles. `beforeCommit`, when
// given, runs once the picture is written and before it takes its name.
void WriteWorldRows(std::span<const RegionEntry> regions, const std::string& path, bool replace, WorldDrawing drawing,
    const std::function<void(const WorldDrawing& drawing)>& draw, const std::function<void()>& beforeCommit = {});

} // namespace zelm
