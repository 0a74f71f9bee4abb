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

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    // Offset of the record appended as the i-th (0-based) by Record/Records.
    std::size_t OffsetOf(std::size_t record) const { return offsets_.at(record); }

    void WriteTo(const std::filesystem::path& path) const;

private:
    std::vector<std::uint8_t> bytes_;
    std::vector<std::size_t> offsets_;
};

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

// The sample folder the program is shown and tried with: 20_18 and 20_17, whole regions of 65536
// records in a mix of kinds. Block 0 of 20_18 is a "0000" record.
void WriteSampleRegions(const std::filesystem::path& directory);

} // namespace zelm::fixtures
