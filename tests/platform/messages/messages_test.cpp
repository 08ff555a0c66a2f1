/*
 * Sends messages to a QObject that writes its answer into the event, and checks that SendMessage
 * returns that answer on the same thread and from a worker thread, and 0 for a null receiver.
 */
#include "platform/messages/messages.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

using namespace qv::messages;

namespace {

class Receiver : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == TMessageEvent::eventType()) {
            auto* m = static_cast<TMessageEvent*>(e);
            lastMsg = m->Msg;
            handledOn = QThread::currentThread();
            m->Result = static_cast<qintptr>(m->WParam) + m->LParam;
            return true;
        }
        return QObject::event(e);
    }
    quint32 lastMsg = 0;
    QThread* handledOn = nullptr;
};

TEST(Messages, SameThreadSendReturnsResult) {
    Receiver r;
    EXPECT_EQ(SendMessage(&r, WM_RUN_PLUGIN, 3, 4), 7);
    EXPECT_EQ(r.lastMsg, 1327u);
    EXPECT_EQ(SendMessage(nullptr, WM_RUN_PLUGIN, 1, 1), 0);
}

TEST(Messages, OtherThreadBlocksUntilTheReceiverThreadHandledIt) {
    Receiver r;
    qintptr result = 0;
    QThread* worker = QThread::create([&] { result = SendMessage(&r, WM_PROGRESS_TITLE, 40, 2); });
    worker->start();
    // The receiver lives on this thread, so its event is handled only while events are processed
    // here; a plain wait() would leave the worker blocked in SendMessage.
    while (!worker->wait(10))
        QCoreApplication::processEvents();
    delete worker;
    EXPECT_EQ(result, 42);
    EXPECT_EQ(r.handledOn, QThread::currentThread());
}

}  // namespace
