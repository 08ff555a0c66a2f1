/*
 * Supplies the steps a report data-set builder combines: clear the set, declare columns to set and
 * engine together, find the start nodes named by the data source's codes, read numbers from views,
 * and delete excluded rows. TBuildContext carries the set, source and node through these steps and
 * also throttles calls to the host. Code lookup splits the code text, resolves an optional
 * structure node prefix, then searches that node's pages after loading the lazy ones. Lookups that
 * find nothing give null, zero or the name itself, so a builder goes on with a blank or default
 * value.
 */
#include "reports/build_context.h"

#include "documents/files/base_file.h"
#include "documents/records/data_source_list.h"
#include "documents/files/project_file.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "model/content/fee_item_values.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/nodes/node_services.h"
#include "platform/dataset/client_data_set.h"
#include "platform/dataset/expression.h"
#include "platform/rtl/rtl.h"
#include "report_engine/report_interface.h"

#include <QVariant>

namespace qv::reports {

using dataset::TClientDataSet;
using model::TStructNode;

namespace {
constexpr qint64 kPumpMs = 40;
constexpr qint64 kTitleMs = 200;
}  // namespace

// Cheap enough to call after every row. The first call runs at once because the clock is not yet
// valid; with rows of 1 ms the next run comes about 40 rows later.
void TBuildContext::Pump() {
    if (!Host)
        return;
    if (!fPumpClock.isValid() || fPumpClock.elapsed() >= kPumpMs) {
        // The clock restarts before the messages run, so a Pump reached from inside them returns
        // at once until 40 ms have passed.
        fPumpClock.start();
        Host->ProcessMessages();
    }
}

// A title that comes within 200 ms of the last one shown is dropped, not kept for later, so the
// final title of a quick series may never appear.
void TBuildContext::WaitTitle(const QString& ATitle) {
    if (!Host)
        return;
    if (!fTitleClock.isValid() || fTitleClock.elapsed() >= kTitleMs) {
        fTitleClock.start();
        Host->SetWaitTitle(ATitle);
    }
}

// Filter, master link and indexes name fields of the old layout, so they are cleared before the
// field definitions. The set's Tag is not touched here; AddColumn passes it to the engine.
void ResetDataSet(TClientDataSet& ASet) {
    ASet.Close();
    ASet.SetFiltered(false);
    ASet.SetFilter({});
    ASet.SetMasterSource(nullptr, QString());
    ASet.ClearIndexDefs();
    ASet.SetIndexName(QString());
    ASet.SetIndexFieldNames(QString());
    ASet.ClearFieldDefs();
}

void AddColumn(TBuildContext& AContext, const QString& AName, dataset::TFieldType AType, int ASize,
               int AFlag, const QString& ACaption) {
    // Only text columns carry a size; for the other types a given size is replaced by 0.
    AContext.Set->AddFieldDef(AName, AType, AType == dataset::ftString ? ASize : 0);
    if (AContext.Engine) {
        // These UTF-8 copies last to the end of the block, so the pointers handed to the engine
        // are valid during the call only.
        const QByteArray name = AName.toUtf8();
        const QByteArray caption = (ACaption.isEmpty() ? AName : ACaption).toUtf8();
        AContext.Engine->AddFieldLable(name.constData(), caption.constData(), "", AFlag, AContext.Set->Tag);
    }
}

void TextColumn(TBuildContext& C, const QString& AName, int ASize, int AFlag, const QString& ACaption) {
    AddColumn(C, AName, dataset::ftString, ASize, AFlag, ACaption);
}
void IntColumn(TBuildContext& C, const QString& AName, int AFlag) {
    AddColumn(C, AName, dataset::ftInteger, 0, AFlag);
}
void FloatColumn(TBuildContext& C, const QString& AName, int AFlag, const QString& ACaption) {
    AddColumn(C, AName, dataset::ftFloat, 0, AFlag, ACaption);
}
void BoolColumn(TBuildContext& C, const QString& AName, int AFlag) {
    AddColumn(C, AName, dataset::ftBoolean, 0, AFlag);
}
void MemoColumn(TBuildContext& C, const QString& AName, int /*ASize*/, int AFlag) {
    AddColumn(C, AName, dataset::ftMemo, 0, AFlag);
}

void AddSpareFields(TBuildContext& AContext) {
    const int sizes[] = {800, 400, 200, 200, 200};
    for (int i = 0; i < 5; ++i)
        TextColumn(AContext, QStringLiteral("备用文本%1").arg(i + 1), sizes[i], 0);
    for (int i = 0; i < 5; ++i)
        FloatColumn(AContext, QStringLiteral("备用数据%1").arg(i + 1), 1);
}

QStringList DefaultTypeChoices(int AKind) {
    const QStringList resources = {QStringLiteral("10|人工"), QStringLiteral("11|材料"), QStringLiteral("12|机械"),
                                   QStringLiteral("13|主材"), QStringLiteral("14|设备")};
    switch (AKind) {
    case 1:
        return QStringList{QStringLiteral("6 |分部"), QStringLiteral("7 |清单"), QStringLiteral("8 |定额")} +
               resources;
    case 2:
    case 4:
        return resources + QStringList{QStringLiteral("8|定额")};
    case 3:
        return {QStringLiteral("7 |清单"), QStringLiteral("8 |定额")};
    case 6:
    case 15:
        return resources;
    case 7:
    case 14:
    case 16:
        return {QStringLiteral("0|全部"), QStringLiteral("1|打印行")};
    case 10:
        return QStringList{QStringLiteral("6 |分部")} + resources;
    case 12:
        return {QStringLiteral("7 |清单")};
    case 17:
        return {QStringLiteral("11|材料"), QStringLiteral("12|机械")};
    default:
        return {};
    }
}

// Only the part before the bar counts, trimmed: "6 |分部" is kept as "6", which is the form Accepts
// compares with. HasChoices depends on the offered choices, not on the checked ones, so choices
// with nothing checked reject every kind.
TTypeFilter::TTypeFilter(const documents::TDataSourceItem& ASource) {
    fHasChoices = ASource.IndStrChoices.Count() > 0;
    for (int i = 0; i < ASource.IndStrs.Count(); ++i)
        fChecked << ASource.IndStrs.Strings(i).section(u'|', 0, 0).trimmed();
}

// The condition is set as an ordinary filter, so the view shows just the rows to remove. If rows 2
// and 4 of five match, those two are deleted and 1, 3 and 5 remain. The filter is then taken off
// again and the cursor stands on the first row.
void ApplyExcludeFilter(const documents::TDataSourceItem& ASource, TClientDataSet& ASet) {
    if (!ASource.HasFilter || ASource.FilterText.isEmpty() || !ASet.Active())
        return;
    ASet.SetFiltered(false);
    dataset::SetFilterText(ASet, ASource.FilterText);
    ASet.SetFiltered(true);
    ASet.DeleteViewRecords();
    ASet.SetFiltered(false);
    ASet.SetFilter({});
    ASet.First();
}

// Without a condition fMatches stays empty, and Apply returns at once.
TExcludeFilterFrom::TExcludeFilterFrom(const documents::TDataSourceItem& ASource) {
    if (ASource.HasFilter && !ASource.FilterText.isEmpty())
        fMatches = dataset::FilterFunction(ASource.FilterText);
}

// fTested is the number of leading records already kept. With 5 kept and 3 appended, records 8, 7
// and 6 are tested; if one goes, fTested becomes 7. This holds only while one object serves one
// set, new rows are added at the end and nobody else removes or reorders earlier ones. The cursor
// ends on the last record, not where the caller had it.
void TExcludeFilterFrom::Apply(TClientDataSet& ASet) {
    if (!fMatches || !ASet.Active())
        return;
    // From the end back to the first untested record, so that a deletion moves none of the
    // records still to test.
    QList<QVariant> values;
    for (int rec = ASet.RecordCount(); rec > fTested; --rec) {
        ASet.SetRecNo(rec);
        values.clear();
        for (int f = 0; f < ASet.FieldCount(); ++f)
            values << ASet.Value(f);
        if (fMatches(dataset::TRecordRef(&ASet, &values)))
            ASet.Delete();
    }
    fTested = ASet.RecordCount();
    if (fTested > 0)
        ASet.Last();
}

QStringList SplitCodes(const QString& ACode) {
    QStringList codes;
    for (const QString& part : ACode.split(u'\\'))
        if (!part.isEmpty())
            codes << part;
    return codes;
}

// The search goes no deeper than two levels below the root. The starting node is compared first,
// so it wins when another node has the same code id.
TStructNode* FindStructNodeByCodeid(TStructNode* ANode, const QString& ACodeid) {
    if (!ANode)
        return nullptr;
    auto same = [&](TStructNode* n) { return n && n->Codeid.compare(ACodeid, Qt::CaseInsensitive) == 0; };
    if (same(ANode))
        return ANode;
    TStructNode* root = ANode->GetStructRoot();
    if (!root)
        return nullptr;
    if (same(root))
        return root;
    for (int i = 0; i < root->GetStructCount(); ++i) {
        TStructNode* child = root->GetStructNodes(i);
        if (same(child))
            return child;
        for (int j = 0; child && j < child->GetStructCount(); ++j)
            if (same(child->GetStructNodes(j)))
                return child->GetStructNodes(j);
    }
    return nullptr;
}

TCodeTarget ResolveCode(TStructNode* ANode, const QString& ACode) {
    TCodeTarget target{ANode, ACode};
    const int dot = ACode.indexOf(u'.');
    if (dot >= 0) {
        if (TStructNode* found = FindStructNodeByCodeid(ANode, ACode.left(dot)))
            target.Node = found;
        // The prefix is cut even when no node has that id, so the rest is then looked up on the
        // starting node. Only the first dot splits: "U1.A.B" gives code "A.B" on U1.
        target.Code = ACode.mid(dot + 1);
    }
    return target;
}

model::TObjectNode* FindPageObject(TStructNode* ANode, const QString& ACode) {
    if (!ANode)
        return nullptr;
    // Lazy pages have to be loaded before the pages are counted, or the search could miss them.
    ANode->LoadAllSheetsByLazy();
    for (int i = 0; i < ANode->GetSheetCount(); ++i)
        if (model::TObjectNode* hit = model::GetObjectByCodeid(ANode->GetSheetNodes(i), ACode))
            return hit;
    return nullptr;
}

QList<TStructNode*> NodeAndBelow(TStructNode* ANode) {
    QList<TStructNode*> nodes;
    if (!ANode)
        return nodes;
    ANode->LoadAllSheetsByLazy();
    for (int i = 0; i < ANode->GetStructCount(); ++i)
        ANode->GetStructNodes(i)->LoadAllSheetsByLazy();
    nodes << ANode;
    for (model::TObjectNode* n = ANode->GetStructNext2(); n; n = n->GetStructNext2()) {
        // Attrib serves as the level here. From a node with 2, followers 3, 3, 2, 3 give the first
        // two; the walk ends at the 2, and the last 3 lies beyond this branch. Nodes that are not
        // structure nodes are passed over but can end the walk too.
        if (int(n->Attrib) <= int(ANode->Attrib))
            break;
        if (auto* s = dynamic_cast<TStructNode*>(n)) {
            s->LoadAllSheetsByLazy();
            nodes << s;
        }
    }
    return nodes;
}

// True means that codes were given, not that a page was found: codes without a match are skipped
// silently. Two codes that lead to the same object visit it twice. With child nodes included, all
// codes are tried on one node before the next node follows.
bool ForEachNamedPage(TBuildContext& AContext,
                      const std::function<void(model::TObjectNode*, TStructNode*)>& AVisit) {
    const QStringList codes = SplitCodes(AContext.Source->Code);
    if (codes.isEmpty())
        return false;
    if (!AContext.Source->IncChildNode) {
        for (const QString& code : codes) {
            const TCodeTarget target = ResolveCode(AContext.Node, code);
            if (model::TObjectNode* start = FindPageObject(target.Node, target.Code))
                AVisit(start, target.Node);
        }
        return true;
    }
    // The codes are not resolved here, so a dot stays part of the code that is searched for.
    for (TStructNode* node : NodeAndBelow(AContext.Node))
        for (const QString& code : codes)
            if (model::TObjectNode* start = FindPageObject(node, code))
                AVisit(start, node);
    return true;
}

QString GetFieldCaption(TStructNode* ANode, const QString& AName, int AKind) {
    if (!ANode)
        return AName;
    // The first column whose code equals the name decides, with letter case significant. A blank
    // caption gives the name back and ends the search.
    auto fromColumns = [&](const model::TBudgetColumn* AColumns) {
        if (!AColumns)
            return AName;
        for (int i = 0; i < AColumns->GetColumnCount(); ++i)
            if (const model::TColumn* c = AColumns->GetColumns(i); c && c->fCode == AName) {
                const QString caption = c->fCaption.trimmed();
                return caption.isEmpty() ? AName : caption;
            }
        return AName;
    };
    // The cast gives null for a missing or different file, and the kinds that need the file then
    // fall back to the name.
    auto* file = dynamic_cast<documents::TBaseFile*>(ANode->BaseFile());
    switch (AKind) {
    case 1:
        return fromColumns(file ? file->Columns.get() : nullptr);
    case 3:
        if (auto* project = dynamic_cast<documents::TProjectFile*>(file))
            return fromColumns(project->SummaryColumns.get());
        return AName;
    case 2:
        if (model::TNodeFee* fee = ANode->GetFee2())
            for (int i = 0; i < fee->CalcItemCount(); ++i)
                if (const model::TFeeItemValues* item = fee->CalcItem(i); item && item->Code == AName) {
                    const QString caption = item->Caption.trimmed();
                    return caption.isEmpty() ? AName : caption;
                }
        return AName;
    default:
        return AName;
    }
}

double TextNumber(const QString& AText) {
    double value = 0;
    return rtl::TryStrToFloat(AText.trimmed(), value) ? value : 0;
}

double ViewNumber(model::TObjView* AView, const QString& AName) {
    QVariant value;
    if (!AView || !AView->GetValueByName(AName, value))
        return 0;
    // Text goes through TextNumber, which trims it and gives 0 when it cannot be read; other types
    // use the variant's own conversion.
    if (value.typeId() == QMetaType::QString)
        return TextNumber(value.toString());
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? number : 0;
}

namespace {
using TField = double model::TObjView::*;
struct TNamedField {
    const char* Name;
    TField Field;
};
// The parts the views answer by caption (the ones with a total "…合价" first).
const TNamedField kParts[] = {
    {"单价", &model::TObjView::Price},       {"人工费", &model::TObjView::Rgf},
    {"材料费", &model::TObjView::Clf},       {"机械费", &model::TObjView::Jxf},
    {"主材费", &model::TObjView::Zcf},       {"设备费", &model::TObjView::Sbf},
    {"其他费", &model::TObjView::Qtf},       {"暂估费", &model::TObjView::Zgf},
    {"定额单价", &model::TObjView::DePrice}, {"定额人工费", &model::TObjView::DeRgf},
    {"定额材料费", &model::TObjView::DeClf}, {"定额机械费", &model::TObjView::DeJxf},
    {"定额主材费", &model::TObjView::DeZcf}, {"定额设备费", &model::TObjView::DeSbf},
    {"定额其他费", &model::TObjView::DeQtf},
};
// Covers the whole of kParts and must not exceed its length. An entry added there without raising
// this number is found by its own caption but gets no total.
constexpr int kPartsWithTotals = 15;
const TNamedField kFields[] = {
    {"管理费", &model::TObjView::Glf}, {"利润费", &model::TObjView::Lrf}, {"风险费", &model::TObjView::Fxf},
    {"A单价", &model::TObjView::A_dj}, {"B单价", &model::TObjView::B_dj}, {"C单价", &model::TObjView::C_dj},
    {"D单价", &model::TObjView::D_dj}, {"E单价", &model::TObjView::E_dj}, {"工程量", &model::TObjView::Amount},
};

// A line whose text is no number still counts as found and gives 0, so the caller does not fall
// back to the field. The lines of a view without an owner are ignored.
bool dynamicLine(const model::TObjView& AView, const QString& AName, double& AValue) {
    if (!AView.Owner)
        return false;
    const int i = AView.DynamicValues.IndexOfName(AName);
    if (i < 0)
        return false;
    AValue = rtl::StrToFloatDef(AView.DynamicValues.ValueFromIndex(i), 0);
    return true;
}
}  // namespace

TViewValue::TViewValue(const QString& AName) : fName(AName) {
    for (const TNamedField& f : kParts)
        if (AName == QString::fromUtf8(f.Name)) {
            fKind = vkField;
            fField = f.Field;
            return;
        }
    for (const TNamedField& f : kFields)
        if (AName == QString::fromUtf8(f.Name)) {
            fKind = vkField;
            fField = f.Field;
            return;
        }
    // Handled apart because no field stands behind this part; its value can come only from a
    // name=value line.
    if (AName == QStringLiteral("综合合价")) {
        fKind = vkComposite;
        fPart = QStringLiteral("综合单价");
        return;
    }
    // The first two totals belong to a unit price, which cutting off the last two characters would
    // not give: "定额合价" would become "定额". For the others the cut is enough, as "人工费合价" becomes
    // "人工费". A part outside kParts, such as "管理费", leaves the kind at vkNone.
    const QString part = AName == QStringLiteral("合价")       ? QStringLiteral("单价")
                         : AName == QStringLiteral("定额合价") ? QStringLiteral("定额单价")
                         : AName.endsWith(QStringLiteral("合价")) ? AName.chopped(2)
                                                                  : QString();
    for (int i = 0; !part.isEmpty() && i < kPartsWithTotals; ++i)
        if (part == QString::fromUtf8(kParts[i].Name)) {
            fKind = vkTotal;
            fPart = part;
            fField = kParts[i].Field;
            return;
        }
}

// A line with the full name wins and is not multiplied, even for names of kind vkNone. For "人工费合价"
// with Rgf 12.5 and Amount 4 the result is 50; a line "人工费=10" makes it 40, and a line "人工费合价=45"
// gives 45 whatever the other values are.
double TViewValue::operator()(const model::TObjView& AView) const {
    double value = 0;
    if (dynamicLine(AView, fName, value))
        return value;
    switch (fKind) {
    case vkField:
        return AView.*fField;
    case vkTotal:
        return (dynamicLine(AView, fPart, value) ? value : AView.*fField) * AView.Amount;
    case vkComposite:
        return dynamicLine(AView, fPart, value) ? value * AView.Amount : 0;
    default:
        return 0;
    }
}

}  // namespace qv::reports
