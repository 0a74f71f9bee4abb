#pragma once
// The whole content of a file, read at once into a buffer of its own.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zelm {

// Owns the bytes of one file. Large buffers are backed by transparent huge pages where the system
// offers them: filling a buffer of small pages costs far more in page faults than the read itself.
class FileBytes {
public:
    FileBytes() = default;
    FileBytes(FileBytes&& other) noexcept;
    FileBytes& operator=(FileBytes&& other) noexcept;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();

    // A zero-filled buffer of `size` bytes; throws std::bad_alloc when it cannot be had.
    static FileBytes Allocate(std::size_t size);

    std::span<std::uint8_t> Bytes() { return {data_, size_}; }
    std::span<const std::uint8_t> Bytes() const { return {data_, size_}; }

private:
    void Release() noexcept;

    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0; // length of the anonymous mapping; 0 when data_ came from operator new
};

// Opens `name` (relative to the current directory) for reading, without blocking and without any
// lock, and reads all of it. Throws Failure:
//   "Cannot open file "<full path>". <system description>"   missing, a directory, not a regular file, ...
//   "Cannot read file "<full path>". <description>"          the read fails, comes up short, or the
//                                                            file is too large to hold in memory
FileBytes ReadWholeFile(const std::string& name);

// A system error description as messages show it: trailing blanks, control characters and periods cut.
std::string SystemErrorText(int error);

} // namespace zelm
