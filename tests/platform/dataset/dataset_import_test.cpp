// Data sets driven from scripts: the host's published sets and sources, fields, filter
// texts, indexes, master links, and sets that scripts create for themselves.

#include "platform/dataset/client_data_set.h"
#include "platform/dataset/script/dataset_import.h"
#include "tests/platform/pascal/script_harness.h"

#include <gtest/gtest.h>

using namespace qv::dataset;
using qv::pascal::test::THarness;

TEST(DataSetImport, ScriptsReadWriteFilterAndLinkHostSets) {
    THarness h;
    TDataSetImport import(h.engine);
    TClientDataSet master("cdsMaster"), detail("cdsTable");
    master.AddFieldDef("ID", ftInteger);
    master.AddFieldDef("SUM", ftFloat);
    master.CreateDataSet();
    master.AppendRecord({1, 0.0});
    master.AppendRecord({2, 0.0});
    detail.AddFieldDef("MID", ftInteger);
    detail.AddFieldDef("A", ftFloat);
    detail.CreateDataSet();
    detail.AppendRecord({1, 2.5});
    detail.AppendRecord({1, 1.5});
    detail.AppendRecord({2, 7.0});
    // The script gets at the master through this source, so assigning dsMaster to MasterSource
    // links the detail set to cdsMaster.
    TDataSource ds{"dsMaster", &master};
    import.PublishDataSet("cdsMaster", [&] { return &master; });
    import.PublishDataSet("cdsTable", [&] { return &detail; });
    import.PublishDataSource("dsMaster", &ds);
    // The inner loop sees only the detail records of the current master record, because MID is the
    // active index and is tied to ID. It therefore sums 2.5 + 1.5 = 4 for ID 1 and 7 for ID 2, and
    // Edit and Post store each sum.
    const QString out = h.Run(R"(
var s: Double; n: Integer; t: TClientDataSet;
begin
  cdsTable.IndexFieldNames := 'MID';
  cdsTable.MasterFields := 'ID';
  cdsTable.MasterSource := dsMaster;
  cdsMaster.First;
  while not cdsMaster.Eof do begin
    s := 0;
    cdsTable.First;
    while not cdsTable.Eof do begin
      s := s + cdsTable.FieldByName('A').AsFloat;
      cdsTable.Next;
    end;
    cdsMaster.Edit;
    cdsMaster.FieldByName('SUM').AsFloat := s;
    cdsMaster.Post;
    cdsMaster.Next;
  end;
  cdsMaster.Filter := 'SUM > 5';
  cdsMaster.Filtered := True;
  writeln(IntToStr(cdsMaster.RecordCount) + ' ' + cdsMaster.Fields[0].AsString);
  cdsMaster.Filtered := False;
  writeln(VarToStr(cdsMaster['SUM']));
  t := TClientDataSet.Create(nil);
  t.AddFieldDef('X', ftString, 10);
  t.CreateDataSet;
  t.Append; t.FieldValues['X'] := '甲'; t.Post;
  n := t.RecordCount;
  writeln(IntToStr(n) + t.FieldByName('X').AsString);
  if t.Locate('X', '甲', []) then writeln('found');
  t.Free;
end.)");
    // SUM > 5 leaves one record, ID 2, hence "1 2". With the filter off the current record is ID 1
    // with sum 4. The set created by the script gives the last two parts.
    EXPECT_EQ(out, QStringLiteral("1 2|4|1甲|found"));
    // The script worked on the host's own object, so its changes are visible here without any
    // copying back.
    master.First();
    EXPECT_DOUBLE_EQ(master.AsFloat("SUM"), 4.0);
    // A runtime error comes back in the text that Run returns, so the message can be searched
    // there.
    const QString err = h.Run("var s: string; begin s := cdsMaster.FieldByName('NONE').AsString; end.");
    EXPECT_TRUE(err.contains(QStringLiteral("字段 NONE 不存在。"))) << err.toStdString();
    // A broken filter text is refused when it is assigned, before Filtered is touched.
    EXPECT_TRUE(h.Run("begin cdsMaster.Filter := 'SUM >'; end.").contains(QStringLiteral("过滤条件")));
}
