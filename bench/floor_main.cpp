// zelm-floor FILE: the least work that brings a region file's bytes into a process. It maps the
// file with MAP_POPULATE and touches the kind bytes of each full-length record (18 + i * 640), the
// yardstick `zelm-cli query` is held against by bench/process_ratio.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("Usage: zelm-floor FILE\n", stderr);
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat info { };
    if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_size <= 0) {
        std::perror(argv[1]);
        return 1;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    void* area = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (area == MAP_FAILED) {
        std::perror("mmap");
        return 1;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(area);
    unsigned sum = 0;
    for (std::size_t offset = 18; offset + 1 < size; offset += 640)
        sum += bytes[offset] + bytes[offset + 1];
    ::munmap(area, size);
    ::close(fd);
    // Printing the sum keeps the touches from being optimised away.
    std::printf("%u\n", sum);
    return 0;
}
