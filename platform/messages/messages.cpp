#include "platform/messages/messages.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

namespace qv::messages {

TMessageEvent::TMessageEvent(quint32 msg, quintptr wParam, qintptr lParam)
    : QEvent(eventType()), Msg(msg), WParam(wParam), LParam(lParam) {}

QEvent::Type TMessageEvent::eventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

qintptr SendMessage(QObject* target, quint32 msg, quintptr wParam, qintptr lParam) {
    if (!target)
        return 0;
    auto deliver = [msg, wParam, lParam](QObject* receiver) {
        TMessageEvent ev(msg, wParam, lParam);
        QCoreApplication::sendEvent(receiver, &ev);
        return ev.Result;
    };
    if (target->thread() == QThread::currentThread())
        return deliver(target);
    qintptr result = 0;
    QPointer<QObject> guard(target);
    QMetaObject::invokeMethod(
        target,
        [&result, &deliver, guard]() {
            if (guard)
                result = deliver(guard.data());
        },
        Qt::BlockingQueuedConnection);
    return result;
}

}  // namespace qv::messages
