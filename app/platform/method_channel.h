#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <optional>

namespace ordalis {

struct MethodCall
{
    QString method;
    QVariant argument;
};

// The answer to a call: a value, an error, or "this side does not know the
// method".
struct MethodReply
{
    enum class Kind { Success, Error, NotImplemented };

    Kind kind = Kind::Success;
    QVariant value;
    QString errorCode;
    QString errorMessage;

    static MethodReply success(QVariant value = {});
    static MethodReply error(QString code, QString message);
    static MethodReply notImplemented();

    bool succeeded() const { return kind == Kind::Success; }
    // What a failed call says in a log line.
    QString failureText() const;
};

using ReplyHandler = std::function<void(const MethodReply &)>;
using MethodCallHandler = std::function<void(const MethodCall &, ReplyHandler)>;

// Carries method calls by channel name between the two halves of the
// process: the app side (the App library) and the native host. Calls and
// replies are delivered on a later turn of the event loop, never inside the
// caller, as between two processes.
class MethodMessenger
{
public:
    enum class Side { App, Host };

    static MethodMessenger &shared();

    // Replaces the side's handler of channel; an empty handler removes it.
    // A call held for the app side is delivered to its new handler.
    void setHandler(Side side, const QString &channel, MethodCallHandler handler);

    // Calls the other side's handler of channel. reply, when given, gets
    // exactly one answer. A call to the host without a handler fails; a call
    // to the app side without a handler is held until one is installed (one
    // call per channel: a newer one replaces it).
    void send(Side from, const QString &channel, MethodCall call, ReplyHandler reply = {});

    // Forgets every handler and held call (tests).
    void reset();

private:
    struct Held
    {
        MethodCall call;
        ReplyHandler reply;
    };
    void deliver(Side to, const QString &channel, MethodCall call, ReplyHandler reply);

    // Context of the queued deliveries: they die with the messenger.
    QObject m_deliveries;
    std::map<QString, MethodCallHandler> m_appHandlers;
    std::map<QString, MethodCallHandler> m_hostHandlers;
    std::map<QString, Held> m_heldForApp;
};

// One side's end of a named channel.
class MethodChannel
{
public:
    MethodChannel(QString name, MethodMessenger::Side side, MethodMessenger &messenger = MethodMessenger::shared());

    const QString &name() const { return m_name; }
    void setMethodCallHandler(MethodCallHandler handler);
    void invokeMethod(const QString &method, const QVariant &argument = {}, ReplyHandler reply = {});

private:
    QString m_name;
    MethodMessenger::Side m_side;
    MethodMessenger &m_messenger;
};

} // namespace ordalis

Q_DECLARE_METATYPE(ordalis::MethodReply)
