#pragma once
// The window's frame where the desktop leaves frames to the programs (GNOME
// on Wayland). From Qt 6.8, Qt draws a GNOME-style frame there, whose buttons
// come only from the button layout that the desktop's settings portal hands
// out: a desktop that gives none, or one without a close button, would get a
// window that cannot be closed from its frame. The game keeps that frame
// only where it shows a close button, and Qt's own plain frame elsewhere.
#include <QByteArray>
#include <QString>
#include <QVersionNumber>
#include <functional>
#include <optional>

class QDBusConnection;

namespace trels {

// What the choice depends on, as the start finds it.
struct TFrameEnvironment {
    QString platformName;      // Qt's platform: "wayland", "xcb", ...
    QVersionNumber qtVersion;  // the Qt that runs, not the one built against
    QByteArray requested;      // QT_WAYLAND_DECORATION: the player's own choice
    QByteArray currentDesktop; // XDG_CURRENT_DESKTOP
    QByteArray desktopSession; // DESKTOP_SESSION
    QByteArray gnomeSessionId; // GNOME_DESKTOP_SESSION_ID
    QByteArray kdeFullSession; // KDE_FULL_SESSION

    static TFrameEnvironment Current();
};

// Whether Qt's GNOME-style frame shows a close button for the window
// manager's button layout ("appmenu:minimize,maximize,close").
bool ButtonLayoutShowsClose(const QString& layout);

// The frame to ask Qt for (a value for QT_WAYLAND_DECORATION), or empty to
// leave Qt's choice. buttonLayout reads the desktop's layout, nothing when
// none is to be had; it is asked only where the answer matters (GNOME on
// Wayland with Qt 6.8 or later, and no frame that the player chose).
QByteArray ChooseWindowFrame(const TFrameEnvironment& env,
                             const std::function<std::optional<QString>()>& buttonLayout);

// The button layout from the desktop's settings portal on the bus (the
// session bus), read as Qt's frame reads it; nothing when no portal answers
// in time or it has no layout.
std::optional<QString> PortalButtonLayout(const QDBusConnection& bus, int timeoutMs);

// Makes the choice for this start: after the application object, before the
// first window shows.
void ChooseWindowFrameAtStart();

} // namespace trels
