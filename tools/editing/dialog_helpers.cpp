#include "tools/editing/dialog_helpers.h"

#include "app/system/image_list.h"
#include "model/nodes/object_node.h"
#include "platform/rtl/rtl.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>

namespace qv::tools::editing {

QHBoxLayout* OkCancelRow(QWidget* AParent, QPushButton*& AOk, QPushButton*& ACancel) {
    auto* row = new QHBoxLayout;
    AOk = new QPushButton(QStringLiteral("确定"), AParent);
    ACancel = new QPushButton(QStringLiteral("取消"), AParent);
    AOk->setDefault(true);
    row->addStretch(1);
    row->addWidget(AOk);
    row->addWidget(ACancel);
    return row;
}

QIcon ListIcon(const app::TImageList* AList, int AIndex, int AFallback) {
    if (AList && AIndex >= 0 && AIndex < AList->Count() && !AList->Image(AIndex).isNull())
        return QIcon(QPixmap::fromImage(AList->Image(AIndex)));
    return QApplication::style()->standardIcon(QStyle::StandardPixmap(AFallback));
}

void AcceptOnlyNumberKeys(QLineEdit* AEdit) {
    AEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), AEdit));
}

double NumberOr(const QString& AText, double ADefault) {
    double v = 0;
    return rtl::TryStrToFloat(rtl::Trim(AText), v) ? v : ADefault;
}

bool IsAncestorNode(const model::TObjectNode* a, const model::TObjectNode* n) {
    for (const model::TObjectNode* p = n ? n->ParentNode() : nullptr; p; p = p->ParentNode())
        if (p == a)
            return true;
    return false;
}

}  // namespace qv::tools::editing
