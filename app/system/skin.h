#pragma once
// The skin package (.nrvface): one zlib stream holding, in the value encoding of the
// component framework, the version, a note, the skin engine's data block (kept opaque), a
// preview picture, replacement icons for the program's image lists, theme colours from
// number 20 on and a picture for the upgrade window.

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <stdexcept>

namespace qv::app {

class TImageList;

// A package that cannot be read; the message is for the user and the log.
class ESkinError : public std::runtime_error {
public:
    explicit ESkinError(const QString& message);
    QString Message() const { return FMessage; }

private:
    QString FMessage;
};

// The engine that receives the data block. This program keeps the block as it is and draws
// through palettes and style sheets.
class TSkinEngine {
public:
    bool Active() const { return FActive; }
    void SetActive(bool on) { FActive = on; }
    void LoadFromStream(const QByteArray& data) { FData = data; }
    QByteArray Data() const { return FData; }

private:
    bool FActive = false;
    QByteArray FData;
};

class TzpSkin {
public:
    static constexpr int kMaxVersion = 5;
    static constexpr int kSlotCount = 7;
    static constexpr int kFirstColor = 20;
    static constexpr int kColorCount = 9;  // colours 20..28
    // A package decompresses to at most this many bytes.
    static constexpr qint64 kMaxContentBytes = qint64(64) << 20;

    TzpSkin();

    void SetSkinEngine(TSkinEngine* engine) { FSkinEngine = engine; }
    void SetImageList(int slot, TImageList* list);
    // Full read; raises ESkinError when the file cannot be read, is damaged or too new.
    bool LoadFromFile(const QString& path);
    // Version, note and preview only; false when the file cannot be decompressed or holds no
    // version.
    bool LoadHeader(const QString& path);
    // Writes a package of the given version from this object's contents; raises ESkinError.
    void SaveToFile(const QString& path, int version = kMaxVersion) const;

    int Version() const { return FVersion; }
    QString Note() const { return FNote; }
    QByteArray Preview() const { return FPreview; }
    QByteArray ExtraPicture() const { return FExtraPicture; }
    bool HasIcons() const { return FHasIcons; }
    qint32 Color(int number) const;  // 20..28
    // For the writer.
    void SetNote(const QString& note) { FNote = note; }
    void SetPreview(const QByteArray& jpeg) { FPreview = jpeg; }
    void SetExtraPicture(const QByteArray& picture) { FExtraPicture = picture; }
    void SetSkinData(const QByteArray& data) { FSkinData = data; }
    void SetHasIcons(bool on) { FHasIcons = on; }
    void SetColors(const QList<qint32>& colors) { FWrittenColors = colors; }

    static const std::array<qint32, kColorCount>& DefaultColors();

private:
    QByteArray readContent(const QString& path) const;

    int FVersion = 0;
    QString FNote;
    TSkinEngine* FSkinEngine = nullptr;
    QByteArray FSkinData;
    QByteArray FPreview;
    bool FHasIcons = false;
    std::array<TImageList*, kSlotCount> FTargets{};
    std::array<qint32, kColorCount> FColors;
    QList<qint32> FWrittenColors;
    QByteArray FExtraPicture;
};

}  // namespace qv::app
