#pragma once
// Open files as the system hands them out: a descriptor that closes itself, the stamp that tells one
// state of a file from another, and the system's error texts as messages show them.

#include <cstdint>
#include <optional>
#include <string>

namespace zelm {

// Owns an open file descriptor and closes it on every way out.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) { }
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();
    int Get() const { return fd_; }

private:
    int fd_ = -1;
};

// What tells one state of a file from another: its device and inode, its size, and its modification
// and status-change times in nanoseconds. A rewrite that keeps the size and puts back the modification
// time still changes the status-change time, which no one can set.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of an open file, or of the file `path` names (links followed); nothing when the system
// cannot tell.
std::optional<FileStamp> StampOfFile(int fd);
std::optional<FileStamp> StampOfPath(const std::string& path);

// A system error description as messages show it: trailing blanks, control characters and periods cut.
std::string SystemErrorText(int error);

} // namespace zelm
