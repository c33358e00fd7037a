// The host's Qt side on this platform: the key-custody channel appears once
// the first Qt Quick window has its native window, and answers as a device
// without hardware custody does; the hook on the engine's loader thread.
#include "host/host_glue.h"
#include "host/keystore/keystore_plugin.h"
#include "platform/host_channel.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

#include <memory>
#include <string>

namespace {

// The one answer of a call, as text: the value's text, the error's code, or
// "not implemented".
class TextResult final : public tav::MethodResult {
public:
    explicit TextResult(std::string& answer) : m_answer(answer) {}
    void success(tav::ChannelValue value) override
    {
        const auto* text = value.as<std::string>();
        m_answer = text ? *text : "(not a text)";
    }
    void error(std::string code, std::string) override { m_answer = code; }
    void notImplemented() override { m_answer = "not implemented"; }

private:
    std::string& m_answer;
};

std::string Call(tav::MethodChannel& channel, const char* method)
{
    std::string answer;
    channel.call({method, {}}, std::make_unique<TextResult>(answer));
    return answer;
}

TEST(HostWindows, RegisterTheKeyCustodyChannelAsTheFirstWindowIsCreated)
{
    auto channels = std::make_shared<tav::HostChannels>();
    const testavia::HostWindows windows(*qGuiApp, channels);

    QQuickWindow window;
    EXPECT_EQ(channels->find(testavia::kKeystoreChannelName), nullptr) << "registered before any window exists";
    window.create();

    tav::MethodChannel* keystore = channels->find(testavia::kKeystoreChannelName);
    ASSERT_NE(keystore, nullptr);
    EXPECT_EQ(Call(*keystore, "detectTier"), "passphraseFallback");
    EXPECT_EQ(Call(*keystore, "getOrCreateKek"), "UNSUPPORTED");
}

// An engine loads a document and the one it uses on its loader thread: the
// hook runs there, once, and the document loads as it would without it.
TEST(LoaderThreadHook, RunsOnceOnTheEnginesLoaderThread)
{
    std::atomic<int> calls{0};
    std::atomic<bool> onLoaderThread{false};
    const std::thread::id mainThread = std::this_thread::get_id();
    testavia::LoaderThreadHook hook([&] {
        ++calls;
        onLoaderThread = std::this_thread::get_id() != mainThread;
    });

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const char* name, const char* text) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::WriteOnly) && file.write(text) > 0;
    };
    ASSERT_TRUE(write("Outer.qml", "import QtQuick\nItem { Inner { objectName: \"inner\" } }\n"));
    ASSERT_TRUE(write("Inner.qml", "import QtQuick\nItem {}\n"));

    QQmlEngine engine;
    engine.addUrlInterceptor(&hook);
    QQmlComponent component(&engine, QUrl::fromLocalFile(dir.filePath(QStringLiteral("Outer.qml"))),
                            QQmlComponent::Asynchronous);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !component.isLoading(); }, 10000));
    ASSERT_TRUE(component.isReady()) << qPrintable(component.errorString());
    const std::unique_ptr<QObject> outer(component.create());
    ASSERT_NE(outer, nullptr);
    EXPECT_NE(outer->findChild<QObject*>(QStringLiteral("inner")), nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onLoaderThread);
    engine.removeUrlInterceptor(&hook);
}

} // namespace
