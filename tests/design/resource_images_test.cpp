// The logo through the resource images provider: read at its size (decoded
// ahead, as start-up does), scaled to a requested one at its proportions, a
// missing resource an error; and no image plugin's library loaded for it.
#include "design/resource_images.h"
#include "support/quick_probe.h"
#include "support/test_scope.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QQuickItem>
#include <QSize>

using namespace tav;
using tav::test::QuickProbe;
using tav::test::TestScope;

namespace {

// Whether an image plugin's library is mapped into this process.
bool imagePluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

} // namespace

TEST(ResourceImages, ReadTheLogoAtItsSizeOrARequestedOneWithoutImagePlugins)
{
    const bool pluginsBefore = imagePluginLoaded();
    for (const QString& path : startResourceImages())
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/") + path)) << path.toStdString();
    prefetchResourceImages(startResourceImages());
    TestScope t;
    QuickProbe probe(*t.scope, R"(
import QtQuick
import QtQuick.Window
import Testavia.Design
Window {
    visible: true
    TavLogo { objectName: "logo"; width: 232 }
    Image { objectName: "scaled"; source: "image://resources/assets/brand/logo-transparent.png"; sourceSize.height: 32 }
    Image { objectName: "missing"; source: "image://resources/assets/brand/none.png" }
}
)");
    QQuickItem* logo = probe.require(QStringLiteral("logo"));
    EXPECT_EQ(logo->property("status").toInt(), 1); // Image.Ready
    EXPECT_EQ(logo->property("sourceSize").toSize(), QSize(464, 128));
    EXPECT_EQ(logo->property("paintedHeight").toReal(), 64);

    QQuickItem* scaled = probe.require(QStringLiteral("scaled"));
    EXPECT_EQ(scaled->property("status").toInt(), 1);
    EXPECT_EQ(scaled->implicitWidth(), 116);
    EXPECT_EQ(scaled->implicitHeight(), 32);

    EXPECT_EQ(probe.require(QStringLiteral("missing"))->property("status").toInt(), 3); // Image.Error

    if (pluginsBefore)
        GTEST_SKIP() << "an earlier case in this process loaded an image plugin";
    EXPECT_FALSE(imagePluginLoaded());
}
