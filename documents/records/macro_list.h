#pragma once
// Extension functions (扩展功能): user scripts with their dialog and data files, offered as
// menu commands. Documents, structure nodes, the project's resource summary and cost tables
// each own a list. The model only stores and copies them; running a script is the window's
// business, so the script, the dialog and the data files are plain data here.
//
// Stored forms:
//  - item body / list body: inside an owner's record, at the owner's version;
//  - storage form: the stream "m" of a storage, the list body compressed, no version of
//    its own;
//  - ".mac" (one item) and ".macs" (a whole list): the version, then the body, compressed.

#include "model/core/custom_node.h"
#include "model/structure/struct_record.h"
#include "model/core/the_string_list.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class QIODevice;

namespace qv::model {
class TtheMemoryStream;
}

namespace qv::documents {

class TMacroItem {
public:
    TMacroItem();
    ~TMacroItem();
    TMacroItem(const TMacroItem&) = delete;
    TMacroItem& operator=(const TMacroItem&) = delete;

    QString Caption;                            // "-" makes a separator line in the menu
    model::TtheStringList Script;               // the script source, one line each
    QString ExtraText;
    bool ShowInMainMenu = false;                // stored above version 92
    int MenuPos = -1;                           // stored above version 92

    model::TtheMemoryStream* DialogStream() const { return fDialogStream.get(); }

    // Loads the whole disk file and appends it under its name without folder; the new
    // position. A file that cannot be read raises TBudgetException and adds nothing.
    int AddFile(const QString& AFileName);
    int Indexof(const model::TtheMemoryStream* AItem) const;
    void DeleteFile(int Aindex);
    void ReName(int Aindex, const QString& AnewName);
    void ClearFiles();
    int fileCount() const { return int(fFiles.size()); }
    model::TtheMemoryStream* files(int Index) const;  // nullptr out of range
    QString fileNames(int Index) const;               // empty out of range
    const model::TtheStringList& FileNameList() const { return fFileNames; }

    // A deep copy: no content is shared afterwards.
    void Assign(const TMacroItem& ASource);

    // The item body at version Aver. A read replaces every field; false on damaged or short
    // data (fields read until then keep their new values).
    bool LoadfromReader(filer::TReader& AReader, int Aver);
    void SavetoWriter(filer::TWriter& AWriter, int Aver) const;

    // The stand-alone form (".mac"). Too new data raises TBudgetException.
    bool LoadfromStream(QIODevice* AStream);
    bool SavetoStream(QIODevice* AStream, int Aver) const;

private:
    std::unique_ptr<model::TtheMemoryStream> fDialogStream;
    model::TtheStringList fFileNames;
    std::vector<std::unique_ptr<model::TtheMemoryStream>> fFiles;  // parallel to fFileNames
};

class TMacroList : public model::TCustomNode,
                   public virtual model::IFileStroage,
                   public model::TStructRecord {
public:
    static QString DefaultMenuCaption() { return QStringLiteral("扩展功能(&P)"); }
    // The stream of the storage form, whatever name the caller passes.
    static QString StreamName() { return QStringLiteral("m"); }

    TMacroList();
    ~TMacroList() override;

    QString MenuCaption = DefaultMenuCaption();  // stored above version 22

    TMacroItem* AddItem();
    // nullptr, and nothing inserted, when Index is not a current position.
    TMacroItem* InsertItem(int Index);
    void DeleteItem(int Index);
    void ClearItems();
    int ItemCount() const { return int(fItems.size()); }
    TMacroItem* Items(int Index) const;
    int IndexOf(const TMacroItem* Item) const;

    void Assign(const TMacroList& ASource);
    void Assign(const model::TStructRecord& ASource) override;

    // The list body at version Aver. A read that fails keeps the items read before the
    // failing one and returns false.
    bool LoadfromReader(filer::TReader& AReader, int Aver) override;
    bool SavetoWriter(filer::TWriter& AWriter, int Aver) override;

    // Storage form (stream "m"); AName is not used.
    bool LoadfromStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;
    bool SavetoStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;
    // Stream "m" of an existing compound file at version 0.
    bool LoadfromStroageFile(const QString& AFileName, const QString& AName) override;
    // The ".macs" form. Loadfromfile raises TBudgetException for too new data.
    bool Loadfromfile(const QString& AFileName) override;
    bool Savetofile(const QString& AFileName) override;

protected:
    bool GetInterface(const model::TGUID& iid, void** obj) override;

private:
    bool ReadBody(model::TtheMemoryStream& AMemory, int Aver);
    std::vector<std::unique_ptr<TMacroItem>> fItems;
};

// Makes structure nodes own a TMacroList as their record "m".
void RegisterMacroListClass();

}  // namespace qv::documents
