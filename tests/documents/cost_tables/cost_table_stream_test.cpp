// Stored forms of cost tables and their lists: the record at its version gates, refused and
// damaged streams, row ids after reading, copies, the JSON form, and the list as the
// structure nodes' stream "f" seen by an independent compound-file reader.

#include "tests/documents/cost_table_fixture.h"

#include "documents/records/dynamic_data.h"
#include "documents/records/file_rule.h"
#include "documents/records/macro_list.h"
#include "documents/files/project_file.h"
#include "documents/records/selected_fee.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_exception.h"
#include "model/nodes/node_factory.h"
#include "model/storage/storage_utils.h"
#include "platform/filer/filer.h"
#include "platform/storage/compound_file.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <limits>

namespace qv::documents::testing {
namespace {

// A table with something in every stored field.
void Fill(TCostTable& t) {
    // Fill gives the version-gated fields values that differ from what a fresh table holds, such
    // as calc depth 3 against 5 and GroupID 2 against 0. Keep that when changing a value here, or
    // the gate test can no longer tell a field that was stored from one left at its default.
    t.Codeid = QStringLiteral("F3");
    t.Title = QStringLiteral("规费");
    t.CostTableType = cot_total;
    // A cell's text is its column letter followed by its row number, so column 25 of row 1 reads
    // "Z1" and a misplaced cell shows at once.
    for (int r = 0; r < 2; ++r) {
        PCostTableItem item = t.AddItem();
        for (int c = 0; c < CostTableValueColumns; ++c)
            item->fValues[size_t(c)] = QStringLiteral("%1%2").arg(QChar(u'A' + c)).arg(r);
        item->fIndStr = QStringLiteral("J");
        // The two rows get opposite flags: row 0 is printed and no total row, row 1 is a total row
        // and not printed. A reader that swaps the flags or ignores one of them is caught.
        item->fPrint = r == 0;
        item->fTotalRow = r == 1;
        // Tree indexes count from 1 while rows count from 0, so row 1 carries "2".
        item->fTreeidx = QString::number(r + 1);
        item->fItemType = 3;
    }
    t.Script = {QStringLiteral("begin"), QStringLiteral("end.")};
    t.TotalColumnindex = 4;
    t.Total = 123.25;
    t.Remark = {QStringLiteral("备注")};
    t.XParam = QStringLiteral("x");
    t.YParam = QStringLiteral("y");
    t.ZParam = QStringLiteral("z");
    t.Position = 4;
    t.UseScript = true;
    TMacroItem* macro = t.MacroList->AddItem();
    macro->Caption = QStringLiteral("调整");
    macro->Script.Add(QStringLiteral("begin end."));
    macro->ShowInMainMenu = true;
    // Place 2 differs from the -1 that a macro has after reading a stream too old to hold its menu
    // place.
    macro->MenuPos = 2;
    t.MacroList->MenuCaption = QStringLiteral("扩展");
    // No scheme is added first: a new table already has one, and the round trip expects the count
    // to be still 1 after reading.
    TSelectedFee* scheme = t.SelectedFees->GetItems(0);
    *scheme->AddItem() = {QStringLiteral("J"), QStringLiteral("A"), QStringLiteral("费率"),
                          QStringLiteral("0.5|说明"), {QStringLiteral("0.5"), QStringLiteral("0.6")}};
    scheme->GroupID = 7;
    t.IndStr = QStringLiteral("*");
    t.SetCalcDepth(3);
    t.IsTreeView = true;
    t.VsExp = {QStringLiteral("J=D")};
    t.StructNodeAttrib = model::saUnit;
    t.GroupID = 2;
    t.ViewState = {1, 2, 3, 4};
    TParamsRecord* p = t.ParamsTable().AddParam();
    p->Name = QStringLiteral("KD");
    p->Expression = QStringLiteral("1/3");
    // The value is set by hand to what 1/3 gives at 2 decimals, since nothing is calculated before
    // the table is saved.
    p->Value = 0.33;
    p->Decimals = 2;
    t.StoredFlag = true;
}

QByteArray Save(TCostTable& ATable, int AVersion) { return SaveForm(ATable, AVersion); }

// LoadForm takes the bytes by value and opens its buffer on that copy, so one saved array can be
// loaded or cut many times.
bool Load(TCostTable& ATable, const QByteArray& ABytes) { return LoadForm(ATable, ABytes); }

TEST(TCostTableStream, RecordComesBackWholeAtTheCurrentVersion) {
    TCostTable source;
    Fill(source);
    const QByteArray bytes = Save(source, 139);
    TCostTable read;
    ASSERT_TRUE(Load(read, bytes));
    // Saving the read table again and comparing bytes covers the stored fields in one step. The
    // checks after it name single fields, which also catches a field that writer and reader both
    // leave out.
    EXPECT_EQ(Save(read, 139), bytes);
    EXPECT_EQ(read.Code(), QStringLiteral("F3"));
    EXPECT_EQ(read.CostTableType, cot_total);
    EXPECT_EQ(read.RowCount(), 2);
    EXPECT_EQ(read.Cells(25, 1), QStringLiteral("Z1"));
    ASSERT_EQ(read.MacroList->ItemCount(), 1);
    EXPECT_EQ(read.MacroList->Items(0)->Caption, QStringLiteral("调整"));
    EXPECT_EQ(read.MacroList->MenuCaption, QStringLiteral("扩展"));
    ASSERT_EQ(read.SelectedFees->GetItemCount(), 1);
    EXPECT_EQ(read.SelectedFees->GetItems(0)->GetValue(0), QStringLiteral("0.5"));
    // The parameter was added as "KD" and is looked up as "kd": names are found without regard to
    // case.
    EXPECT_EQ(read.ParamsTable().FindByName(QStringLiteral("kd"))->Value, 0.33);
    EXPECT_EQ(read.ViewState, source.ViewState);
    EXPECT_EQ(read.CalcDepth(), 3);
    EXPECT_TRUE(read.StoredFlag);
}

TEST(TCostTableStream, FieldsFollowTheirVersionGates) {
    // One row per stream version; a flag says whether that field should survive a save at the
    // version. A false flag means the read table must show its default instead.
    struct Case {
        int Version;
        bool IndStr, CalcDepth, Tree, VsExp, ItemType, UseScript, Attrib, Group, View,
            Params, Flag;
    };
    // Each row turns on what appeared since the row above, one field at a time except for 81,
    // which adds both the item type and UseScript. The real gate may lie between two rows: the
    // tree index shows at 70 but is tied to 66 further down.
    const Case cases[] = {
        {19, false, false, false, false, false, false, false, false, false, false, false},
        {32, true, false, false, false, false, false, false, false, false, false, false},
        {65, true, true, false, false, false, false, false, false, false, false, false},
        {70, true, true, true, false, false, false, false, false, false, false, false},
        {78, true, true, true, true, false, false, false, false, false, false, false},
        {81, true, true, true, true, true, true, false, false, false, false, false},
        {84, true, true, true, true, true, true, true, false, false, false, false},
        {108, true, true, true, true, true, true, true, true, false, false, false},
        {112, true, true, true, true, true, true, true, true, true, false, false},
        {126, true, true, true, true, true, true, true, true, true, true, false},
        {139, true, true, true, true, true, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Version);
        TCostTable source;
        Fill(source);
        // A new table for each version, so that a value left from an earlier load cannot stand in
        // for a field the stream lacks.
        TCostTable read;
        ASSERT_TRUE(Load(read, Save(source, c.Version)));
        EXPECT_EQ(read.IndStr, c.IndStr ? QStringLiteral("*") : QString());
        // 5 is the depth a table keeps when the stream holds none.
        EXPECT_EQ(read.CalcDepth(), c.CalcDepth ? 3 : 5);
        EXPECT_EQ(read.IsTreeView, c.Tree);
        EXPECT_EQ(read.Items(1)->fTreeidx, c.Tree ? QStringLiteral("2") : QString());
        EXPECT_EQ(read.VsExp.size(), c.VsExp ? 1 : 0);
        EXPECT_EQ(read.Items(1)->fItemType, c.ItemType ? 3 : 0);
        EXPECT_EQ(read.UseScript, c.UseScript);
        EXPECT_EQ(read.StructNodeAttrib, c.Attrib ? model::saUnit : model::saNone);
        EXPECT_EQ(read.GroupID, c.Group ? 2 : 0);
        EXPECT_EQ(read.ViewState[3], c.View ? 4 : 0);
        EXPECT_EQ(read.ParamsTable().GetCount(), c.Params ? 1 : 0);
        EXPECT_EQ(read.StoredFlag, c.Flag);
        // Before the tree index the column set had no "树ID" column: reading adds one.
        EXPECT_EQ(read.ColumnCount(), c.Version < 66 ? 31 : 30);
        // The source writes its 30 columns at the old versions too, so the added one comes last,
        // at index 30, and makes 31.
        if (c.Version < 66) {
            EXPECT_EQ(read.Columns().GetColumns(30)->fCaption, QStringLiteral("树ID"));
        }
        // Schemes keep their group from version 80; macros their menu place from 93.
        EXPECT_EQ(read.SelectedFees->GetItems(0)->GroupID, c.Version >= 80 ? 7 : 0);
        EXPECT_EQ(read.MacroList->Items(0)->MenuPos, c.Version > 92 ? 2 : -1);
    }
}

TEST(TCostTableStream, TooNewDamagedAndAbsurdStreamsAreRefused) {
    TCostTable source;
    Fill(source);
    QByteArray bytes = Save(source, 139);
    TCostTable read;
    // 140 is one above the current version. Writing at it works; reading reports it with an
    // exception, unlike damaged bytes, which make the load return false.
    EXPECT_THROW(Load(read, Save(source, 140)), model::TBudgetException);
    // Every cut short form fails its read; none crashes.
    for (qsizetype cut = 0; cut < bytes.size(); cut += 7)
        EXPECT_FALSE(Load(read, bytes.left(cut))) << cut;

    // A row count beyond what the bytes can hold fails at once.
    const QByteArray forged = WriteValues([](filer::TWriter& w) {
        // The values imitate the head of a record in its stored order, from the version down to
        // the row count, so the reader gets as far as the count before anything is wrong.
        w.WriteInteger(139);
        w.WriteInteger(cot_calc);
        w.WriteString(QString());
        w.WriteString(QStringLiteral("F1"));
        // The columns of a temporary new table supply a well-formed column set; a faulty one here
        // would fail the read before the row count was tested.
        TCostTable().Columns().SavetoWriter(w, 139);
        // The largest 32-bit signed integer, with no row after it. The reader has to weigh the
        // count against the remaining bytes before it makes rows or reserves room for them.
        w.WriteInteger(0x7fffffff);
    });
    EXPECT_FALSE(Load(read, forged));
    EXPECT_EQ(read.RowCount(), 0);
}

TEST(TCostTableStream, ListCountsAndTablesAreCheckedAgainstTheBytes) {
    TCostTableList list;
    list.Add()->Codeid = QStringLiteral("F1");
    list.Add()->Codeid = QStringLiteral("FF");
    const QByteArray bytes = SaveForm(list, 139);
    TCostTableList read;
    ASSERT_TRUE(LoadForm(read, bytes));
    ASSERT_EQ(read.ItemCount(), 2);
    // A loaded table must point to the list that read it.
    EXPECT_EQ(read.Items(1)->Owner(), &read);
    // Of the codes F1 and FF, the table coded FF is the one the list takes as its total table.
    EXPECT_EQ(read.TotalCostTable(), read.Items(1));
    // Cutting three bytes off the end leaves the version and count intact and damages the data
    // that follows them.
    EXPECT_FALSE(LoadForm(read, bytes.left(bytes.size() - 3)));
    EXPECT_FALSE(LoadForm(read, WriteValues([](filer::TWriter& w) {
        w.WriteInteger(139);
        // Over a thousand million tables are announced and none follows, so the list's count needs
        // the same check against the bytes as a table's row count.
        w.WriteInteger(1 << 30);
    })));
}

TEST(TCostTableStream, LoadedRowsGetUniqueIdsAndNewRowsFollowThem) {
    TCostTable source;
    for (int i = 0; i < 3; ++i)
        source.AddItem();
    // With three rows present, a counter of 1 could hand out an id that a loaded row already has.
    // Reading must move the counter past the rows it finds.
    source.NextRowId = 1;  // a stored counter behind its rows
    TCostTable read;
    ASSERT_TRUE(Load(read, Save(source, 139)));
    // If two rows shared an id, the lookup would return the same row for both and one of these
    // comparisons would fail.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(read.ItemsById(read.Items(i)->fId), read.Items(i));
    const int fresh = read.AddItem()->fId;
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(read.Items(i)->fId, fresh);
}

TEST_F(TCostTableFixture, CopiesAreDeepAndCarryCodeAndTitle) {
    TCostTable* source = List->Add();
    Fill(*source);
    TCostTable copy;
    copy.Clone(source);
    EXPECT_EQ(copy.Code(), QStringLiteral("F3"));
    EXPECT_EQ(copy.Title, QStringLiteral("规费"));
    EXPECT_EQ(Save(copy, 139), Save(*source, 139));

    // The second node has a cost-table list of its own because the fixture registered the list
    // class beforehand. Assign fills that list through the base record type.
    model::TStructNode other;
    other.CostTableList->Assign(*Unit->CostTableList);
    auto* copies = dynamic_cast<TCostTableList*>(other.CostTableList.get());
    ASSERT_NE(copies, nullptr);
    ASSERT_EQ(copies->ItemCount(), 1);
    EXPECT_EQ(copies->Items(0)->Owner(), copies);
    // The source changes after the copy was made. If the two lists shared rows, the copy would now
    // show "changed" in place of "A0".
    source->SetCells(0, 0, QStringLiteral("changed"));
    EXPECT_EQ(copies->Items(0)->Cells(0, 0), QStringLiteral("A0"));
}

TEST(TCostTableJson, ColumnsAndRowsComeBackAndBlankCellsAreLeftOut) {
    TCostTable source;
    Fill(source);
    // A cell of spaces counts as blank: its key is left out of the JSON, and the cell reads back
    // as an empty string, not as two spaces.
    source.Items(0)->fValues[1] = QStringLiteral("  ");
    // The target column is a single character in memory and a one-letter string in the JSON, so
    // the conversion is checked in both directions.
    source.Columns().GetColumns(3)->fValueCol = 'C';
    source.Columns().GetColumns(3)->fHasTotal = true;
    const QString text = source.SavetoJSON();
    const QJsonObject root = QJsonDocument::fromJson(text.toUtf8()).object();
    const QJsonObject row0 = root[u"data"].toArray()[0].toObject();
    EXPECT_FALSE(row0.contains(u"B"));
    EXPECT_EQ(row0[u"A"].toString(), QStringLiteral("A0"));
    EXPECT_EQ(root[u"columns"].toArray()[3].toObject()[u"valuecol"].toString(), QStringLiteral("C"));

    TCostTable read;
    ASSERT_TRUE(read.LoadfromJSON(text));
    ASSERT_EQ(read.ColumnCount(), 30);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(*read.Columns().GetColumns(i), *source.Columns().GetColumns(i)) << i;
    ASSERT_EQ(read.RowCount(), 2);
    EXPECT_EQ(read.Cells(1, 0), QString());
    EXPECT_EQ(read.Cells(25, 1), QStringLiteral("Z1"));
    // The JSON form carries row ids and keeps them on reading.
    EXPECT_EQ(read.Items(1)->fId, source.Items(1)->fId);
    EXPECT_TRUE(read.Items(1)->fTotalRow);
    EXPECT_FALSE(read.Items(1)->fPrint);
    EXPECT_EQ(read.Items(1)->fItemType, 3);
    // Column 29, the last of the 30, shows the row's tree index, which is a field of its own and
    // not one of the lettered cells.
    EXPECT_EQ(read.Cells(29, 1), QStringLiteral("2"));
    EXPECT_GT(read.AddItem()->fId, source.Items(1)->fId);

    // Valid JSON whose root is an array is refused just like text that does not parse.
    EXPECT_FALSE(read.LoadfromJSON(QStringLiteral("[1,2]")));
    EXPECT_FALSE(read.LoadfromJSON(QStringLiteral("{broken")));
    // The two loaded rows and the one added above are still there: a refused read must not clear
    // the table first.
    EXPECT_EQ(read.RowCount(), 3);
}

// A stored row counter at its maximum overflowed on the next "add row"; the JSON form took
// rows with repeated or missing ids. Both are refused, and a refused read changes nothing.
TEST(TCostTableDamage, ExhaustedOrRepeatedRowIdsAreRefused) {
    {
        TCostTable table;
        // QV_SOURCE_DIR has to be defined as a string literal, because it is joined to the path at
        // compile time.
        EXPECT_FALSE(table.Loadfromfile(
            QStringLiteral(QV_SOURCE_DIR "/tests/documents/fixtures/costtable-nextrowid-max.jsb4")));
    }
    {
        TCostTable table;
        table.NextRowId = std::numeric_limits<int>::max();
        // No higher id is left to give, so the call must throw before it appends the row; the
        // count stays 0.
        EXPECT_THROW(table.AddItem(), model::TBudgetException);
        EXPECT_EQ(table.RowCount(), 0);
    }
    TCostTable source;
    Fill(source);
    const QString good = source.SavetoJSON();
    // Builds a variant of the good JSON in which row i gets the i-th id. An undefined value
    // removes the key altogether. A list shorter than the rows would write null ids, since
    // QList::value then returns a default QJsonValue, so give one entry per row.
    const auto withIds = [&](const QList<QJsonValue>& AIds) {
        QJsonObject root = QJsonDocument::fromJson(good.toUtf8()).object();
        QJsonArray data = root[u"data"].toArray();
        for (int i = 0; i < int(data.size()); ++i) {
            QJsonObject row = data[i].toObject();
            if (AIds.value(i).isUndefined())
                row.remove(u"id");
            else
                row[u"id"] = AIds.value(i);
            // toObject and toArray return copies, so the changed row must be put back into the
            // array, and the array into the root, for the change to reach the text.
            data[i] = row;
        }
        root[u"data"] = data;
        return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
    };
    // Ids may have gaps, as 0 and 5 show. The refused sets cover a repeated, a missing, a negative
    // and a text id, and the largest integer, after which no new row could get an id.
    const struct {
        QList<QJsonValue> Ids;
        bool Read;
    } cases[] = {
        {{QJsonValue(0), QJsonValue(5)}, true},
        {{QJsonValue(3), QJsonValue(3)}, false},                     // repeated
        {{QJsonValue(0), QJsonValue(QJsonValue::Undefined)}, false},  // missing
        {{QJsonValue(0), QJsonValue(std::numeric_limits<int>::max())}, false},
        {{QJsonValue(-1), QJsonValue(1)}, false},
        {{QJsonValue(0), QJsonValue(QStringLiteral("1"))}, false},
    };
    for (const auto& c : cases) {
        TCostTable read;
        read.Title = QStringLiteral("原表");
        const bool ok = read.LoadfromJSON(withIds(c.Ids));
        EXPECT_EQ(ok, c.Read) << c.Ids.value(1).toVariant().toString().toStdString();
        if (ok) {
            // The accepted ids are 0 and 5, so the next row must get 6 or more although there are
            // just two rows.
            EXPECT_GT(read.AddItem()->fId, 5);
        } else {
            EXPECT_EQ(read.RowCount(), 0);
            // The columns are compared with those of a new table, because a reader that takes over
            // the columns before it checks the rows would leave a half-changed table.
            EXPECT_EQ(read.ColumnCount(), TCostTable().ColumnCount());
        }
    }
}

TEST_F(TCostTableFixture, TheListIsTheUnitsStreamFAndAnswersItsCodes) {
    TCostTable* table = FormulaTable(QStringLiteral("FF"), 1);
    // Column index 1 is B, whose result goes to C, index 2, the cell then named as the total. The
    // formula and the total cell must both be in place before Calculate.
    table->SetCells(1, 0, QStringLiteral("2.5*4"));
    table->SetTotalCell(0, 2);
    table->Calculate();
    QString value;
    ASSERT_TRUE(Unit->GetStrByCode(QStringLiteral("FF"), value));
    // The unit answers the table's code with its total as text, and without padding: "10",
    // although column C has 2 decimals.
    EXPECT_EQ(value, QStringLiteral("10"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("unit.yss"));
    {
        // The inner scope closes the compound file before the Python process opens the same path.
        std::unique_ptr<cfb::CompoundFile> file;
        ASSERT_TRUE(model::OpenOrCreateStorage(path, file, true));
        ASSERT_TRUE(List->SavetoStroage(file->root(), QStringLiteral("f"), 139));
        ASSERT_TRUE(file->commit());
    }
    // The stream is zlib-compressed inside the compound file. Reading it needs Python at this path
    // with the olefile package; without either one the output comparison fails.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, olefile, zlib\n"
                                 "data = zlib.decompress(olefile.OleFileIO(sys.argv[1]).openstream('f').read())\n"
                                 "print(data[:5].hex(), 'FF'.encode() in data)\n"),
                  path});
    ASSERT_TRUE(python.waitForFinished(30000));
    // The version 139 as a two-byte integer, then the count 1.
    EXPECT_EQ(python.readAllStandardOutput().trimmed(), QByteArray("038b000201 True"));

