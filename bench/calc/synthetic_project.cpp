/*
 * Builds a project document in memory from a handful of sizes: fee items first, then units, pages,
 * bills, norm items and resource lines, nested in that order until the requested number of lines
 * exists. Names, codes, prices and amounts are computed from running counters, never from a random
 * source. The helpers each fill one node that the constructor has just made, and the constructor
 * then hangs it in the tree, which owns it from there on. The public counters grow during the
 * build, except the node count, which is taken by a walk over the finished units.
 */
#include "synthetic_project.h"

#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/bill_node.h"
#include "documents/records/fee.h"
#include "documents/records/fee_list.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/core/name_values.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"

#include <QStringList>
#include <iterator>

namespace qv::bench {

using namespace qv::model;

TDocumentClassesRegistered::TDocumentClassesRegistered() { documents::RegisterDocumentClasses(); }

namespace {

// Direct cost, management fee and profit on bills, the unit price on every line and the
// total summed on units and pages.
void FillFeeRecord(documents::TFee& AFee) {
    // The record may arrive with items of its own; they go first, so that it ends up with just the
    // five below.
    while (AFee.GetItemCount() > 0)
        AFee.DeleteItem(0);
    auto item = [&](const char* ACode, const char* AExpression, const char* ARate,
                    const char* ANodeType, const char* ASumNodeType) {
        documents::TFeeItem* i = AFee.InsertItem(-1);
        i->SetCode(QString::fromUtf8(ACode));
        i->SetExpression(QString::fromUtf8(AExpression));
        i->SetRate(QString::fromUtf8(ARate));
        i->SetNodeType(QString::fromUtf8(ANodeType));
        i->SetSumNodeType(QString::fromUtf8(ASumNodeType));
        i->SetPoint(2);
    };
    // Each expression names earlier items by their code in brackets, so a renamed code has to
    // change in every expression that uses it. With a direct cost of 100, the rates 0.1 and 0.05
    // give 10 and (100+10)*0.05 = 5.5, and a unit price of 115.5.
    item("A金额", "[人工费]+[材料费]+[机械费]", "", "7", "");
    item("B金额", "[A金额]*费率", "0.1", "7", "");
    item("C金额", "([A金额]+[B金额])*费率", "0.05", "7", "");
    item("综合单价", "[A金额]+[B金额]+[C金额]", "", "", "");
    item("综合合价", "[综合单价]*[工程量]", "", "", "3,5");
}

// ---- the texts of a user's project -------------------------------------------------------
// Drawn from small tables by the node's number, so that the project is the same on every run,
// with as many repeats as a trade's texts have: a feature text recurs on bills of one kind,
// a resource's name and 规格 (specs) on every line of that resource.

template <size_t N>
QString Pick(const char* const (&ATable)[N], int AIndex) {
    // The index wraps round the table, so callers may pass a growing counter: index 7 in the five
    // drawings gives entry 2. It must not be negative, as the cast would turn it into a huge
    // number and an unrelated entry.
    return QString::fromUtf8(ATable[size_t(AIndex) % N]);
}

// The order matters: SetRealBill gives the first five entries, the earthworks, the unit m3 and all
// later ones m2.
const char* const kBillNames[] = {
    "挖一般土方", "挖沟槽土方", "挖基坑土方", "回填方", "余方弃置", "现浇混凝土垫层", "独立基础",
    "矩形柱", "构造柱", "矩形梁", "有梁板", "直形墙", "现浇构件钢筋", "砌块墙", "实心砖墙",
    "块料楼地面", "水泥砂浆楼地面", "墙面一般抹灰", "块料墙面", "天棚抹灰", "墙面喷刷涂料",
    "金属门", "塑钢窗", "屋面卷材防水", "保温隔热屋面", "镀锌钢管", "塑料管", "配电箱",
    "电力电缆", "普通灯具"};
// Runs parallel to kFeatureValues, 13 entries each, so that one index finds a feature and a value
// that suits it.
const char* const kFeatureNames[] = {"土壤类别", "挖土深度", "弃土运距", "混凝土种类", "混凝土强度等级",
                                     "部位", "砌块品种、规格、强度等级", "砂浆强度等级", "面层材料品种、规格",
                                     "结合层厚度、砂浆配合比", "防水层做法", "安装部位", "规格、型号"};
const char* const kFeatureValues[] = {"三类土", "2m以内", "5km以内", "商品混凝土", "C30", "地下室及一层",
                                      "加气混凝土砌块 600×240×200 A5.0", "M5.0混合砂浆",
                                      "800×800防滑地砖", "20厚1:3水泥砂浆", "3厚SBS改性沥青防水卷材两道",
                                      "暗装，底边距地1.8m", "DN25 热镀锌"};
// The norm names, specs and units are read with one index and must keep the same length and order:
// entry 3 is a concrete bedding of C15 per 10m3.
const char* const kNormNames[] = {"人工挖一般土方 三类土", "挖掘机挖土 装车", "自卸汽车运土方 运距1km以内",
                                  "现浇混凝土 垫层", "现浇混凝土 矩形柱", "现浇混凝土 有梁板",
                                  "钢筋制作安装 圆钢HPB300 直径10mm以内", "加气混凝土砌块墙 厚200mm",
                                  "地砖楼地面 水泥砂浆 周长3200mm以内", "墙面抹灰 一般抹灰 内墙",
                                  "天棚抹灰 混凝土天棚", "乳胶漆 墙面 两遍", "改性沥青卷材 热熔法 一层",
                                  "镀锌钢管 螺纹连接 公称直径25mm以内", "成套配电箱安装 悬挂嵌入式"};
const char* const kNormSpecs[] = {"", "斗容量1m3", "", "C15", "C30", "C30 泵送", "", "A5.0 M5.0",
                                  "800×800", "厚20mm", "", "", "厚3mm", "", "半周长1.0m"};
const char* const kNormUnits[] = {"100m3", "1000m3", "1000m3", "10m3", "10m3", "10m3", "t", "10m3",
                                  "100m2", "100m2", "100m2", "100m2", "100m2", "10m", "台"};
const char* const kRemarks[] = {"按施工图计算", "详见设计说明", "含损耗", "按实结算", "甲方指定品牌",
                                "综合考虑", "参照图集12J1", "暂按此计"};
const char* const kDrawings[] = {"建施", "结施", "水施", "电施", "暖施"};
// Names, specs and units of materials are again three parallel tables, of 20 entries each; an
// entry added to one alone would shift the wrap of that table against the others.
const char* const kMaterialNames[] = {"普通硅酸盐水泥", "中砂", "碎石", "商品混凝土", "圆钢", "螺纹钢",
                                      "加气混凝土砌块", "陶瓷地砖", "水泥砂浆", "SBS改性沥青防水卷材",
                                      "镀锌钢管", "电力电缆", "乳胶漆", "模板板方材", "镀锌铁丝",
                                      "电焊条", "水", "柴油", "塑料管", "成套配电箱"};
const char* const kMaterialSpecs[] = {"P.O 42.5", "", "5-40mm", "C30", "HPB300 Φ10以内",
                                      "HRB400 Φ20", "600×240×200", "800×800", "M5.0", "3mm",
                                      "DN25", "YJV-4×35+1×16", "内墙", "", "8#", "E43", "", "0#",
                                      "PVC-U De110", "800×600×200"};
const char* const kMaterialUnits[] = {"t", "m3", "m3", "m3", "t", "t", "m3", "m2", "m3", "m2",
                                      "m", "m", "kg", "m3", "kg", "kg", "m3", "kg", "m", "台"};
const char* const kMachineNames[] = {"履带式单斗液压挖掘机", "自卸汽车", "混凝土振捣器", "钢筋切断机",
                                     "交流弧焊机", "灰浆搅拌机", "载重汽车", "电动夯实机"};

// A few thousand distinct resources in the whole project, a few hundred of them in each unit,
// as one building's trades draw on part of the list: each resource is shared by many lines.
constexpr int kRealResources = 3000;
constexpr int kRealResourcesPerUnit = 600;

// "1、name：value" lines to 50-100 characters, the same on every bill of a kind and variant.
void SetFeatures(TBillNode& ABill, int AKind, int AVariant, int ANumber) {
    QStringList lines;
    int length = 0;
    // Between 50 and 100, by kind and variant. The length is tested before each feature, so the
    // last one may carry the text past the mark: kind 0, variant 0 of bill 0 wants 50 and stops
    // after three lines counted as 11, 14 and 47, at 72.
    const int wanted = 50 + (AKind * 13 + AVariant * 7) % 51;
    for (int i = 0; length < wanted; ++i) {
        // Steps of 3 through 13 names share no factor, so a name would come back only after 13
        // features.
        const int f = (AKind + i * 3 + AVariant) % int(std::size(kFeatureNames));
        auto feature = std::make_unique<TNameValues>();
        feature->name = Pick(kFeatureNames, f);
        feature->Values.Add(Pick(kFeatureValues, f));
        feature->Values.Add(Pick(kFeatureValues, f + 1));
        // Every third feature carries a figure of its own bill's drawing (a depth, a height).
        feature->ResultValue = i % 3 == 2 ? QStringLiteral("%1，标高%2m").arg(Pick(kFeatureValues, f + AVariant))
                                                                       .arg(double(ANumber % 900) / 100 + 0.3)
                                           : Pick(kFeatureValues, f + AVariant);
        feature->Selected = true;
        lines << QStringLiteral("%1、%2：%3").arg(i + 1).arg(feature->name, feature->ResultValue);
        // The one added stands for the line break that joins the lines.
        length += int(lines.back().size()) + 1;
        // The bill takes the feature over here, so the text line above has to be made before this
        // call.
        ABill.Inds.AddNameValues(std::move(feature));
    }
    ABill.View->IndContent = lines.join(QLatin1Char('\n'));
}

void SetRealBill(TBillNode& ABill, int AIndex) {
    // Kind runs through the 30 names, and the variant moves on once per full run, so a pair comes
    // back after 30*7 = 210 bills. Bill 95 has kind 5 and variant 3, and its code is 010506096.
    const int kind = AIndex % int(std::size(kBillNames));
    const int variant = (AIndex / int(std::size(kBillNames))) % 7;
    ABill.View->Code = QStringLiteral("0105%1%2")
                           .arg(kind + 1, 2, 10, QLatin1Char('0'))
                           .arg(AIndex % 1000 + 1, 3, 10, QLatin1Char('0'));
    ABill.View->Name = Pick(kBillNames, kind);
    ABill.View->SpecName = Pick(kFeatureValues, kind + variant);
    ABill.View->Units = kind < 5 ? QStringLiteral("m3") : QStringLiteral("m2");
    ABill.Remark = QStringLiteral("%1，见%2-%3").arg(Pick(kRemarks, AIndex)).arg(Pick(kDrawings, AIndex)).arg(AIndex % 60 + 1);
    SetFeatures(ABill, kind, variant, AIndex);
    ABill.Content.SetText(QStringLiteral("1.%1\n2.%2\n3.场内运输").arg(Pick(kNormNames, kind), Pick(kRemarks, kind)));
    // A quantity worked out in the cell on every fourth bill, to the bill's own quantity.
    if (AIndex % 4 == 0) {
        // The expression always comes out at the amount it replaces: for 4 it reads (4+1)*2-6,
        // which is 4. The amount therefore has to be set before this function is called, and has
        // to be whole, as the cast drops any fraction.
        const int a = int(ABill.View->Amount);
        ABill.View->AmountExpression = QStringLiteral("(%1+1)*2-%2").arg(a).arg(a + 2);
    }
}

void SetRealNorm(TRationNode& ANorm, int ABill, int AIndex) {
    // Each bill moves three kinds on, so with 15 kinds the choice repeats every five bills. The
    // first bill arrives here as number 1: its first norm item gets kind 3 and code A4-22, its
    // second kind 4 and code A5-30.
    const int kind = (ABill * 3 + AIndex) % int(std::size(kNormNames));
    ANorm.View->Code = QStringLiteral("A%1-%2").arg(kind % 9 + 1).arg(kind * 7 + AIndex + 1);
    ANorm.View->Name = Pick(kNormNames, kind);
    ANorm.View->SpecName = Pick(kNormSpecs, kind);
    ANorm.View->Units = Pick(kNormUnits, kind);
    ANorm.Remark = QStringLiteral("%1，见%2-%3").arg(Pick(kRemarks, ABill + AIndex)).arg(Pick(kDrawings, ABill)).arg(ABill % 40 + 1);
    ANorm.JobContent = QStringLiteral("%1、%2、清理场地").arg(Pick(kNormNames, kind), Pick(kNormSpecs, kind + 1));
    // Conversions offered on every fifth norm item, none of them chosen: stored, not applied.
    if ((ABill + AIndex) % 5 == 0) {
        TExchangeItem* item = ANorm.ExData->AddExChangeItem();
        item->Title = QStringLiteral("运距每增加1km");
        item->ExchangeContent.SetText(QStringLiteral("R=$X\nJ=1.05"));
        item->XParam = QStringLiteral("1");
        item->ParamDefX = QStringLiteral("1");
        TExchangeItem* second = ANorm.ExData->AddExChangeItem();
        second->Title = QStringLiteral("人工乘以系数1.1");
        second->ExchangeContent.SetText(QStringLiteral("R=1.1"));
    }
}

// Everything set here follows from AResource alone, so two lines with the same code also agree in
// name, specs, unit and price. A value drawn from the line's position would break that. Resource
// 508 is kind 3, a machine: code 990100508, name entry 101 % 8 = 5, spec 29型 and price 11.
void SetRealResource(TBasicNode& ALine, int AResource) {
    const int kind = AResource % 5;
    const TAttrib kinds[] = {saRG, saCL, saCL, saJX, saCL};
    ALine.Attrib = kinds[kind];
    ALine.View->Code = QStringLiteral("%1%2")
                           .arg(kind == 0 ? QStringLiteral("0001") : kind == 3 ? QStringLiteral("9901")
                                                                               : QStringLiteral("0401"))
                           .arg(AResource, 5, 10, QLatin1Char('0'));
    if (kind == 0) {
        ALine.View->Name = QStringLiteral("综合工日");
        ALine.View->SpecName = QStringLiteral("%1类").arg(AResource % 3 + 1);
        ALine.View->Units = QStringLiteral("工日");
    } else if (kind == 3) {
        ALine.View->Name = Pick(kMachineNames, AResource / 5);
        ALine.View->SpecName = QStringLiteral("%1型").arg(AResource % 40 + 1);
        ALine.View->Units = QStringLiteral("台班");
    } else {
        // Dividing by 5 takes out the part that chose the kind, so neighbouring groups of five
        // move on to the next material. Resource 389 gives 77, which wraps to entry 17, diesel in
        // kg.
        const int m = AResource / 5;
        ALine.View->Name = Pick(kMaterialNames, m);
        ALine.View->SpecName = QStringLiteral("%1 %2").arg(Pick(kMaterialSpecs, m)).arg(AResource % 150);
        ALine.View->Units = Pick(kMaterialUnits, m);
    }
    ALine.Remark = Pick(kRemarks, AResource);
    ALine.View->Price = 3 + AResource % 50;
    ALine.View->DePrice = ALine.View->Price;
}

}  // namespace

// Norms per bill and resources per norm item must both be at least 1: only resource lines bring
// the outer loop nearer to its end. Bills per page must not be 0 either, since it is used as a
// divisor.
TSyntheticProject::TSyntheticProject(int AResourceLines, int ANormsPerBill, int AResourcesPerNorm,
                                     int ABillsPerPage, bool AIndexTables, int ALinesPerUnit,
                                     TSyntheticContent AContent) {
    const bool real = AContent == TSyntheticContent::Real;
    File.FileRule->CarryMode = 1;
    FillFeeRecord(*File.FeeList->GetItemsByCode(QStringLiteral("@")));
    TStructRoot* root = File.StructRoot();
    // Whatever nodes the document starts with are removed, so that the first unit added below is
    // also the first in the tree.
    while (root->NodeCount() > 0)
        root->DeleteNode(0);
    Unit = root->AddStructNode(saUnit);
    Units.push_back(Unit);
    TStructNode* unit = Unit;
    TObjectNode* page = Unit->GetSheetNodes(0);
    const TAttrib kinds[] = {saRG, saCL, saCL, saJX, saCL};
    int bills = 0;
    int unitLines = 0;
    while (ResourceLines < AResourceLines) {
        // Looked at only between bills, so a unit ends on a whole bill: with ten lines to a bill,
        // a limit of 6005 gives units of 6010 lines.
        if (ALinesPerUnit > 0 && unitLines >= ALinesPerUnit) {
            unit = root->AddStructNode(saUnit);
            unit->View->Name = QStringLiteral("单位%1").arg(Units.size());
            Units.push_back(unit);
            // A new unit is expected to have its first page already; only later pages are made
            // here.
            page = unit->GetSheetNodes(0);
            unitLines = 0;
            // Starting again at 0 also keeps the page test below from firing on the new unit's
            // first bill.
            bills = 0;
        } else if (bills > 0 && bills % ABillsPerPage == 0) {
            auto next = std::make_unique<TSheetNode>();
            // The plain pointer is taken before the move; it stays good because the tree then owns
            // the same object.
            page = next.get();
            unit->AddNode(std::move(next));
        }
        auto bill = std::make_unique<TBillNode>();
        bill->View->Code = QStringLiteral("B%1").arg(bills);
        bill->View->Amount = 1 + bills % 7;
        TBillNode* b = bill.get();
        if (real)
            SetRealBill(*b, Bills);
        if (AIndexTables)
            b->IndexItem = QStringLiteral("指标%1").arg(bills % 40);
        page->AddNode(std::move(bill));
        ++bills;
        ++Bills;
        for (int n = 0; n < ANormsPerBill; ++n) {
            auto norm = std::make_unique<TRationNode>();
            if (AIndexTables)
                norm->IndexItem = QStringLiteral("定额指标%1").arg((bills + n) % 40);
            norm->View->Code = QStringLiteral("R%1").arg(n);
            norm->View->Amount = b->View->Amount * (n + 1);
            TRationNode* r = norm.get();
            if (real)
                SetRealNorm(*r, Bills, n);
            ++Norms;
            b->AddNode(std::move(norm));
            // Stops in the middle of a norm item once the total is reached, while the loop over
            // norm items runs on. For 12 lines at the default sizes, the second bill has one norm
            // item with two lines and one with none.
            for (int k = 0; k < AResourcesPerNorm && ResourceLines < AResourceLines; ++k) {
                auto line = std::make_unique<TBasicNode>();
                if (real) {
                    // 7919 shares no factor with 600, so 600 lines in a row meet 600 different
                    // resources, in scattered order: 0, 119, 238 and so on. With a 32-bit int the
                    // product fits up to 271181 lines in a unit.
                    const int inUnit = (unitLines * 7919) % kRealResourcesPerUnit;
                    // Each unit's window of 600 starts 389 further on, so neighbouring units share
                    // 211 resources; past 3000 the window wraps to the start.
                    SetRealResource(*line, (int(Units.size()) * 389 + inUnit) % kRealResources);
                } else {
                    line->Attrib = kinds[k % 5];
                    // A few hundred distinct resources, as in a small trade.
                    const int resource = (ResourceLines * 7919) % 400;
                    line->View->Code = QStringLiteral("M%1").arg(resource);
                    line->View->Name = QStringLiteral("材料%1").arg(resource);
                    line->View->Units = QStringLiteral("kg");
                    line->View->Price = 3 + resource % 50;
                    line->View->DePrice = line->View->Price;
                }
                line->View->Amount = 0.25 * (k + 1);
                r->AddNode(std::move(line));
                ++ResourceLines;
                ++unitLines;
            }
        }
    }
    // A lambda cannot name itself, so it is handed itself as an argument. A node counts as one
    // plus all below it; the root is in no unit and is left out.
    auto count = [](auto& self, TObjectNode* ANode) -> int {
        int n = 1;
        for (int i = 0; i < ANode->NodeCount(); ++i)
            n += self(self, ANode->Nodes(i));
        return n;
    };
    for (TStructNode* u : Units)
        Nodes += count(count, u);
    if (AIndexTables) {
        // Done once all lines are in place and before the tables are created. Only the first unit
        // gets big materials and a table of its own, even when there are more units.
        if (auto* summary = SummaryOf(Unit))
            for (int i = 0; i < summary->GetItemCount(); ++i)
                summary->GetItems(i)->dcCode = QStringLiteral("大材%1").arg(i % 8);
        root->CreateIndexTable();
        Unit->CreateIndexTable();
    }
    root->LoadAllSheetsByLazy();  // nothing is stored: this only marks the pages as read
}

TSyntheticProject::~TSyntheticProject() = default;

}  // namespace qv::bench
