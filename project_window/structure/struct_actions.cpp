#include "project_window/structure/struct_actions.h"

#include "app/windows/base_dlg.h"
#include "app/system/budget_error.h"
#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "app/system/client_utils.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/core/model_document.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/messages/messages.h"
#include "project_window/dialogs/dialog_service.h"
#include "project_window/project_childwin.h"
#include "project_window/structure/struct_tree_presenter.h"
#include "project_window/window_rules.h"

#include <QAction>
#include <QFileDialog>
#include <QTreeWidget>
#include <QUuid>

#include <memory>

namespace qv::project_window {

using model::TObjectNode;
using model::TStructNode;

namespace {
// The file filter of the ".nod" dialogs, in the open routine's form.
QString nodFilter() { return QStringLiteral("结构节点(*.%1)|*.%2").arg(QStringLiteral("nod"), QStringLiteral("nod")); }
}  // namespace

void TStructActions::Manage() {
    documents::TProjectFile* f = W.ProFile();
    if (!f)
        return;
    TStructNode* shown = W.SelectedStructNode();
    const int shownId = shown ? shown->ID : -1;
    bool changed = false;
    const bool ok = ProjectDialogs().StructureSettings(f, changed);
    if (!ok && !changed)
        return;
    W.FillStructTree();
    if (!W.SelectTreeNodeByID(shownId))
        for (TObjectNode* n = f->StructRoot(); n; n = n->GetStructNext2())
            if (n->Attrib == model::saPro && W.SelectTreeNodeByID(n->ID))
                break;
    W.SetModified(true);
    // The main window's structure selector lists the edited structure again.
    if (QWidget* main = app::MainWindow())
        messages::SendMessage(main, messages::WM_STRUCTURE_CHANGED, 0);
}

void TStructActions::Rename() {
    TStructNode* n = W.SelectedStructNode();
    if (!n || W.IsReadOnly())
        return;
    QString name = n->View->GetName();
    if (!app::ShowInputQuery(QStringLiteral("重命名"), QStringLiteral("输入"), name) || name.trimmed().isEmpty())
        return;
    n->View->SetName(name);
    if (QTreeWidgetItem* item = W.StructItemOf(n))
        item->setText(0, n->Codeid + u' ' + name);
    W.SetModified(true);
    if (QWidget* main = app::MainWindow())
        messages::SendMessage(main, 1230, 0);
}

void TStructActions::placeCopy(TStructNode* source, TStructNode* target) {
    documents::TProjectFile* f = W.ProFile();
    TStructNode* copy = target->AddStructNode(source->Attrib);
    if (!copy)
        return;
    copy->Copyfrom(source, false, false, false);
    copy->Codeid = f->NewStructCodeid(copy->Attrib);
    if (!copy->TenderGUID.isEmpty())
        copy->SetTenderGUID(QUuid::createUuid().toString(QUuid::WithoutBraces));
    for (int i = 0; i < copy->GetStructCount(); ++i) {
        TStructNode* child = copy->GetStructNodes(i);
        child->Codeid = f->NewStructCodeid(child->Attrib);
        if (!child->TenderGUID.isEmpty())
            child->SetTenderGUID(QUuid::createUuid().toString(QUuid::WithoutBraces));
    }
}

void TStructActions::CopyPaste() {
    documents::TProjectFile* f = W.ProFile();
    TStructNode* n = W.SelectedStructNode();
    if (!f || !n || W.IsReadOnly())
        return;
    app::ShowWaitForm(QStringLiteral("请稍候..."), 0);
    n->LoadAllSheetsByLazy();
    TStructNode* target = nullptr;
    if (n->Attrib == model::saPro) {
        app::HideWaitForm();
        target = ProjectDialogs().PasteTarget(f, n);
        if (!target)
            return;
        app::ShowWaitForm(QStringLiteral("请稍候..."), 0);
    } else {
        target = dynamic_cast<TStructNode*>(n->ParentNode());
    }
    if (target)
        placeCopy(n, target);
    app::HideWaitForm();
    W.FStructTree->RefillAndShow(n);
    W.SetModified(true);
    if (f->HasAutoCalc())
        if (auto* parent = dynamic_cast<TStructNode*>(n->ParentNode()))
            parent->Calc();
}

void TStructActions::Save() {
    TStructNode* n = W.SelectedStructNode();
    if (!n)
        return;
    const QString path = app::OpenSaveHooks().AskSaveFileName
                             ? app::OpenSaveHooks().AskSaveFileName(QStringLiteral("nod"), nodFilter(),
                                                                    n->View->GetName(), QString())
                             : QFileDialog::getSaveFileName(&W, QString(), n->View->GetName() + QStringLiteral(".nod"),
                                                            QStringLiteral("结构节点(*.nod)"));
    if (path.isEmpty())
        return;
    if (!n->Savetofile(path))
        app::ShowWarning(QStringLiteral("保存文件出错。"));
}

bool TStructActions::LoadNodeFile(const QString& path) {
    documents::TProjectFile* f = W.ProFile();
    TStructNode* selected = W.SelectedStructNode();
    if (!f || !selected)
        return false;
    documents::TVersion version;
    if (!version.LoadfromStroageFile(path)) {
        app::ShowWarning(QStringLiteral("加载文件出错，请重新选择文件进行加载操作"));
        return false;
    }
    const TNodPlacement place = PlaceNodFile(selected->Attrib, version.NodeKind, f->FileCalcOption->ProInRoot);
    if (place.Target == TNodTarget::Refused) {
        app::ShowWarning(place.Warning);
        return false;
    }
    // Read into a fresh node first: the document changes only after the whole file was read.
    auto fresh = std::make_unique<TStructNode>();
    fresh->Attrib = version.NodeKind;
    bool read = false;
    try {
        read = fresh->Loadfromfile(path);
    } catch (const std::exception& e) {
        app::WriteDebugLog(QString::fromUtf8(e.what()));
        read = false;
    }
    if (!read) {
        app::ShowWarning(QStringLiteral("加载文件出错，请重新选择文件进行加载操作"));
        return false;
    }
    TStructNode* target = place.Target == TNodTarget::UnderSelected
                              ? selected
                              : dynamic_cast<TStructNode*>(selected->ParentNode());
    if (!target)
        return false;
    placeCopy(fresh.get(), target);
    W.SetModified(true);
    W.FStructTree->RefillAndShow(selected);
    return true;
}

void TStructActions::Open() {
    if (!W.SelectedStructNode() || W.IsReadOnly())
        return;
    const QString path = app::OpenSaveHooks().AskOpenFileName
                             ? app::OpenSaveHooks().AskOpenFileName(QStringLiteral("nod"), nodFilter(), QString())
                             : QFileDialog::getOpenFileName(&W, QString(), QString(), QStringLiteral("结构节点(*.nod)"));
    if (!path.isEmpty())
        LoadNodeFile(path);
}

void TStructActions::ShowTemplateNode() {
    documents::TProjectFile* f = W.ProFile();
    QAction* a = W.actlst1->Action(QStringLiteral("actStructTree_ShowTemplateNode"));
    if (!f || !a)
        return;
    f->SetTemplateMode(a->isChecked());
    W.FillStructTree();
}

}  // namespace qv::project_window
