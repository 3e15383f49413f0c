/*
 * Implements the power control through the logind Manager interface on the system D-Bus: Shutdown
 * picks Reboot or PowerOff and reports success only when a proper reply comes back.
 */
#include "platform/PowerControl.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace {

class TLogindPowerControl : public TPowerControl {
public:
    bool Shutdown(bool restart) override {
        QDBusInterface manager(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
        // No system bus or no reachable logind service counts as a refused request.
        if (!manager.isValid()) {
            return false;
        }
        // false: no interactive authentication; a user who may not power off simply gets a refusal.
        const QDBusMessage reply =
            manager.call(restart ? QStringLiteral("Reboot") : QStringLiteral("PowerOff"), false);
        // An error reply, a denied authorisation for one, reports false.
        return reply.type() == QDBusMessage::ReplyMessage;
    }
};

} // namespace

std::unique_ptr<TPowerControl> NewLogindPowerControl() {
    return std::make_unique<TLogindPowerControl>();
}
