// Copy and paste of node subtrees in the model's formats, and the result list.

#include "node_fixture.h"

#include "model/storage/budget_clipboard.h"
#include "model/core/search_custom_node_list.h"

using namespace qv::model;
using namespace qv::model::test;

namespace {

// Swaps the document's clipboard for one in memory. Backend is a member, so every test starts with
// its own, and a test can attach the same one to further documents to pass data between them.
struct ClipboardTest : TTreeFixture {
    TMemoryClipboardBackend Backend;
    void SetUp() override {
        TTreeFixture::SetUp();
        Doc.SetClipboardBackend(&Backend);
    }
};

}  // namespace

// The nodes go out as bytes and come back as new nodes under the clipboard's holder: order and
// children survive, while ID, parent, level and base file are those of a node that belongs to no
// file yet.
TEST_F(ClipboardTest, RowsRoundTripAsFreshClones) {
    TObjectNode* bill = Add(Page, saBill, QStringLiteral("B"));
    Add(bill, saRation, QStringLiteral("R"));
    Add(Page, saBill, QStringLiteral("B2"));
    TBudgetClipboard* clip = Doc.Clipboard();
    clip->AddNode(bill);
    clip->AddNode(Page->Nodes(1));
    ASSERT_TRUE(clip->CopyToClipboard());
    EXPECT_TRUE(clip->HasFormat());
    EXPECT_FALSE(clip->HasAnalyseFormat());
    EXPECT_TRUE(Backend.HasData(QStringLiteral("TObjectNode_Profile")));
    ASSERT_TRUE(clip->PasteFromClipboard());
    // NodeCount counts the nodes listed for copying, which is apart from what the holder received:
    // here the list is empty while the holder has two children.
    EXPECT_EQ(clip->NodeCount(), 0);
    TObjectNode* holder = clip->Holder();
    EXPECT_EQ(ChildCodes(holder), (QStringList{"B", "B2"}));
    EXPECT_EQ(holder->Nodes(0)->ID, -1);
    EXPECT_EQ(holder->Nodes(0)->ParentNode(), holder);
    EXPECT_EQ(holder->Nodes(0)->Level, holder->Level + 1);
    EXPECT_EQ(ChildCodes(holder->Nodes(0)), QStringList{"R"});
    EXPECT_EQ(holder->Nodes(0)->BaseFile(), nullptr);
    // A second paste replaces what the holder held.
    ASSERT_TRUE(clip->PasteFromClipboard());
    // Two pastes of two rows give 2 and not 4, because the holder is emptied first.
    EXPECT_EQ(holder->NodeCount(), 2);
    // The backend holds only the plain format at this point, so the analyse paste finds nothing.
    // The analyse copy below then displaces the plain format.
    EXPECT_FALSE(clip->PasteAnalyseFromClipboard());
    ASSERT_TRUE(clip->CopyAnalyseToClipboard());
    EXPECT_TRUE(clip->HasAnalyseFormat());
    EXPECT_FALSE(clip->HasFormat());
}

TEST_F(ClipboardTest, FormatsBelongToTheDocumentKind) {
    Add(Page, saBill, QStringLiteral("B"));
    Doc.Clipboard()->AddNode(Page->Nodes(0));
    ASSERT_TRUE(Doc.Clipboard()->CopyToClipboard());
    TTestDocument library(ftBill);
    library.SetClipboardBackend(&Backend);
    // The data is still in the shared backend, but a document of another kind looks for it under
    // another format name.
    EXPECT_FALSE(library.Clipboard()->HasFormat());
    EXPECT_FALSE(library.Clipboard()->PasteFromClipboard());
    TTestDocument other(ftOther);
    other.SetClipboardBackend(&Backend);
    // An empty list alone would not make the copy fail, as the next test shows; the refusal comes
    // from the document's kind.
    EXPECT_FALSE(other.Clipboard()->CopyToClipboard());
    EXPECT_EQ(ClipboardFormatName(ftBasic, true), QStringLiteral("TObjectNode_BasicFile_Analyse"));
    EXPECT_EQ(ClipboardFormatName(ftRation, false), QStringLiteral("TObjectNode_RationFile"));
}

