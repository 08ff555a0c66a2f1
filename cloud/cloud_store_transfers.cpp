#include "cloud/cloud_store_transfers.h"

#include <algorithm>

namespace qv::cloud {

TStoreTransfers::TStoreTransfers(int threads) : fMaxThreads(size_t(std::max(1, threads))) {}

TStoreTransfers::~TStoreTransfers() {
    {
        std::lock_guard lock(fMutex);
        fStop = true;
        // Nobody takes the results any more: transfers not yet begun are dropped.
        fQueue.clear();
    }
    fWake.notify_all();
    for (std::thread& t : fThreads)
        t.join();
}

std::future<bool> TStoreTransfers::Start(std::function<bool()> transfer) {
    std::packaged_task<bool()> task(std::move(transfer));
    std::future<bool> result = task.get_future();
    {
        std::lock_guard lock(fMutex);
        fQueue.push_back(std::move(task));
    }
    // Only the caller's thread starts workers; a small walk starts only a few.
    if (fThreads.size() < fMaxThreads)
        fThreads.emplace_back([this] { run(); });
    fWake.notify_one();
    return result;
}

void TStoreTransfers::run() {
    for (;;) {
        std::packaged_task<bool()> task;
        {
            std::unique_lock lock(fMutex);
            fWake.wait(lock, [this] { return fStop || !fQueue.empty(); });
            if (fStop)
                return;
            task = std::move(fQueue.front());
            fQueue.pop_front();
        }
        task();
    }
}

}  // namespace qv::cloud
