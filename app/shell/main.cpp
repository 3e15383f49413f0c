// Start-up of the application. Until the main window lands this opens an empty window with the
// program's title, so the run command has something to show.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Norvane Lumetra"));
    window.resize(640, 480);
    window.show();
    return application.exec();
}
