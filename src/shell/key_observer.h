#pragma once
// Watches every key press and release of the application, whatever widget has
// the focus, and feeds them to the control flags as Windows virtual-key codes.
// It only looks: every event goes on to its widget unchanged.
#include <QObject>
#include <memory>
#include <optional>

#include "controls/key_bindings.h"
#include <unordered_map>

#include "shell/key_layout.h"

class QKeyEvent;

namespace trels {

class TX11KeymapWatch;

// The virtual-key code that the key-name table gives for a Qt key, or none.
// Keypad keys carry Qt::KeypadModifier. For keys that type no character, and
// for events that come without the key's scan code; every other key is named
// by the keyboard layout (TKeyLayout), whatever Shift makes it type.
std::optional<unsigned> VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

class TKeyObserver : public QObject {
  public:
    // Drives controls from the keys seen.
    explicit TKeyObserver(TControls& controls, QObject* parent = nullptr);
    ~TKeyObserver() override;

    void Start(); // installs the application-wide filter unless it is installed
    // Removes the filter and lets go of every control: a key released while
    // nobody looks must not keep the player walking.
    void Stop();
    bool Observing() const { return bObserving; }
    // The code of a key event as the observer sees it.
    std::optional<unsigned> CodeOf(const QKeyEvent& key) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    TControls& FControls;
    void Observe(const QKeyEvent& key);
    void ForgetLayout();
    const TKeyLayout* Layout() const;
    void LetGoOfEverything();

    bool bObserving = false;
    // Tells of a layout switched on the X server while the game has the
    // keyboard; null elsewhere.
    std::unique_ptr<TX11KeymapWatch> FKeymapWatch;
    // Read when a key first needs it after the page was entered, the window
    // activated or the layout switched, so that a new layout counts at once.
    mutable std::unique_ptr<TKeyLayout> FLayout;
    mutable bool bLayoutRead = false;
    // The code each physical key's last press used, so that its release clears
    // the same flag even when Shift changed what the key means in between.
    std::unordered_map<quint64, unsigned> FPressedCodes;
};

} // namespace trels
