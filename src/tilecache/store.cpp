#include "tilecache/store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

namespace zelm {
namespace {

constexpr const char* EntrySuffix = ".tile";
constexpr const char* TemporaryPrefix = ".tmp-";
// Far above any entry (a path, a sentence, 128 KiB of classes and a viewer's tile at worst): a larger file
// is foreign.
constexpr off_t LargestEntry = off_t{4} << 20;

struct CloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReadAll(int fd, std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// Creates `folder` and the folders above it that are missing, for this user alone.
bool MakeFolders(const std::string& folder)
{
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string step = folder.substr(0, slash);
        if (!step.empty() && ::mkdir(step.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

// A name no other writer uses at the same time: the process, a count and the clock.
std::string TemporaryName(const std::string& entryName)
{
    static std::atomic<std::uint64_t> count = 0;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return TemporaryPrefix + entryName + "." + std::to_string(::getpid()) + "." + std::to_string(++count) + "." +
        std::to_string(now.tv_nsec);
}

struct Found {
    std::string name;
    std::uint64_t size = 0;
    std::int64_t usedNs = 0;
};

} // namespace

TileCache::TileCache(std::string folder, std::uint64_t cap) : folder_(std::move(folder)), cap_(cap)
{
}

std::string TileCache::EntryName(const std::string& path)
{
    // FNV-1a, 64 bits: two paths with one name only take each other's place, as each entry holds its path.
    std::uint64_t hash = 0xCBF29CE484222325u;
    for (const char c : path) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3u;
    }
    std::string name(16, '0');
    for (std::size_t digit = name.size(); digit-- > 0; hash >>= 4)
        name[digit] = "0123456789abcdef"[hash & 0xF];
    return name + std::string(EntrySuffix);
}

std::optional<TileCacheEntry> TileCache::Lookup(const std::string& path, const FileStamp& stamp) const
{
    auto entry = std::make_unique<TileCacheEntry>();
    if (!Lookup(path, stamp, *entry))
        return std::nullopt;
    return std::move(*entry);
}

bool TileCache::Lookup(
    const std::string& path, const FileStamp& stamp, TileCacheEntry& entry, TileEntryParts parts) const
{
    const std::string name = folder_ + "/" + EntryName(path);
    const FileDescriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (file.Get() < 0)
        return false;
    struct stat info { };
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 || info.st_size > LargestEntry)
        return false;
    thread_local std::vector<std::uint8_t> bytes;
    bytes.resize(static_cast<std::size_t>(info.st_size));
    if (!ReadAll(file.Get(), bytes.data(), bytes.size()) || !DecodeTileEntry(bytes, entry, parts) ||
        entry.path != path || !(entry.stamp == stamp))
        return false;
    // Just used: eviction goes by the modification time, which every file system keeps.
    const timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    ::futimens(file.Get(), times);
    return true;
}

bool TileCache::Store(const TileCacheEntry& entry)
{
    const std::vector<std::uint8_t> bytes = EncodeTileEntry(entry);
    const std::string name = EntryName(entry.path);
    const std::string temporary = folder_ + "/" + TemporaryName(name);
    const auto create = [&] {
        return ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    };
    int fd = create();
    if (fd < 0 && errno == ENOENT && MakeFolders(folder_))
        fd = create();
    if (fd < 0)
        return false;
    // Not synced: after a crash an entry cut short fails its checksum and is drawn again.
    const bool written = WriteAll(fd, bytes.data(), bytes.size());
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), (folder_ + "/" + name).c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The first store counts the folder; later ones only when the count and what was stored since pass the cap.
    if (!counted_ || estimate_.fetch_add(bytes.size()) + bytes.size() > cap_) {
        // One thread counts and evicts; the others go on, the next store past the cap looks again.
        const std::unique_lock lock(evicting_, std::try_to_lock);
        if (lock.owns_lock())
            Evict(cap_ - cap_ / 8);
    }
    return true;
}

void TileCache::Evict(std::uint64_t target)
{
    const std::unique_ptr<DIR, CloseDir> dir(::opendir(folder_.c_str()));
    if (!dir)
        return;
    std::vector<Found> entries;
    std::uint64_t total = 0;
    while (const dirent* item = ::readdir(dir.get())) {
        std::string name = item->d_name;
        if (!EndsWith(name, EntrySuffix) || name.front() == '.')
            continue;
        struct stat info { };
        if (::fstatat(::dirfd(dir.get()), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const auto size = static_cast<std::uint64_t>(info.st_size);
        total += size;
        entries.push_back(
            {std::move(name), size, std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec});
    }
    if (total > target) {
        std::sort(entries.begin(), entries.end(), [](const Found& a, const Found& b) { return a.usedNs < b.usedNs; });
        for (const Found& found : entries) {
            if (total <= target)
                break;
            if (::unlinkat(::dirfd(dir.get()), found.name.c_str(), 0) == 0)
                total -= found.size;
        }
    }
    estimate_ = total;
    counted_ = true;
}

void TileCache::Clear()
{
    const std::unique_ptr<DIR, CloseDir> dir(::opendir(folder_.c_str()));
    if (!dir)
        return;
    std::vector<std::string> names;
    while (const dirent* item = ::readdir(dir.get())) {
        const std::string name = item->d_name;
        if (EndsWith(name, EntrySuffix) || name.rfind(TemporaryPrefix, 0) == 0)
            names.push_back(name);
    }
    for (const std::string& name : names)
        ::unlinkat(::dirfd(dir.get()), name.c_str(), 0);
    estimate_ = 0;
}

} // namespace zelm
