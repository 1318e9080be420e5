#include "shell/settings_io.h"

#include "shell/window_placement.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace trels {
namespace {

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

// A stored setting whose control the window lacks is a fault of ours, never
// the player's: say so where a developer sees it.
template <class Control>
Control* SettingControl(QWidget* window, const SettingEntry& setting) {
    auto* control = window->findChild<Control*>(QLatin1String(setting.name));
    if (!control) qWarning("settings: the window has no control named %s", setting.name);
    return control;
}

void LoadControl(QWidget* window, RegistryStore& store, const SettingEntry& setting) {
    const std::string name = setting.name;
    switch (setting.kind) {
    case SettingKind::Int64: // the placement, read first
        break;
    case SettingKind::Text:
        if (auto* edit = SettingControl<QLineEdit>(window, setting)) {
            const std::string text = ReadSettingString(store, name, edit->text().toStdString());
            const QString value = QString::fromStdString(text);
            // An edit box cuts its text at its length limit, halfway
            // through a character if need be; a stored value must come
            // back whole, or the next save would change it.
            if (value.size() > edit->maxLength())
                edit->setMaxLength(static_cast<int>(std::min<qsizetype>(value.size(), INT_MAX)));
            edit->setText(value);
        }
        break;
    case SettingKind::Bool:
        if (auto* box = SettingControl<QCheckBox>(window, setting))
            box->setChecked(ReadSettingBool(store, name, box->isChecked()));
        break;
    case SettingKind::Number: // the spin box keeps the number within its range
        if (auto* spin = SettingControl<QSpinBox>(window, setting))
            spin->setValue(LowInt32(ReadSettingInt64(store, name, spin->value())));
        break;
    }
}

void SaveControl(QWidget* window, RegistryStore& store, const SettingEntry& setting) {
    switch (setting.kind) {
    case SettingKind::Int64: // the placement, written first
        break;
    case SettingKind::Text:
        if (auto* edit = SettingControl<QLineEdit>(window, setting))
            WriteSettingString(store, setting.name, edit->text().toStdString());
        break;
    case SettingKind::Bool:
        if (auto* box = SettingControl<QCheckBox>(window, setting))
            WriteSettingBool(store, setting.name, box->isChecked());
        break;
    case SettingKind::Number:
        if (auto* spin = SettingControl<QSpinBox>(window, setting))
            WriteSettingInt64(store, setting.name, spin->value());
        break;
    }
}

} // namespace

void LoadSettings(QWidget* window, RegistryStore& store) {
    LoadPlacement(window, store);
    for (const auto& setting : kSettingsTable)
        LoadControl(window, store, setting);
}

bool SaveSettings(QWidget* window, RegistryStore& store,
                  const std::function<bool()>& saveSeedsFile) {
    const QRect outer = TWindowPlacement::Of(window)->Recorded();
    WriteSettingInt64(store, "FormLeft", outer.x());
    WriteSettingInt64(store, "FormTop", outer.y());
    WriteSettingInt64(store, "FormWidth", outer.width());
    WriteSettingInt64(store, "FormHeight", outer.height());
    for (const auto& setting : kSettingsTable)
        if (!setting.bAfterSeedsFile) SaveControl(window, store, setting);
    // A seeds file that cannot be written (a read-only file or folder) is
    // reported by saveSeedsFile; the settings are saved all the same.
    const bool bSeedsSaved = !saveSeedsFile || saveSeedsFile();
    for (const auto& setting : kSettingsTable)
        if (setting.bAfterSeedsFile) SaveControl(window, store, setting);
    return bSeedsSaved;
}

} // namespace trels
