#include "shell/window_frame.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QVariantMap>

namespace trels {

namespace {

const QString WmGroup = QStringLiteral("org.gnome.desktop.wm.preferences");

// GNOME as Qt's desktop services name it, which is what Qt's choice of
// frame goes by: XDG_CURRENT_DESKTOP (a list: "ubuntu:GNOME"), and only
// without it the older session variables.
bool IsGnome(const TFrameEnvironment& env) {
    if (!env.currentDesktop.isEmpty())
        return env.currentDesktop.toUpper().split(':').contains(QByteArrayLiteral("GNOME"));
    if (!env.kdeFullSession.isEmpty()) return false;
    return !env.gnomeSessionId.isEmpty() || env.desktopSession == "gnome";
}

} // namespace

TFrameEnvironment TFrameEnvironment::Current() {
    TFrameEnvironment env;
    env.platformName = QGuiApplication::platformName();
    env.qtVersion = QLibraryInfo::version();
    env.requested = qgetenv("QT_WAYLAND_DECORATION");
    env.currentDesktop = qgetenv("XDG_CURRENT_DESKTOP");
    env.desktopSession = qgetenv("DESKTOP_SESSION");
    env.gnomeSessionId = qgetenv("GNOME_DESKTOP_SESSION_ID");
    env.kdeFullSession = qgetenv("KDE_FULL_SESSION");
    return env;
}

bool ButtonLayoutShowsClose(const QString& layout) {
    // "left:right", each a list of buttons; the frame draws the buttons of
    // the left side when "close" appears anywhere in it, else those of the
    // right side, and nothing for a layout of any other form.
    const QStringList sides = layout.split(QLatin1Char(':'));
    if (sides.size() != 2) return false;
    const QString& side = sides[0].contains(QLatin1String("close")) ? sides[0] : sides[1];
    return side.split(QLatin1Char(',')).contains(QLatin1String("close"));
}

QByteArray ChooseWindowFrame(const TFrameEnvironment& env,
                             const std::function<std::optional<QString>()>& buttonLayout) {
    // "wayland", or one of its forms: "wayland-egl".
    if (!env.platformName.startsWith(QLatin1String("wayland")) || !env.requested.isEmpty() ||
        env.qtVersion < QVersionNumber(6, 8) || !IsGnome(env))
        return {};
    const std::optional<QString> layout = buttonLayout();
    if (layout && ButtonLayoutShowsClose(*layout)) return {};
    return QByteArrayLiteral("bradient"); // Qt's own frame, always with its buttons
}

std::optional<QString> PortalButtonLayout(const QDBusConnection& bus, int timeoutMs) {
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("ReadAll"));
    call << QStringList{WmGroup};
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return std::nullopt;
    using TSettings = QMap<QString, QVariantMap>;
    qDBusRegisterMetaType<TSettings>();
    const TSettings settings = qdbus_cast<TSettings>(reply.arguments().front());
    const QVariant layout = settings.value(WmGroup).value(QStringLiteral("button-layout"));
    if (!layout.isValid()) return std::nullopt;
    return layout.toString();
}

void ChooseWindowFrameAtStart() {
    // A desktop's portal answers at once; one that is still starting gets a
    // second, and without an answer the frame keeps its close button.
    const QByteArray frame = ChooseWindowFrame(TFrameEnvironment::Current(), [] {
        return PortalButtonLayout(QDBusConnection::sessionBus(), 1000);
    });
    if (!frame.isEmpty()) qputenv("QT_WAYLAND_DECORATION", frame);
}

} // namespace trels
