#include <QCoreApplication>
#include <gtest/gtest.h>

// Console tests still get an application object: Qt's text codecs, timers and event
// dispatch need one. Without a GUI application the message boxes only log.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
