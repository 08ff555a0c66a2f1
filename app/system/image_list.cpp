/*
 * Converts between a list of equal-sized pictures and the image-list stream: a 28-byte
 * little-endian header, a colour bitmap and an optional mask bitmap. Reading works out each
 * bitmap's length from its own headers, because the mask starts where the colour bitmap ends, then
 * cuts the sheets into cells and turns mask bits into alpha. Writing lays the cells out the same
 * way and reduces alpha to opaque or transparent. Merging lets a shorter loaded list replace only
 * the front of an existing one.
 */
#include "app/system/image_list.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QtEndian>

#include <algorithm>

namespace qv::app {

namespace {

constexpr quint16 kMagic = 0x4C49;  // "IL"
constexpr quint16 kVersion = 0x101;
constexpr quint16 ILC_MASK = 0x0001;
constexpr quint16 ILC_COLOR24 = 0x0018;
constexpr int kHeaderSize = 28;
constexpr int kPerRow = 4;
// Skin icons are small; a list beyond this is damaged.
constexpr int kMaxImages = 4096;
constexpr int kMaxSide = 256;
// Needed beside the side limits, which alone would admit a sheet of 1024 by 1048576 pixels; this
// stops at 4194304.
constexpr qint64 kMaxPixels = qint64(4) << 20;

quint16 u16(const char* p) { return qFromLittleEndian<quint16>(p); }
quint32 u32(const char* p) { return qFromLittleEndian<quint32>(p); }
qint32 s32(const char* p) { return qFromLittleEndian<qint32>(p); }

// The length of the BMP file that starts at `pos`, from its own headers; 0 when damaged.
qsizetype bmpLength(const QByteArray& bytes, qsizetype pos) {
    const qsizetype left = bytes.size() - pos;
    // The file header takes 14 bytes and the smallest info header accepted takes 40, so the
    // fixed-offset reads below stay inside the buffer.
    if (left < 14 + 40 || bytes.at(pos) != 'B' || bytes.at(pos + 1) != 'M')
        return 0;
    const char* info = bytes.constData() + pos + 14;
    const quint32 infoSize = u32(info);
    const qint64 width = s32(info + 4);
    // A negative height marks a top-down bitmap. Widening before abs keeps the smallest 32-bit
    // value defined.
    const qint64 height = std::abs(static_cast<qint64>(s32(info + 8)));
    const int bpp = u16(info + 14);
    const quint32 compression = u32(info + 16);
    if (infoSize < 40 || width <= 0 || width > kMaxSide * kPerRow || height > kMaxSide * kMaxImages ||
        compression != 0 || width * height > kMaxPixels || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32))
        return 0;
    qint64 colours = 0;
    if (bpp <= 8) {
        // A stored count of 0 stands for the full palette, for example 16 entries at 4 bits per
        // pixel.
        colours = u32(info + 32);
        if (colours == 0)
            colours = qint64(1) << bpp;
        if (colours > 256)
            return 0;
    }
    // Rows are padded to whole 32-bit words: 66 pixels at 1 bit give (66 + 31) / 32 = 3 words, so
    // 12 bytes.
    const qint64 stride = ((width * bpp + 31) / 32) * 4;
    const qint64 total = 14 + qint64(infoSize) + colours * 4 + stride * height;
    return total <= left ? static_cast<qsizetype>(total) : 0;
}

QImage bmpImage(const QByteArray& bytes, qsizetype pos, qsizetype length) {
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.constData() + pos),
                       static_cast<int>(length), "BMP");
    return image;
}

QByteArray bmpBytes(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return out;
}

// The format conversion comes first so that each scan line can be walked as QRgb values, and the
// null test must precede the read of pixel (0, 0). The comparison includes alpha.
QImage transparentByTopLeft(QImage image) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    const QRgb key = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
    }
    return image;
}

}  // namespace

// Scaling stretches to the list's size without keeping the aspect ratio.
void TImageList::Add(const QImage& image) {
    FImages.append(image.size() == FSize ? image : image.scaled(FSize));
}

void TImageList::Assign(const TImageList& other) {
    FSize = other.FSize;
    FImages = other.FImages;
}

// With 5 images here and 3 loaded, images 3 and 4 are kept and end up behind the loaded ones. They
// must be copied out before Assign replaces the list, and Add then fits them to the loaded list's
// size.
void TImageList::Merge(const TImageList& loaded) {
    if (loaded.Count() >= Count()) {
        Assign(loaded);
        return;
    }
    QList<QImage> kept;
    for (int i = loaded.Count(); i < Count(); ++i)
        kept << FImages[i].scaled(FSize);
    Assign(loaded);
    for (const QImage& image : std::as_const(kept))
        Add(transparentByTopLeft(image));
}

