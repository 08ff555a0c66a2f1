#pragma once
// A page in its own stream form, nothing around it (the ".页面" files). The bytes are read
// into a fresh page, so that bytes failing half way leave every document untouched.

#include <QByteArray>

#include <memory>

namespace qv::model {
class TSheetNode;
}

namespace qv::documents {

// The page of the bytes; null when they are no whole page.
std::unique_ptr<model::TSheetNode> ReadPageBytes(const QByteArray& ABytes);
// The page's stream form; empty when it could not be written.
QByteArray PageBytes(model::TSheetNode* APage);

}  // namespace qv::documents
