#pragma once
// The whole content of a file, read at once into a buffer of its own.

#include "base/filedescriptor.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace zelm {

// Opens `name` (relative to the current directory) for reading, without blocking and without any
// lock, and checks that it is a regular file. Throws Failure
// "Cannot open file "<full path>". <system description>" for a missing file, a directory, a FIFO, ...
// `size` receives the file's size as the system reports it.
FileDescriptor OpenRegularFile(const std::string& name, std::uint64_t& size);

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

// Opens `name` as OpenRegularFile does and reads all of it. Throws Failure:
//   "Cannot open file "<full path>". <system description>"   missing, a directory, not a regular file, ...
//   "Cannot read file "<full path>". <description>"          the read fails, comes up short, or the
//                                                            file is too large to hold in memory
FileBytes ReadWholeFile(const std::string& name);

// Reads one file after another in pieces, through one buffer of its own that is reused from file to
// file: a fresh buffer per file would cost more in page faults than the reading.
class PieceReader {
public:
    static constexpr std::size_t DefaultCapacity = std::size_t{256} << 10;
    static constexpr std::size_t MinimumCapacity = 4096;

    // `capacity` is raised to MinimumCapacity where it is smaller.
    explicit PieceReader(std::size_t capacity = DefaultCapacity);

    // Starts on the file `name`, with OpenRegularFile's failures; the buffer is empty until Advance.
    void Open(const std::string& name);
    // Starts on an open descriptor; `name` is what failures name.
    void Open(FileDescriptor file, std::string name);

    // Keeps the bytes from `keep` on (an offset into Bytes()), moves them to the front and reads until
    // the buffer is full or the file ends. Returns false when the file gave no more bytes.
    // Throws Failure "Cannot read file "<full path>". <description>" when a read fails.
    bool Advance(std::size_t keep);
    // Reads the rest of the file without keeping it and returns how many bytes that was.
    std::uint64_t SkipRest();

    std::span<const std::uint8_t> Bytes() const { return {buffer_.get(), filled_}; }
    // The file offset of Bytes()[0].
    std::uint64_t Base() const { return base_; }
    // The file's size when it was opened; the bytes read may differ when it changes meanwhile.
    std::uint64_t SizeAtOpen() const { return sizeAtOpen_; }
    // The file's stamp when it was opened; nothing when the system could not tell.
    const std::optional<FileStamp>& StampAtOpen() const { return stampAtOpen_; }
    // Once the file is read to its end: empty when it gave as many bytes as its size said at Open,
    // else "The file changed while it was read: it held N bytes, not the M its size said".
    std::string ChangeMessage() const;

private:
    void Start(FileDescriptor file, std::string name, std::uint64_t size);
    std::size_t Read(std::uint8_t* into, std::size_t count);

    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t capacity_;
    std::size_t filled_ = 0;
    std::uint64_t base_ = 0;
    std::uint64_t sizeAtOpen_ = 0;
    std::optional<FileStamp> stampAtOpen_;
    std::uint64_t read_ = 0; // bytes the file gave since Open, kept or skipped
    FileDescriptor file_;
    std::string name_;
};

} // namespace zelm
