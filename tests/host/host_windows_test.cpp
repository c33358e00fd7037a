// The host's Qt side on this platform: the key-custody channel appears once
// the first Qt Quick window has its native window, and answers as a device
// without hardware custody does.
#include "host/host_glue.h"
#include "host/keystore/keystore_plugin.h"
#include "platform/host_channel.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickWindow>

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

} // namespace
