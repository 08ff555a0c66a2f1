#include "model/storage/deferred_streams.h"

#include "model/storage/the_memory_stream.h"
#include "platform/storage/compound_file.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <deque>

namespace qv::model {

namespace {
thread_local TDeferredStreams* gCurrent = nullptr;
}

struct TDeferredStreams::TImpl {
    struct TEntry {
        cfb::Storage* Parent = nullptr;
        QString Name;
        std::unique_ptr<TtheMemoryStream> Memory;
        bool Ok = false;
    };
    QThreadPool Pool;
    // Bounds the plain bytes waiting for a worker: the caller waits rather than holding
    // every page of the project unencoded at once.
    QSemaphore Slots;
    std::deque<TEntry> Entries;  // stable addresses while entries are added
    std::atomic<bool> Failed{false};
    TDeferredStreams* Previous = nullptr;

    explicit TImpl(int AWorkers) : Slots(2 * AWorkers) { Pool.setMaxThreadCount(AWorkers); }
};

TDeferredStreams::TDeferredStreams()
    : d(std::make_unique<TImpl>(std::max(1, QThread::idealThreadCount()))) {
    d->Previous = gCurrent;
    gCurrent = this;
}

TDeferredStreams::~TDeferredStreams() {
    d->Pool.waitForDone();
    gCurrent = d->Previous;
}

TDeferredStreams* TDeferredStreams::Current() { return gCurrent; }

void TDeferredStreams::Add(cfb::Storage* AParent, const QString& AName,
                           std::unique_ptr<TtheMemoryStream> AMemory, TEncode AEncode) {
    // A serialisation doubles its room as it grows: what waits holds only its bytes.
    AMemory->Squeeze();
    d->Entries.push_back({AParent, AName, std::move(AMemory), false});
    TImpl::TEntry* entry = &d->Entries.back();
    d->Slots.acquire();
    d->Pool.start([impl = d.get(), entry, encode = std::move(AEncode)] {
        try {
            entry->Ok = encode(entry->Memory.get());
        } catch (...) {
            entry->Ok = false;
        }
        if (!entry->Ok)
            impl->Failed = true;
        impl->Slots.release();
    });
}

bool TDeferredStreams::Finish() {
    d->Pool.waitForDone();
    if (d->Failed)
        return false;
    for (TImpl::TEntry& e : d->Entries) {
        if (!e.Parent || !e.Parent->writeStream(e.Name, e.Memory->Bytes()))
            return false;
        e.Memory.reset();
    }
    d->Entries.clear();
    return true;
}

}  // namespace qv::model
