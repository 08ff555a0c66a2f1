// The node tree: ids, links, fresh-node defaults, editing operations, moves, copies and walks.

#include "node_fixture.h"

#include "model/content/obj_vs_view.h"

using namespace qv::model;
using namespace qv::model::test;

namespace {

// Shortens the expected log and event strings. A node not yet in a document shows as "-1".
QString Id(TObjectNode* n) { return TTestDocument::Id(n); }

// Notes whether it was still among its parent's children while being freed.
class TWatchedNode : public TObjectNode {
public:
    // The flag belongs to the test and is reached through a pointer, because the node is gone by
    // the time the result is read. It must outlive the node.
    explicit TWatchedNode(bool* AStillLinked) : fStillLinked(AStillLinked) {}
    // Runs before the base class destructor, so the parent link can still be asked for here.
    ~TWatchedNode() override {
        *fStillLinked = ParentNode() && ParentNode()->IndexOf(this) >= 0;
    }

private:
    bool* fStillLinked;
};

}  // namespace

TEST_F(TTreeFixture, LinkingGivesIdsLevelsBidAndPageKinds) {
    // Set before any child is added, because children take these over while being linked: the
    // saNone child becomes saPart from Option, and the ration gets Bid through the page.
    Page->Bid = QStringLiteral("JZa");
    Page->Option = saPart;
    TObjectNode* blank = Add(Page, saNone);
    TObjectNode* bill = Add(Page, saBill);
    TObjectNode* ration = Add(bill, saRation);
    EXPECT_EQ(blank->Attrib, saPart);
    // Ids are handed out one by one in the order of linking, and NextId stays one past the last.
    EXPECT_EQ(bill->ID + 1, ration->ID);
    EXPECT_EQ(Doc.NextId, ration->ID + 1);
    EXPECT_EQ(ration->Level, 3);
    EXPECT_EQ(ration->Bid, QStringLiteral("JZa"));
    EXPECT_EQ(ration->StructNode(), Root.get());
    EXPECT_EQ(ration->SheetNode(), Page);
    EXPECT_EQ(ration->BaseFile(), &Doc);
    EXPECT_EQ(Root->GetObjectByID(ration->ID), ration);
    // A library document shows library texts in bills, norm items and resources.
    TTestDocument library(ftBill);
    auto root = MakeNode(saRoot, {}, ntStruct);
    // The document is set before the bill is added, since its type decides what linking does to
    // the bill.
    root->SetBaseFile(&library);
    auto libBill = MakeNode(saBill, {}, ntBill);
    // A record number set beforehand does not survive linking here: it ends as -1, and Viewid is
    // filled in its place. The saBlank node below gets no Viewid, so the rule depends on the kind
    // of line.
    libBill->OwnData()->Dataid = 4;
    TObjectNode* raw = libBill.get();
    root->AddNode(std::move(libBill));
    TObjectNode* other = Add(root.get(), saBlank);
    EXPECT_EQ(raw->View->Viewid, 9);
    EXPECT_EQ(raw->OwnData()->Dataid, -1);
    EXPECT_EQ(other->View->Viewid, -1);
}

