#pragma once
// The model's result list: references to model objects that a search, a location or a
// selection produces. It owns nothing, except through FreeNodes.

#include "model/core/custom_node.h"
#include "model/core/the_list.h"

namespace qv::model {

class ISearchCustomNodeList : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromText("{63E8D10B-DD9A-418B-86A9-2FA11BCB9B9A}");
    virtual int32_t GetCount() = 0;                                       // 3
    virtual ICustomNode* GetObject(int32_t Aindex) = 0;                   // 4
    virtual void Assign(ISearchCustomNodeList* ASource) = 0;              // 5
    virtual int32_t IndexOfObjectIntf(ICustomNode* AObject) = 0;          // 6

protected:
    ~ISearchCustomNodeList() = default;
};

class TSearchCustomNodeList : public TCustomNode, public virtual ISearchCustomNodeList {
public:
    TSearchCustomNodeList() = default;
    ~TSearchCustomNodeList() override;

    int Add(TCustomNode* AObject) { return fList.Add(AObject); }
    void Clear() { fList.Clear(); }
    // Frees every listed object (nil entries skipped) and empties the list.
    void FreeNodes();
    TCustomNode* GetObject2(int Aindex) const { return fList.Items(Aindex); }
    int IndexOf(const TCustomNode* AObject) const { return fList.IndexOf(AObject); }

    int32_t GetCount() override { return fList.Count(); }
    ICustomNode* GetObject(int32_t Aindex) override;
    void Assign(ISearchCustomNodeList* ASource) override;
    int32_t IndexOfObjectIntf(ICustomNode* AObject) override;

protected:
    bool GetInterface(const TGUID& iid, void** obj) override;

private:
    TtheList<TCustomNode> fList;
};

}  // namespace qv::model
