#include "regionfile/filebytes.h"

#include "base/failure.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace zelm {
namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;

std::size_t PhysicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return SIZE_MAX;
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
}

std::size_t PageSize()
{
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pageSize > 0 ? static_cast<std::size_t>(pageSize) : 4096;
}

// Whether transparent huge pages are given to regions that ask for them (asked once).
bool HugePagesOn()
{
    static const bool on = [] {
        const int fd = ::open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        char setting[64] = {};
        const ssize_t got = ::read(fd, setting, sizeof setting - 1);
        ::close(fd);
        return got > 0 && std::strstr(setting, "[never]") == nullptr;
    }();
    return on;
}

} // namespace

FileBytes::FileBytes(FileBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0))
{
}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept
{
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
    }
    return *this;
}

FileBytes::~FileBytes()
{
    Release();
}

void FileBytes::Release() noexcept
{
    if (mapped_ != 0)
        ::munmap(data_, mapped_);
    else
        ::operator delete(data_);
    data_ = nullptr;
    size_ = 0;
    mapped_ = 0;
}

FileBytes FileBytes::Allocate(std::size_t size)
{
    FileBytes bytes;
    const std::size_t page = PageSize();
    if (size >= HugePage && size <= SIZE_MAX - 2 * HugePage) {
        // Anonymous pages arrive zero-filled. Map a huge page more than needed so that the buffer
        // can start on a huge-page boundary, and give the slack back at once. The length is only
        // rounded up to a small page: the part after the last whole huge page gets small pages
        // instead of a huge one that would be zeroed and held for a few bytes.
        const std::size_t length = (size + page - 1) / page * page;
        void* area = ::mmap(nullptr, length + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area != MAP_FAILED) {
            auto* const base = static_cast<std::uint8_t*>(area);
            const std::size_t head = (HugePage - reinterpret_cast<std::uintptr_t>(area) % HugePage) % HugePage;
            std::uint8_t* const aligned = base + head;
            if (head != 0)
                ::munmap(base, head);
            if (HugePage - head != 0)
                ::munmap(aligned + length, HugePage - head);
            bytes.data_ = aligned;
            bytes.size_ = size;
            bytes.mapped_ = length;
            // Both calls are advice: where they fail the buffer still works and fills on demand.
            // With huge pages the read's own faults are cheapest; with small pages, populating up
            // front halves the cost of the many faults the read would take.
            ::madvise(bytes.data_, length, MADV_HUGEPAGE);
            if (!HugePagesOn())
                ::madvise(bytes.data_, length, MADV_POPULATE_WRITE);
            return bytes;
        }
    }
    bytes.data_ = static_cast<std::uint8_t*>(::operator new(size == 0 ? 1 : size));
    std::memset(bytes.data_, 0, size);
    bytes.size_ = size;
    return bytes;
}

FileDescriptor OpenRegularFile(const std::string& name, std::uint64_t& size)
{
    // O_NONBLOCK: a FIFO or a device named here must not hang the program.
    FileDescriptor file(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0)
        FailFile("Cannot open", name, SystemErrorText(errno));

    struct stat info { };
    if (::fstat(file.Get(), &info) != 0)
        FailFile("Cannot open", name, SystemErrorText(errno));
    if (S_ISDIR(info.st_mode))
        FailFile("Cannot open", name, SystemErrorText(EISDIR));
    if (!S_ISREG(info.st_mode))
        FailFile("Cannot open", name, "Not a regular file");
    size = static_cast<std::uint64_t>(info.st_size);
    return file;
}

FileBytes ReadWholeFile(const std::string& name)
{
    std::uint64_t fileSize = 0;
    const FileDescriptor file = OpenRegularFile(name, fileSize);
    if (fileSize > PhysicalMemory())
        FailFile("Cannot read", name, "The file is too large to hold in memory");
    const auto size = static_cast<std::size_t>(fileSize);
    FileBytes bytes;
    try {
        bytes = FileBytes::Allocate(size);
    } catch (const std::bad_alloc&) {
        FailFile("Cannot read", name, "The file is too large to hold in memory");
    }

    // One read normally delivers it all; go on only where the system hands it over in parts.
    std::size_t done = 0;
    const std::span<std::uint8_t> buffer = bytes.Bytes();
    while (done < size) {
        const ssize_t got = ::read(file.Get(), buffer.data() + done, size - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            FailFile("Cannot read", name, SystemErrorText(errno));
        }
        if (got == 0)
            FailFile("Cannot read", name,
                "It ended after " + std::to_string(done) + " of its " + std::to_string(size) + " bytes");
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

PieceReader::PieceReader(std::size_t capacity)
    : buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(std::max(capacity, MinimumCapacity))),
      capacity_(std::max(capacity, MinimumCapacity))
{
}

void PieceReader::Open(const std::string& name)
{
    std::uint64_t size = 0;
    FileDescriptor file = OpenRegularFile(name, size);
    Start(std::move(file), name, size);
}

void PieceReader::Open(FileDescriptor file, std::string name)
{
    struct stat info { };
    const std::uint64_t size = ::fstat(file.Get(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    Start(std::move(file), std::move(name), size);
}

void PieceReader::Start(FileDescriptor file, std::string name, std::uint64_t size)
{
    sizeAtOpen_ = size;
    stampAtOpen_ = StampOfFile(file.Get());
    file_ = std::move(file);
    name_ = std::move(name);
    filled_ = 0;
    base_ = 0;
    read_ = 0;
}

std::string PieceReader::ChangeMessage() const
{
    if (read_ == sizeAtOpen_)
        return {};
    return "The file changed while it was read: it held " + std::to_string(read_) + " bytes, not the " +
        std::to_string(sizeAtOpen_) + " its size said";
}

std::size_t PieceReader::Read(std::uint8_t* into, std::size_t count)
{
    for (;;) {
        const ssize_t got = ::read(file_.Get(), into, count);
        if (got >= 0) {
            read_ += static_cast<std::uint64_t>(got);
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR)
            FailFile("Cannot read", name_, SystemErrorText(errno));
    }
}

bool PieceReader::Advance(std::size_t keep)
{
    keep = std::min(keep, filled_);
    std::memmove(buffer_.get(), buffer_.get() + keep, filled_ - keep);
    filled_ -= keep;
    base_ += keep;
    bool more = false;
    while (filled_ < capacity_) {
        const std::size_t got = Read(buffer_.get() + filled_, capacity_ - filled_);
        if (got == 0)
            break;
        filled_ += got;
        more = true;
    }
    return more;
}

std::uint64_t PieceReader::SkipRest()
{
    std::uint64_t skipped = 0;
    for (;;) {
        const std::size_t got = Read(buffer_.get(), capacity_);
        if (got == 0)
            return skipped;
        skipped += got;
    }
}

} // namespace zelm