    model::TStructNode other;
    std::unique_ptr<cfb::CompoundFile> file;
    ASSERT_TRUE(model::OpenOrCreateStorage(path, file, false));
    ASSERT_TRUE(other.CostTableList->LoadfromStroage(file->root(), QStringLiteral("f"), 139));
    double total = 0;
    // The test runs no calculation on the second node, so the total of 10 has to come from the
    // stored table.
    ASSERT_TRUE(other.CostTableList->GetTotalCost(total));
    EXPECT_DOUBLE_EQ(total, 10);
}

// The structure classes and the unit's other records, for a test's duration.
struct TUnitClasses {
    // Registering nullptr returns the creator in force, which the member keeps. Member
    // initialisers run before the constructor body, so the four old creators are saved before the
    // body registers new ones.
    model::TStructRecordCreator Summary =
        model::RegisterStructRecordClass(model::TStructRecordKind::BasicList, nullptr);
    model::TStructRecordCreator Macros =
        model::RegisterStructRecordClass(model::TStructRecordKind::MacroList, nullptr);
    model::TNodeCreator Struct = model::RegisterNodeClass(model::ntStruct, nullptr);
    model::TNodeCreator Sheet = model::RegisterNodeClass(model::ntSheet, nullptr);
    TUnitClasses() {
        model::RegisterStructureClasses();
        model::RegisterBasicListClass();
        RegisterMacroListClass();
    }
    ~TUnitClasses() {
        // The registry is global, so the saved creators go back in; otherwise later tests in the
        // same process would run with the classes of this one.
        model::RegisterStructRecordClass(model::TStructRecordKind::BasicList, Summary);
        model::RegisterStructRecordClass(model::TStructRecordKind::MacroList, Macros);
        model::RegisterNodeClass(model::ntStruct, Struct);
        model::RegisterNodeClass(model::ntSheet, Sheet);
    }
};