bool TImageList::ReadStream(const QByteArray& bytes) {
    if (bytes.size() < kHeaderSize)
        return false;
    const char* h = bytes.constData();
    if (u16(h) != kMagic)
        return false;
    const int count = u16(h + 4);
    const int cx = u16(h + 10);
    const int cy = u16(h + 12);
    const quint16 flags = u16(h + 18);
    if (count > kMaxImages || cx <= 0 || cy <= 0 || cx > kMaxSide || cy > kMaxSide)
        return false;
    QList<QImage> images;
    if (count > 0) {
        const qsizetype colourLength = bmpLength(bytes, kHeaderSize);
        if (colourLength == 0)
            return false;
        const QImage colour = bmpImage(bytes, kHeaderSize, colourLength);
        QImage mask;
        if (flags & ILC_MASK) {
            const qsizetype maskLength = bmpLength(bytes, kHeaderSize + colourLength);
            if (maskLength == 0)
                return false;
            mask = bmpImage(bytes, kHeaderSize + colourLength, maskLength);
        }
        // Rounds up to whole rows: 5 images need (5 + 3) / 4 = 2.
        const int rows = (count + kPerRow - 1) / kPerRow;
        // A sheet with fewer than four images may be narrower than four cells, but each cell that
        // is cut out below must lie inside it.
        if (colour.isNull() || colour.width() < cx * std::min(count, kPerRow) ||
            colour.height() < cy * rows)
            return false;
        for (int i = 0; i < count; ++i) {
            const QRect r((i % kPerRow) * cx, (i / kPerRow) * cy, cx, cy);
            QImage image = colour.copy(r).convertToFormat(QImage::Format_ARGB32);
            if (!mask.isNull()) {
                const QImage m = mask.copy(r);
                for (int y = 0; y < cy && y < m.height(); ++y)
                    for (int x = 0; x < cx && x < m.width(); ++x)
                        if (qGray(m.pixel(x, y)) > 127)  // set bits are the background
                            image.setPixel(x, y, qRgba(0, 0, 0, 0));
            }
            images << image;
        }
    }
    // The members are set only here, after every check has passed, which keeps the list unchanged
    // on failure.
    FSize = QSize(cx, cy);
    FImages = images;
    return true;
}

QByteArray TImageList::WriteStream() const {
    QByteArray out(kHeaderSize, '\0');
    char* h = out.data();
    const int count = Count();
    qToLittleEndian<quint16>(kMagic, h);
    qToLittleEndian<quint16>(kVersion, h + 2);
    qToLittleEndian<quint16>(static_cast<quint16>(count), h + 4);
    qToLittleEndian<quint16>(static_cast<quint16>(count), h + 6);
    qToLittleEndian<quint16>(4, h + 8);
    qToLittleEndian<quint16>(static_cast<quint16>(FSize.width()), h + 10);
    qToLittleEndian<quint16>(static_cast<quint16>(FSize.height()), h + 12);
    qToLittleEndian<quint32>(0xFFFFFFFF, h + 14);  // no background colour
    qToLittleEndian<quint16>(ILC_MASK | ILC_COLOR24, h + 18);
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<qint16>(-1, h + 20 + 2 * i);
    if (count == 0)
        return out;
    const int rows = (count + kPerRow - 1) / kPerRow;
    QImage colour(FSize.width() * kPerRow, FSize.height() * rows, QImage::Format_RGB32);
    colour.fill(Qt::black);
    // Index 1 is white, which ReadStream takes as background. Filling with it leaves transparent
    // pixels and the unused cells of the last row masked out.
    QImage mask(colour.size(), QImage::Format_Mono);
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mask.fill(1);
    for (int i = 0; i < count; ++i) {
        const QPoint at((i % kPerRow) * FSize.width(), (i / kPerRow) * FSize.height());
        const QImage image = FImages[i].convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < FSize.height(); ++y)
            for (int x = 0; x < FSize.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // Alpha 128 and above becomes fully opaque; anything lower stays black in the
                // colour sheet and set in the mask.
                if (qAlpha(p) >= 128) {
                    colour.setPixel(at.x() + x, at.y() + y, p | 0xFF000000);
                    mask.setPixel(at.x() + x, at.y() + y, 0);
                }
            }
    }
    // The mask has to follow directly, since the reader looks for it at the end of the colour
    // bitmap.
    out += bmpBytes(colour.convertToFormat(QImage::Format_RGB888));
    out += bmpBytes(mask);
    return out;
}

}  // namespace qv::app
