#pragma once
// Small pieces the editing dialogs share: pictures of the skin's image lists, the number-only
// edits, number texts read with a default and the ancestor test of nodes.

#include <QIcon>
#include <QString>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qv::app {
class TImageList;
}
namespace qv::model {
class TObjectNode;
}

namespace qv::tools::editing {

// Picture AIndex of the list, or the style's fallback when the list has no such picture.
QIcon ListIcon(const app::TImageList* AList, int AIndex, int AFallback);
// The edit accepts only digits, "." and Backspace.
void AcceptOnlyNumberKeys(QLineEdit* AEdit);
// The text as a number, ADefault when it is none.
double NumberOr(const QString& AText, double ADefault);
// The row of "确定" (the default button) and "取消" at the right of a dialog's bottom.
QHBoxLayout* OkCancelRow(QWidget* AParent, QPushButton*& AOk, QPushButton*& ACancel);
// AAncestor lies above ANode in its tree.
bool IsAncestorNode(const model::TObjectNode* AAncestor, const model::TObjectNode* ANode);

}  // namespace qv::tools::editing
