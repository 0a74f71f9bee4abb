#include "picture/outputfile.h"

#include "base/failure.h"
#include "base/filepath.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace zelm {
namespace {

[[noreturn]] void FailWrite(const std::string& path, int error)
{
    FailFile("Cannot write", path, SystemErrorText(error));
}

[[noreturn]] void FailExists(const std::string& path)
{
    throw FileExists("The file \"" + FullPathName(path) + "\" already exists");
}

// The folder part and the last step of `path`; the folder is "." for a bare name.
std::pair<std::string, std::string> SplitPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Six characters for a temporary name; random where the system gives randomness, varied otherwise.
std::string RandomSuffix()
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
        static std::atomic<std::uint64_t> counter = 0;
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        bits = (static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(::getpid()) << 32)) +
            0x9E3779B97F4A7C15u * ++counter;
    }
    std::string suffix(6, 'x');
    for (char& c : suffix) {
        c = Letters[bits % (sizeof Letters - 1)];
        bits /= sizeof Letters - 1;
    }
    return suffix;
}

int Renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags)
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 28))
    return ::renameat2(fromFolder, from, toFolder, to, flags);
#else
    return static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
#endif
}

// The temporary files alive now, where a signal handler can reach them without allocating or locking:
// a slot is claimed, its name written, and only then its folder published.
struct PendingFile {
    std::atomic<bool> claimed{false};
    std::atomic<int> folder{-1};
    char name[256] = {};
};
constexpr std::size_t PendingSlots = 8;
PendingFile Pending[PendingSlots];

int Remember(int folder, const std::string& name)
{
    if (name.size() >= sizeof PendingFile::name)
        return -1;
    for (std::size_t slot = 0; slot < PendingSlots; ++slot) {
        bool expected = false;
        if (Pending[slot].claimed.compare_exchange_strong(expected, true)) {
            std::memcpy(Pending[slot].name, name.c_str(), name.size() + 1);
            Pending[slot].folder.store(folder, std::memory_order_release);
            return static_cast<int>(slot);
        }
    }
    return -1; // more pictures at once than slots: these are still removed on every ordinary way out
}

} // namespace

void RemoveTemporaryFilesNow() noexcept
{
    for (PendingFile& pending : Pending) {
        const int folder = pending.folder.load(std::memory_order_acquire);
        if (folder >= 0)
            ::unlinkat(folder, pending.name, 0);
    }
}

OutputFile::OutputFile(std::string path, bool replace) : path_(std::move(path)), replace_(replace)
{
    auto [folder, base] = SplitPath(path_);
    if (path_.empty())
        FailWrite(path_, ENOENT);
    // "pictures/" or "a/.." name folders, whatever is on disk.
    if (base.empty() || base == "." || base == "..")
        FailWrite(path_, EISDIR);

    folder_ = FileDescriptor(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder_.Get() < 0)
        FailWrite(path_, errno);
    struct stat info { };
    if (::fstatat(folder_.Get(), base.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(info.st_mode))
            FailWrite(path_, EISDIR);
        if (!replace_)
            FailExists(path_);
    } else if (errno != ENOENT) {
        FailWrite(path_, errno);
    }

    // The temporary name must fit where the final one fits: a long last step is cut for it.
    constexpr std::size_t KeptOfBase = 200;
    const std::string stem = "." + base.substr(0, KeptOfBase) + ".";
    for (int attempt = 0;; ++attempt) {
        std::string name = stem + RandomSuffix();
        // Created as any new file is, 0666 less the umask: the picture gets the permissions it would get
        // if it were written in place, with no need to read the umask.
        file_ = ::openat(folder_.Get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (file_ >= 0) {
            temporary_ = std::move(name);
            slot_ = Remember(folder_.Get(), temporary_);
            break;
        }
        if (errno != EEXIST || attempt == 100)
            FailWrite(path_, errno);
    }
    base_ = std::move(base);
}

OutputFile::~OutputFile()
{
    Discard();
}

void OutputFile::Forget() noexcept
{
    if (slot_ < 0)
        return;
    Pending[slot_].folder.store(-1, std::memory_order_release);
    Pending[slot_].claimed.store(false, std::memory_order_release);
    slot_ = -1;
}

void OutputFile::Discard() noexcept
{
    Forget();
    if (file_ >= 0) {
        ::close(file_);
        file_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlinkat(folder_.Get(), temporary_.c_str(), 0);
        temporary_.clear();
    }
}

void OutputFile::SyncFolder() const noexcept
{
    // The rename lives in the folder: sync it too, so that the new name survives a crash. The picture has
    // its name by now, so this is done as well as the system allows and not reported.
    const int folder = ::openat(folder_.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}

void OutputFile::Commit()
{
    if (file_ < 0)
        FailWrite(path_, EBADF); // committed already, or a failed commit left nothing to commit
    try {
        // The bytes reach the disk before the name does: after a crash the name holds the old picture or
        // the whole new one, never an empty or partial file. A file system that cannot sync has nothing
        // to wait for.
        if (::fsync(file_) != 0 && errno != EINVAL && errno != EROFS)
            FailWrite(path_, errno);
        // Some file systems report a failed write only when the file is closed.
        const int closed = ::close(std::exchange(file_, -1));
        if (closed != 0 && errno != EINTR)
            FailWrite(path_, errno);

        const char* from = temporary_.c_str();
        const char* to = base_.c_str();
        const int folder = folder_.Get();
        if (replace_) {
            if (::renameat(folder, from, folder, to) != 0)
                FailWrite(path_, errno);
        } else if (Renameat2(folder, from, folder, to, RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST)
                FailExists(path_);
            if (errno != EINVAL && errno != ENOSYS)
                FailWrite(path_, errno);
            // A file system without the no-replace rename: a new link never replaces a name either.
            if (::linkat(folder, from, folder, to, 0) != 0) {
                if (errno == EEXIST)
                    FailExists(path_);
                FailWrite(path_, errno);
            }
            ::unlinkat(folder, from, 0);
        }
        Forget();
        temporary_.clear();
        SyncFolder();
    } catch (...) {
        Discard();
        throw;
    }
}

} // namespace zelm
