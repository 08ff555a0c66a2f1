#include "tools/pricing/index/index_table_export_dlg.h"

#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "documents/files/project_file.h"
#include "documents/records/index_table.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"
#include "tools/pricing/index/index_file_dialogs.h"
#include "tools/pricing/index/index_table_workbook.h"
#include "tools/pricing/index/index_tools.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace qv::tools::pricing {

TIndexTable_ExprotExcelDlg::TIndexTable_ExprotExcelDlg(const documents::TIndexTable& ATable, QWidget* parent)
    : app::TBaseDlg(parent) {
    setObjectName(QStringLiteral("IndexTable_ExprotExcelDlg"));
    setWindowTitle(QStringLiteral("导出Excel"));
    auto* layout = new QVBoxLayout(this);
    lstTables = new QTreeWidget(this);
    lstTables->setObjectName(QStringLiteral("lstTables"));
    lstTables->setRootIsDecorated(false);
    lstTables->setHeaderLabels({QStringLiteral("选择"), QStringLiteral("表名称")});
    for (const QString& name : IndexTableExportChoices(ATable)) {
        auto* row = new QTreeWidgetItem(lstTables);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(colSelect, Qt::Checked);
        row->setText(colName, name);
    }
    lstTables->setColumnWidth(colSelect, 60);
    layout->addWidget(lstTables, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 320);
}

std::vector<int> TIndexTable_ExprotExcelDlg::CheckedChoices() const {
    std::vector<int> list;
    for (int i = 0; i < lstTables->topLevelItemCount(); ++i)
        if (lstTables->topLevelItem(i)->checkState(colSelect) == Qt::Checked)
            list.push_back(i);
    return list;
}

QString IndexWorkbookPath(const QString& AChosen) {
    const QString suffix = QFileInfo(AChosen).suffix();
    if (suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return AChosen + QLatin1Char('x');
    if (suffix.isEmpty())
        return AChosen + QStringLiteral(".xlsx");
    return AChosen;
}

bool ExportIndexTableToExcel(documents::TProjectFile*, model::TStructNode* ANode,
                             documents::TIndexTable& ATable) {
    TIndexTable_ExprotExcelDlg dlg(ATable, QApplication::activeWindow());
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    const std::vector<int> choices = dlg.CheckedChoices();
    if (choices.empty())
        return true;
    model::TStructNode* owner = ANode ? ANode : ATable.Owner();
    const QString proposed = (owner && owner->View ? owner->View->Name : QString()) + QStringLiteral("-指标分析");
    QString path;
    for (;;) {
        // The shared dialog starts in the last export folder, else in the system's.
        const QString chosen = AskSaveIndexFile(QStringLiteral("xlsx"), QStringLiteral("Excel文件(*.xlsx)"), proposed);
        if (chosen.isEmpty())
            return true;
        path = IndexWorkbookPath(chosen);
        // The old file stays until the new workbook is written beside it and renamed.
        if (!QFileInfo::exists(path) ||
            app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("提示"),
                             QStringLiteral("文件“") + path + QStringLiteral("”已经存在，是否覆盖!")))
            break;
    }
    app::ShowWaitForm(QStringLiteral("创建Excel文件..."), 0);
    QString error;
    const bool ok = WriteIndexTableWorkbook(path, ATable, choices, &error);
    app::HideWaitForm();
    if (!ok) {
        app::ShowMessage(app::TMessageKind::mkInformation, QStringLiteral("提示"), QStringLiteral("创建Excel失败!"));
        return true;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return true;
}

}  // namespace qv::tools::pricing
