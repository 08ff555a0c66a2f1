#pragma once
// The server's rights text of a cloud project: "node=power" items joined by "@*@".

#include <QString>

namespace qv::cloud {

// 2 (edit) when the text holds "<nodeId>=2" as a whole item, else 1 (read) for
// "<nodeId>=1", else 0; case ignored.
int CoopNodePower(const QString& rightsText, const QString& nodeId);
// "编辑", "只读" or "无权限".
QString CoopPowerText(int power);

}  // namespace qv::cloud
