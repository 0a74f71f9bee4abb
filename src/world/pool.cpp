/*
 * Shares out item numbers to worker threads under one mutex and brings results or failures back to
 * the calling thread. A worker claims the next number once mayStart_ allows it, produces outside
 * the lock and comes back for more. The taker sleeps in WaitForResult and calls Advance as results
 * are handed on, which lets the workers go further. The first failure stops the pool and is
 * rethrown on the taker's thread.
 */
#include "world/pool.h"

#include <algorithm>
#include <chrono>

namespace zelm {
namespace {

// How often a waiting worker or taker looks at the stop flag, which is set without a notification.
constexpr std::chrono::milliseconds StopLook{20};

} // namespace

std::size_t PoolWorkers(std::size_t threads, std::size_t items)
{
    // hardware_concurrency may return 0, hence the floor of 1. With 8 cores and 3 items the next
    // line gives 3 workers, and with no items it gives 0.
    const std::size_t wanted = threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
    return std::min(wanted, items);
}

namespace pool_detail {

PoolCore::PoolCore(std::size_t items, const PoolRun& run)
    : items_(items), workers_(PoolWorkers(run.threads, items)), stop_(run.stop), mayStart_(run.mayStart)
{
    if (!mayStart_) {
        const std::size_t ahead = 2 * workers_;
        // With 4 workers and next at 10, items up to 17 may start.
        mayStart_ = [ahead](std::size_t item, std::size_t next) { return item < next + ahead; };
    }
}

PoolCore::~PoolCore()
{
    // Joining before stopped_ is set would wait for workers that mayStart_ still holds back.
    Stop();
    for (std::thread& thread : threads_)
        thread.join();
}

void PoolCore::Start(std::function<void(PieceReader& reader, std::size_t item)> produce)
{
    produce_ = std::move(produce);
    threads_.reserve(workers_);
    for (std::size_t i = 0; i < workers_; ++i)
        threads_.emplace_back([this] { Work(produce_); });
}

void PoolCore::Work(const std::function<void(PieceReader&, std::size_t)>& produce)
{
    PieceReader reader;
    for (;;) {
        std::size_t item = 0;
        {
            std::unique_lock lock(mutex_);
            while (!toWorkers_.wait_for(lock, StopLook,
                [&] { return stopped_ || StopAsked() || taken_ == items_ || mayStart_(taken_, next_); })) { }
            if (stopped_ || StopAsked() || taken_ == items_)
                return;
            item = taken_++;
        }
        try {
            produce(reader, item);
        } catch (...) {
            {
                const std::lock_guard lock(mutex_);
                if (!failure_)
                    failure_ = std::current_exception();
                stopped_ = true;
            }
            toWorkers_.notify_all();
            toTaker_.notify_one();
            return;
        }
    }
}

void PoolCore::WakeTaker()
{
    toTaker_.notify_one();
}

bool PoolCore::WaitForResult(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready)
{
    while (!toTaker_.wait_for(lock, StopLook, [&] { return failure_ || StopAsked() || ready(); })) { }
    // Looked at before the stop flag, so a failure is thrown even when both are set.
    if (failure_)
        std::rethrow_exception(failure_);
    return !StopAsked();
}

void PoolCore::Advance(std::size_t next)
{
    next_ = next;
    toWorkers_.notify_all();
}

void PoolCore::Stop()
{
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    toWorkers_.notify_all();
}

} // namespace pool_detail
} // namespace zelm
