/*
 * Answers captions for the submitted values of a node, and stores, loads and copies them. A
 * caption is offered to the base view first, then to the dynamic lines, then to the fields of this
 * class. The stored form is the base record followed by the audit values, so writer and reader
 * must keep the same order and version limit.
 */
#include "model/content/obj_vs_view.h"

#include "model/content/obj_data.h"
#include "model/nodes/object_node.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"

namespace qv::model {

TObjVsView::TObjVsView(TObjectNode* AOwner) { Owner = AOwner; }

namespace {
const QString SubmittedPrefix = QStringLiteral("送审");

// A dynamic line of that name read as a number; false when there is none.
bool DynamicNumber(const TtheStringList& lines, const QString& name, QVariant& value) {
    const int i = lines.IndexOfName(name);
    if (i < 0)
        return false;
    // Text that is no number still counts as found and gives 0.
    value = rtl::StrToFloatDef(lines.ValueFromIndex(i), 0);
    return true;
}
}  // namespace

bool TObjVsView::GetValueByName(const QString& AName, QVariant& AValue) {
    QVariant working;
    TObjView::GetValueByName(AName, working);
    if (working.isValid()) {
        AValue = working;
        return true;
    }
    // "送审人工费" looks for a dynamic line "人工费", which wins over the Rgf field in the table below.
    if (AName.startsWith(SubmittedPrefix) && Owner &&
        DynamicNumber(DynamicValues, AName.mid(SubmittedPrefix.size()), AValue))
        return true;
    struct TNamed {
        const char* Name;
        double TObjVsView::*Field;
    };
    static const TNamed named[] = {
        {"送审单价", &TObjVsView::Price},   {"送审人工费", &TObjVsView::Rgf},
        {"送审材料费", &TObjVsView::Clf},   {"送审机械费", &TObjVsView::Jxf},
        {"送审主材费", &TObjVsView::Zcf},   {"送审设备费", &TObjVsView::Sbf},
        {"送审其他费", &TObjVsView::Qtf},   {"送审暂估费", &TObjVsView::Zgf},
        {"送审工程量", &TObjVsView::Amount}, {"核增", &TObjVsView::IncValue},
        {"核减", &TObjVsView::DecValue},
    };
    for (const TNamed& n : named)
        if (SameLatinText(AName, QString::fromUtf8(n.Name))) {
            AValue = this->*n.Field;
            return true;
        }
    // The prefix test above needs an owner; this one also answers for a view without one.
    if (SameLatinText(AName, QStringLiteral("送审综合单价")))
        return DynamicNumber(DynamicValues, QStringLiteral("综合单价"), AValue);
    if (SameLatinText(AName, QStringLiteral("送审综合合价")))
        return DynamicNumber(DynamicValues, QStringLiteral("综合合价"), AValue);
    return false;
}

void TObjVsView::SavetoWriter(filer::TWriter& AWriter, int AVer) {
    TObjView::SavetoWriter(AWriter, AVer);
    if (AVer > 76) {
        AWriter.WriteString(AuditMark);
        AWriter.WriteFloat(IncValue);
        AWriter.WriteFloat(DecValue);
    }
}

bool TObjVsView::LoadfromReader(filer::TReader& AReader, int AVer) {
    if (!TObjView::LoadfromReader(AReader, AVer))
        return false;
    // An older record leaves the three audit fields as they were.
    if (AVer > 76) {
        // A read error here ends the node's read.
        AuditMark = AReader.ReadString();
        IncValue = AReader.ReadFloat();
        DecValue = AReader.ReadFloat();
    }
    return true;
}

void TObjVsView::Assign(const TObjView& ASource) {
    TObjView::Assign(ASource);
    if (const auto* audit = dynamic_cast<const TObjVsView*>(&ASource))
        AuditMark = audit->AuditMark;
    // Comes after the base copy, so that its Viewid does not survive.
    Viewid = -1;
}

void TObjVsView::AssignFromView(const TObjView& AView) {
    Assign(AView);
    // GetName has no library fallback here, so a name the source left empty is taken from the
    // owner's record.
    if (Name.isEmpty() && AView.Name.isEmpty() && Owner)
        Name = Owner->OwnData()->Name;
}

}  // namespace qv::model