// The tables travel inside the node-stream form of their unit (copies, templates, clipboard).
TEST_F(TCostTableFixture, TablesTravelInTheUnitsNodeStream) {
    // Declared before the nodes and therefore destroyed after them, which keeps the classes
    // registered for as long as a node exists.
    TUnitClasses classes;
    auto unit = std::make_unique<model::TStructNode>();
    unit->SetBaseFile(&Doc);
    auto* list = dynamic_cast<TCostTableList*>(unit->CostTableList.get());
    ASSERT_NE(list, nullptr);
    Fill(*list->Add());
    const QByteArray bytes = WriteValues([&](filer::TWriter& w) {
        // The caller passes the version on both sides, so writing and reading must name the same
        // one.
        EXPECT_TRUE(unit->SavetoWriter(w, 139));
    });
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    filer::TReader reader(&buffer);
    model::TStructNode read;
    read.SetBaseFile(&Doc);
    EXPECT_TRUE(read.LoadfromReader(reader, 139));
    auto* tables = dynamic_cast<TCostTableList*>(read.CostTableList.get());
    ASSERT_NE(tables, nullptr);
    ASSERT_EQ(tables->ItemCount(), 1);
    EXPECT_EQ(Save(*tables->Items(0), 139), Save(*list->Items(0), 139));
}


