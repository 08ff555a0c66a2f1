/*
 * Answers the report engine's calls while a report is laid out, by reading the project and handing
 * the results back through pointers and text sinks. Both value lookups start from the node that
 * ValueNode supplies and end in one helper that evaluates a code on a TCalcItem. The lookup by id
 * also remembers nodes in a cache that the owner empties around an engine operation. Margins,
 * footer and logo are copied from the list that Reports supplies; with no list the outputs keep
 * what the caller put there.
 */
#include "project_window/reports/report_callback.h"

#include "documents/calc/calc_item.h"
#include "documents/records/report_list.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"

#include <QLabel>

namespace qv::project_window {

namespace {

void sinkText(report::IValueSink* ASink, const QString& AText) {
    if (!ASink)
        return;
    // The length counts UTF-8 bytes, not characters: one common Chinese character gives 3. The
    // array has to outlive the SetText call, so it is a named local.
    const QByteArray bytes = AText.toUtf8();
    ASink->SetText(bytes.constData(), int32_t(bytes.size()));
}

bool answer(model::TCalcNode* ACurrent, model::TObjectNode* AStruct, const QString& ACode, double* AValue) {
    documents::TCalcItem item(ACurrent, AStruct);
    double value = 0;
    if (!item.GetValueByCode(ACode, value))
        return false;
    if (AValue)
        *AValue = value;
    return true;
}

}  // namespace

int32_t TReportCallback::QueryInterface(const report::TGuid& iid, void** object) {
    if (iid == report::IID_IUnknown || iid == report::IID_IBackCallIntf2) {
        *object = static_cast<report::IBackCallIntf2*>(this);
        AddRef();
        return report::S_OK;
    }
    *object = nullptr;
    return report::E_NOINTERFACE;
}

uint32_t TReportCallback::Release() {
    // The count starts at 1 for the creator. The new value is kept in a local because the object
    // may be gone by the return.
    const uint32_t left = --fRefs;
    if (left == 0)
        delete this;
    return left;
}

bool TReportCallback::GetValueByCode(const char* code, double* value) {
    QString text = QString::fromUtf8(code ? code : "");
    // The word freespace has to be refused by name, since its first letter would pass the filter
    // below.
    if (text.toLower() == QStringLiteral("freespace") || text.isEmpty())
        return false;
    if (!QStringLiteral("!^~BFPQTUZbfpqtuz").contains(text.at(0)))
        return false;
    model::TStructNode* node = ValueNode ? ValueNode() : nullptr;
    if (!node)
        return false;
    // Codes beginning with F are looked up in upper case, so f12a becomes F12A; the others keep
    // their case.
    if (text.at(0) == u'F' || text.at(0) == u'f')
        text = text.toUpper();
    return answer(node, node, text, value);
}

bool TReportCallback::GetNodeValueByCode(int32_t id, const char* code, double* value) {
    model::TStructNode* base = ValueNode ? ValueNode() : nullptr;
    if (!base || id < 0)
        return false;
    const QString key = QString::number(id);
    model::TObjectNode* found = nullptr;
    // A node that was not found is stored as null, and the extra test on the value makes the next
    // call search again.
    if (const auto at = FReportNodeCache.constFind(key); at != FReportNodeCache.cend() && *at) {
        found = *at;
    } else {
        found = base->GetObjectByID(id);
        FReportNodeCache.insert(key, found);
    }
    if (!found)
        return false;
    return answer(found, found->StructNode(), QString::fromUtf8(code ? code : ""), value);
}

void TReportCallback::ShowProgress(int32_t position) {
    if (!Progress)
        return;
    Progress->setText(position != 0 ? QStringLiteral("生成第%1页...").arg(position) : QStringLiteral("读取数据..."));
    Progress->show();
    Progress->raise();
}

void TReportCallback::HideProgress() {
    if (Progress)
        Progress->hide();
}

void TReportCallback::GetPageMargins(bool* use, double* left, double* right, double* top, double* bottom) {
    documents::TReportList* r = Reports ? Reports() : nullptr;
    if (!r)
        return;
    *use = r->UseMargins;
    *left = r->MarginLeft;
    *right = r->MarginRight;
    *top = r->MarginTop;
    *bottom = r->MarginBottom;
}

void TReportCallback::GetPageFooter(bool* use, report::IValueSink* text, int32_t* alignment, int32_t* height,
                                    report::IValueSink* fontName, int32_t* fontSize) {
    int32_t style = 0;
    GetPageFooterEx(use, text, alignment, height, fontName, fontSize, &style);
}

void TReportCallback::GetPageFooterEx(bool* use, report::IValueSink* text, int32_t* alignment, int32_t* height,
                                      report::IValueSink* fontName, int32_t* fontSize, int32_t* fontStyle) {
    documents::TReportList* r = Reports ? Reports() : nullptr;
    if (!r)
        return;
    *use = r->UseFooter;
    QString lines;
    // The last line is closed by CR LF like the others, and a list without lines gives an empty
    // text.
    for (int i = 0; i < r->FooterLines.Count(); ++i)
        lines += r->FooterLines.Strings(i) + QStringLiteral("\r\n");
    sinkText(text, lines);
    *alignment = r->FooterAlign;
    *height = r->FooterHeight;
    sinkText(fontName, r->FooterFontName);
    *fontSize = r->FooterFontSize;
    if (fontStyle)
        *fontStyle = r->FooterFontStyle;
}

void TReportCallback::GetPageLogo(bool* use, int32_t* margin, int32_t* top, int32_t* width, int32_t* height,
                                  report::IValueSink* picture, int32_t* position) {
    documents::TReportList* r = Reports ? Reports() : nullptr;
    if (!r)
        return;
    // The stored numbers pass unchanged; the engine reads them as layout units.
    *use = r->UseLogo;
    *margin = r->LogoMargin;
    *top = r->LogoTop;
    *width = r->LogoWidth;
    *height = r->LogoHeight;
    sinkText(picture, r->LogoPicture);
    *position = r->LogoPosition;
}

}  // namespace qv::project_window
