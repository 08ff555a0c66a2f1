/*
 * Reads and writes skin packages, each a single zlib stream with a version number, a note, the
 * skin data, an optional preview, icon lists and colours, and further fields in later versions.
 * The fields carry no names, so LoadFromFile and SaveToFile must follow the same order, and even a
 * field nobody uses has to be read to reach the next. Icons go to the image lists registered with
 * SetImageList, which must stay alive while skins are loaded or saved. LoadHeader reads only as
 * far as the preview.
 */
#include "app/system/skin.h"

#include "app/system/image_list.h"
#include "platform/filer/filer.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include <zlib.h>

namespace qv::app {

namespace {

const QString kTooNew = QStringLiteral("不能打开高版本文件,请升级软件。");
constexpr qint32 clWindow = static_cast<qint32>(0xFF000005);
constexpr qint32 clBtnFace = static_cast<qint32>(0xFF00000F);

// Unpacks in chunks of 64 KiB and tests the limit after each, so a small file cannot grow without
// bound in memory. ok becomes true only when the end of the zlib stream was reached.
QByteArray inflateBounded(const QByteArray& in, qint64 limit, bool* ok) {
    *ok = false;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return {};
    QByteArray out;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    zs.avail_in = static_cast<uInt>(in.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk.data());
        zs.avail_out = static_cast<uInt>(chunk.size());
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        // avail_out is the room left over, so the difference is what this round produced.
        out.append(chunk.constData(), chunk.size() - zs.avail_out);
        if (out.size() > limit) {
            // Any code other than Z_STREAM_END would do here; it makes ok false.
            rc = Z_MEM_ERROR;
            break;
        }
        // With the input used up and room left in the chunk, no more can come. A full chunk may
        // still have output pending, so that case goes round again.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            rc = Z_DATA_ERROR;  // the stream ended early
            break;
        }
    }
    inflateEnd(&zs);
    *ok = rc == Z_STREAM_END;
    return out;
}

}  // namespace

ESkinError::ESkinError(const QString& message)
    : std::runtime_error(message.toStdString()), FMessage(message) {}

const std::array<qint32, TzpSkin::kColorCount>& TzpSkin::DefaultColors() {
    static const std::array<qint32, kColorCount> colors = {
        0x00FFFF, 0, 0x1FFFFFFF, 0x00FFFF, clWindow, clBtnFace, 0, 0x00FFFF, 0};
    return colors;
}

TzpSkin::TzpSkin() : FColors(DefaultColors()) {}

// A slot number out of range is ignored. A slot without a list is allowed: its icons are read and
// dropped on loading and written as an empty list on saving.
void TzpSkin::SetImageList(int slot, TImageList* list) {
    if (slot >= 0 && slot < kSlotCount)
        FTargets[static_cast<size_t>(slot)] = list;
}

// Numbers count from kFirstColor. The 0 for an unknown number can also be a stored colour.
qint32 TzpSkin::Color(int number) const {
    const int i = number - kFirstColor;
    return i >= 0 && i < kColorCount ? FColors[static_cast<size_t>(i)] : 0;
}

QByteArray TzpSkin::readContent(const QString& path) const {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ESkinError(QStringLiteral("无法打开皮肤文件：%1").arg(path));
    // Tested before reading, so an oversized file is never brought into memory; the same limit
    // then holds for the unpacked content.
    if (f.size() > kMaxContentBytes)
        throw ESkinError(QStringLiteral("皮肤文件已损坏：%1").arg(path));
    bool ok = false;
    const QByteArray content = inflateBounded(f.readAll(), kMaxContentBytes, &ok);
    if (!ok)
        throw ESkinError(QStringLiteral("皮肤文件已损坏，无法解压：%1").arg(path));
    return content;
}

