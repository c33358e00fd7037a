// The committed portraits are what tav_portrait_art draws now: the SVGs to
// the byte, the PNGs to within what another machine's fonts change of the
// initials.
#include "features/concierge/data/concierge_directory.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>

// Runs the drawing tool into a temporary folder and compares its output with the committed files,
// name by name. The SVGs must be equal byte for byte, while the PNGs need the same size and a
// small mean difference. The names come from the demonstration profiles, so a new profile needs
// its portraits committed too.
TEST(ConciergePortraitArt, TheCommittedPortraitsAreWhatTheToolDrawsNow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the tool draw on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(TAV_PORTRAIT_ART_TOOL), {dir.path()});
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QString committedDir = QStringLiteral(TAV_ASSETS_DIR "/concierge/portraits/");
    QStringList names{QStringLiteral("portrait-template")};
    // Only the slugs are used, so the base address can be empty.
    for (const tav::ConciergeProfileData& p : tav::conciergeDemoProfiles(QString()))
        names.append(p.slug);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile drawn(dir.filePath(name + QStringLiteral(".svg")));
        QFile committed(committedDir + name + QStringLiteral(".svg"));
        ASSERT_TRUE(drawn.open(QIODevice::ReadOnly) && committed.open(QIODevice::ReadOnly));
        EXPECT_EQ(drawn.readAll(), committed.readAll())
            << "run tav_portrait_art assets/concierge/portraits and commit the result";
        if (name == QLatin1String("portrait-template"))
            continue;
        const QImage now(dir.filePath(name + QStringLiteral(".png")));
        const QImage then(committedDir + name + QStringLiteral(".png"));
        ASSERT_FALSE(then.isNull());
        // The loops read both images at the same coordinates, so a difference in size has to stop
        // the test first.
        ASSERT_EQ(now.size(), then.size());
        // The mean difference per channel, out of 255.
        qint64 sum = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x) {
                const QRgb a = now.pixel(x, y), b = then.pixel(x, y);
                sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            }
        // Three channels per pixel: at 100 by 100 pixels the sum must stay below 120,000.
        EXPECT_LT(double(sum) / (3.0 * now.width() * now.height()), 4.0);
    }
}
