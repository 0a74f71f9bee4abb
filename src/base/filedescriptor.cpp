/*
 * Closes descriptors by ownership, with -1 standing for "owns nothing", and turns the system's
 * stat results and error numbers into the program's own stamp and text. Both stamp functions go
 * through StampOf, so a stamp taken from an open file compares equal to one taken from its path
 * while the file is unchanged.
 */
#include "base/filedescriptor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <utility>

namespace zelm {
namespace {

FileStamp StampOf(const struct stat& info)
{
    constexpr std::int64_t Billion = 1'000'000'000;
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
        static_cast<std::uint64_t>(info.st_size), std::int64_t{info.st_mtim.tv_sec} * Billion + info.st_mtim.tv_nsec,
        std::int64_t{info.st_ctim.tv_sec} * Billion + info.st_ctim.tv_nsec};
}

} // namespace

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1))
{
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    // Moving an object onto itself must not close the descriptor it goes on holding.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<FileStamp> StampOfFile(int fd)
{
    struct stat info { };
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return StampOf(info);
}

std::optional<FileStamp> StampOfPath(const std::string& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return StampOf(info);
}

std::string SystemErrorText(int error)
{
    std::string text = std::system_category().message(error);
    // The cast keeps UTF-8 bytes from 0x80 up from counting as negative, and so as blanks, where
    // char is signed.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) <= 32 || text.back() == '.'))
        text.pop_back();
    return text;
}

} // namespace zelm
