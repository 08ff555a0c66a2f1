/*
 * Writes the state of one node as plain text lines of the form name=value. Each section is
 * gathered in a TEntries of its own and then passed with the caller's list to AppendPropertyBox,
 * while the headings that begin with "| " go into that list directly. The order of these calls is
 * therefore the order of the listing: node, view, data, audit view, a joint section for structure
 * nodes that have one, and the time. A missing view, data record or audit view keeps its heading
 * and passes on an empty list. The node is only borrowed, and the pointers taken from it are used
 * within the one call.
 */
#include "project_window/exports/node_properties.h"

#include "app/system/client_utils.h"
#include "documents/files/project_file.h"
#include "model/nodes/basic_node.h"
#include "model/structure/joint_class.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/content/obj_vs_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/tender_file_info.h"
#include "platform/rtl/rtl.h"
#include "project_window/exports/grid_excel_export.h"

#include <QDateTime>
#include <QLocale>

namespace qv::project_window {

namespace {

// Collects the lines of one section. The methods differ in how they write the value; none of them
// touches the output, so entries appear only once the list has gone to AppendPropertyBox.
struct TEntries {
    QStringList list;
    // The one place that sets the width of the name column. Lines put together by hand further
    // down call it too, so that their equals signs follow the same rule as the rest.
    static QString name(const QString& n) { return qv::app::FixedWidthText(n, 25); }
    void text(const QString& n, const QString& v) { list << name(n) + QLatin1Char('=') + v; }
    void integer(const QString& n, qint64 v) { list << name(n) + QLatin1Char('=') + QString::number(v); }
    // 15 is the number of decimal digits a double is sure to keep; asking for more would bring out
    // binary rounding noise.
    void number(const QString& n, double v) { list << name(n) + QLatin1Char('=') + qv::rtl::FloatToStrG(v, 15); }
    // The legend is joined to the name before the width is applied, so it counts towards the 25
    // characters.
    void flag(const QString& n, bool v) { list << name(n + QStringLiteral("[1=是,0=否]")) + QLatin1Char('=') + (v ? u'1' : u'0'); }
    void boolean(const QString& n, bool v) { list << name(n) + (v ? QStringLiteral("=True") : QStringLiteral("=False")); }
    // Differs from boolean() in letter case alone. The listing uses both spellings, =True for
    // fSelected and =true for fSplic, so merging the two would change its text.
    void lower(const QString& n, bool v) { list << name(n) + (v ? QStringLiteral("=true") : QStringLiteral("=false")); }
    // Object references as the integer that identifies them (0 for none).
    void ref(const QString& n, const void* p) { integer(n, qint64(reinterpret_cast<quintptr>(p))); }
};

// The price fields of a view and of an audit view, in the listing's order.
const struct {
    // Kept to Latin-1 characters, because both loops over the table convert it with fromLatin1.
    const char* n;
    // A pointer to member, so one table serves two objects: it is applied to the view and also to
    // the audit view, which works because TObjVsView derives from TObjView. A field added here
    // shows up in both sections.
    double qv::model::TObjView::*f;
} kViewPrices[] = {
    {"fprice", &qv::model::TObjView::Price},     {"frgf", &qv::model::TObjView::Rgf},
    {"fclf", &qv::model::TObjView::Clf},         {"fjxf", &qv::model::TObjView::Jxf},
    {"fzcf", &qv::model::TObjView::Zcf},         {"fsbf", &qv::model::TObjView::Sbf},
    {"fqtf", &qv::model::TObjView::Qtf},         {"fdeprice", &qv::model::TObjView::DePrice},
    {"fdergf", &qv::model::TObjView::DeRgf},     {"fdeclf", &qv::model::TObjView::DeClf},
    {"fdejxf", &qv::model::TObjView::DeJxf},     {"fdezcf", &qv::model::TObjView::DeZcf},
    {"fdesbf", &qv::model::TObjView::DeSbf},     {"fdeqtf", &qv::model::TObjView::DeQtf}};

// "只读", then " 编辑" and " 管理" for the powers held.
QString powerText(int APowers) {
    QString text;
    // The bits are tested one by one and the texts simply joined: read with edit gives "只读 编辑",
    // edit alone keeps its leading blank, and 0 gives an empty text.
    if (APowers & qv::model::jpRead) text += QStringLiteral("只读");
    if (APowers & qv::model::jpEdit) text += QStringLiteral(" 编辑");
    if (APowers & qv::model::jpThird) text += QStringLiteral(" 管理");
    return text;
}

// Takes a reference, so the caller has to rule out a null joint record first. The heading is added
// in here, which is why a node without such a record shows no trace of this section.
void appendJoint(const qv::model::TJointClass& j, QStringList& lines) {
    lines << QStringLiteral("| Joint Tesmor云工程");
    TEntries e;
    e.text(QStringLiteral("Join_GUID"), j.NodeGUID);
    e.integer(QStringLiteral("编辑版本"), j.ServerVersion);
    e.flag(QStringLiteral("是否有修改变化"), j.Changed);
    e.text(QStringLiteral("Join_FileGUID"), j.ProjectKey);
    e.text(QStringLiteral("节点权限"), powerText(j.Powers));
    e.text(QStringLiteral("登录名"), j.SubmitUser);
    e.flag(QStringLiteral("HasPower"), j.HasPower());
    e.text(QStringLiteral("编制人登录名"), j.Editor.User);
    e.text(QStringLiteral("编制人姓名"), j.Editor.UserName);
    e.flag(QStringLiteral("编制人编制完成"), j.Editor.Success);
    e.text(QStringLiteral("编制人编制完成时间"), j.Editor.SuccessDate);
    e.text(QStringLiteral("审查人登录名"), j.SecondUser.User);
    e.text(QStringLiteral("审查人姓名"), j.SecondUser.UserName);
    e.flag(QStringLiteral("审查人编制完成"), j.SecondUser.Success);
    e.text(QStringLiteral("审查人审查完成时间"), j.SecondUser.SuccessDate);
    AppendPropertyBox(e.list, lines);
}

}  // namespace

void ListNodeProperties(qv::model::TObjectNode* n, QStringList& lines) {
    // Cleared before the null test, so a null node leaves an empty list and not the listing of the
    // node before it.
    lines.clear();
    if (!n) return;
    using qv::model::TObjView;
    // Stays owned by the node and may be null. Each use below either tests it or, as ref() does,
    // prints 0 for it.
    TObjView* view = n->View.get();
    TEntries e;
    // These three keep their lines, with an empty value, when there is no view. fDataid and
    // fViewid are left out altogether in the like case, so entries have to be found by name and
    // not by position.
    e.text(QStringLiteral("fCode"), view ? view->Code : QString());
    e.text(QStringLiteral("fName"), view ? view->Name : QString());
    e.text(QStringLiteral("fUnits"), view ? view->Units : QString());
    e.integer(QStringLiteral("fid"), n->ID);
    e.text(QStringLiteral("fCodeid"), n->Codeid);
    e.integer(QStringLiteral("fTreeid"), n->TreeId);
    e.integer(QStringLiteral("funid"), n->Unid);
    e.integer(QStringLiteral("fPartid"), n->PartID);
    e.integer(QStringLiteral("fNodeType"), int(n->NodeType));
    e.integer(QStringLiteral("fAttrib"), int(n->Attrib));
    // References are listed as addresses, which mean something only while the program runs. They
    // allow listings to be matched: the fParentNode of a child equals the self of its parent.
    e.ref(QStringLiteral("self"), n);
    e.ref(QStringLiteral("fParentNode"), n->ParentNode());
    e.ref(QStringLiteral("fSheetNode"), n->SheetNode());
    e.ref(QStringLiteral("fStructNode"), n->StructNode());
    e.ref(QStringLiteral("fFile"), n->BaseFile());
    e.integer(QStringLiteral("fLevel"), n->Level);
    e.boolean(QStringLiteral("fSelected"), n->Selected);
    e.integer(QStringLiteral("fPostionMode"), int(n->PostionMode));
    e.text(QStringLiteral("fTempStr"), n->TempStr);
    e.integer(QStringLiteral("fExpanded"), n->Expanded ? 1 : 0);
    e.integer(QStringLiteral("fOrigin"), int(n->Origin));
    e.integer(QStringLiteral("fExchangeMode"), int(n->ExchangeMode));
    // Data() is asked only when OwnData() agrees. Otherwise fData is listed as 0 and the data
    // section below stays without entries.
    qv::model::TObjData* data = n->OwnData() ? n->Data() : nullptr;
    e.ref(QStringLiteral("fData"), data);
    if (data) e.integer(QStringLiteral("fDataid"), data->Dataid);
    e.ref(QStringLiteral("fView"), view);
    if (view) e.integer(QStringLiteral("fViewid"), view->Viewid);
    e.ref(QStringLiteral("fUnData"), n->UnData.get());
    e.integer(QStringLiteral("fCalcType"), int(n->CalcType));
    e.integer(QStringLiteral("fNodeCount"), n->NodeCount());
    e.integer(QStringLiteral("fNodefxCount"), n->NodefxCount());
    e.text(QStringLiteral("fBid"), n->Bid);
    e.text(QStringLiteral("TenderGuid"), n->TenderGUID);
    e.text(QStringLiteral("fAnswerGuid"), n->AnswerGuid);
    e.text(QStringLiteral("fRemark"), n->Remark);
    e.list << TEntries::name(QStringLiteral("是否是暂估[1=是,0=否]")) + QLatin1Char('=') + (n->HasZanguNode ? u'1' : u'0');
    e.lower(QStringLiteral("fSplic"), n->HasSplic);
    // The cast alone does not decide: a TStructNode whose NodeType is not ntStruct skips these
    // entries. The basic-node block below pairs its cast with a type test in the same way.
    if (auto* st = dynamic_cast<qv::model::TStructNode*>(n); st && n->NodeType == qv::model::ntStruct) {
        e.integer(QStringLiteral("ClonefromInTemplate"), st->ClonefromInTemplate);
        qv::model::TModelDocument* doc = n->BaseFile();
        // The GUID belongs to the project document, not to the node. It is listed only if the
        // document is a project, is a TProjectFile and has tender information; if one of these
        // fails, the line is dropped.
        if (doc && doc->IsProject())
            if (auto* pro = dynamic_cast<qv::documents::TProjectFile*>(doc); pro && pro->TenderFileInfo)
                e.text(QStringLiteral("ProjectTenderGuid"), pro->TenderFileInfo->GetTenderRootGUID());
    }
    if (auto* b = dynamic_cast<qv::model::TBasicNode*>(n); b && n->NodeType == qv::model::ntBasic) {
        e.integer(QStringLiteral("fTender_State"), b->TenderMaterialType);
        e.list << TEntries::name(QStringLiteral("fPrimary[1=是,0=否]")) + QLatin1Char('=') + (b->Primary ? u'1' : u'0');
        e.text(QStringLiteral("fdcCode"), b->dcCode);
        e.number(QStringLiteral("fdcxs"), b->dcxs);
    }
    e.text(QStringLiteral("fgljGuid"), n->GLJGUID);
    // Without a view the node is not asked for dynamic values; the count is listed as 0 and the
    // loop does not run.
    const int dynamic = view ? n->GetDynamicValuesCount() : 0;
    e.integer(QStringLiteral("fDynamicValuesCount"), dynamic);
    for (int i = 0; i < dynamic; ++i) {
        const QString line = n->GetDynamicValues(i);
        // Splits at the first equals sign so the name can be set to the common width: "a=b=c"
        // gives the name "a" and the value "b=c". A line without the sign is named after its
        // index, the third one being DynamicValues2.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0) e.text(line.left(eq), line.mid(eq + 1));
        else e.text(QStringLiteral("DynamicValues%1").arg(i), line);
    }
    AppendPropertyBox(e.list, lines);
    lines << QStringLiteral("| view");

    // A fresh collector for each section; reusing the earlier one would list its entries again in
    // this box.
    TEntries v;
    if (view) {
        v.number(QStringLiteral("famount"), view->Amount);
        // The unit amount depends on the node's Attrib. The audit view below is given the same
        // argument, which keeps the two figures comparable.
        v.number(QStringLiteral("funitAmount"), view->UnitAmount(int(n->Attrib)));
        v.number(QStringLiteral("fcollectamount"), view->GetCollectAmount());
        for (const auto& p : kViewPrices) v.number(QString::fromLatin1(p.n), view->*p.f);
        // The conversion rates (the extra data reads them from the view).
        v.number(QStringLiteral("frgrate"), view->RgRate);
        v.number(QStringLiteral("fclrate"), view->ClRate);
        v.number(QStringLiteral("fjxrate"), view->JxRate);
        v.number(QStringLiteral("fzcrate"), view->ZcRate);
        v.number(QStringLiteral("fsbrate"), view->SbRate);
        v.number(QStringLiteral("famountrate"), view->AmountRate);
        v.text(QStringLiteral("famountexpression"), view->AmountExpression);
        // The three arrays run in parallel, so index 1 has to mean B in each of them and yields
        // "b文本" and "b单价". The letters array holds a sixth element, the terminating zero, so the
        // loops stop at 5 and not at its size.
        const model::TNodeText* texts[] = {&view->A_Wb, &view->B_Wb, &view->C_Wb, &view->D_Wb, &view->E_Wb};
        const double prices[] = {view->A_dj, view->B_dj, view->C_dj, view->D_dj, view->E_dj};
        const char letters[] = "abcde";
        for (int i = 0; i < 5; ++i) v.text(QString(QLatin1Char(letters[i])) + QStringLiteral("文本"), *texts[i]);
        for (int i = 0; i < 5; ++i) v.number(QString(QLatin1Char(letters[i])) + QStringLiteral("单价"), prices[i]);
        v.flag(QStringLiteral("A选择"), view->A_XZ);
        v.flag(QStringLiteral("B选择"), view->B_XZ);
        v.flag(QStringLiteral("C选择"), view->C_XZ);
    }
    AppendPropertyBox(v.list, lines);
    lines << QStringLiteral("| data");

    TEntries d;
    if (data) {
        d.text(QStringLiteral("code"), data->Code);
        d.text(QStringLiteral("name"), data->Name);
        d.text(QStringLiteral("units"), data->Units);
        d.text(QStringLiteral("simplename"), data->SimpleName);
        d.text(QStringLiteral("specname"), data->Specname);
        // Names such as famount and fprice occur in the view section too; only the heading tells
        // whose figure it is.
        d.number(QStringLiteral("famount"), data->Amount);
        d.number(QStringLiteral("fprice"), data->Price);
        d.number(QStringLiteral("frgf"), data->Rgf);
        d.number(QStringLiteral("fclf"), data->Clf);
        d.number(QStringLiteral("fjxf"), data->Jxf);
        d.number(QStringLiteral("fzcf"), data->Zcf);
        d.number(QStringLiteral("fsbf"), data->Sbf);
        d.number(QStringLiteral("fqtf"), data->Qtf);
    }
    AppendPropertyBox(d.list, lines);
    lines << QStringLiteral("| vsview 审价对比");

    TEntries a;
    if (qv::model::TObjVsView* vs = n->VsView.get()) {
        a.text(QStringLiteral("fname"), vs->Name);
        a.number(QStringLiteral("famount"), vs->Amount);
        a.number(QStringLiteral("funitAmount"), vs->UnitAmount(int(n->Attrib)));
        a.number(QStringLiteral("fcollectamount"), vs->GetCollectAmount());
        for (const auto& p : kViewPrices) a.number(QString::fromLatin1(p.n), vs->*p.f);
        a.text(QStringLiteral("famountexpression"), vs->AmountExpression);
        a.number(QStringLiteral("adj"), vs->A_dj);
        a.number(QStringLiteral("bdj"), vs->B_dj);
        a.number(QStringLiteral("cdj"), vs->C_dj);
        a.number(QStringLiteral("edj"), vs->E_dj);
        // The node hands out finished lines by index, but the audit view gives its values by name,
        // so the name is fetched first and then serves as the key.
        for (int i = 0; i < vs->GetDynamicValueCount(); ++i) {
            const QString name = vs->GetDynamicName(i);
            a.text(name, vs->GetDynamicValue(name));
        }
        a.number(QStringLiteral("核增"), vs->IncValue);
        a.number(QStringLiteral("核减"), vs->DecValue);
    }
    AppendPropertyBox(a.list, lines);
    // NodeType is not asked here, unlike in the structure entries above: having a joint record is
    // enough.
    if (auto* st = dynamic_cast<qv::model::TStructNode*>(n); st && st->GetJointClass())
        appendJoint(*st->GetJointClass(), lines);
    // The system's short date and long time.
    const QLocale locale;
    // Read once, so that date and time belong to the same moment; two readings around midnight
    // could pair the old date with the new time.
    const QDateTime now = QDateTime::currentDateTime();
    lines << locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                 locale.toString(now.time(), QLocale::LongFormat);
}

}  // namespace qv::project_window
