#pragma once
// Conversion data of a node (换算): its ordered conversion items, each a titled set of content
// lines in the one-letter conversion language with up to three parameters, and the owner's
// conversion coefficients. Applying an item runs its lines against the owner; undoing it runs
// the inverse lines (exchange_engine.cpp). The stored and JSON forms are in obj_ex_data.cpp.

#include "model/core/base_node.h"
#include "model/core/model_fwd.h"
#include "model/interfaces/node_interfaces.h"
#include "model/core/the_string_list.h"

#include <QString>
#include <memory>
#include <vector>

class QIODevice;
class QJsonObject;

namespace qv::model {

class TObjectNode;
struct TExchangeProgram;

class TExchangeItem : public TCustomNode, public virtual IExchangeItem {
public:
    explicit TExchangeItem(TObjectNode* AOwner = nullptr) : Owner(AOwner) {}
    TObjectNode* Owner = nullptr;  // not owned
    QString Title;
    bool Selected = false;
    TtheStringList ExchangeContent;
    QString XParam, YParam, ZParam;
    QString ParamDefX, ParamDefY, ParamDefZ;

    void Assign(const TExchangeItem& ASource);
    // The content lines parsed, made again only when the content has changed since the last
    // run (exchange_engine.cpp). A run holds its own reference.
    std::shared_ptr<const TExchangeProgram> Program();

    // IExchangeItem. Letters are "X", "Y" or "Z" in either case; others answer empty.
    bool GetSelected() override { return Selected; }
    void SetSelected(bool AValue) override { Selected = AValue; }
    QString GetTitle() override { return Title; }
    void SetTitle(const QString& AValue) override { Title = AValue; }
    QString GetExchangeContent() override { return ExchangeContent.Text(); }
    void SetExchangeContent(const QString& AText) override { ExchangeContent.SetText(AText); }
    QString GetParam(const QString& ALetter) override;
    void SetParam(const QString& ALetter, const QString& AValue) override;
    int HasParamDefs() override;
    QString GetParamDef(const QString& ALetter) override;
    void SetParamDef(const QString& ALetter, const QString& AValue) override;

protected:
    bool GetInterface(const TGUID& iid, void** obj) override;

private:
    QString* ParamField(const QString& ALetter);
    QString* ParamDefField(const QString& ALetter);
    std::shared_ptr<const TExchangeProgram> fProgram;
};

// The command letters of the content lines and their operations.
enum TExchangeLetter : int {
    elRCJ = 0,      // D
    elRg = 1,       // R
    elCl = 2,       // C
    elJx = 3,       // J
    elZc = 4,       // no letter
    elSb = 5,       // S
    elAmount = 6,   // E
    elAdd = 7,      // A
    elDelete = 8,   // B
    elReplace = 9,  // T
    elLineAmount = 10,  // H
    elName = 11,    // M
    elFactor = 12,  // G
    elLine = 13,    // W
    elX = 14,
    elY = 15,
    elZ = 16,
    elView = 17,    // V
    elNone = -1,
};
// The operation of a command letter (either case); elNone for any other character.
TExchangeLetter LetterOperation(QChar ALetter);

class TObjExData : public TCustomNode, public virtual IObjExData {
public:
    TObjectNode* Owner = nullptr;  // not owned
    // Set on a child norm item's data before a line passed down from its parent runs there.
    bool PropagationMark = false;

    int ItemCount() const { return int(fItems.size()); }
    TExchangeItem* Items(int AIndex) const;
    // A new item titled "新的换算名称".
    TExchangeItem* AddExChangeItem();
    // A new untitled item at AIndex; nullptr when AIndex is no index of an item.
    TExchangeItem* InsertExChangeItem(int AIndex);
    void DeleteExChangeItem(int AIndex) override;
    int IndexOf(const TExchangeItem* AItem) const;
    void Move(int ACurIndex, int ANewIndex);
    void ItemClear() override { fItems.clear(); }
    void ClearSelected();
    bool GetHasSelected() const;
    void Assign(const TObjExData& ASource);

    // ---- coefficients (kept in the owner's view) -------------------------------------------
    double GetrgRate() override;
    double GetclRate() override;
    double GetjxRate() override;
    double GetzcRate() override;
    double GetsbRate() override;
    double GetqtRate() override;
    double GetAmountRate() override;
    void SetrgRate(double ARate) override { SetRateOfKind(10, ARate); }
    void SetclRate(double ARate) override { SetRateOfKind(11, ARate); }
    void SetjxRate(double ARate) override { SetRateOfKind(12, ARate); }
    void SetzcRate(double ARate) override { SetRateOfKind(13, ARate); }
    void SetsbRate(double ARate) override { SetRateOfKind(14, ARate); }
    void SetqtRate(double ARate) override;
    // The coefficient of resource kind AKind (10 to 14): the owner's lines leave the summary,
    // take the new coefficient and rejoin it.
    void SetRateOfKind(int AKind, double ARate);
    void SetRCJRate(double ARg, double ACl, double AJX);
    // The quantity coefficient of the owner: its quantity and exchange mode follow.
    void SetAmountRate(double ARate) override;

    // ---- running the items (exchange_engine.cpp) ---------------------------------------------
    void DoExchangeItem(TExchangeItem* AItem);
    void UndoExchangeItem(TExchangeItem* AItem);
    // The selected items: those with parameter definitions first, then the others.
    void DoExchangeItems() override;
    void UndoExchangeItmes() override;

    // ---- stored forms ------------------------------------------------------------------------
    void SavetoWriter(filer::TWriter& AWriter, int AVer) const;
    bool LoadfromReader(filer::TReader& AReader, int AVer);
    // The leading version, then the record; a version from 140 on raises TBudgetException.
    bool SavetoStream(QIODevice* AStream) const;
    bool LoadfromStream(QIODevice* AStream);
    // The "exchangeitem" array, written only when there is an item.
    void SavetoJSONObject(QJsonObject& AObject) const;
    bool LoadfromJSONObject(const QJsonObject& AObject);

    // ---- IObjExData --------------------------------------------------------------------------
    IObjectNode* GetOwner() override;
    IExchangeItem* AddExChangeItemIntf() override { return AddExChangeItem(); }
    IExchangeItem* InsertExChangeItemIntf(int AIndex) override {
        return InsertExChangeItem(AIndex);
    }
    void DoExchangeItem(IExchangeItem* AItem) override;
    void UndoExchangeItem(IExchangeItem* AItem) override;
    int GetItemCount() override { return ItemCount(); }
    IExchangeItem* GetItems(int AIndex) override { return Items(AIndex); }

protected:
    bool GetInterface(const TGUID& iid, void** obj) override;

private:
    void Run(TExchangeItem* AItem, bool AUndo);
    void RunAll(bool AUndo);
    void AfterRateChange();
    std::vector<std::unique_ptr<TExchangeItem>> fItems;
};

}  // namespace qv::model