TEST_F(ClipboardTest, EmptyTooNewAndDamagedPayloads) {
    TBudgetClipboard* clip = Doc.Clipboard();
    ASSERT_TRUE(clip->CopyToClipboard());
    ASSERT_TRUE(clip->PasteFromClipboard());
    EXPECT_EQ(clip->Holder()->NodeCount(), 0);

    TObjectNode* bill = Add(Page, saBill, QStringLiteral("B"));
    Add(bill, saRation, QStringLiteral("R"));
    clip->AddNode(bill);
    const QByteArray good = clip->SavePayload();
    QByteArray newer = good;
    // Only this byte differs from the good payload, so the refusal can come from nothing else.
    newer[1] = char(140);
    EXPECT_FALSE(clip->LoadPayload(newer));
    // Every cut, and counts no payload can hold, fail without reading beyond the bytes.
    for (qsizetype cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(clip->LoadPayload(good.left(cut))) << cut;
    EXPECT_FALSE(clip->LoadPayload(QByteArray("\x02\x8b\x04\xff\xff\xff\x7f", 7)));
    // The length is given explicitly because the literal contains zero bytes, at which a plain C
    // string would end.
    EXPECT_FALSE(clip->LoadPayload(QByteArray("\x02\x8b\x04\x00\x00\x00\x80", 7)));
    // The failed loads before it leave the clipboard able to load a good payload.
    EXPECT_TRUE(clip->LoadPayload(good));
}

TEST_F(ClipboardTest, PooledRecordsArePastedAsOwnRecords) {
    Doc.UsePool = true;
    Doc.Pool.push_back(std::make_unique<TObjData>());
    Doc.Pool[0]->Code = QStringLiteral("C001");
    TObjectNode* line = Add(Page, saCL);
    // Dataid 0 points the line at Pool[0]. The line's own record is given no code, so the C001
    // found after pasting must have been taken from the pool.
    line->OwnData()->Dataid = 0;
    Doc.Clipboard()->AddNode(line);
    ASSERT_TRUE(Doc.Clipboard()->CopyToClipboard());
    ASSERT_TRUE(Doc.Clipboard()->PasteFromClipboard());
    TObjectNode* pasted = Doc.Clipboard()->Holder()->Nodes(0);
    EXPECT_EQ(pasted->OwnData()->Dataid, -1);
    EXPECT_EQ(pasted->OwnData()->Code, QStringLiteral("C001"));
}

namespace {
// An interface that some other code implements.
class TForeign : public qv::model::ICustomNode {
public:
    // Refusing every interface leaves the list no way to reach a tree node behind this object.
    HResult QueryInterface(const TGUID&, void**) override { return E_NOINTERFACE; }
    // The constant counts mean that Release never deletes, so instances can live on the stack.
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
};

class TFixedList : public ISearchCustomNodeList {
public:
    std::vector<ICustomNode*> Items;
    HResult QueryInterface(const TGUID&, void**) override { return E_NOINTERFACE; }
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
    int32_t GetCount() override { return int32_t(Items.size()); }
    // There is no range check: callers must stay below GetCount.
    ICustomNode* GetObject(int32_t i) override { return Items[size_t(i)]; }
    void Assign(ISearchCustomNodeList*) override {}
    int32_t IndexOfObjectIntf(ICustomNode*) override { return -1; }
};
}  // namespace

TEST_F(TTreeFixture, SearchListHoldsReferencesOnly) {
    TObjectNode* a = Add(Page, saBill, QStringLiteral("A"));
    TObjectNode* b = Add(Page, saBill, QStringLiteral("B"));
    TSearchCustomNodeList list;
    list.Add(a);
    list.Add(b);
    // Duplicates are kept, hence a count of 3 for two nodes.
    list.Add(a);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetObject(-1), nullptr);
    EXPECT_EQ(list.GetObject(3), nullptr);
    EXPECT_EQ(list.IndexOfObjectIntf(list.GetObject(1)), 1);
    EXPECT_EQ(list.IndexOfObjectIntf(nullptr), -1);
    TForeign foreign;
    EXPECT_EQ(list.IndexOfObjectIntf(&foreign), -1);
    EXPECT_EQ(QueryInterfaceAs<ISearchCustomNodeList>(&list), &list);

    TFixedList source;
    source.Items = {static_cast<ICustomNode*>(b), nullptr, &foreign};
    list.Assign(&source);
    ASSERT_EQ(list.GetCount(), 2);  // the nil entry is skipped, the foreign one is nil
    EXPECT_EQ(list.GetObject2(0), b);
    EXPECT_EQ(list.GetObject2(1), nullptr);
    // Assigning a list to itself must not lose its entries before they are read. Of b and the nil
    // left by the foreign entry, only b remains, since nil is skipped again: 2 becomes 1.
    list.Assign(&list);
    EXPECT_EQ(list.GetCount(), 1);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    // Clearing the list leaves A and B in the tree.
    EXPECT_EQ(Page->NodeCount(), 2);

    TSearchCustomNodeList results;
    // Nothing else owns this record, so its release is left to FreeNodes, which must also cope
    // with the null entry.
    results.Add(new TObjData);
    results.Add(nullptr);
    results.FreeNodes();
    EXPECT_EQ(results.GetCount(), 0);
}
