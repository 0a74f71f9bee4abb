#include "cli/cli.h"
#include "picture/outputfile.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iostream>
#include <string_view>
#include <vector>

namespace {

// Interrupted or told to stop: no picture is left half-written, then the signal does what it would.
extern "C" void OnStopSignal(int signal)
{
    zelm::RemoveTemporaryFilesNow();
    static_cast<void>(std::signal(signal, SIG_DFL));
    static_cast<void>(std::raise(signal));
}

// A descriptor 0 to 2 that the caller closed would be the number the next file gets, and what is meant
// for stdout or stderr would go into a picture. Each closed one is taken by /dev/null opened for reading
// only, so that writing to it still fails as writing to a closed one does.
void HoldStandardDescriptors()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int taken = ::open("/dev/null", O_RDONLY);
        if (taken >= 0 && taken != fd)
            ::close(taken);
    }
}

} // namespace

int main(int argc, char** argv)
{
    HoldStandardDescriptors();
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before { };
        // A signal the caller has us ignore (nohup, a background job) stays ignored.
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            static_cast<void>(std::signal(signal, OnStopSignal));
    }
    std::ios::sync_with_stdio(false);
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return zelm::RunCli(args, {std::cin, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1});
}
