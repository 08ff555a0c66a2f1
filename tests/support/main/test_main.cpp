#include <QCoreApplication>
#include <gtest/gtest.h>

// Console tests still get an application object: Qt's text codecs, timers and event
// dispatch need one.
int main(int argc, char** argv) {
    // Code that would wait for a person (message boxes) checks this and never blocks a test.
    qputenv("QUANTIVA_TEST", "1");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
