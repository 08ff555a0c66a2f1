#pragma once
// The data model's exception: unreadable or too new data, a failed compression.

#include <QByteArray>
#include <QString>
#include <exception>

namespace qv::model {

class TBudgetException : public std::exception {
public:
    explicit TBudgetException(const QString& message)
        : fMessage(message), fUtf8(message.toUtf8()) {}
    explicit TBudgetException(const char* utf8Message)
        : TBudgetException(QString::fromUtf8(utf8Message)) {}

    const QString& Message() const noexcept { return fMessage; }
    const char* what() const noexcept override { return fUtf8.constData(); }

private:
    QString fMessage;
    QByteArray fUtf8;
};

}  // namespace qv::model
