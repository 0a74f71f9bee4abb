/*
 * Lists a folder's region files in drawing order and works out how large a picture of them would
 * be. The list goes to BoundsOf, the bounds to WorldPictureSize and that size to CheckPictureSize,
 * which DrawWorldBands does before it hands on a row. Regions are found by file name alone; no
 * region file is opened here.
 */
#include "world/folder.h"

#include "base/failure.h"
#include "base/filedescriptor.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace zelm {
namespace {

struct CloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

[[noreturn]] void CannotList(const std::string& folder, int error)
{
    FailFolder("Cannot open", folder, SystemErrorText(error));
}

} // namespace

std::vector<RegionEntry> FindRegionFiles(const std::string& folder)
{
    const std::unique_ptr<DIR, CloseDir> dir(::opendir(folder.c_str()));
    if (!dir)
        CannotList(folder, errno);
    std::vector<RegionEntry> regions;
    for (;;) {
        // readdir returns null both at the end and on an error, and leaves errno alone at the end,
        // so a stale value would make a complete listing fail.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0)
                CannotList(folder, errno);
            break;
        }
        if (const std::optional<RegionCoords> region = ParseRegionFileName(entry->d_name))
            regions.push_back({*region, folder + "/" + entry->d_name});
    }
    // DrawWorldBands takes neighbours of equal ry as one band, so this order keeps each band
    // together: (19, 18), (20, 18), then (19, 17).
    std::sort(regions.begin(), regions.end(), [](const RegionEntry& a, const RegionEntry& b) {
        return a.region.ry != b.region.ry ? a.region.ry > b.region.ry : a.region.rx < b.region.rx;
    });
    return regions;
}

WorldBounds BoundsOf(std::span<const RegionEntry> regions)
{
    // Starting from a real region, not from zeros, keeps 0 out of the bounds: region (20, 17)
    // alone gives one column and one row.
    const RegionCoords first = regions.front().region;
    WorldBounds bounds{first.rx, first.rx, first.ry, first.ry};
    for (const RegionEntry& entry : regions) {
        bounds.minRx = std::min(bounds.minRx, entry.region.rx);
        bounds.maxRx = std::max(bounds.maxRx, entry.region.rx);
        bounds.minRy = std::min(bounds.minRy, entry.region.ry);
        bounds.maxRy = std::max(bounds.maxRy, entry.region.ry);
    }
    return bounds;
}

PictureSize WorldPictureSize(const WorldBounds& bounds, std::size_t scale)
{
    // At most 2^32 regions a side times 256 * 4 pixels: no overflow in 64 bits.
    const std::uint64_t perRegion = std::uint64_t{256} * scale;
    return {bounds.Columns() * perRegion, bounds.Rows() * perRegion};
}

void CheckPictureSize(PictureSize size)
{
    // The sides are tested first, so the product is at most 10^12 and cannot overflow; 50,000 x
    // 50,000 passes both sides but exceeds 2^31 pixels.
    if (size.width <= MaxPictureSide && size.height <= MaxPictureSide && size.width * size.height <= MaxPicturePixels)
        return;
    throw Failure("The world picture would be " + std::to_string(size.width) + " x " + std::to_string(size.height) +
        " pixels, too large to write (at most " + std::to_string(MaxPictureSide) + " pixels a side and " +
        std::to_string(MaxPicturePixels) + " pixels in all)");
}

} // namespace zelm
