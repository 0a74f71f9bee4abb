#pragma once
// Builds region files for tests, benchmarks and the sample folder: a header and records of chosen
// kinds with recognisable contents.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zelm::fixtures {

class RegionFileBuilder {
public:
    RegionFileBuilder(); // starts with an 18-byte header

    // Appends one record of kind k0,k1 at its full length; the bytes after the kind bytes
    // count up from the record's position so that each record can be told apart.
    RegionFileBuilder& Record(std::uint8_t k0, std::uint8_t k1);
    RegionFileBuilder& Records(std::size_t count, std::uint8_t k0, std::uint8_t k1);
    // Appends bytes as they are: a record cut short, a lone kind byte, a header on its own.
    RegionFileBuilder& Raw(const std::vector<std::uint8_t>& bytes);
    // Drops the last `count` bytes.
    RegionFileBuilder& Cut(std::size_t count);
    // Makes room for `bytes` more bytes and `records` more records up front, for large files.
    RegionFileBuilder& Reserve(std::size_t bytes, std::size_t records);

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    // Offset of the record appended as the i-th (0-based) by Record/Records.
    std::size_t OffsetOf(std::size_t record) const { return offsets_.at(record); }

    void WriteTo(const std::filesystem::path& path) const;

private:
    std::vector<std::uint8_t> bytes_;
    std::vector<std::size_t> offsets_;
};

// A well-mixed 32-bit hash of a point and a seed, the same in every build: the noise of the sample
// world and of other made-up pictures.
std::uint32_t Hash(std::int64_t x, std::int64_t y, std::uint32_t seed);

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Makes `directory` the current one for the lifetime of the object.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& directory);
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;
    ~CurrentDirectory();

private:
    std::filesystem::path previous_;
};

// The sample folder the program is shown and tried with: a small world of 12 regions, rx 19 to 22 by
// ry 16 to 18, whose records follow a height field over world block coordinates so that a picture
// of it, one pixel per block, reads as a map: sea ("0000" records), a shore band ("4000"), and land
// whose records grow from 132 bytes in the lowlands to 640 on the peaks; a round lake, a mountain
// ridge and an island in the south-east stand out. Block 0 of 20_18 lies in a sea bay, so its record
// is "0000" at offset 18. Every region is whole (65536 records, nothing after them) except 22_16,
// which stops halfway through the record of block 40000 and so cuts the island in half.
void WriteSampleRegions(const std::filesystem::path& directory);

} // namespace zelm::fixtures
