/*
 * Tests the rules from top to bottom and returns at the first match, so their order settles clicks
 * that fit several. An open editor is decided first and leads to a picker or to no tool; read-only
 * state and a missing row end the rest.
 */
#include "project_window/bills/launchers/double_click_dispatch.h"

#include "model/core/model_types.h"

namespace qv::project_window {

TBillGridChoice ChooseBillGridTool(const TBillGridClick& C) {
    if (C.EditorOpen) {
        if (C.HasNode && C.Column == kColumnSpecialMark)
            return {TBillGridTool::SpecialMarkPicker, true};
        if (C.HasNode && C.Column == kColumnUnits)
            return {TBillGridTool::UnitPicker, false};
        return {};
    }
    if (C.ReadOnly || !C.HasNode)
        return {};
    const bool bill = C.Kind == model::saBill;
    if (C.Column == kColumnPicture && C.HasExchangeItems)
        return {TBillGridTool::Exchange};
    if (C.Column == kColumnPicture && C.HasTemplateItems)
        return {TBillGridTool::Template};
    if (C.Column == kColumnCode && bill)
        return {TBillGridTool::FastPrice};
    if (C.Column == kColumnName && C.Kind >= model::saBasic && C.Kind <= model::saSB)
        return {TBillGridTool::RenameResource};
    if (C.Column == kColumnCode && C.Kind == model::saRation)
        return {TBillGridTool::RationInLibrary};
    // Has to stand before the plain bill rule on the same column: a bill with an answer key and a
    // shown unit opens the response, other bills reach the comment.
    if (C.Column == kColumnPicture && bill && C.HasAnswerGuid && C.UnitShown)
        return {TBillGridTool::ResponseMaterial};
    if (C.Column == kColumnCode && C.Kind == model::saZC)
        return {TBillGridTool::ReplaceMaterial};
    if (C.Column == kColumnPicture && bill)
        return {TBillGridTool::SubmitComment};
    if (C.Column == kColumnFeatures && bill && C.QuickFeaturesVisible)
        return {TBillGridTool::QuickFeatures};
    return {};
}

// "定4-12" gives "4-12" and "a4-1" gives "4-1", since lower-case letters are skipped. Without a
// digit or capital the result is empty, which ShowRationInLibrary takes as nothing to look for.
QString LibrarySearchCode(const QString& ACode) {
    for (qsizetype i = 0; i < ACode.size(); ++i) {
        const QChar c = ACode[i];
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
            return ACode.mid(i);
    }
    return QString();
}

}  // namespace qv::project_window
