#include "shell/settings_io.h"

#include "shell/window_placement.h"
#include "storage/seeds_file.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

namespace trels {
namespace {

// A glyph's side, for a window that has no size steps of its own yet.
constexpr int GlyphStep = 16;

int LowInt32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// Reads the four placement values and puts the window there, fitted to the
// screens. Where nothing is stored, the window keeps its size and opens in
// the middle of the primary screen's area for windows.
void LoadPlacement(QWidget* window, RegistryStore& store) {
    const QList<TScreenArea> screens = CurrentScreenAreas();
    const TScreenArea primary = PrimaryScreenArea();
    QRect current = window->frameGeometry();
    const QRect middle = primary.available.isEmpty() ? primary.geometry : primary.available;
    if (!middle.isEmpty()) current.moveCenter(middle.center());
    constexpr std::int64_t Absent = INT64_MIN;
    const std::int64_t storedLeft = ReadSettingInt64(store, "FormLeft", Absent);
    const std::int64_t storedTop = ReadSettingInt64(store, "FormTop", Absent);
    const bool bPlaced = storedLeft != Absent || storedTop != Absent;
    const int left = storedLeft != Absent ? LowInt32(storedLeft) : current.x();
    const int top = storedTop != Absent ? LowInt32(storedTop) : current.y();
    const int width = LowInt32(ReadSettingInt64(store, "FormWidth", current.width()));
    const int height = LowInt32(ReadSettingInt64(store, "FormHeight", current.height()));
    // A window too large for its screen gives up whole glyphs.
    QSize step = window->sizeIncrement();
    if (step.width() <= 0 || step.height() <= 0) step = QSize(GlyphStep, GlyphStep);
    TWindowPlacement::Of(window)->Restore(
        FitPlacement(left, top, width, height, screens, primary, step), bPlaced ? QRect() : middle);
}

// A stored setting whose control the window lacks is a fault of ours, never
// the player's: say so where a developer sees it.
template <class Control> Control* SettingControl(QWidget* window, const SettingEntry& setting) {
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
            QString value = QString::fromStdString(text);
            // An edit box holds as many characters as a line of the seeds
            // list (32767). A longer value can only have been stored by
            // hand: it is cut there, between whole characters (setText
            // would cut halfway through one). Kept whole, one of megabytes
            // would cost the box gigabytes and the start many seconds, and
            // a seed that long would make the list a file the next start
            // refuses.
            static_assert(SeedsFileMaxLineLength == 32767);
            if (value.size() > edit->maxLength()) {
                value.truncate(edit->maxLength());
                if (!value.isEmpty() && value.back().isHighSurrogate()) value.chop(1);
            }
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
