// The start-up peer: a bare main window of a given size and nothing else.
// Usage: trels-bare-window WIDTH HEIGHT
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    if (argc >= 3)
        window.resize(QString::fromLatin1(argv[1]).toInt(), QString::fromLatin1(argv[2]).toInt());
    window.show();
    return QApplication::exec();
}
