#include "message_capture.h"

#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <cstring>

namespace ordalis {

namespace {

thread_local MessageCapture *t_capture = nullptr;

// The handler that was there before the first capture. Kept after the last
// one ends: another thread may be in handle() still.
QMutex s_install;
int s_captures = 0;
std::atomic<QtMessageHandler> s_forward = nullptr;

} // namespace

MessageCapture::MessageCapture(const char *category) : m_category(category), m_outer(t_capture)
{
    {
        const QMutexLocker lock(&s_install);
        if (s_captures++ == 0)
            s_forward = qInstallMessageHandler(&MessageCapture::handle);
    }
    t_capture = this;
}

MessageCapture::~MessageCapture()
{
    t_capture = m_outer;
    const QMutexLocker lock(&s_install);
    if (--s_captures == 0)
        qInstallMessageHandler(s_forward.load());
}

void MessageCapture::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    MessageCapture *capture = t_capture;
    // Debug and info lines are the category's to give when asked for, not
    // what it found wrong.
    const bool warning = type != QtDebugMsg && type != QtInfoMsg;
    if (capture && warning && context.category && std::strcmp(context.category, capture->m_category) == 0) {
        capture->m_messages.append(message);
        return;
    }
    if (const QtMessageHandler forward = s_forward.load())
        forward(type, context, message);
}

} // namespace ordalis
