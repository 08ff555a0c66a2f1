#pragma once
// The structure node at the top of every document tree: the whole project. It counts the
// lazy page streams, keeps a few project-wide integers, opens the tree of a project file by
// itself and rebuilds all resource summaries.

#include "model/structure/struct_node.h"

#include <memory>

namespace qv::model {

class TStructRoot : public TStructNode, public virtual IStructRoot {
public:
    TStructRoot();
    ~TStructRoot() override;

    int NextLazyId = 0;           // last number given to a lazy page stream; never stored
    int TemplateInt = 0;          // copied from the template root by a template copy
    int DataIndexStamp1 = -1;     // compared by the data index with the version record
    int DataIndexStamp2 = -1;
    int TabPosition = 0;          // the page tab last selected in the project window
    int ResourceFilterIndex = 0;  // never stored

    ICalcNode* GetParentCalcObject() override;
    bool SaveSelfToWriter(filer::TWriter& AWriter, int AVer) override;
    bool LoadSelfFromReader(filer::TReader& AReader, int AVer) override;

    // Opens the tree of a project file by itself: a private work copy of the file is read,
    // its pages stay in the copy until they are needed. A too new file raises
    // TBudgetException.
    bool Loadfromfile(const QString& AFileName) override;
    // The open work copy of Loadfromfile; nullptr when none.
    cfb::CompoundFile* WorkFile() const { return fWorkFile.get(); }

    // The name of a hidden work copy of AFileName: beside it, or with AInTempFolder in the
    // program's private temporary folder; "工程.yss" gives "工程.~yss", then "工程.~yss(1)"
    // and so on while the name is taken.
    static QString MakeWorkCopyName(const QString& AFileName, bool AInTempFolder);
    // A folder of this process that only the user can enter (made once, removed at exit);
    // empty when it cannot be made.
    static QString GetTempDir();

    void RebuildBasicLists();

private:
    void CloseWorkFile();
    std::unique_ptr<cfb::CompoundFile> fWorkFile;
};

}  // namespace qv::model
