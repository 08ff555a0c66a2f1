#pragma once
// A page (页面) of a structure node: it holds the lines of one list of a unit or trade, or
// one section of a library. It keeps its undo and redo stacks and whether its content is in
// memory or still only in the work copy (lazy), and encodes its stored stream.

#include "model/nodes/object_node.h"
#include "model/core/the_string_list.h"
#include "model/structure/undo_list.h"

#include <QByteArray>
#include <QString>

namespace qv::model {

class TSheetNode : public TObjectNode, public TSheetNodeIntf {
public:
    TSheetNode();
    ~TSheetNode() override;

    QString Title = QStringLiteral("页面");
    TUndoList UndoList;
    TUndoList RedoList;
    TtheStringList PageNote;
    int LazyId = -1;  // number of the page's stream in the work copy; -1 = content in memory
    QString DefShutChar = QStringLiteral("全部");
    int GroupNo = 0;

    // The page setting; it is also the kind a blank line of the page gets.
    int GetPageOption() const { return fPageOption; }
    void SetPageOption(int AValue) { fPageOption = AValue; }
    TAttrib PageOption() const override { return TAttrib(uint8_t(fPageOption)); }

    QString GetTitle() const;
    void SetTitle(const QString& AValue);
    void SetTitleStr(const QString& AValue) { SetTitle(AValue); }
    QString GetFullTitle() const;
    bool GetIsReLoad() const { return LazyId == -1; }

    // Stored bytes of a page that could not be read: the page is written back with exactly
    // these bytes, so a damaged page is never replaced by an empty one.
    bool HasKeptBytes() const { return !fKeptBytes.isEmpty(); }
    const QByteArray& KeptBytes() const { return fKeptBytes; }
    void KeepBytes(const QByteArray& ABytes) { fKeptBytes = ABytes; }

    TUndoList* GetUndoList() override { return &UndoList; }
    TUndoList* GetRedoList() override { return &RedoList; }

    void Calculate() override;
    void Recalc() override;
    bool DecodeStream(TtheMemoryStream* AStream, int Aver) override;
    bool EncodeStream(TtheMemoryStream* AStream, int Aver) override;
    TStreamEncoding StreamEncoding(int Aver) override;
    bool SaveSelfToWriter(filer::TWriter& AWriter, int AVer) override;
    bool LoadSelfFromReader(filer::TReader& AReader, int AVer) override;
    void Copyfrom(const TObjectNode* ASource, bool AOnlySelf, bool Afromtemplate,
                  bool AKeepTenderGuid) override;
    bool SavetoStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;
    bool LoadfromStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;

    void Undo() { Replay(&UndoList); }
    void Redo() { Replay(&RedoList); }
    void ClearUndo();
    bool CanUndo() const { return UndoList.Count() > 0; }
    bool CanRedo() const { return RedoList.Count() > 0; }
    // Takes the top record of AList back (with the records of its batch, when it belongs to
    // one) and pushes the inverse on the other stack; an empty stack does nothing.
    void Replay(TUndoList* AList);

private:
    bool Scrambled(int Aver);
    void ReplayOne(std::unique_ptr<TUndoitem> R, TUndoList* AOther);
    void ReplayInsert(std::unique_ptr<TUndoitem> R, TUndoList* AOther);
    void ReplayDelete(std::unique_ptr<TUndoitem> R, TUndoList* AOther);
    void ReplayEdit(std::unique_ptr<TUndoitem> R, TUndoList* AOther);
    void FireAfterUndo(TObjectNode* AParent, TObjectNode* ANode, int AAction);

    int fPageOption = 1;
    QByteArray fKeptBytes;
};

}  // namespace qv::model
