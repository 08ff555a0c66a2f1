#include "app/frame/adjust_actions.h"

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "app/system/hooks.h"
#include "app/windows/base_childwin.h"
#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QDir>
#include <QFileInfo>

namespace qv::app {

TAdjustmentHooks& AdjustmentHooks() {
    static TAdjustmentHooks hooks;
    return hooks;
}

QString AdjustedCopyPath(const QString& APath, const QString& ATag, double ATotal) {
    const QFileInfo info(APath);
    const QString stem = info.completeBaseName() + ATag + rtl::FormatFloat(QStringLiteral("0"), ATotal) + u')';
    const QString ext = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const QDir dir = info.absoluteDir();
    QString name = dir.filePath(stem + ext);
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = dir.filePath(stem + QString::number(n) + ext);
    return name;
}

namespace {

enum class TAdjustKind { Dream, Rate, Price };

struct TAdjustAction {
    const char* Action;
    TAdjustKind Kind;
    const char* SaveFirst;
    const char* Tag;
};

const TAdjustAction kAdjustActions[] = {
    {"actfile_DremProject", TAdjustKind::Dream, "请先保存工程，在进行调价.", "-调价后("},
    {"actfile_BasicNodeRateProject", TAdjustKind::Rate, "请先保存工程，在进行人材机系数调整.", "-调整后("},
    {"actfile_BasicNodePriceProject", TAdjustKind::Price, "请先保存工程，在进行人材机单价调整.", "-工料机单价调整后("},
};

bool hookFilled(TAdjustKind AKind) {
    const TAdjustmentHooks& h = AdjustmentHooks();
    switch (AKind) {
    case TAdjustKind::Dream: return bool(h.ShowDreamProjectDlg);
    case TAdjustKind::Rate: return bool(h.ShowBasicNodeRateProjectDlg);
    case TAdjustKind::Price: break;
    }
    return bool(h.ShowBasicNodePriceProjectDlg);
}

int runDialog(TAdjustKind AKind, documents::TProjectFile& AFile, const QString& APath) {
    const TAdjustmentHooks& h = AdjustmentHooks();
    switch (AKind) {
    case TAdjustKind::Dream: return h.ShowDreamProjectDlg(AFile);
    case TAdjustKind::Rate: return h.ShowBasicNodeRateProjectDlg(AFile);
    case TAdjustKind::Price: break;
    }
    return h.ShowBasicNodePriceProjectDlg(AFile, APath);
}

// Drops the dialog's changes: the window closes and its saved file opens again, so that no
// page keeps a record of the discarded project.
void reload(TMainDlg& AMain, TBaseChildwin& AWindow) {
    const QString path = AWindow.FileName;
    // The queued notices of the run land first: nothing is left to ask about on closing.
    QCoreApplication::processEvents();
    AWindow.SetModified(false);
    AWindow.Document()->ReleaseFile();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(AWindow.parentWidget()))
        sub->close();
    else
        AWindow.close();
    // The closed window no longer answers for the file while it waits to be deleted.
    AWindow.FileName.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AMain.Routines().OpenDocumentFile(path, false, false);
}

void runAdjustment(TMainDlg& AMain, const TAdjustAction& A) {
    auto* window = qobject_cast<TBaseChildwin*>(AMain.ActiveDocWidget());
    documents::TBaseFile* base = window && window->Document() ? window->Document()->BaseFile() : nullptr;
    auto* file = dynamic_cast<documents::TProjectFile*>(base);
    if (!file || window->DocumentKind != 1 || !hookFilled(A.Kind))
        return;
    if (window->IsModified()) {
        ShowInfo(QString::fromUtf8(A.SaveFirst));
        return;
    }
    if (window->Document()->Version().StatusMod == documents::fstEdit && !window->Document()->HasAutoCalc() &&
        ConfirmOkCancel(QStringLiteral("请确认工程是否计算过，需要重新计算吗?"))) {
        if (QAction* calc = AMain.ActionList().Action(QStringLiteral("actFlow_Calc")))
            calc->trigger();
        return;
    }
    const int result = runDialog(A.Kind, *file, window->FileName);
    if (result == 0) {
        const double total = file->StructRoot() ? file->StructRoot()->GetTotalCost() : 0;
        const QString copy = AdjustedCopyPath(window->FileName, QString::fromUtf8(A.Tag), total);
        if (!window->SaveFile(copy, TMainDlg::kFileFormatVersion, true)) {
            ShowError(window->LastError());
            return;
        }
        AMain.UpdateEntryCaption(window);
        AMain.Routines().RefreshRecentFileMenu();
        window->InitAfterCreate();
        AMain.Routines().RefreshStartPageRecentFiles();
    } else if (result == 1) {
        reload(AMain, *window);
    }
}

}  // namespace

void InstallAdjustmentActions(TMainDlg& AMain) {
    TActionList& a = AMain.ActionList();
    for (const TAdjustAction& A : kAdjustActions) {
        const QString name = QString::fromLatin1(A.Action);
        a.SetExecute(name, [&AMain, &A](QAction*) { runAdjustment(AMain, A); });
        a.SetUpdate(name, [&AMain, &A](QAction* act) {
            auto* w = qobject_cast<TBaseChildwin*>(AMain.ActiveDocWidget());
            act->setEnabled(hookFilled(A.Kind) && w && w->DocumentKind != 0 && w->DocumentKind != 6);
        });
    }
}

}  // namespace qv::app
