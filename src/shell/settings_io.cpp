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

constexpr int kFirstKeyList = 4; // rows 5 to 18 of the table: the 14 key lists
constexpr int kKeyListCount = 14;

// A glyph's side, for a window that has no size steps of its own yet.
constexpr int GlyphStep = 16;

int LowInt32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// Reads the four placement values and puts the window there, fitted to the
// screens. Where nothing is stored, the window keeps its size and opens in
// the middle of the primary screen's area for windows.
void LoadPlacement(QWidget* window, RegistryStore& store) {
    QList<TScreenArea> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append({screen->geometry(), screen->availableGeometry()});
    const QScreen* primaryScreen = QGuiApplication::primaryScreen();
    const TScreenArea primary =
        primaryScreen ? TScreenArea{primaryScreen->geometry(), primaryScreen->availableGeometry()}
                      : TScreenArea{};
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
                const QString value = QString::fromStdString(text);
                // An edit box cuts its text at its length limit, halfway
                // through a character if need be; a stored value must come
                // back whole, or the next save would change it.
                if (value.size() > edit->maxLength())
                    edit->setMaxLength(
                        static_cast<int>(std::min<qsizetype>(value.size(), INT_MAX)));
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
