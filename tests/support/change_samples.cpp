// Writes a changed copy of the sample folder, for trying `zelm-cli diff`: zelm-change-samples OLD NEW
// copies the region files of OLD (the sample folder) into NEW with the changes of the table below, one
// of each kind a comparison tells apart. NEW must not exist yet.
#include "regionfile/walk.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// What happens to a region's file in the copy.
struct Change {
    std::set<std::int32_t> kinds;   // each record replaced by one of another kind
    std::set<std::int32_t> bytes;   // one byte of each record changed, its kind kept
    std::int32_t keepRecords = -1;  // the copy ends after this many records; -1 for all
    std::int32_t appendRecords = 0; // "0000" records appended after the last whole one
    bool header = false;            // the header's first byte changed
    std::uint32_t tail = 0;         // bytes appended after the last record
};

std::map<std::string, Change> Changes()
{
    std::map<std::string, Change> changes;
    changes["20_16"].header = true;
    changes["20_17"].kinds = {2046, 2047, 30000};
    changes["21_17"].bytes = {5, 6000, 50000};
    changes["21_18"].keepRecords = 65530;
    changes["22_16"].appendRecords = 3;
    changes["19_18"].tail = 4;
    return changes;
}
const std::string Removed = "19_16";
const std::string AddedFrom = "22_17", Added = "23_17";

Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        throw std::runtime_error("Cannot write " + path.string());
}

Bytes Changed(const Bytes& old, const Change& change)
{
    Bytes now(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(std::min(old.size(), zelm::RegionHeaderSize)));
    if (change.header && !now.empty())
        now[0] ^= 0xFF;
    zelm::WalkRegion(old, [&](const zelm::Record& record) {
        if (change.keepRecords >= 0 && record.index >= change.keepRecords)
            return;
        if (change.kinds.contains(record.index)) {
            // "0000" becomes a "4000" record, any other kind a "0000" one.
            const bool empty = record.k0 == 0 && record.k1 == 0;
            Bytes other(empty ? 130 : 6, 0);
            if (empty)
                other[0] = 0x40;
            now.insert(now.end(), other.begin(), other.end());
            return;
        }
        const std::size_t start = now.size();
        now.insert(now.end(), record.bytes, record.bytes + record.length);
        if (change.bytes.contains(record.index))
            now[start + (record.length > 10 ? 10 : 4)] ^= 0x5A;
    });
    for (std::int32_t i = 0; i < change.appendRecords; ++i)
        now.insert(now.end(), {0, 0, 1, 2, 3, 4});
    for (std::uint32_t i = 0; i < change.tail; ++i)
        now.push_back(static_cast<std::uint8_t>(0xA0 + i));
    return now;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "Usage: zelm-change-samples OLD NEW\n";
        return 2;
    }
    try {
        const std::filesystem::path old = argv[1];
        const std::filesystem::path now = argv[2];
        if (std::filesystem::exists(now))
            throw std::runtime_error(now.string() + " exists already");
        std::filesystem::create_directories(now);
        const std::map<std::string, Change> changes = Changes();
        for (const auto& entry : std::filesystem::directory_iterator(old)) {
            const std::string file = entry.path().filename().string();
            const std::string suffix = "_conv.dat";
            if (!file.ends_with(suffix))
                continue;
            const std::string region = file.substr(0, file.size() - suffix.size());
            if (region == Removed)
                continue;
            const Bytes bytes = ReadFile(entry.path());
            const auto change = changes.find(region);
            WriteFile(now / file, change == changes.end() ? bytes : Changed(bytes, change->second));
            if (region == AddedFrom)
                WriteFile(now / (Added + suffix), bytes);
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
