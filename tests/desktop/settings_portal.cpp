// A desktop's settings portal as the tests need it: serves
// org.freedesktop.portal.Settings on the session bus with one setting, the
// window manager's button layout given on the command line (none without an
// argument), until it is stopped. It prints "ready" once the name is its own.
//
// Usage: trels-test-settings-portal [BUTTON-LAYOUT]
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QVariantMap>
#include <cstdio>

namespace {

using TSettings = QMap<QString, QVariantMap>;

const QString WmGroup = QStringLiteral("org.gnome.desktop.wm.preferences");
const QString LayoutKey = QStringLiteral("button-layout");

// A namespace the caller names, or one that ends in '*' for every group with
// that start; no names at all mean every group.
bool Matches(const QStringList& namespaces, const QString& group) {
    if (namespaces.isEmpty()) return true;
    for (const QString& name : namespaces) {
        if (name == group) return true;
        if (name.endsWith(QLatin1Char('*')) && group.startsWith(name.chopped(1))) return true;
    }
    return false;
}

class TSettingsPortal : public QDBusVirtualObject {
  public:
    explicit TSettingsPortal(TSettings settings) : Settings(std::move(settings)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QLatin1String("org.freedesktop.portal.Settings")) return false;
        const QList<QVariant> args = message.arguments();
        QDBusMessage reply;
        if (message.member() == QLatin1String("ReadAll") && args.size() == 1) {
            TSettings answer;
            const QStringList namespaces = args[0].toStringList();
            for (auto it = Settings.cbegin(); it != Settings.cend(); ++it)
                if (Matches(namespaces, it.key())) answer.insert(it.key(), it.value());
            reply = message.createReply(QVariant::fromValue(answer));
        } else if ((message.member() == QLatin1String("Read") ||
                    message.member() == QLatin1String("ReadOne")) &&
                   args.size() == 2) {
            const QVariantMap group = Settings.value(args[0].toString());
            const QString key = args[1].toString();
            if (!group.contains(key)) {
                reply = message.createErrorReply(
                    QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                    QStringLiteral("Requested setting not found"));
            } else {
                // Read, the older call, wraps the value in one more variant.
                const QVariant value = group.value(key);
                reply = message.createReply(message.member() == QLatin1String("Read")
                                                ? QVariant::fromValue(QDBusVariant(
                                                      QVariant::fromValue(QDBusVariant(value))))
                                                : QVariant::fromValue(QDBusVariant(value)));
            }
        } else {
            reply =
                message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                         QStringLiteral("not served here"));
        }
        connection.send(reply);
        return true;
    }

  private:
    TSettings Settings;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<TSettings>();
    TSettings settings;
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1) settings[WmGroup].insert(LayoutKey, args[1]);
    TSettingsPortal portal(settings);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fputs("no session bus\n", stderr);
        return 1;
    }
    if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fputs("cannot serve the portal's name\n", stderr);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
