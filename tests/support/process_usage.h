#pragma once
// What a test process holds: its open descriptors, threads and resident memory, for the tests that
// prove that failures and reloads leak none of them and that closing a window leaves no work behind.

#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>

namespace zelm::fixtures {

// AddressSanitizer holds freed memory back for a while, so resident memory grows there whatever the
// program frees; LeakSanitizer checks for leaks in that build instead.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool FreedMemoryIsHeldBack = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool FreedMemoryIsHeldBack = true;
#else
inline constexpr bool FreedMemoryIsHeldBack = false;
#endif
#else
inline constexpr bool FreedMemoryIsHeldBack = false;
#endif

inline std::size_t OpenDescriptors()
{
    std::size_t count = 0;
    DIR* fds = ::opendir("/proc/self/fd");
    if (fds == nullptr)
        return 0;
    while (const dirent* entry = ::readdir(fds))
        if (entry->d_name[0] != '.')
            ++count;
    ::closedir(fds);
    return count;
}

// The threads the process runs now.
inline std::size_t RunningThreads()
{
    std::size_t count = 0;
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr)
        return 0;
    while (const dirent* entry = ::readdir(tasks))
        if (entry->d_name[0] != '.')
            ++count;
    ::closedir(tasks);
    return count;
}

inline std::uint64_t ResidentBytes()
{
    std::uint64_t pages = 0;
    std::uint64_t resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

} // namespace zelm::fixtures
