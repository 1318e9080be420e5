// The fair start-up peer: a Qt Widgets program with the kinds of widgets the
// game has and none of the game. A tab widget of four pages (a dark view
// painted from a back buffer of its own size; a page with a line edit, a memo
// and buttons; a page of about 70 labelled line edits, check boxes, buttons
// and a spin box in group boxes; a page with a memo and a button), a status
// strip with two progress bars, and an empty 10 ms timer.
// Usage: trels-fair-peer WIDTH HEIGHT
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Dark, from a buffer of its own size, as the game's view is painted.
class BufferedView : public QWidget {
  protected:
    void resizeEvent(QResizeEvent*) override {
        FBuffer = QImage(size() * devicePixelRatioF(), QImage::Format_RGB32);
        FBuffer.setDevicePixelRatio(devicePixelRatioF());
        FBuffer.fill(QColor(16, 16, 24));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), FBuffer);
    }

  private:
    QImage FBuffer;
};

QWidget* ListPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLineEdit(QStringLiteral("a line of text")));
    layout->addWidget(new QPlainTextEdit(QStringLiteral("first line\nsecond line")));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QPushButton(QStringLiteral("New")));
    buttons->addWidget(new QPushButton(QStringLiteral("Start")));
    layout->addLayout(buttons);
    return page;
}

QWidget* FormPage() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    int n = 0;
    for (int g = 0; g < 5; ++g) {
        auto* group = new QGroupBox(QStringLiteral("Group %1").arg(g + 1));
        auto* form = new QFormLayout(group);
        for (int i = 0; i < 14; ++i, ++n)
            form->addRow(QStringLiteral("Field %1:").arg(n + 1),
                         new QLineEdit(QStringLiteral("value %1").arg(n + 1)));
        form->addRow(new QCheckBox(QStringLiteral("An option")));
        form->addRow(new QPushButton(QStringLiteral("Apply")));
        if (g == 0) form->addRow(QStringLiteral("Number:"), new QSpinBox);
        layout->addWidget(group);
    }
    return page;
}

QWidget* LogPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QPlainTextEdit);
    layout->addWidget(new QPushButton(QStringLiteral("Run")));
    return page;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    auto* tabs = new QTabWidget;
    tabs->addTab(new BufferedView, QStringLiteral("View"));
    tabs->addTab(ListPage(), QStringLiteral("List"));
    tabs->addTab(FormPage(), QStringLiteral("Form"));
    tabs->addTab(LogPage(), QStringLiteral("Log"));
    auto* strip = new QGroupBox(QStringLiteral("Status"));
    auto* gauges = new QHBoxLayout(strip);
    for (int i = 0; i < 2; ++i) {
        auto* bar = new QProgressBar;
        bar->setValue(50);
        gauges->addWidget(bar);
    }
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs, 1);
    layout->addWidget(strip);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [] {});
    timer.start(10);
    if (argc >= 3)
        window.resize(QString::fromLatin1(argv[1]).toInt(), QString::fromLatin1(argv[2]).toInt());
    window.show();
    return QApplication::exec();
}