TEST_F(TTreeFixture, AddAndInsertFireEventsRegisterRecalcAndRecord) {
    QStringList events;
    // The handlers write into one list, so the checks cover the order of the events as well as
    // their number.
    Doc.OnBeforeAddNode = [&](TObjectNode* n) { events << "beforeAdd" + Id(n); };
    Doc.OnAfterAddNode = [&](TObjectNode* n) { events << "afterAdd" + Id(n); };
    Doc.OnBeforeInsertNode = [&](TObjectNode* b, TObjectNode* n) {
        events << "beforeInsert" + Id(b) + "," + Id(n);
    };
    Doc.OnAfterInsertNode = [&](TObjectNode* b, TObjectNode* n) {
        events << "afterInsert" + Id(b) + "," + Id(n);
    };
    TObjectNode* bill = Add(Page, saBill, QStringLiteral("B1"));
    // The "before" event sees the node without an id and the "after" event sees it with one, so
    // the id is assigned between the two.
    EXPECT_EQ(events, (QStringList{"beforeAdd-1", "afterAdd" + Id(bill)}));
    ASSERT_EQ(Page->Undo.Count(), 1);
    EXPECT_EQ(Page->Undo.Items(0)->Action, acAdd);
    EXPECT_EQ(Page->Undo.Items(0)->ParentId, Page->ID);

    auto line = MakeNode(saCL, QStringLiteral("C1"));
    // Makes the line one that is registered with the summary; it has to be set before the node is
    // added, as registration happens during the add.
    line->HasSplic = false;
    Doc.Log.clear();
    bill->AddNode(std::move(line));
    // Adding registers first and reports the change second. The insert further down does it the
    // other way round, and both orders are pinned by these checks.
    EXPECT_EQ(Doc.Log, (QStringList{"reg:" + Id(bill->Nodes(0)), "changed:" + Id(bill->Nodes(0))}));

    events.clear();
    // With one child, position 1 is already refused: InsertNode needs an existing node to stand
    // before and does not fall back to appending.
    bill->InsertNode(bill->NodeCount(), MakeNode(saCL));  // past the end: nothing
    EXPECT_EQ(bill->NodeCount(), 1);
    EXPECT_TRUE(events.isEmpty());
    auto first = MakeNode(saCL, QStringLiteral("C0"));
    first->HasSplic = false;
    Doc.Log.clear();
    bill->InsertNode(0, std::move(first));
    EXPECT_EQ(ChildCodes(bill), (QStringList{"C0", "C1"}));
    const QString c0 = Id(bill->Nodes(0)), c1 = Id(bill->Nodes(1));
    // Insert events name two nodes, first the one now at that position and then the new one, which
    // again has no id until the "after" event.
    EXPECT_EQ(events, (QStringList{"beforeInsert" + c1 + ",-1", "afterInsert" + c1 + "," + c0}));
    EXPECT_EQ(Doc.Log, (QStringList{"changed:" + c0, "reg:" + c0}));
    EXPECT_EQ(Page->Undo.Items(Page->Undo.Count() - 1)->Action, acInsert);
    // An insert record's Position holds the id of the node that the new one stands before, not an
    // index.
    EXPECT_EQ(Page->Undo.Items(Page->Undo.Count() - 1)->Position, bill->Nodes(1)->ID);

    // Analysis lines, pages and nodes outside pages record nothing; events can be off.
    const int records = Page->Undo.Count();
    bill->AddfxNode(MakeNode(saCL));
    Root->AddNode(std::make_unique<TTestSheetNode>());
    Add(Root.get(), saBlank);
    EXPECT_EQ(Page->Undo.Count(), records);
    events.clear();
    // Silences the events only; the node is still added.
    Doc.HasActionEvent = false;
    Add(Page, saBill);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(TTreeFixture, ScriptNodesRunTheCalcListWhenAutomatic) {
    Doc.AutoCalc = true;
    auto node = MakeNode(saBill);
    // Set before adding, because the add itself looks at it to decide whether the calculation list
    // has to run.
    node->CalcType = cat_Script;
    Page->AddNode(std::move(node));
    EXPECT_TRUE(Doc.Log.contains("calclist:" + Id(Root.get())));
    Doc.Log.clear();
    // While a calculation is running, deleting a script node does not start another one, even with
    // AutoCalc on.
    Doc.Calcing = true;
    Page->DeleteNode(0);
    EXPECT_FALSE(Doc.Log.join(' ').contains("calclist"));
}

TEST_F(TTreeFixture, DeleteVetoRedoPurgeAndUnlinkBeforeFree) {
    TObjectNode* bill = Add(Page, saBill, QStringLiteral("B1"));
    // Gives the redo list an entry for the bill, so that the deletion below has something to
    // purge.
    Page->Redo.AddItem(Page, bill, acEdit);
    Page->Redo.AddItem(Page, Page, acEdit);  // a page: not recorded
    ASSERT_EQ(Page->Redo.Count(), 1);
    // A veto has to leave everything as it was: the line stays, DeleteNode returns false and the
    // redo entry survives. A purge before the question was asked would show in the count.
    Doc.OnBeforeDeleteNode = [](TObjectNode*, bool& allow) { allow = false; };
    EXPECT_FALSE(Page->DeleteNode(0));
    EXPECT_EQ(Page->NodeCount(), 1);
    EXPECT_EQ(Page->Redo.Count(), 1);
    Doc.OnBeforeDeleteNode = nullptr;
    TObjectNode* parentSeen = nullptr;
    // The event passes the parent, since the deleted line is no longer there to be named.
    Doc.OnAfterDeleteNode = [&](TObjectNode* p) { parentSeen = p; };
    // There is no child at 5, so the call returns false and changes nothing.
    EXPECT_FALSE(Page->DeleteNode(5));
    EXPECT_TRUE(Page->DeleteNode(0));
    EXPECT_EQ(parentSeen, Page);
    EXPECT_EQ(Page->Redo.Count(), 0);
    EXPECT_EQ(Page->Undo.Items(Page->Undo.Count() - 1)->Action, acDelete);

    // Starts as true, so the test also fails if the destructor never runs.
    bool stillLinked = true;
    auto watched = std::make_unique<TWatchedNode>(&stillLinked);
    TObjectNode* raw = watched.get();
    Page->AddNode(std::move(watched));
    // Frees the node that raw points to, so raw must not be used after this line. The parent has
    // to drop the node from its list before freeing it, or a destructor that walks the tree would
    // meet a half-destroyed child.
    EXPECT_TRUE(raw->DeleteSelf());
    EXPECT_FALSE(stillLinked);
}

TEST_F(TTreeFixture, DeleteNodeIntoHandsTheLineOverUnlinked) {
    TObjectNode* bill = Add(Page, saBill, QStringLiteral("B1"));
    TObjectNode* ration = Add(bill, saRation, QStringLiteral("R1"));
    Add(Page, saBill, QStringLiteral("B2"));
    TObjectNode* parentSeen = nullptr;
    Doc.OnAfterDeleteNode = [&](TObjectNode* p) { parentSeen = p; };
    std::vector<std::unique_ptr<TObjectNode>> kept;
    // A refused index must not touch the caller's vector, not even with an empty pointer.
    EXPECT_FALSE(Page->DeleteNodeInto(5, kept));
    EXPECT_TRUE(kept.empty());
    // Ownership moves into kept. The object stays the same one, so the bill and ration pointers
    // remain valid for the checks below.
    EXPECT_TRUE(Page->DeleteNodeInto(0, kept));
    // Gone from the page as DeleteNode takes it (event, undo record), yet alive and whole.
    EXPECT_EQ(ChildCodes(Page), (QStringList{"B2"}));
    EXPECT_EQ(parentSeen, static_cast<TObjectNode*>(Page));
    EXPECT_EQ(Page->Undo.Items(Page->Undo.Count() - 1)->Action, acDelete);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].get(), bill);
    // Only the link to the page is cut; links inside the subtree stay, so it can be put elsewhere
    // as a whole.
    EXPECT_EQ(bill->ParentNode(), nullptr);
    EXPECT_EQ(ration->ParentNode(), bill);
    EXPECT_EQ(bill->View->Code, QStringLiteral("B1"));
}

