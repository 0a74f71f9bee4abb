#include "coords/regionname.h"

#include "base/failure.h"
#include "base/filepath.h"
#include "fieldtext/fieldtext.h"

#include <algorithm>

namespace zelm {
namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Plain decimal: "0", or an optional "-" and digits that do not start with "0".
bool IsPlainDecimal(std::string_view text)
{
    if (text == "0")
        return true;
    if (text.starts_with('-'))
        text.remove_prefix(1);
    return !text.empty() && text.front() != '0' && std::all_of(text.begin(), text.end(), IsDigit);
}

std::optional<std::int32_t> PlainInt(std::string_view text)
{
    // The grammar is checked here; the range by the one integer conversion.
    if (!IsPlainDecimal(text) || text.size() > 11)
        return std::nullopt;
    try {
        return FieldToInt(text);
    } catch (const Failure&) {
        return std::nullopt;
    }
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

} // namespace

std::optional<RegionCoords> ParseRegionName(std::string_view name)
{
    // The "_" after RX: RX may start with "-" but never holds "_", so the first one splits.
    const std::size_t split = name.find('_');
    if (split == std::string_view::npos)
        return std::nullopt;
    const std::optional<std::int32_t> rx = PlainInt(name.substr(0, split));
    const std::optional<std::int32_t> ry = PlainInt(name.substr(split + 1));
    if (!rx || !ry)
        return std::nullopt;
    return RegionCoords{*rx, *ry};
}

std::optional<RegionCoords> ParseRegionFileName(std::string_view fileName)
{
    if (!fileName.ends_with(RegionFileSuffix))
        return std::nullopt;
    fileName.remove_suffix(RegionFileSuffix.size());
    return ParseRegionName(fileName);
}

std::string RegionName(RegionCoords region)
{
    return IntToField(region.rx) + "_" + IntToField(region.ry);
}

std::string RegionFileName(RegionCoords region)
{
    return RegionName(region) + std::string(RegionFileSuffix);
}

bool NamesRegionFile(std::string_view path)
{
    // The suffix holds no "/": the last step ends in it exactly when the whole path does.
    if (path.size() < RegionFileSuffix.size())
        return false;
    return std::equal(RegionFileSuffix.begin(), RegionFileSuffix.end(), path.end() - RegionFileSuffix.size(),
        [](char rule, char name) { return rule == LowerAscii(name); });
}

void RefusePictureOverRegionFile(const std::string& path)
{
    if (NamesRegionFile(path))
        throw Failure("Will not write a picture to \"" + FullPathName(path) + "\": the name of a region file");
}

} // namespace zelm
