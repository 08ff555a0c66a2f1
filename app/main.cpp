#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quantiva"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("quantiva"));
    window.showMaximized();
    return app.exec();
}
