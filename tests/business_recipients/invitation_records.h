#pragma once

// What the business recipients' tests share: invitation records on the
// scope's manual clock, which starts at 2023-11-14T22:13:20.000Z, and the
// pictures' looks and files.
#include "support/quick_probe.h"
#include "surface/demo_surface.h"
#include "surface/demo_surface_controller.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <cstdint>

namespace tav::test {

inline constexpr std::int64_t startMs = 1'700'000'000'000;
inline const QString nowText = QStringLiteral("2023-11-14T22:13:20.000Z");
inline constexpr std::int64_t dayMs = 86'400'000;

inline QString isoAt(std::int64_t ms) { return demoIsoTime(ms * 1000); }

inline DemoRecipientInvitation invitation(const char* recipient, const char* status, const QString& expiresAt,
                                          const QString& lastActionAt = nowText, const char* token = "tok")
{
    DemoRecipientInvitation i;
    i.id = QStringLiteral("inv-") + QString::fromLatin1(recipient) + u'-' + QString::fromLatin1(status);
    i.ownerId = demoUserId;
    i.recipientId = QString::fromLatin1(recipient);
    i.recipientEmail = QStringLiteral("someone@example.com");
    i.token = QString::fromLatin1(token);
    i.status = QString::fromLatin1(status);
    i.expiresAt = expiresAt;
    i.createdAt = lastActionAt;
    i.sentAt = lastActionAt;
    i.lastActionAt = lastActionAt;
    return i;
}

// Saves what the probe's window shows as dir/name.png once it has drawn.
inline void saveShot(QuickProbe& probe, const QString& dir, const QString& name)
{
    QDir().mkpath(dir);
    EXPECT_TRUE(probe.idle());
    ASSERT_TRUE(probe.grab().save(dir + u'/' + name + QStringLiteral(".png")));
}

// One look of a page's pictures, named "<locale>-<W>x<H>-<dark|light>".
struct PictureLook {
    QString locale;
    QSize size;
    bool dark;
    QString name() const
    {
        return QStringLiteral("%1-%2x%3-%4")
            .arg(locale)
            .arg(size.width())
            .arg(size.height())
            .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
    }
};

// English and Arabic, dark and light, wide and narrow.
inline QList<PictureLook> pictureLooks()
{
    QList<PictureLook> out;
    for (const QSize size : {QSize(1280, 900), QSize(700, 900)})
        for (const bool dark : {true, false})
            for (const char* locale : {"en", "ar"})
                out.append({QString::fromLatin1(locale), size, dark});
    return out;
}

} // namespace tav::test
