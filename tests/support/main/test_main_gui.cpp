#include <QApplication>
#include <gtest/gtest.h>

// Window tests run under QT_QPA_PLATFORM=offscreen (set by CTest and ./dev test).
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Code that would wait for a person (message boxes) checks this and never blocks a test.
    qputenv("QUANTIVA_TEST", "1");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
