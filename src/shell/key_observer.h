#pragma once
// Watches every key press and release of the application, whatever widget has
// the focus, and feeds them to the control flags as Windows virtual-key codes.
// It only looks: every event goes on to its widget unchanged.
#include <QObject>
#include <optional>
#include <unordered_map>

class QKeyEvent;

namespace trels {

// The virtual-key code that the key-name table gives for a Qt key, or none.
// Keypad keys carry Qt::KeypadModifier; shifted digits count as their digit.
std::optional<unsigned> VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

class TKeyObserver : public QObject {
  public:
    using QObject::QObject;
    ~TKeyObserver() override;

    void Start(); // installs the application-wide filter unless it is installed
    void Stop();
    bool Observing() const { return bObserving; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Observe(const QKeyEvent& key);
    void ReleaseAll();

    bool bObserving = false;
    // The code each physical key's last press used, so that its release clears
    // the same flag even when Shift changed what the key means in between.
    std::unordered_map<quint64, unsigned> FPressedCodes;
};

} // namespace trels
