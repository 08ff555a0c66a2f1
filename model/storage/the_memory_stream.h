#pragma once
// The model's memory streams: a random-access QIODevice over bytes in memory, always open
// for reading and writing. Seeking past the end is allowed; a write there fills the gap
// with zero bytes.

#include <QByteArray>
#include <QIODevice>

namespace qv::model {

class TtheMemoryStream : public QIODevice {
public:
    TtheMemoryStream();
    explicit TtheMemoryStream(const QByteArray& bytes);  // the bytes, positioned at 0
    ~TtheMemoryStream() override;

    bool isSequential() const override { return false; }
    qint64 size() const override { return fData.size(); }
    bool seek(qint64 pos) override;

    // Changes the size (new bytes are zero); a position past the new end moves to the end.
    void SetSize(qint64 newSize);
    qint64 Capacity() const { return fData.capacity(); }
    void SetCapacity(qint64 capacity);
    // Gives back the room past the end (the stream stays as it is).
    void Squeeze() { fData.squeeze(); }
    void Clear();

    const QByteArray& Bytes() const { return fData; }
    char* Memory() { return fData.data(); }
    // Replaces the content and rewinds.
    void SetBytes(const QByteArray& bytes);

    // The whole file as content (rewound); false, content unchanged, when it cannot be read.
    bool LoadFromFile(const QString& fileName);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

    QByteArray fData;
};

// A memory stream whose writes double the capacity before growing, so that large
// serialisations (whole pages and trees) do not reallocate on every write.
class TFastMemoryStream : public TtheMemoryStream {
public:
    using TtheMemoryStream::TtheMemoryStream;

protected:
    qint64 writeData(const char* data, qint64 size) override;
};

}  // namespace qv::model
