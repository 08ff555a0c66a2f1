#pragma once
// File-store transfers of one walk kept in flight several at once: each runs on a worker
// thread while the caller goes on with its protocol lines, and the caller takes every result
// where its protocol needs it. The caller bounds how many it starts before it takes the
// oldest, so only a few elements' bytes are held at a time. An exception of a transfer
// reaches the caller when it takes that result.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace qv::cloud {

class TStoreTransfers {
public:
    TStoreTransfers() : TStoreTransfers(DefaultThreads) {}
    // Worker threads start with the first transfers, up to threads of them.
    explicit TStoreTransfers(int threads);
    // Drops the transfers not yet begun and waits for those running (a walk that stopped
    // early leaves them behind).
    ~TStoreTransfers();
    TStoreTransfers(const TStoreTransfers&) = delete;
    TStoreTransfers& operator=(const TStoreTransfers&) = delete;

    std::future<bool> Start(std::function<bool()> transfer);

    // Enough to hide the latency of one request behind the others on a loopback or a LAN.
    static constexpr int DefaultThreads = 8;

private:
    void run();

    std::mutex fMutex;
    std::condition_variable fWake;
    std::deque<std::packaged_task<bool()>> fQueue;
    bool fStop = false;
    size_t fMaxThreads;
    std::vector<std::thread> fThreads;
};

}  // namespace qv::cloud