TEST_F(TTreeFixture, ReplaceTakesThePlaceRecordsBothAndCarriesAuditViews) {
    TObjectNode* bill = Add(Page, saBill, QStringLiteral("B1"));
    TObjectNode* ration = Add(bill, saRation, QStringLiteral("1-1"));
    Add(bill, saRation, QStringLiteral("1-2"));
    Add(ration, saRG, QStringLiteral("R1"));
    Add(ration, saCL, QStringLiteral("C1"));
    ration->VsView = std::make_unique<TObjVsView>(ration);
    ration->VsView->Price = 5;
    // Marks the two children with the amounts 10 and 11, so that it can be seen afterwards which
    // audit view went where.
    for (int i = 0; i < 2; ++i) {
        ration->Nodes(i)->VsView = std::make_unique<TObjVsView>(ration->Nodes(i));
        ration->Nodes(i)->VsView->Amount = 10 + i;
    }
    ration->PostionMode = pmtSheetPage;
    // Has a child for saRG but none for saCL. The first audit view therefore finds a counterpart,
    // R9, and the second does not.
    auto replacement = MakeNode(saRation, QStringLiteral("2-1"));
    Add(replacement.get(), saRG, QStringLiteral("R9"));
    TObjectNode* newNode = replacement.get();
    // Noted before the call, because the old line has left the tree by the time its id is checked.
    const int oldId = ration->ID;
    Page->Redo.AddItem(bill, ration, acEdit);
    const int before = Page->Undo.Count();
    ASSERT_TRUE(bill->ReplaceNode(ration, std::move(replacement)));
    EXPECT_EQ(ChildCodes(bill), (QStringList{"2-1", "1-2"}));
    EXPECT_EQ(bill->GetObjectByID(oldId), nullptr);
    // One replacement makes two undo records, the insert of the new line first and the delete of
    // the old one second. Code that undoes a replacement has to treat them as a pair.
    ASSERT_EQ(Page->Undo.Count(), before + 2);
    EXPECT_EQ(Page->Undo.Items(before)->Action, acInsert);
    EXPECT_EQ(Page->Undo.Items(before + 1)->Action, acDelete);
    EXPECT_EQ(Page->Undo.Items(before + 1)->NodeId, oldId);
    // The redo entry for the replaced line goes as it does with a plain delete.
    EXPECT_EQ(Page->Redo.Count(), 0);
    ASSERT_TRUE(newNode->VsView);
    EXPECT_DOUBLE_EQ(newNode->VsView->Price, 5);
    ASSERT_EQ(newNode->NodeCount(), 2);  // the missing counterpart was added
    EXPECT_DOUBLE_EQ(newNode->Nodes(0)->VsView->Amount, 10);
    EXPECT_DOUBLE_EQ(newNode->Nodes(1)->VsView->Amount, 11);
    // The added counterpart is marked OtTemp, which tells it apart from lines that came with the
    // replacement.
    EXPECT_EQ(newNode->Nodes(1)->Origin, OtTemp);
    EXPECT_EQ(newNode->Nodes(1)->Attrib, saCL);
    EXPECT_FALSE(bill->ReplaceNode(ration, MakeNode(saRation)));  // no longer a child
}

