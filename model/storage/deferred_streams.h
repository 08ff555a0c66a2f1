#pragma once
// Streams of a save whose encoding (compression) runs on worker threads while the save goes
// on serialising the rest. The caller's thread keeps every read of the document; the workers
// only encode bytes handed to them. Every stream is written into its storage, in the order it
// was handed over, before the file is committed: a compound file lays its streams out by
// name when it is committed, so the bytes of the file are those of a save on one core.

#include <QString>

#include <functional>
#include <memory>

namespace qv::cfb {
class Storage;
}

namespace qv::model {

class TtheMemoryStream;

class TDeferredStreams {
public:
    // Becomes the calling thread's current set until it is destroyed.
    TDeferredStreams();
    // Waits for the workers; streams not written by Finish are dropped.
    ~TDeferredStreams();
    TDeferredStreams(const TDeferredStreams&) = delete;
    TDeferredStreams& operator=(const TDeferredStreams&) = delete;

    // The set of the calling thread's save; null outside one.
    static TDeferredStreams* Current();

    using TEncode = std::function<bool(TtheMemoryStream*)>;
    // AEncode runs on a worker over AMemory (the stream's plain bytes); what it leaves there
    // becomes stream AName of AParent. A false or throwing encoding fails the set.
    void Add(cfb::Storage* AParent, const QString& AName, std::unique_ptr<TtheMemoryStream> AMemory,
             TEncode AEncode);
    // Waits for every encoding and writes the streams; false when an encoding or a write
    // failed (nothing more is written then).
    bool Finish();

private:
    struct TImpl;
    std::unique_ptr<TImpl> d;
};

}  // namespace qv::model
