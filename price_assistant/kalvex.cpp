// The two exports: the checks before an exchange, the start of the client, the modal run and
// the way back, with no exception crossing into the host.

#include "price_assistant/kalvex.h"

#include "documents/files/base_file_intf.h"
#include "documents/files/document_interfaces.h"
#include "model/interfaces/node_interfaces.h"
#include "price_assistant/basic_list_dlg.h"
#include "price_assistant/zuvk_hint_frm.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <exception>

#define QV_EXPORT extern "C" __attribute__((visibility("default")))

namespace qv::kalvex {
namespace {

void ShowInfoMessage(QWidget* AHost, const QString& AText) {
    QMessageBox::information(AHost, QStringLiteral("信息提示"), AText);
}

void ShowError(QWidget* AHost, const QString& AText) {
    QMessageBox::critical(AHost, QStringLiteral("错误提示"), AText);
}

bool Editable(QWidget* AHost, documents::IProjectFile* AFile) {
    documents::IVersion* version = AFile->GetVersion();
    if (version && version->GetStatusMod() != 0) {
        ShowInfoMessage(AHost, QStringLiteral("工程当前处于不可编辑状态，不能进行此操作"));
        return false;
    }
    return true;
}

void Run(void* AppHandle, documents::IProjectFile* AFile, model::ISearchCustomNodeList* ASelected, bool ASelectMode) {
    QWidget* host = static_cast<QWidget*>(AppHandle);
    if (!AFile || !qApp)
        return;
    try {
        if (!Editable(host, AFile))
            return;
        TBasicListDlg dlg(host);
        dlg.FProjectFile = AFile;
        if (!ASelectMode)
            dlg.SetTaxMethod();
        model::IStructNode* current = AFile->GetCurrentStructNode();
        dlg.FBasicList = current ? current->GetBasicList() : nullptr;
        if (ASelectMode)
            dlg.FSelectList = ASelected;
        if (!dlg.StartZuvkClient(ASelectMode ? 2 : 1)) {
            ShowZuvkHint(host);
            return;
        }
        if (ASelectMode) {
            dlg.SendCurrentResources(false);
            dlg.PrepareSelectedItems();
        } else {
            dlg.SendRegisterMessage();
            dlg.PrepareFullList();
        }
        dlg.RunModal();
    } catch (const std::exception& e) {
        ShowError(host, QString::fromUtf8(e.what()));
    } catch (...) {
        ShowError(host, QStringLiteral("Ostrel助手接口出错。"));
    }
}

}  // namespace
}  // namespace qv::kalvex

QV_EXPORT void LoadBasicListfrm(void* AppHandle, qv::documents::IProjectFile* File, int32_t* /*Modified*/) {
    qv::kalvex::Run(AppHandle, File, nullptr, false);
}

QV_EXPORT int32_t LoadCurBasicItemfrm(void* AppHandle, qv::documents::IProjectFile* File, qv::model::ISheetNode*,
                                      qv::model::ISearchCustomNodeList* Nodes) {
    qv::kalvex::Run(AppHandle, File, Nodes, true);
    return 0;
}
