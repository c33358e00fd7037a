/*
 * Takes over Qt's message handler for its lifetime, gathers each message and lets a test pick them
 * by prefix. The handler is a plain function that finds the object through one static pointer, so
 * only one may live at a time.
 */
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

namespace tav::test {

// The messages Qt logs while it lives, from any thread.
class LoggedMessages {
public:
    LoggedMessages() : m_previous(qInstallMessageHandler(&collect)) { s_current = this; }
    ~LoggedMessages()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList startingWith(const QString& prefix) const
    {
        QMutexLocker lock(&m_mutex);
        // The prefix is escaped, so a dot in it matches only a dot.
        return m_lines.filter(QRegularExpression(u'^' + QRegularExpression::escape(prefix)));
    }

private:
    static void collect(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (LoggedMessages* self = s_current) {
            // Qt calls the handler on the thread that logs.
            QMutexLocker lock(&self->m_mutex);
            self->m_lines.append(message);
        }
    }
    static inline LoggedMessages* s_current = nullptr;
    QtMessageHandler m_previous;
    mutable QMutex m_mutex;
    QStringList m_lines;
};


} // namespace tav::test
