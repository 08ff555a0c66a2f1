#pragma once
// Files stored inside a document's compound file: each attachment is a compressed stream
// "f<id>" of the document's sub-storage "file", listed by the record in its stream "self".

#include "model/storage/budget_stroage.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace qv::model {

class TModelDocument;

class TAttachFile {
public:
    bool Hidden = false;
    QString Name;
    QString Ext;  // with its leading dot; empty for attachments added from a stream
    int Id = -1;
};

class TAttachFileList : public TBudgetStroage {
public:
    explicit TAttachFileList(TModelDocument* ADocument = nullptr) : fDocument(ADocument) {}
    ~TAttachFileList() override;

    int NextId = 1;
    bool Changed = false;
    // The document's sub-storage that holds the contents.
    QString StorageName = QStringLiteral("file");

    int GetCount() const { return int(fItems.size()); }
    TAttachFile* Items(int AIndex) const;
    int IndexOf(const TAttachFile* AEntry) const;
    int GetIndexByFileName(const QString& AName) const;
    // The new entry's position, -1 on failure (NextId has moved on all the same).
    int AddFile(const QString& AName, bool AHidden, const QString& AFileName);
    int AddFileByStream(const QString& AName, bool AHidden, QIODevice* AStream);
    bool DeleteFile(int AIndex);
    bool DeleteItem(const TAttachFile* AEntry) { return DeleteFile(IndexOf(AEntry)); }
    // The decompressed content; nullopt when it cannot be read or is empty.
    std::optional<QByteArray> GetFileStream(int AIndex) const;
    // Writes the content to a file the caller named (created or replaced whole).
    bool AttachFileSaveToFile(int AIndex, const QString& AFileName) const;
    bool AttachFileSaveToStream(const QString& AName, QIODevice* AStream) const;
    // Writes the content into the program's private attachment folder under the entry's
    // name reduced to a plain file name; AFileName gets the path.
    bool AttachFileSaveToFolder(int AIndex, QString& AFileName) const;
    // A name from another file reduced to a plain file name: no folders, no "..", no
    // control characters; never empty.
    static QString PlainFileName(const QString& AName);

    bool LoadfromStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;
    // False when the sub-storage or its list record cannot be written.
    bool SavetoStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;
    bool LoadfromStream(QIODevice* AStream) override;
    bool SaveToStream(QIODevice* AStream, int Aver) override;

private:
    cfb::Storage* ContentStorage() const;
    int AddContent(const QString& AName, bool AHidden, const QString& AExt,
                   const std::optional<QByteArray>& AContent);
    void MarkRootChanged();

    TModelDocument* fDocument;
    std::vector<std::unique_ptr<TAttachFile>> fItems;
};

}  // namespace qv::model
