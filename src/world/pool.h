#pragma once
// A bounded pool of worker threads over a list of items (the regions of a world): workers take the
// items in order, each with its own piece reader reused from file to file, and hand their results back
// to the calling thread, which takes them one by one. Workers never run more than a bounded number of
// items ahead of the taker, so memory stays bounded whatever the number of items.

#include "regionfile/filebytes.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace zelm {

struct PoolRun {
    std::size_t threads = 0; // workers; 0 for one per core (never more than there are items)
    // When given and set (from any thread), the workers take no further item and RunPool returns false
    // before it hands on another.
    const std::atomic<bool>* stop = nullptr;
    // Called on the calling thread before each result is handed on, with how many items the workers
    // have finished of all, and once more with (all, all) when every result was handed on.
    std::function<void(std::size_t done, std::size_t total)> progress;
    // Whether a worker may start `item` while `next` is the first item whose result is not yet handed
    // on or still being handled. Must hold for item == next. Empty: item < next + 2 x workers.
    std::function<bool(std::size_t item, std::size_t next)> mayStart;
    // false: results are handed on as they are finished, in any order (to merge small results).
    bool ordered = true;
};

// How many workers a pool of `threads` (0: one per core) starts for `items` items.
std::size_t PoolWorkers(std::size_t threads, std::size_t items);

namespace pool_detail {

// The threads, the taking of items and the waiting, apart from the results' type.
class PoolCore {
public:
    PoolCore(std::size_t items, const PoolRun& run);
    PoolCore(const PoolCore&) = delete;
    PoolCore& operator=(const PoolCore&) = delete;
    // Stops the workers and waits for them.
    ~PoolCore();

    // Starts the workers: each calls produce(reader, item) for the items it takes, outside the lock;
    // produce stores the result under Lock() and calls Finished(). What produce throws stops the pool
    // and comes out of WaitForResult.
    void Start(std::function<void(PieceReader& reader, std::size_t item)> produce);

    std::mutex& Lock() { return mutex_; }
    // With the lock held: one more item finished; wakes the taker.
    void Finished() { ++done_; }
    void WakeTaker();

    // Waits (lock held through `lock`) until ready() or the pool is to stop. Returns false when the
    // stop flag is set; rethrows a worker's failure.
    bool WaitForResult(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready);
    // With the lock held: the first item not yet handed on is now `next`; wakes the workers.
    void Advance(std::size_t next);

    std::size_t Done() const { return done_; }
    std::size_t Items() const { return items_; }
    bool StopAsked() const { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }

private:
    void Work(const std::function<void(PieceReader&, std::size_t)>& produce);
    void Stop();

    std::size_t items_;
    std::size_t workers_;
    const std::atomic<bool>* stop_;
    std::function<bool(std::size_t, std::size_t)> mayStart_;
    std::function<void(PieceReader&, std::size_t)> produce_;
    std::mutex mutex_;
    std::condition_variable toWorkers_;
    std::condition_variable toTaker_;
    std::size_t taken_ = 0; // items taken by workers
    std::size_t next_ = 0;  // the first item not yet handed on
    std::size_t done_ = 0;  // items finished by workers
    bool stopped_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> threads_;
};

} // namespace pool_detail

// Runs work(PieceReader&, std::size_t item) -> Result for items 0 ... count - 1 on the workers and
// take(std::size_t item, Result& result) on the calling thread for each result, in item order (or as
// they finish when !run.ordered). take may return bool: false stops the pool there.
// Returns true when every result was handed on; false when the stop flag or take stopped it. A failure
// thrown by work or by take stops the workers and comes out of here once they have stopped.
template <typename Result, typename Work, typename Take>
bool RunPool(std::size_t count, const PoolRun& run, Work&& work, Take&& take)
{
    struct Slot {
        std::optional<Result> result;
        bool handed = false; // handed on (out of order)
    };
    std::deque<Slot> slots; // items first ... first + size - 1; guarded by the core's lock
    std::size_t first = 0;

    pool_detail::PoolCore core(count, run);
    core.Start([&](PieceReader& reader, std::size_t item) {
        Result result = work(reader, item);
        {
            const std::lock_guard lock(core.Lock());
            if (item - first >= slots.size())
                slots.resize(item - first + 1);
            slots[item - first].result.emplace(std::move(result));
            core.Finished();
        }
        core.WakeTaker();
    });

    for (std::size_t handed = 0; handed < count; ++handed) {
        std::optional<Result> result;
        std::size_t item = 0;
        std::size_t done = 0;
        {
            std::unique_lock lock(core.Lock());
            std::size_t at = 0;
            const auto ready = [&] {
                for (at = 0; at < slots.size(); ++at) {
                    if (slots[at].result)
                        return true;
                    if (run.ordered)
                        break;
                }
                return false;
            };
            if (!core.WaitForResult(lock, ready))
                return false;
            item = first + at;
            result = std::move(slots[at].result);
            slots[at].result.reset();
            slots[at].handed = true;
            done = core.Done();
        }
        if (run.progress)
            run.progress(done, count);
        bool go = true;
        if constexpr (std::is_same_v<decltype(take(item, *result)), bool>)
            go = take(item, *result);
        else
            take(item, *result);
        result.reset();
        {
            const std::lock_guard lock(core.Lock());
            while (!slots.empty() && slots.front().handed) {
                slots.pop_front();
                ++first;
            }
            core.Advance(first);
        }
        if (!go)
            return false;
    }
    if (core.StopAsked())
        return false;
    if (run.progress)
        run.progress(count, count);
    return true;
}

} // namespace zelm
