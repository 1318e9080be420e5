#include "shell/settings_io.h"

#include "shell/window_placement.h"
#include "storage/seeds_file.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QWidget>

namespace trels {
namespace {

constexpr int kFirstKeyList = 4; // rows 5 to 18 of the table: the 14 key lists
constexpr int kKeyListCount = 14;

int LowInt32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// Reads the four placement values, each with the window's current one as
// its default, and puts the window there, fitted to the screens.
void LoadPlacement(QWidget* window, RegistryStore& store) {
    const QRect current = window->frameGeometry();
    const int left = LowInt32(ReadSettingInt64(store, "FormLeft", current.x()));
    const int top = LowInt32(ReadSettingInt64(store, "FormTop", current.y()));
    const int width = LowInt32(ReadSettingInt64(store, "FormWidth", current.width()));
    const int height = LowInt32(ReadSettingInt64(store, "FormHeight", current.height()));
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    const QScreen* primary = QGuiApplication::primaryScreen();
    TWindowPlacement::Of(window)->Restore(
        FitPlacement(left, top, width, height, screens, primary ? primary->geometry() : QRect()));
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
    LoadPlacement(window, store);
    for (const auto& setting : kSettingsTable) {
        const std::string name = setting.name;
        switch (setting.kind) {
        case SettingKind::Int64: // the placement, read first
            break;
        case SettingKind::Text:
            if (auto* edit = window->findChild<QLineEdit*>(QLatin1String(setting.name))) {
                const std::string text = ReadSettingString(store, name, edit->text().toStdString());
                QString value = QString::fromStdString(text);
                // An edit box holds as many characters as a line of the
                // seeds list (32767). A longer value can only have been
                // stored by hand: it is cut there, between whole characters
                // (setText would cut halfway through one). Kept whole, one
                // of megabytes would cost the box gigabytes and the start
                // many seconds, and a seed that long would make the list a
                // file the next start refuses.
                static_assert(SeedsFileMaxLineLength == 32767);
                if (value.size() > edit->maxLength()) {
                    value.truncate(edit->maxLength());
                    if (!value.isEmpty() && value.back().isHighSurrogate()) value.chop(1);
                }
                edit->setText(value);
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
}

bool SaveSettings(QWidget* window, RegistryStore& store,
                  const std::function<bool()>& saveSeedsFile) {
    const QRect outer = TWindowPlacement::Of(window)->Recorded();
    WriteSettingInt64(store, "FormLeft", outer.x());
    WriteSettingInt64(store, "FormTop", outer.y());
    WriteSettingInt64(store, "FormWidth", outer.width());
    WriteSettingInt64(store, "FormHeight", outer.height());
    for (int i = kFirstKeyList; i < kFirstKeyList + kKeyListCount; ++i)
        SaveText(window, store, kSettingsTable[static_cast<std::size_t>(i)].name);
    SaveText(window, store, "eCharacterSet_FN");
    SaveText(window, store, "eExportCS_FN");
    // A seeds file that cannot be written (a read-only file or folder) is
    // reported by saveSeedsFile; the settings are saved all the same.
    const bool bSeedsSaved = !saveSeedsFile || saveSeedsFile();
    SaveText(window, store, "eGameSeed");
    SaveCheck(window, store, "cbMazeRooms");
    SaveCheck(window, store, "cbBlitzMode");
    SaveCheck(window, store, "cbGhostMode");
    if (auto* zoom = window->findChild<QSpinBox*>(QLatin1String(kViewZoomSetting)))
        WriteSettingInt64(store, kViewZoomSetting, zoom->value());
    return bSeedsSaved;
}

} // namespace trels
