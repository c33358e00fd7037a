#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace tav::test {

// Sets the process's local time zone ("Asia/Tokyo") for the life of the
// object, then puts back the one it found.
class FixedTimeZone {
public:
    explicit FixedTimeZone(const char* zone) : m_saved(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~FixedTimeZone()
    {
        if (m_saved.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_saved);
        tzset();
    }
    FixedTimeZone(const FixedTimeZone&) = delete;
    FixedTimeZone& operator=(const FixedTimeZone&) = delete;

private:
    QByteArray m_saved;
};

} // namespace tav::test
