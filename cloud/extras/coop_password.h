#pragma once
// The cloud password change: the old password is proven by a login exchange that ends after
// the server's first answer, then the change is sent. Both are one connection each.

#include <QString>

namespace qv::cloud {

enum class TPasswordStep { psOk, psNoConnection, psTimedOut, psRefused };

// "[login]" with the old password: psOk when the first reply line is no number (the exchange
// is then ended with "0"), psRefused when it is a login error code.
TPasswordStep CoopVerifyOldPassword(const QString& loginName, const QString& oldPassword);
// "[changepasswd]": psOk on reply 0.
TPasswordStep CoopChangePassword(const QString& loginName, const QString& oldPassword, const QString& newPassword,
                                 const QString& orgId);

}  // namespace qv::cloud
