#pragma once
// Image lists of equal-sized pictures, and the common-control image-list stream ("IL"
// header, then the colour bitmap and, with a mask, a monochrome mask bitmap, images laid out
// four to a row) in which skin packages carry them.

#include <QImage>
#include <QList>
#include <QSize>

class QByteArray;

namespace qv::app {

class TImageList {
public:
    explicit TImageList(QSize size = QSize(16, 16)) : FSize(size) {}
    QSize Size() const { return FSize; }
    int Count() const { return static_cast<int>(FImages.size()); }
    const QImage& Image(int i) const { return FImages.at(i); }
    void Add(const QImage& image);  // scaled to the list's size when it differs
    void Clear() { FImages.clear(); }
    void Assign(const TImageList& other);
    // A loaded list replaces the first images of this one; this list's images beyond the
    // loaded count are kept behind them, each made transparent where it has the colour of
    // its top-left pixel.
    void Merge(const TImageList& loaded);

    // Reads one stream; false (and the list unchanged) when the bytes are no image list.
    bool ReadStream(const QByteArray& bytes);
    QByteArray WriteStream() const;

private:
    QSize FSize;
    QList<QImage> FImages;
};

}  // namespace qv::app
