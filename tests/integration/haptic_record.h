#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace ordalis::testing {

// Records the haptics the app plays while it lives (the desktop has no
// hardware: each one is a debug line of its own category), passing every
// message on to the handler before it.
class HapticRecord
{
public:
    QStringList played; // "selectionClick", "mediumImpact", ...

    HapticRecord() : m_previous(qInstallMessageHandler(&HapticRecord::handle)) { s_current = this; }
    ~HapticRecord()
    {
        s_current = nullptr;
        qInstallMessageHandler(m_previous);
    }
    HapticRecord(const HapticRecord &) = delete;
    HapticRecord &operator=(const HapticRecord &) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        HapticRecord *record = s_current;
        if (!record)
            return;
        static const QString prefix = QStringLiteral("haptic ");
        if (context.category && QByteArrayView(context.category) == "ordalis.haptics" && message.startsWith(prefix))
            record->played.append(message.mid(prefix.size()));
        if (record->m_previous)
            record->m_previous(type, context, message);
    }

    inline static HapticRecord *s_current = nullptr;
    QtMessageHandler m_previous;
};

} // namespace ordalis::testing
