#include "shell/settings_io.h"

#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QWidget>

namespace trels {
namespace {

constexpr int kFirstKeyList = 4; // rows 5 to 18 of the table: the 14 key lists
constexpr int kKeyListCount = 14;

int LowInt32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

QSize FrameExtra(const QWidget* window) {
    return window->frameGeometry().size() - window->size();
}

// Before a window is first shown its frame is unknown, so an outer size can
// only be set as a client size. Once the frame shows up, this sets the
// client size again so that the outer size is the one asked for; without it
// the window would grow by its frame on every restart. If no frame appears
// (no window manager), it gives up a little after the window is shown.
class OuterSizeKeeper : public QObject {
  public:
    OuterSizeKeeper(QWidget* window, QSize outer)
        : QObject(window), window_(window), outer_(outer) {
        window->installEventFilter(this);
    }
    void SetOuter(QSize outer) { outer_ = outer; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        const auto type = event->type();
        if (type == QEvent::Show && !timerStarted_) {
            timerStarted_ = true;
            QTimer::singleShot(2000, this, &QObject::deleteLater);
        }
        if ((type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) &&
            window_->isVisible()) {
            const QSize extra = FrameExtra(window_);
            if (!extra.isNull()) {
                window_->removeEventFilter(this);
                window_->resize(outer_ - extra);
                deleteLater();
            }
        }
        return false;
    }

  private:
    QWidget* window_;
    QSize outer_;
    bool timerStarted_ = false;
};

void SetOuterSize(QWidget* window, QSize outer) {
    if (outer == window->frameGeometry().size()) return; // nothing changes
    window->resize(outer - FrameExtra(window));
    if (window->isVisible()) return;
    // The keeper has no meta-object of its own, so findChild cannot tell it
    // from the window's other children.
    for (QObject* child : window->children()) {
        if (auto* keeper = dynamic_cast<OuterSizeKeeper*>(child)) {
            keeper->SetOuter(outer);
            return;
        }
    }
    new OuterSizeKeeper(window, outer);
}

void LoadPlacement(QWidget* window, RegistryStore& store, const std::string& name) {
    const QRect outer = window->frameGeometry();
    if (name == "FormLeft") {
        window->move(LowInt32(ReadSettingInt64(store, name, outer.x())), outer.y());
    } else if (name == "FormTop") {
        window->move(outer.x(), LowInt32(ReadSettingInt64(store, name, outer.y())));
    } else if (name == "FormWidth") {
        const int width = LowInt32(ReadSettingInt64(store, name, outer.width()));
        SetOuterSize(window, QSize(width, outer.height()));
    } else if (name == "FormHeight") {
        const int height = LowInt32(ReadSettingInt64(store, name, outer.height()));
        SetOuterSize(window, QSize(outer.width(), height));
    }
}

void SaveText(QWidget* window, RegistryStore& store, const char* name) {
    if (auto* edit = window->findChild<QLineEdit*>(QLatin1String(name)))
        WriteSettingString(store, name, edit->text().toStdString());
}

void SaveCheck(QWidget* window, RegistryStore& store, const char* name) {
    if (auto* box = window->findChild<QCheckBox*>(QLatin1String(name)))
        WriteSettingBool(store, name, box->isChecked());
}

} // namespace

void LoadSettings(QWidget* window, RegistryStore& store) {
    for (const auto& setting : kSettingsTable) {
        const std::string name = setting.name;
        switch (setting.kind) {
        case SettingKind::Int64:
            LoadPlacement(window, store, name);
            break;
        case SettingKind::Text:
            if (auto* edit = window->findChild<QLineEdit*>(QLatin1String(setting.name))) {
                const std::string text = ReadSettingString(store, name, edit->text().toStdString());
                edit->setText(QString::fromStdString(text));
            }
            break;
        case SettingKind::Bool:
            if (auto* box = window->findChild<QCheckBox*>(QLatin1String(setting.name)))
                box->setChecked(ReadSettingBool(store, name, box->isChecked()));
            break;
        }
    }
    // The spin box keeps a stored zoom within its range.
    if (auto* zoom = window->findChild<QSpinBox*>(QLatin1String(kViewZoomSetting)))
        zoom->setValue(LowInt32(ReadSettingInt64(store, kViewZoomSetting, zoom->value())));
    CentreIfOffScreen(window);
}

void CentreIfOffScreen(QWidget* window) {
    const QRect outer = window->frameGeometry();
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().intersects(outer)) return;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return;
    // Centred on the primary screen wherever it sits in the virtual desktop.
    const QRect area = primary->geometry();
    window->move(window->x(), area.y() + (area.height() - outer.height()) / 2);
    window->move(area.x() + (area.width() - outer.width()) / 2, window->y());
}

bool SaveSettings(QWidget* window, RegistryStore& store, const std::function<bool()>& saveSeedsFile,
                  std::optional<QRect> windowedFrame) {
    const QRect outer = windowedFrame.value_or(window->frameGeometry());
    WriteSettingInt64(store, "FormLeft", outer.x());
    WriteSettingInt64(store, "FormTop", outer.y());
    WriteSettingInt64(store, "FormWidth", outer.width());
    WriteSettingInt64(store, "FormHeight", outer.height());
    for (int i = kFirstKeyList; i < kFirstKeyList + kKeyListCount; ++i)
        SaveText(window, store, kSettingsTable[static_cast<std::size_t>(i)].name);
    SaveText(window, store, "eCharacterSet_FN");
    SaveText(window, store, "eExportCS_FN");
    // A seeds file that could not be written ends the save here, as a failed
    // store would: the seed and the options keep their earlier values.
    if (saveSeedsFile && !saveSeedsFile()) return false;
    SaveText(window, store, "eGameSeed");
    SaveCheck(window, store, "cbMazeRooms");
    SaveCheck(window, store, "cbBlitzMode");
    SaveCheck(window, store, "cbGhostMode");
    if (auto* zoom = window->findChild<QSpinBox*>(QLatin1String(kViewZoomSetting)))
        WriteSettingInt64(store, kViewZoomSetting, zoom->value());
    return true;
}

} // namespace trels
