// The project window's launchers of the editing tools: the conversion window, block
// coefficients, provisional items and script items. Each picks its subject, prepares the
// document, opens the tool and marks the document modified afterwards.

#include "app/message_boxes.h"
#include "documents/file_rule.h"
#include "documents/project_file.h"
#include "model/basic_item.h"
#include "model/basic_list.h"
#include "model/budget_utils.h"
#include "model/obj_data.h"
#include "model/obj_view.h"
#include "model/object_node.h"
#include "model/sheet_node.h"
#include "model/struct_node.h"
#include "project_window/project_childwin.h"
#include "tools/editing/add_script_node_dlg.h"
#include "tools/editing/add_temp_node_dlg.h"
#include "tools/editing/block_exchange_dlg.h"
#include "tools/editing/exchange_calc.h"
#include "tools/editing/exchange_calc_dlg.h"

namespace qv::project_window {

using model::TObjectNode;

namespace {

int kindOfNode(const TObjectNode* n) { return n ? int(n->Attrib) : model::saNone; }

bool isResourceLine(const TObjectNode* n) {
    return n && n->Attrib >= model::saBasic && n->Attrib <= model::saSB;
}

// The file rule's auto-calculation flag off for a batch, back afterwards whatever happens.
struct TAutoCalcOff {
    explicit TAutoCalcOff(documents::TProjectFile* f) : File(f), Was(f && f->FileRule->HasAutoCalc) {
        if (File)
            File->FileRule->HasAutoCalc = false;
    }
    ~TAutoCalcOff() {
        if (File)
            File->FileRule->HasAutoCalc = Was;
    }
    documents::TProjectFile* File;
    bool Was;
};

QString kindName(int attrib) {
    static const char* names[] = {"无", "空行", "整体工程", "单位工程", "专业工程", "页面", "分部", "清单",
                                  "定额", "工料机", "人工", "材料", "机械", "主材", "设备"};
    return attrib >= 0 && attrib < 15 ? QString::fromUtf8(names[attrib]) : QString();
}

}  // namespace

bool TProjectChildwin::ShowExchangeCalcDlg(TObjectNode* ARation, QStringList& AReplacements) {
    return tools::editing::ShowExchangeCalcDlg(ARation, AReplacements);
}

void TProjectChildwin::ShowExchangeWindow(TObjectNode* ANode) {
    documents::TProjectFile* f = ProFile();
    if (!f || !ANode || kindOfNode(ANode) != model::saRation || IsReadOnly())
        return;
    const QByteArray saved = tools::editing::SaveExchangeData(ANode);
    QStringList lines;
    if (ShowExchangeCalcDlg(ANode, lines)) {
        tools::editing::ApplyExchangeResult(ANode, saved, lines);
        RefillAfterCalc();
        SetModified(true);
    } else {
        tools::editing::RestoreExchangeData(ANode, saved);
        FSource.MarkChanged(ANode);
    }
    ProcessQueued();
}

void TProjectChildwin::actBudget_BlockExchangeExecute() {
    documents::TProjectFile* f = ProFile();
    TObjectNode* focused = FocusedNode();
    if (!f || !focused || IsReadOnly())
        return;
    std::vector<TObjectNode*> selected;
    for (TObjectNode* n : SelectedNodes())
        if (n)
            selected.push_back(n);
    TObjectNode* division = focused->GetPartNode();
    model::TStructNode* unit = SelectedStructNode();
    bool wholeProject = false;
    bool applied = false;
    {
        const TAutoCalcOff off(f);
        const model::TFlagGuard bulk(FBulk, true);
        applied = tools::editing::ShowBlockExchangeDlg(selected, division, unit, &wholeProject);
    }
    if (!applied)
        return;
    // The whole project's rows changed: the document is calculated, not only the shown unit.
    if (wholeProject)
        f->Calc();
    else if (unit)
        unit->Calc();
    RefillAfterCalc();
    SetModified(true);
}

void TProjectChildwin::actBudget_AddTempExecute() {
    documents::TProjectFile* f = ProFile();
    TObjectNode* n = FocusedNode();
    if (!f || !n || IsReadOnly())
        return;
    model::TStructNode* unit = SelectedStructNode();
    if (kindOfNode(n) == model::saBlank) {
        std::unique_ptr<TObjectNode> item = tools::editing::NewTempNode(n);
        if (!item)
            return;
        TObjectNode* parent = n->ParentNode();
        if (!parent || !f->CanAddChild(kindOfNode(parent), kindOfNode(item.get()))) {
            app::ShowWarning(QStringLiteral("不能在%1下增加%2")
                                 .arg(kindName(kindOfNode(parent)), kindName(kindOfNode(item.get()))));
            return;
        }
        TObjectNode* raw = item.get();
        parent->InsertNodeBefore(n, std::move(item));
        if (f->FileRule->HasAutoCalc && unit)
            unit->Calc();
        SetModified(true);
        ProcessQueued();
        FocusNode(raw);
        return;
    }
    if (isResourceLine(n) && n->ParentNode()) {
        // A resource line is edited as a copy: a changed identity replaces the line.
        std::unique_ptr<TObjectNode> clone = n->Clone();
        TObjectNode* edited = clone.get();
        if (!tools::editing::EditTempNode(edited))
            return;
        auto key = [](TObjectNode* x) {
            return QStringList{x->View->GetCode(), x->View->GetName(), x->View->GetUnits(), x->View->SpecName}
                .join(QLatin1Char('|'));
        };
        TObjectNode* line = n;
        if (key(n).compare(key(clone.get()), Qt::CaseInsensitive) != 0) {
            line = clone.get();
            n->ParentNode()->ReplaceNode(n, std::move(clone));
        } else {
            n->View->Assign(*clone->View);
            n->OwnData()->Assign(*clone->OwnData());
        }
        if (model::TBasicList* list = model::SummaryOf(unit)) {
            if (model::TBasicItem* item = list->GetItemByGUID(line->GLJGUID)) {
                item->SetPrice(line->View->Price);
                item->SetNewPrice(line->View->Price);
            }
        }
        line->Calculate();
        FSource.MarkChanged(line);
        SetModified(true);
        ProcessQueued();
        return;
    }
    TObjectNode* node = n;
    if (!tools::editing::EditTempNode(node))
        return;
    if (f->FileRule->HasAutoCalc && unit)
        unit->Calc();
    FSource.MarkChanged(node);
    SetModified(true);
    ProcessQueued();
}

void TProjectChildwin::actBudget_AddScriptNodeExecute() {
    documents::TProjectFile* f = ProFile();
    TObjectNode* n = FocusedNode();
    if (!f || !n || IsReadOnly())
        return;
    model::TStructNode* unit = SelectedStructNode();
    if (n->HasScriptCalc()) {
        if (!tools::editing::EditScriptNode(n))
            return;
        FSource.MarkChanged(n);
        LoadExchangeTree(n);
        if (unit)
            unit->Calc();
        SetModified(true);
        ProcessQueued();
        return;
    }
    if (kindOfNode(n) != model::saBlank || !n->ParentNode())
        return;
    std::unique_ptr<TObjectNode> item = tools::editing::NewScriptNode(model::saRation);
    if (!item)
        return;
    TObjectNode* raw = item.get();
    n->ParentNode()->InsertNodeBefore(n, std::move(item));
    if (unit)
        unit->Calc();
    SetModified(true);
    ProcessQueued();
    FocusNode(raw);
}

}  // namespace qv::project_window