struct TCostTableProject : ::testing::Test {
    TProjectFile Project;
    test_support::TSmallProject Built;
    void SetUp() override {
        // The classes must be registered before the project is built, since its nodes and their
        // records are made from them.
        test_support::RegisterClassesOnce();
        Built = test_support::BuildSmallProject(Project);
    }
    // A new total table "FF" of the second unit whose column B's formulas go into column C.
    TCostTable* AddTotalTable() {
        auto* list = dynamic_cast<TCostTableList*>(Built.Units[1]->CostTableList.get());
        // ASSERT_NE can be used only in functions that return void, so the check here is an
        // EXPECT.
        EXPECT_NE(list, nullptr);
        TCostTable* table = list->Add();
        table->Codeid = QStringLiteral("FF");
        SetFormulaColumn(*table, 'B', 'C', 2);
        return table;
    }
};

// A real project keeps its units' tables in the stream "f" of each unit's storage and reads
// them back; a table calculates through the project's own parser.
TEST_F(TCostTableProject, TablesOfAProjectSurviveSavingAndOpening) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("工程.yss"));
    {
        QStringList events;
        Project.OnAfterUpdateCostTable = [&](TCostTable* ATable, TEventActionType AAction) {
            events << QStringLiteral("%1:%2").arg(ATable->Code()).arg(int(AAction));
        };
        TCostTable* table = AddTotalTable();
        table->Title = QStringLiteral("单位工程费用汇总");
        table->AddItem();
        // 2.5*4 is 10, and R2 rounds 1.005 to two decimals as 1.01, which makes 11.01. As a plain
        // double 1.005 lies slightly below the half, so simple rounding would give 1.00 and a
        // total of 11.
        table->SetCells(1, 0, QStringLiteral("2.5*4+R2(1.005)"));
        table->SetTotalCell(0, 2);
        table->RecalcTable();
        EXPECT_DOUBLE_EQ(table->Total, 11.01);
        // The change runs through the project's calc list, which fires the event for every
        // table it recalculates; the changed table is among them.
        EXPECT_TRUE(events.contains(QStringLiteral("FF:2"))) << events.join(u' ').toStdString();
        // The project's file rule locks "*" tables of tender units.
        Built.Units[1]->IsTender = true;
        // Three conditions meet here: a tender unit, a "*" table and a file rule that locks.
        // Lifting the rule alone makes the table editable again.
        table->IndStr = QStringLiteral("*");
        EXPECT_FALSE(table->GetCanEdit());
        Project.FileRule->LockTenderProject = false;
        EXPECT_TRUE(table->GetCanEdit());
        ASSERT_TRUE(Project.Savetofile(path)) << Project.LastError.toStdString();
    }
    TProjectFile opened;
    ASSERT_TRUE(opened.Loadfromfile(path)) << opened.LastError.toStdString();
    model::TStructNode* unit = opened.StructRoot()->GetStructNodes(1);
    auto* list = dynamic_cast<TCostTableList*>(unit->CostTableList.get());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ItemCount(), 1);
    EXPECT_EQ(list->Items(0)->Title, QStringLiteral("单位工程费用汇总"));
    // The result cell must come back from the file as saved; the test asks the opened project for
    // no calculation.
    EXPECT_EQ(list->Items(0)->Cells(2, 0), QStringLiteral("11.01"));
    EXPECT_DOUBLE_EQ(unit->GetTotalCost(), 11.01);
    // The table has to find the project that loaded it, not the one that saved it.
    EXPECT_EQ(list->Items(0)->Document(), &opened);
    auto* first = dynamic_cast<TCostTableList*>(opened.StructRoot()->GetStructNodes(0)->CostTableList.get());
    ASSERT_NE(first, nullptr);
    // The first unit keeps only the fixture's own tables.
    ASSERT_EQ(first->ItemCount(), 2);
    EXPECT_EQ(first->Items(0)->Code(), QStringLiteral("F1"));
    EXPECT_EQ(first->Items(1)->Code(), QStringLiteral("F2"));
}

