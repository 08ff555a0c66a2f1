// First, so that this file proves the plug-in header stands alone.
#include "model/interfaces/model_interfaces.h"

#include "model/storage/budget_stroage.h"
#include "model/core/custom_node.h"
#include "model/nodes/node_factory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace qv::model;

namespace {

// Stand-ins for the node classes: a plain node and one with a class of its own.
class TPlainTestNode : public TBudgetStroage {};
// Overrides only the lookup by code, so tests can tell it from TPlainTestNode both by dynamic_cast
// and by the value it answers.
class TPriceTestNode : public TBudgetStroage {
public:
    bool GetValueByCode(const QString& ACode, double& AValue) override {
        // The code must match exactly. On any other code AValue keeps what the caller put in it.
        if (ACode != QStringLiteral("单价"))
            return false;
        AValue = 12.5;
        return true;
    }
};

// Someone else's implementation of a model interface.
class TForeignCalc : public ICalcNode {
public:
    // Refuses every id, even those of the interfaces it derives from, and clears the caller's
    // pointer as it does so.
    HResult QueryInterface(const TGUID&, void** obj) override {
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    // Nothing is counted here: the object lives on the test's stack, so the returned numbers
    // control no lifetime.
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
    bool GetCanEdit() override { return false; }
    QString GetCodeid() override { return {}; }
    void SetCodeid(const QString&) override {}
    bool GetValueByCode(const QString&, double&) override { return false; }
    bool GetStrByCode(const QString&, QString&) override { return false; }
    ICalcNode* GetParentCalcObject() override { return nullptr; }
    void Calculate() override {}
    void Recalc() override {}
};

}  // namespace

TEST(ModelInterfaces, GuidsAreTheFixedOnes) {
    EXPECT_EQ(ICustomNode::IID.ToText(), QStringLiteral("{FFEE19D2-1D49-43A3-B560-989CE479B376}"));
    EXPECT_EQ(IBaseNode::IID.ToText(), QStringLiteral("{C8A7CC09-507A-44DC-A23F-2E8702374C7A}"));
    EXPECT_EQ(ICalcNode::IID.ToText(), QStringLiteral("{FD9BA819-1EE8-4330-BD8D-259FAC77E820}"));
    EXPECT_EQ(IFileStroage::IID.ToText(), QStringLiteral("{065EBC60-C3B0-457D-9F76-781A28424E0A}"));
    // Checked at compile time, so the ids must stay constant expressions. D1 is the first group of
    // the text, C8A7CC09, and D4[7] its last byte, 7A.
    static_assert(IBaseNode::IID.D1 == 0xC8A7CC09u && IBaseNode::IID.D4[7] == 0x7A);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Plug-ins call the entries by position. Under the Itanium C++ ABI a pointer to a virtual
// member holds 1 + the byte offset of its slot in the vtable, which gives the entry number.
template <class M>
long entryOf(M member) {
    // A member function pointer is two words in this ABI: the slot word, then the adjustment of
    // the this pointer. Only the first is used; the assert stops the build if the size differs.
    long raw[2];
    static_assert(sizeof(member) == sizeof(raw));
    std::memcpy(raw, &member, sizeof raw);
    // With 8-byte pointers, the entry at byte offset 32 is stored as 33, and (33 - 1) / 8 gives
    // entry 4.
    return (raw[0] - 1) / long(sizeof(void*));
}

TEST(ModelInterfaces, EntriesSitAtTheirFixedPositions) {
    // QueryInterface, AddRef and Release fill entries 0 to 2, which is why the first entry of a
    // directly derived interface is 3.
    EXPECT_EQ(entryOf(&IInterface::QueryInterface), 0);
    EXPECT_EQ(entryOf(&IInterface::Release), 2);
    const long base[] = {entryOf(&IBaseNode::GetCanEdit), entryOf(&IBaseNode::GetCodeid),
                         entryOf(&IBaseNode::SetCodeid)};
    EXPECT_EQ(std::vector<long>(std::begin(base), std::end(base)), (std::vector<long>{3, 4, 5}));
    // These follow the three entries of IBaseNode, so adding a virtual to IBaseNode would move all
    // five and break callers that go by position.
    const long calc[] = {entryOf(&ICalcNode::GetValueByCode), entryOf(&ICalcNode::GetStrByCode),
                         entryOf(&ICalcNode::GetParentCalcObject), entryOf(&ICalcNode::Calculate),
                         entryOf(&ICalcNode::Recalc)};
    EXPECT_EQ(std::vector<long>(std::begin(calc), std::end(calc)),
              (std::vector<long>{6, 7, 8, 9, 10}));
    // Numbering starts at 3 again because this interface follows the three IInterface entries
    // directly, without those of IBaseNode in between.
    const long file[] = {entryOf(&IFileStroage::LoadfromStroage),
                         entryOf(&IFileStroage::SavetoStroage),
                         entryOf(&IFileStroage::LoadfromStroageFile),
                         entryOf(&IFileStroage::Loadfromfile), entryOf(&IFileStroage::Savetofile)};
    EXPECT_EQ(std::vector<long>(std::begin(file), std::end(file)),
              (std::vector<long>{3, 4, 5, 6, 7}));
    // Entries inherited from a base interface are the base's, at the same positions.
    EXPECT_EQ(entryOf(&ICalcNode::GetCodeid), 4);
}
#endif

TEST(ModelInterfaces, QueryInterfaceAnswersWhatTheClassImplements) {
    // One row per id, with whether TBaseNode, TCalcNode and the storage node should answer it. The
    // last row is an id that none of them knows.
    struct Case {
        TGUID iid;
        bool base, calc, storage;
    } cases[] = {
        {IInterface::IID, true, true, true},   {ICustomNode::IID, true, true, true},
        {IBaseNode::IID, true, true, true},    {ICalcNode::IID, false, true, true},
        {IFileStroage::IID, false, false, true},
        {TGUID::FromText("{0E8EF2B9-C24D-442E-9EBC-8F0DE7CA6377}"), false, false, false},
    };
    TBaseNode base;
    TCalcNode calc;
    TPlainTestNode storage;
    for (const Case& c : cases) {
        // The first element spells out the pair type so that the list's type can be deduced; the
        // other two braces convert to it.
        for (auto [object, expected] : {std::pair<IInterface*, bool>{&base, c.base},
                                        {&calc, c.calc},
                                        {&storage, c.storage}}) {
            // Starts as a non-null dummy, so a refused query passes only if it writes null itself.
            void* p = reinterpret_cast<void*>(1);
            const HResult hr = object->QueryInterface(c.iid, &p);
            EXPECT_EQ(hr == S_OK, expected) << c.iid.ToText().toStdString();
            EXPECT_EQ(p != nullptr, expected);
        }
    }
    // The pointer handed out is the interface itself: its entries reach the object.
    storage.Codeid = QStringLiteral("U1");
    IBaseNode* asBase = QueryInterfaceAs<IBaseNode>(&storage);
    ASSERT_TRUE(asBase);
    EXPECT_EQ(asBase->GetCodeid(), QStringLiteral("U1"));
    asBase->SetCodeid(QStringLiteral("U2"));
    EXPECT_EQ(storage.Codeid, QStringLiteral("U2"));
    // Both sides are IFileStroage pointers, so handing out the address of another base of the
    // object would fail here.
    EXPECT_EQ(QueryInterfaceAs<IFileStroage>(&storage), static_cast<IFileStroage*>(&storage));
    EXPECT_EQ(QueryInterfaceAs<ICalcNode>(nullptr), nullptr);
}

TEST(ModelInterfaces, ReferencesNeitherOwnNorFree) {
    auto node = std::make_unique<TPlainTestNode>();
    ICalcNode* ref = node.get();
    // The fixed -1 shows that no count is kept. Five releases against one AddRef would destroy a
    // counted object, but here the unique_ptr stays the sole owner and the node is still usable
    // below.
    EXPECT_EQ(ref->AddRef(), -1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ref->Release(), -1);
    node->Codeid = QStringLiteral("still here");
    EXPECT_EQ(ref->GetCodeid(), QStringLiteral("still here"));
    EXPECT_TRUE(ref->GetCanEdit());
    double value = 7;
    QString text = QStringLiteral("t");
    EXPECT_FALSE(ref->GetValueByCode(QStringLiteral("x"), value));
    EXPECT_FALSE(ref->GetStrByCode(QStringLiteral("x"), text));
    EXPECT_EQ(ref->GetParentCalcObject(), nullptr);
}

TEST(ModelInterfaces, GetImplementingObjectMapsBackOnlyModelObjects) {
    TPriceTestNode node;
    IBaseNode* asBase = &node;
    ICalcNode* asCalc = &node;
    IFileStroage* asStorage = &node;
    // The three pointers may hold different addresses within the node, yet each must lead back to
    // the same object.
    EXPECT_EQ(GetImplementingObject(asBase), &node);
    EXPECT_EQ(GetImplementingObject(asCalc), &node);
    EXPECT_EQ(GetImplementingObject(asStorage), &node);
    EXPECT_EQ(GetImplementingObjectAs<TPriceTestNode>(asStorage), &node);
    // The object is found but has another class, so the typed form gives null instead of a wrongly
    // typed pointer.
    EXPECT_EQ(GetImplementingObjectAs<TPlainTestNode>(asStorage), nullptr);
    EXPECT_EQ(GetImplementingObject(nullptr), nullptr);
    TForeignCalc foreign;
    EXPECT_EQ(GetImplementingObject(&foreign), nullptr);
}

TEST(NodeFactory, RegisteredClassesAndFallback) {
    // The registry is the program's; whatever other code registered is put back at the end.
    TNodeCreator savedFallback = RegisterFallbackNodeClass(nullptr);
    // Registering returns the creator held before, and null empties the slot. The fallback, price
    // and object slots are all emptied before the first check, so earlier registrations cannot
    // affect it.
    TNodeCreator savedPrice = RegisterNodeClass(ntPrice, nullptr);
    TNodeCreator savedObject = RegisterNodeClass(ntObject, nullptr);

    EXPECT_EQ(CreateNodeOfKind(ntPrice), nullptr);  // nothing registered
    RegisterFallbackNodeClass([] { return std::make_unique<TPlainTestNode>(); });
    RegisterNodeClass(ntPrice, [] { return std::make_unique<TPriceTestNode>(); });

    // The kind is a plain number to the factory: even -1 and 255 must reach the fallback and not
    // fail.
    for (int kind : {0, 2, 9, -1, 255}) {
        auto node = CreateNodeOfKind(kind);
        ASSERT_TRUE(node) << kind;
        EXPECT_TRUE(dynamic_cast<TPlainTestNode*>(node.get())) << kind;
    }
    auto price = CreateNodeOfKindAs<TPriceTestNode>(ntPrice);
    ASSERT_TRUE(price);
    double value = 0;
    EXPECT_TRUE(price->GetValueByCode(QStringLiteral("单价"), value));
    EXPECT_DOUBLE_EQ(value, 12.5);
    // This test registers no creator for ntBill. A created node that is not a TPriceTestNode comes
    // back as null.
    EXPECT_EQ(CreateNodeOfKindAs<TPriceTestNode>(ntBill), nullptr);

    // The result is true because the price creator registered above is handed back. With its slot
    // empty, ntPrice goes to the fallback again.
    EXPECT_TRUE(RegisterNodeClass(ntPrice, nullptr));
    EXPECT_TRUE(dynamic_cast<TPlainTestNode*>(CreateNodeOfKind(ntPrice).get()));
    RegisterFallbackNodeClass(nullptr);
    EXPECT_EQ(CreateNodeOfKind(ntObject), nullptr);

    // Each saved creator returns to its own slot. One that was empty at the start is put back
    // empty, which also removes what the test left there.
    RegisterFallbackNodeClass(std::move(savedFallback));
    RegisterNodeClass(ntPrice, std::move(savedPrice));
    RegisterNodeClass(ntObject, std::move(savedObject));
}
