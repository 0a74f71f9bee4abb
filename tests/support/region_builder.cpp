#include "support/region_builder.h"

#include "regionfile/regionfile.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace zelm::fixtures {

RegionFileBuilder::RegionFileBuilder()
{
    static constexpr char Header[] = "ZELM SAMPLE REGION";
    static_assert(sizeof Header - 1 == RegionHeaderSize);
    bytes_.assign(Header, Header + RegionHeaderSize);
}

RegionFileBuilder& RegionFileBuilder::Record(std::uint8_t k0, std::uint8_t k1)
{
    const std::size_t start = bytes_.size();
    offsets_.push_back(start);
    const std::size_t length = RecordLength(k0, k1);
    bytes_.push_back(k0);
    bytes_.push_back(k1);
    for (std::size_t i = 2; i < length; ++i)
        bytes_.push_back(static_cast<std::uint8_t>(start + i));
    return *this;
}

RegionFileBuilder& RegionFileBuilder::Records(std::size_t count, std::uint8_t k0, std::uint8_t k1)
{
    for (std::size_t i = 0; i < count; ++i)
        Record(k0, k1);
    return *this;
}

RegionFileBuilder& RegionFileBuilder::Raw(const std::vector<std::uint8_t>& bytes)
{
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

RegionFileBuilder& RegionFileBuilder::Cut(std::size_t count)
{
    bytes_.resize(bytes_.size() - count);
    return *this;
}

void RegionFileBuilder::WriteTo(const std::filesystem::path& path) const
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
    if (!file.flush())
        throw std::runtime_error("cannot write " + path.string());
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zelm-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

CurrentDirectory::CurrentDirectory(const std::filesystem::path& directory)
    : previous_(std::filesystem::current_path())
{
    std::filesystem::current_path(directory);
}

CurrentDirectory::~CurrentDirectory()
{
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

void WriteSampleRegions(const std::filesystem::path& directory)
{
    std::filesystem::create_directories(directory);
    // Mostly short records, now and then longer ones of every length rule.
    const auto fill = [](RegionFileBuilder& builder, std::size_t shift) {
        for (std::size_t i = 0; i < 65536; ++i) {
            switch ((i + shift) % 8) {
            case 4: case 5: builder.Record(0x40, 0x00); break;
            case 6: builder.Record(0x10, 0x01); break;
            case 7: builder.Record(0xFF, 0xFF); break;
            default: builder.Record(0x00, 0x00); break;
            }
        }
    };
    RegionFileBuilder origin;
    fill(origin, 0);
    origin.WriteTo(directory / "20_18_conv.dat");
    RegionFileBuilder below;
    fill(below, 3);
    below.WriteTo(directory / "20_17_conv.dat");
}

} // namespace zelm::fixtures