TEST_F(TTreeFixture, MoveToParentIdsPositionsAndRefusals) {
    struct Case {
        const char* name;
        int from, target;  // target -1: append
        QStringList order;
        bool newId;
    };
    // Target positions count the children as they stand before the move. From A B C, moving 0 to 2
    // puts A before C, giving B A C; moving 2 to 0 gives C A B.
    const Case cases[] = {
        {"append keeps the id", 0, -1, {"B", "C", "A"}, false},
        {"into a position gets a new id", 2, 0, {"C", "A", "B"}, true},
        {"to a later index lands before it", 0, 2, {"B", "A", "C"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from A B C again. The undo list is not emptied with the children, which
        // is why its expected length below is capped at MaxRecords.
        Page->ClearChildNodes();
        for (const char* code : {"A", "B", "C"})
            Add(Page, saBill, QString::fromLatin1(code));
        TObjectNode* node = Page->Nodes(c.from);
        const int oldId = node->ID;
        const int records = Page->Undo.Count();
        ASSERT_TRUE(node->MoveToParent(Page, c.target));
        EXPECT_EQ(ChildCodes(Page), c.order);
        // Appending keeps the id, while moving to a position gives a new one, even within the same
        // parent. Code that holds ids across a move has to allow for this.
        EXPECT_EQ(node->ID != oldId, c.newId);
        const int top = Page->Undo.Count() - 1;
        EXPECT_EQ(Page->Undo.Count(), std::min(records + 2, int(TUndoList::MaxRecords)));
        EXPECT_EQ(Page->Undo.Items(top - 1)->Action, acDelete);
        // A move is recorded as a delete followed by an add when appended, or by an insert when
        // given a position.
        EXPECT_EQ(Page->Undo.Items(top)->Action, c.newId ? acInsert : acAdd);
    }
    TObjectNode* a = Page->Nodes(0);
    TObjectNode* child = Add(a, saRation);
    // Moving a node under itself or under its own child would cut the branch off from the tree as
    // a ring, so both are refused. So is moving Root, whatever its Attrib.
    EXPECT_FALSE(a->MoveToParent(a, -1));
    EXPECT_FALSE(a->MoveToParent(child, -1));
    EXPECT_FALSE(Root->MoveToParent(Page, -1));
    Root->Attrib = saRoot;
    EXPECT_FALSE(Root->MoveToParent(Page, -1));
    EXPECT_EQ(child->ParentNode(), a);
}

TEST_F(TTreeFixture, PutChildrenFirstOrdersAsMovesInTurnDo) {
    for (const char* code : {"A", "B", "C", "D", "E"})
        Add(Page, saBill, QString::fromLatin1(code));
    // A child of A and not of the page; the second call below uses it as the foreign line.
    TObjectNode* other = Add(Page->Nodes(0), saRation, QStringLiteral("R"));
    const int records = Page->Undo.Count();
    // D then B in front, A C E after them as they stood; nothing is recorded for undo.
    Page->PutChildrenFirst({Page->Nodes(3), Page->Nodes(1)});
    EXPECT_EQ(ChildCodes(Page), (QStringList{"D", "B", "A", "C", "E"}));
    EXPECT_EQ(Page->Undo.Count(), records);
    EXPECT_EQ(Page->Nodes(0)->ParentNode(), static_cast<TObjectNode*>(Page));
    // A line of another parent: the moves in turn, so the page keeps its order.
    Page->PutChildrenFirst({Page->Nodes(4), other});
    EXPECT_EQ(ChildCodes(Page), (QStringList{"E", "D", "B", "A", "C"}));
    EXPECT_EQ(other->ParentNode()->View->Code, QStringLiteral("A"));
}

TEST_F(TTreeFixture, MoveToAnotherStructureNodeMovesTheSummaryRegistration) {
    TObjectNode* bill = Add(Page, saBill);
    auto line = MakeNode(saCL);
    line->HasSplic = false;
    TObjectNode* raw = line.get();
    bill->AddNode(std::move(line));
    // A second structure node with its own page, so that the move crosses from one summary to
    // another.
    TObjectNode* unit2 = Add(Root.get(), saUnit, QStringLiteral("U2"), ntStruct);
    auto page2 = std::make_unique<TTestSheetNode>();
    TTestSheetNode* p2 = page2.get();
    unit2->AddNode(std::move(page2));
    TObjectNode* bill2 = Add(p2, saBill);
    // Building the tree has logged registrations too; clearing leaves only those of the move.
    Doc.Log.clear();
    Doc.BillAutoinc = true;
    ASSERT_TRUE(raw->MoveToParent(bill2, -1));
    EXPECT_EQ(raw->StructNode(), unit2);
    EXPECT_EQ(raw->SheetNode(), p2);
    const QString id = Id(raw);
    // The filter matches part of a string, so "reg" finds "unreg" as well. The old registration
    // has to go before the new one is made.
    EXPECT_EQ(Doc.Log.filter("reg"), (QStringList{"unreg:" + id, "reg:" + id}));
    EXPECT_TRUE(Doc.BillAutoinc);  // switched off during the move only
    // Within one structure node the summary is left alone.
    Doc.Log.clear();
    // The line is already under bill2, so its structure node does not change and neither entry may
    // appear.
    ASSERT_TRUE(raw->MoveToParent(bill2, -1));
    EXPECT_TRUE(Doc.Log.filter("reg").isEmpty());
}

TEST_F(TTreeFixture, FreshDefaultsOfLinesUnderBills) {
    Doc.RationQ = true;
    struct Case {
        bool unitExchange;
        QString units;
        int rate;
        QString expected;
    };
    // The bill is in m3. A line in 100m3 takes the bill's quantity divided by its rate of 100 when
    // units are exchanged, and the bare "Q" when they are not. A line in m2 measures something
    // else and gets no expression.
    const Case cases[] = {{true, "100m3", 100, "(Q)/100"},
                          {false, "100m3", 100, "Q"},
                          {true, "m2", 1, ""}};
    for (const Case& c : cases) {
        Doc.UnitExch = c.unitExchange;
        TObjectNode* bill = Add(Page, saBill);
        bill->View->Units = QStringLiteral("m3");
        auto ration = MakeNode(saRation);
        ration->View->Units = c.units;
        ration->View->UnitsRate = c.rate;
        TObjectNode* raw = ration.get();
        // Cleared after the bill is added, so that the log holds only what adding the ration
        // causes.
        Doc.Log.clear();
        bill->AddNode(std::move(ration));
        EXPECT_EQ(raw->View->AmountExpression, c.expected) << c.units.toStdString();
        // Evaluation goes with the expression: a line that was given none is not evaluated.
        EXPECT_EQ(Doc.Log.contains("eval+guard:" + Id(raw)), !c.expected.isEmpty());
    }
    // Bill sequence numbers and an audit view follow the options and the parent.
    Doc.BillAutoinc = true;
    TObjectNode* bill = Add(Page, saBill);
    // Only the parent has an audit view at first; the ration added next is expected to get its
    // own.
    bill->VsView = std::make_unique<TObjVsView>(bill);
    TObjectNode* ration = Add(bill, saRation);
    EXPECT_TRUE(Doc.Log.contains("billseq:" + Id(bill)));
    EXPECT_TRUE(ration->VsView);
    // A node carrying a parameter letter in its expression is evaluated.
    auto withX = MakeNode(saBlank);
    withX->View->AmountExpression = QStringLiteral("2*x");
    TObjectNode* x = withX.get();
    Page->AddNode(std::move(withX));
    EXPECT_TRUE(Doc.Log.contains("eval+guard:" + Id(x)));
    // The guard is down again once the evaluation has finished. Left up, it would affect whatever
    // the document does next.
    EXPECT_FALSE(Doc.ReentryGuard);
    // Exact copies get ids but no defaults.
    Doc.Log.clear();
    // The same add logged a "billseq" entry above with BillAutoinc on, so its absence now is due
    // to ExactCopy alone.
    Doc.ExactCopy = true;
    Add(Page, saBill);
    EXPECT_FALSE(Doc.Log.join(' ').contains("billseq"));
}

TEST_F(TTreeFixture, CloneAndCopyfromIdAndOriginRules) {
    TObjectNode* bill = Add(Page, saBill, QStringLiteral("B1"));
    bill->Codeid = QStringLiteral("K");
    TObjectNode* line = Add(bill, saCL, QStringLiteral("C1"));
    // These four fields follow the copy rules checked below, and each gets a value that differs
    // from what a reset leaves.
    line->Origin = OtTender;
    line->GLJGUID = QStringLiteral("G1");
    line->TenderGUID = QStringLiteral("T1");
    line->TreeId = 5;
    struct Case {
        bool fromTemplate;
        TOriginType origin;
        QString gljguid, tender;
    };
    // An ordinary copy turns into an OtTemp line without its GUIDs, while a template copy keeps
    // the origin and both GUIDs. The ids are reset either way, since they belong to a place in one
    // tree.
    for (const Case& c : {Case{false, OtTemp, "", ""}, Case{true, OtTender, "G1", "T1"}}) {
        auto copy = CreateObjectNode(ntObject);
        copy->Copyfrom(line, false, c.fromTemplate, true);
        EXPECT_EQ(copy->Origin, c.origin);
        EXPECT_EQ(copy->GLJGUID, c.gljguid);
        EXPECT_EQ(copy->TenderGUID, c.tender);
        EXPECT_EQ(copy->ID, -1);
        EXPECT_EQ(copy->TreeId, -1);
    }
    std::unique_ptr<TObjectNode> clone = bill->Clone();
    // No id is carried over at any level of the clone. If it were, the clone and its source would
    // answer to the same id once both were in the document.
    EXPECT_EQ(clone->ID, -1);
    ASSERT_EQ(clone->NodeCount(), 1);
    EXPECT_EQ(clone->Nodes(0)->ID, -1);
    EXPECT_EQ(clone->Nodes(0)->ParentNode(), clone.get());
    EXPECT_EQ(clone->Codeid, QString());  // a plain node takes no key without a template
    // Attached, the copy and its children get fresh ids.
    TObjectNode* attached = clone.get();
    Page->AddNode(std::move(clone));
    EXPECT_GE(attached->Nodes(0)->ID, 0);
    EXPECT_NE(attached->Nodes(0)->ID, line->ID);
    // A template copy runs with ExactCopy set and leaves it as it was.
    auto templ = CreateObjectNode(ntObject);
    // Without a document there would be no ExactCopy flag for the copy to set and put back.
    templ->SetBaseFile(&Doc);
    Doc.BillAutoinc = true;
    Doc.Log.clear();
    // Keeps Codeid, which the clone above dropped, and draws no bill number although BillAutoinc
    // is on.
    templ->Copyfrom(bill, false, true, true);
    EXPECT_FALSE(Doc.ExactCopy);
    EXPECT_EQ(templ->Codeid, QStringLiteral("K"));
    EXPECT_FALSE(Doc.Log.join(' ').contains("billseq"));
}

TEST_F(TTreeFixture, CopyingFromADescendantCopiesItBeforeTheChildrenGo) {
    TObjectNode* bill = Add(Page, saBill, QStringLiteral("B"));
    TObjectNode* ration = Add(bill, saRation, QStringLiteral("R"));
    Add(ration, saCL, QStringLiteral("C"));
    // The source is a child of the target. Clearing the target's children first would destroy the
    // source before it was read, so its contents have to be taken beforehand. The bill ends up
    // with code R and only C below it.
    bill->Copyfrom(ration, false, false, true);
    EXPECT_EQ(bill->View->Code, QStringLiteral("R"));
    EXPECT_EQ(ChildCodes(bill), QStringList{"C"});
}

TEST_F(TTreeFixture, CopiesTakeThePooledRecordAsTheirOwn) {
    Doc.UsePool = true;
    Doc.Pool.push_back(std::make_unique<TObjData>());
    Doc.Pool[0]->Name = QStringLiteral("共享");
    Doc.Pool[0]->Price = 9;
    TObjectNode* line = Add(Page, saCL);
    // Dataid is an index into the pool: with 0, Data() returns the shared record and no longer the
    // node's own.
    line->OwnData()->Dataid = 0;
    // Amount stays with the line although name and price are shared. The clone below has to merge
    // the two: the name from the pool and the amount 3 from the line's own record.
    line->OwnData()->Amount = 3;
    EXPECT_EQ(line->Data(), Doc.Pool[0].get());
    std::unique_ptr<TObjectNode> clone = line->Clone();
    // The clone no longer refers to the pool, so a later change to the shared record does not
    // reach it.
    EXPECT_EQ(clone->OwnData()->Dataid, -1);
    EXPECT_EQ(clone->Data(), clone->OwnData());
    EXPECT_EQ(clone->OwnData()->Name, QStringLiteral("共享"));
    EXPECT_DOUBLE_EQ(clone->OwnData()->Amount, 3);
    line->OwnData()->Dataid = 7;  // outside the pool: the own record
    EXPECT_EQ(line->Data(), line->OwnData());
}

TEST_F(TTreeFixture, WalksAndLookups) {
    //  Page: A(A1(a), A2), B(fx, B1), C
    TObjectNode* a = Add(Page, saPart, QStringLiteral("A"));
    TObjectNode* a1 = Add(a, saBill, QStringLiteral("A1"));
    TObjectNode* aa = Add(a1, saRation, QStringLiteral("a"));
    TObjectNode* a2 = Add(a, saBill, QStringLiteral("A2"));
    TObjectNode* b = Add(Page, saBill, QStringLiteral("B"));
    auto fx = MakeNode(saRation, QStringLiteral("fx"));
    TObjectNode* fxNode = fx.get();
    // Added before B1, so the analysis line is the first child of B. GetNofxNext2 from B therefore
    // has to step over it to reach B1.
    b->AddfxNode(std::move(fx));
    TObjectNode* b1 = Add(b, saRation, QStringLiteral("B1"));
    TObjectNode* c = Add(Page, saBill, QStringLiteral("C"));
    // With no child and no next sibling, the walk climbs to A1 and takes A1's next sibling. From
    // A2 it climbs one level further, to B.
    EXPECT_EQ(aa->GetNext2(), a2);
    EXPECT_EQ(a2->GetNext2(), b);
    EXPECT_EQ(c->GetNext2(), nullptr);
    // Walking back gives the end of the previous sibling's branch, here A2 and not A. A first
    // child, such as A1, goes back to its parent.
    EXPECT_EQ(b->GetPrev2(), a2);
    EXPECT_EQ(a1->GetPrev2(), a);
    EXPECT_EQ(b->GetNofxNext2(), b1);
    EXPECT_EQ(b->NodefxCount(), 1);
    EXPECT_EQ(b->Nodefxs(0), fxNode);
    EXPECT_EQ(b->Nodefxs(1), nullptr);
    EXPECT_EQ(Page->GetNextChild2(aa), a);  // not a child: the first child
    EXPECT_EQ(Page->GetPrevChild2(aa), nullptr);
    EXPECT_EQ(Page->GetNextChild2(nullptr), nullptr);
    EXPECT_EQ(Page->GetPrevChild2(b), a);
    EXPECT_TRUE(c->GetIsLastNode());
    EXPECT_EQ(Page->Nodes(-1), nullptr);
    // Tree ids ascend in tree order; subtrees whose root is above the target are skipped.
    int treeId = 0;
    // Numbers the nodes 1 to 8 in tree order, parents before children, which is the order the
    // search relies on. The node a gets 3.
    for (TObjectNode* n : {a, a1, aa, a2, b, fxNode, b1, c})
        n->TreeId = ++treeId;
    EXPECT_EQ(Page->GetObjectByTreeID(3), aa);
    // The node a still has 3, but A1 above it now has 10, so the search for 3 skips that branch
    // and finds nothing. Stale tree ids therefore hide nodes.
    a1->TreeId = 10;
    EXPECT_EQ(Page->GetObjectByTreeID(3), nullptr);
    // The next structure node after a page's last line.
    TObjectNode* unit2 = Add(Root.get(), saUnit, QStringLiteral("U2"), ntStruct);
    EXPECT_EQ(c->GetStructNext2(), unit2);
    EXPECT_EQ(Page->GetStructNext2(), unit2);
    EXPECT_EQ(unit2->GetStructNext2(), nullptr);
}

TEST_F(TTreeFixture, RecalcQExpressionsPutsTheBillQuantityIn) {
    TObjectNode* bill = Add(Page, saBill);
    bill->View->Amount = 6;
    TObjectNode* r1 = Add(bill, saRation);
    TObjectNode* r2 = Add(bill, saRation);
    // In lower case, unlike the "Q" of the fresh defaults; it has to be recognised all the same.
    r1->View->AmountExpression = QStringLiteral("q");
    r2->View->AmountExpression = QStringLiteral("5");
    r2->View->Amount = 5;
    const int records = Page->Undo.Count();
    // Only r1 refers to the bill's quantity and goes to 6; r2 has a constant and keeps 5. The pass
    // leaves no undo record, and Undoing is off again afterwards.
    bill->RecalcQExpressions(bill);
    EXPECT_DOUBLE_EQ(r1->View->Amount, 6);
    EXPECT_DOUBLE_EQ(r2->View->Amount, 5);
    EXPECT_EQ(Page->Undo.Count(), records);
    EXPECT_FALSE(Doc.Undoing);
}

TEST(NodeFactory, ObjectNodeIsTheFallbackClass) {
    RegisterObjectNodeClass();
    // No class was registered here for these kinds, so creation has to fall back to the plain node
    // and not return null.
    for (int kind : {0, 2, 9})
        EXPECT_TRUE(dynamic_cast<TObjectNode*>(CreateNodeOfKind(kind).get())) << kind;
    // Clearing the fallback still leaves creation working, so callers can use the result without a
    // null check.
    RegisterFallbackNodeClass(nullptr);
    EXPECT_TRUE(CreateObjectNode(ntBill));  // readers never meet a missing class
}

namespace {
// Fails at the point where a document would evaluate an expression, to test what the callers leave
// behind when an exception passes through them.
class TThrowingDocument : public TTestDocument {
public:
    bool EvalExpression(const QString&, TObjectNode*, double&) override {
        throw std::runtime_error("parser failed");
    }
};
}  // namespace

TEST(NodeGuards, DocumentGuardsComeBackAfterAnException) {
    TThrowingDocument doc;
    doc.RationQ = true;
    doc.BillAutoinc = true;
    auto root = MakeNode(saUnit, {}, ntStruct);
    root->SetBaseFile(&doc);
    TObjectNode* bill = root.get();
    bill->Attrib = saBill;
    auto ration = MakeNode(saRation);
    // The "Q" makes the add evaluate the expression, which is where the exception starts.
    ration->View->AmountExpression = QStringLiteral("Q*2");
    TObjectNode* raw = ration.get();
    // The exception reaches the caller and is not swallowed. The line stays in the tree, as the
    // move below goes on using it through raw.
    EXPECT_THROW(bill->AddNode(std::move(ration)), std::runtime_error);
    EXPECT_FALSE(doc.ReentryGuard);
    auto other = MakeNode(saBill);
    TObjectNode* target = other.get();
    root->AddNode(std::move(other));
    target->Attrib = saBill;
    // A move switches BillAutoinc off while it runs, so an exception halfway has two settings to
    // restore: the guard down and the numbering on. Resetting them by plain statements after the
    // call would be skipped here.
    EXPECT_THROW(raw->MoveToParent(target, -1), std::runtime_error);
    EXPECT_FALSE(doc.ReentryGuard);
    EXPECT_TRUE(doc.BillAutoinc);
}