// The whole-project calculation calculates the units' tables: management fee through a
// parameter, tax at a rate of the unit's dynamic fee data, the total into the unit.
TEST_F(TCostTableProject, WholeProjectCalculationFillsTheUnitsFeeSummary) {
    model::TStructNode* unit = Built.Units[1];
    unit->CreateDynamicData();
    auto* rates = dynamic_cast<TDynamicData*>(unit->GetDynamicData());
    ASSERT_NE(rates, nullptr);
    rates->Updating = true;
    // The rate sits where a column key and a row key meet: T1 in the key row names column 2, "@"
    // in the key column names the next row, and their crossing holds 0.09.
    rates->SetCell(rates->KeyRow, 2, QStringLiteral("T1"));   // column key of the tax rate
    rates->SetCell(rates->KeyRow + 1, rates->KeyColumn, QStringLiteral("@"));  // no fee code
    rates->SetCell(rates->KeyRow + 1, 2, QStringLiteral("0.09"));
    rates->Updating = false;

    TCostTable* table = AddTotalTable();
    TParamsRecord* rate = table->ParamsTable().AddParam();
    rate->Name = QStringLiteral("GLFL");
    // 0.05*2 gives 0.1, which 2 decimals leave unchanged.
    rate->Expression = QStringLiteral("0.05*2");
    rate->Decimals = 2;
    // References count rows from 1, so [C1] is column C of row index 0. The rows give 100*10 =
    // 1000, then 1000*0.1 = 100, then (1000+100)*0.09 = 99, and the last adds them up to 1199.
    const char* formulas[] = {"100*10", "[C1]*GLFL", "([C1]+[C2])*T1", "[C1]+[C2]+[C3]"};
    for (const char* formula : formulas)
        table->SetCells(1, table->AddRow(), QString::fromUtf8(formula));
    // Row index 3 is the fourth formula, the sum, and column index 2 is C, where its result lands.
    table->SetTotalCell(3, 2);
    // The whole-file run takes the tables of units whose pages are in memory.
    unit->SheetsLoaded = true;
    // T1 reaches the rate only through the calc step: to the table alone it is its cell T1.
    Project.Calculate();
    EXPECT_EQ(table->Cells(2, 2), QStringLiteral("99"));
    EXPECT_DOUBLE_EQ(table->Total, 1199);
    EXPECT_DOUBLE_EQ(unit->GetTotalCost(), 1199);
    // After the run the table must hold no place in a calc list any more, and the project must
    // have left its calculating state, so that a later run starts clean.
    EXPECT_EQ(table->CalcItemIndex, -1);
    EXPECT_FALSE(Project.Calcing);
}

}  // namespace
}  // namespace qv::documents::testing
