#include "method_channel.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace ordalis {

MethodReply MethodReply::success(QVariant value)
{
    return {Kind::Success, std::move(value), {}, {}};
}

MethodReply MethodReply::error(QString code, QString message)
{
    return {Kind::Error, {}, std::move(code), std::move(message)};
}

MethodReply MethodReply::notImplemented()
{
    return {Kind::NotImplemented, {}, {}, {}};
}

QString MethodReply::failureText() const
{
    switch (kind) {
    case Kind::Success:
        return {};
    case Kind::NotImplemented:
        return u"metodo no implementado"_s;
    case Kind::Error:
        break;
    }
    if (errorMessage.isEmpty())
        return errorCode;
    return errorCode + u": "_s + errorMessage;
}

MethodMessenger &MethodMessenger::shared()
{
    static MethodMessenger messenger;
    return messenger;
}

void MethodMessenger::setHandler(Side side, const QString &channel, MethodCallHandler handler)
{
    auto &handlers = side == Side::App ? m_appHandlers : m_hostHandlers;
    if (!handler) {
        handlers.erase(channel);
        return;
    }
    handlers[channel] = std::move(handler);
    if (side != Side::App)
        return;
    const auto held = m_heldForApp.find(channel);
    if (held == m_heldForApp.end())
        return;
    Held call = std::move(held->second);
    m_heldForApp.erase(held);
    deliver(Side::App, channel, std::move(call.call), std::move(call.reply));
}

void MethodMessenger::send(Side from, const QString &channel, MethodCall call, ReplyHandler reply)
{
    const Side to = from == Side::App ? Side::Host : Side::App;
    deliver(to, channel, std::move(call), std::move(reply));
}

void MethodMessenger::deliver(Side to, const QString &channel, MethodCall call, ReplyHandler reply)
{
    // Both halves live on the UI thread; queueing keeps a call from running
    // inside its caller, as it would not between processes either.
    QTimer::singleShot(
        0, &m_deliveries, [this, to, channel, call = std::move(call), reply = std::move(reply)]() mutable {
            const auto &handlers = to == Side::App ? m_appHandlers : m_hostHandlers;
            const auto handler = handlers.find(channel);
            if (handler == handlers.end()) {
                if (to == Side::App) {
                    m_heldForApp[channel] = {std::move(call), std::move(reply)};
                } else if (reply) {
                    reply(MethodReply::error(u"sin_manejador"_s,
                                             u"ningun manejador nativo para "_s + call.method + u" en "_s + channel));
                }
                return;
            }
            // The reply is queued too, and given at most once, whichever
            // copy of the answer the handler keeps.
            auto pending = std::make_shared<ReplyHandler>(std::move(reply));
            auto answer = [pending](const MethodReply &r) {
                ReplyHandler once = std::exchange(*pending, {});
                if (!once)
                    return;
                QTimer::singleShot(0, QCoreApplication::instance(), [once = std::move(once), r] { once(r); });
            };
            const MethodCallHandler run = handler->second;
            run(call, std::move(answer));
        });
}

void MethodMessenger::reset()
{
    m_appHandlers.clear();
    m_hostHandlers.clear();
    m_heldForApp.clear();
}

MethodChannel::MethodChannel(QString name, MethodMessenger::Side side, MethodMessenger &messenger)
    : m_name(std::move(name)), m_side(side), m_messenger(messenger)
{}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler)
{
    m_messenger.setHandler(m_side, m_name, std::move(handler));
}

void MethodChannel::invokeMethod(const QString &method, const QVariant &argument, ReplyHandler reply)
{
    m_messenger.send(m_side, m_name, {method, argument}, std::move(reply));
}

} // namespace ordalis