bool TzpSkin::LoadFromFile(const QString& path) {
    QByteArray content = readContent(path);
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    try {
        filer::TReader reader(&buffer);
        const int version = reader.ReadInteger();
        if (version > kMaxVersion)
            throw ESkinError(kTooNew);
        if (version < 1)
            throw ESkinError(QStringLiteral("皮肤文件已损坏：%1").arg(path));
        // Both version tests come before the first member is set, so a package refused for its
        // version changes nothing.
        FVersion = version;
        FNote = reader.ReadString();
        const QByteArray data = reader.ReadBlock();
        // Kept even without an engine, so that SaveToFile can write it back.
        FSkinData = data;
        if (FSkinEngine) {
            if (FSkinEngine->Active())
                FSkinEngine->SetActive(false);
            FSkinEngine->LoadFromStream(data);
        }
        // Cleared first, or the preview of the skin loaded before would remain when this one has
        // none.
        FPreview.clear();
        if (reader.ReadBoolean())
            FPreview = reader.ReadBlock();
        FHasIcons = reader.ReadBoolean();
        if (FHasIcons) {
            for (size_t slot = 0; slot < 5; ++slot) {
                TImageList loaded(QSize(16, 16));
                // The size given above is only a start value, as ReadStream takes the cell size
                // from the stream. The block is read whether or not the slot has a target.
                if (!loaded.ReadStream(reader.ReadBlock()))
                    throw ESkinError(QStringLiteral("皮肤文件中的图标已损坏：%1").arg(path));
                if (FTargets[slot])
                    FTargets[slot]->Merge(loaded);
            }
        }
        if (version >= 2) {
            const qint32 count = reader.ReadInteger();
            // A stored integer takes at least one byte, so a count above the bytes left must be
            // damaged.
            if (count < 0 || count > reader.BytesLeft())
                throw ESkinError(QStringLiteral("皮肤文件已损坏：%1").arg(path));
            for (qint32 i = 0; i < count; ++i) {
                // Surplus colours are read and dropped to keep the position. With a count of 5,
                // the first five entries change and the rest keep their values.
                const qint32 c = reader.ReadInteger();
                if (i < kColorCount)
                    FColors[static_cast<size_t>(i)] = c;
            }
        } else {
            // Version 1 has four integers in this place, which are read only to get past them.
            for (int i = 0; i < 4; ++i)
                reader.ReadInteger();
        }
        FExtraPicture.clear();
        if (version >= 3 && reader.ReadBoolean())
            FExtraPicture = reader.ReadBlock();
        if (version >= 5 && FHasIcons) {
            const QSize sizes[] = {QSize(32, 32), QSize(16, 16)};
            for (size_t slot = 5; slot < 7; ++slot) {
                TImageList loaded(sizes[slot - 5]);
                if (!loaded.ReadStream(reader.ReadBlock()))
                    throw ESkinError(QStringLiteral("皮肤文件中的图标已损坏：%1").arg(path));
                if (FTargets[slot])
                    FTargets[slot]->Merge(loaded);
            }
        }
    } catch (const filer::EReadError& e) {
        // Turns reader errors into ESkinError, so that damaged content reaches callers as one
        // exception type.
        throw ESkinError(QStringLiteral("皮肤文件已损坏：%1（%2）").arg(path, QString::fromUtf8(e.what())));
    }
    return true;
}

// Leaves the engine, icons and colours alone. The result is false only when the file cannot be
// unpacked or holds no version.
bool TzpSkin::LoadHeader(const QString& path) {
    QByteArray content;
    try {
        content = readContent(path);
    } catch (const ESkinError&) {
        return false;
    }
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    filer::TReader reader(&buffer);
    try {
        FVersion = reader.ReadInteger();
    } catch (const filer::EReadError&) {
        return false;
    }
    FNote.clear();
    FPreview.clear();
    // A newer layout is unknown, so just the version is reported, with note and preview empty;
    // LoadFromFile refuses such a file.
    if (FVersion > kMaxVersion)
        return true;
    try {
        FNote = reader.ReadString();
        // The skin data is skipped because the preview lies behind it.
        reader.ReadBlock();
        if (reader.ReadBoolean())
            FPreview = reader.ReadBlock();
    } catch (const filer::EReadError&) {
        // The header counts as read once the version is known.
    }
    return true;
}

// The version chooses the layout: 3, for example, writes colours and the extra picture but not the
// lists of slots 5 and 6.
void TzpSkin::SaveToFile(const QString& path, int version) const {
    QByteArray content;
    {
        QBuffer buffer(&content);
        buffer.open(QIODevice::WriteOnly);
        filer::TWriter w(&buffer);
        w.WriteInteger(version);
        w.WriteString(FNote);
        w.WriteBlock(FSkinData);
        w.WriteBoolean(!FPreview.isEmpty());
        if (!FPreview.isEmpty())
            w.WriteBlock(FPreview);
        const bool icons = FHasIcons;
        // The reader expects a block for every slot, so a missing list is replaced by an empty
        // one.
        auto listBytes = [this](size_t slot, QSize size) {
            return FTargets[slot] ? FTargets[slot]->WriteStream() : TImageList(size).WriteStream();
        };
        w.WriteBoolean(icons);
        if (icons)
            for (size_t slot = 0; slot < 5; ++slot)
                w.WriteBlock(listBytes(slot, QSize(16, 16)));
        if (version >= 2) {
            w.WriteInteger(static_cast<qint32>(FWrittenColors.size()));
            for (qint32 c : FWrittenColors)
                w.WriteInteger(c);
        } else {
            for (int i = 0; i < 4; ++i)
                w.WriteInteger(0);
        }
        if (version >= 3) {
            w.WriteBoolean(!FExtraPicture.isEmpty());
            if (!FExtraPicture.isEmpty())
                w.WriteBlock(FExtraPicture);
        }
        if (version >= 5 && icons) {
            w.WriteBlock(listBytes(5, QSize(32, 32)));
            w.WriteBlock(listBytes(6, QSize(16, 16)));
        }
        // Content has to be complete before it is compressed below.
        w.FlushBuffer();
    }
    // Reserves the worst case; compress2 then sets size to the length really used, to which the
    // array is cut.
    uLongf size = compressBound(static_cast<uLong>(content.size()));
    QByteArray packed(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(content.constData()),
                  static_cast<uLong>(content.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw ESkinError(QStringLiteral("皮肤文件压缩失败：%1").arg(path));
    packed.resize(static_cast<qsizetype>(size));
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(packed) != packed.size() || !f.commit())
        throw ESkinError(QStringLiteral("无法写入皮肤文件：%1").arg(path));
}

}  // namespace qv::app
