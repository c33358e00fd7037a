/*
 * Checks that text sealed with a device key comes back the same, and that a value which cannot be
 * opened is reported as unreadable with a reason. The key file is tested alone in temporary
 * folders, and the stored string forms are tested with a sealer in memory. Under TAV_REAL_CORE the
 * same round trip runs through the core with a key file on disk. Opening needs both the device key
 * and the preference key used for sealing, so the tests change one at a time.
 */
#include "app/device_value_sealer.h"
#include "platform/device_key.h"
#include "prefs/sealed_value.h"
#include "support/memory_sealer.h"
#include "support/test_owner.h"
#include "support/test_scope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tav;
using tav::test::await;

namespace {

// The preference key a sealed value is bound to, not secret bytes. The first DeviceKey test hides
// it behind a local of the same name that does hold key bytes.
const QString key = QStringLiteral("testavia.customer-surface");

// A umask that would leave a file readable by others, for the life of a test.
struct OpenUmask {
    // umask() returns the mask it replaces, which is what the destructor puts back, even when an
    // assertion leaves the test early. With 022 a file requested as 0666 becomes 0644, so private
    // permissions must come from the tested code.
    OpenUmask() : previous(::umask(022)) {}
    ~OpenUmask() { ::umask(previous); }
    mode_t previous;
};

// Qt also reports separate bits for the current user. They are masked off so that an expected
// value can be written with owner, group and other bits alone.
QFileDevice::Permissions ownerPermissions(const QString& path)
{
    return QFileInfo(path).permissions()
        & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
           | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
           | QFileDevice::ExeOther);
}

TEST(DeviceKey, MadeOnFirstUsePrivateAndReadBackTheSame)
{
    OpenUmask umask;
    QTemporaryDir dir;
    // Neither level of this path exists yet, so key() has to create the folders as well as the
    // file.
    const QString folder = dir.filePath(QStringLiteral("data/app"));
    DeviceKeyFile first(folder);
    const QByteArray key = first.key();
    EXPECT_EQ(key.size(), DeviceKeyFile::keySize);
    EXPECT_EQ(ownerPermissions(folder), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(ownerPermissions(first.path()), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A new object has nothing in memory, so an equal key proves it was read from the file.
    // Another folder gets a key of its own.
    EXPECT_EQ(DeviceKeyFile(folder).key(), key);
    EXPECT_NE(DeviceKeyFile(dir.filePath(QStringLiteral("other"))).key(), key);
}

TEST(DeviceKey, ADamagedKeyFileIsRefusedAndLeftAsItIs)
{
    QTemporaryDir dir;
    DeviceKeyFile file(dir.path());
    QFile damaged(file.path());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("short");
    // Closing flushes the bytes to disk before key() reads them.
    damaged.close();
    // Refusing matters because a fresh key written over this file would leave everything sealed
    // with the former one impossible to open.
    EXPECT_THROW(file.key(), DeviceKeyException);
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    EXPECT_EQ(damaged.readAll(), QByteArray("short"));
}

TEST(SealedValue, StoredFormsAndWhatReadsThem)
{
    const auto sealer = std::make_shared<MemorySealer>();
    const QString sealed = await(sealValue(sealer, key, QStringLiteral("Zelda Quill")));
    EXPECT_TRUE(sealed.startsWith(QStringLiteral("sealed/1/device:")));
    EXPECT_FALSE(sealed.contains(QStringLiteral("Zelda")));
    using Form = SealedValueRead::Form;
    // Text without the sealed prefix is passed through as clear, while a prefix with another
    // version or key holder is unreadable. In the damaged row the prefix takes 16 characters, so
    // position 20 lies inside the payload. AAAA is still valid base64, so that row gets past
    // decoding and fails at opening.
    const struct {
        const char* what;
        std::optional<QString> stored;
        Form form;
        QString text;
    } cases[] = {
        {"absent", std::nullopt, Form::absent, {}},
        {"empty", QString(), Form::absent, {}},
        {"an earlier build's clear value", QStringLiteral("{\"name\":\"Zelda\"}"), Form::clear,
         QStringLiteral("{\"name\":\"Zelda\"}")},
        {"sealed here", sealed, Form::opened, QStringLiteral("Zelda Quill")},
        {"a later form", QString(sealed).replace(QStringLiteral("sealed/1/"), QStringLiteral("sealed/2/")),
         Form::unreadable, {}},
        {"the owner's key", QString(sealed).replace(QStringLiteral("/device:"), QStringLiteral("/owner:")),
         Form::unreadable, {}},
        {"damaged", QString(sealed).replace(20, 4, QStringLiteral("AAAA")), Form::unreadable, {}},
        {"not base64", QStringLiteral("sealed/1/device:***"), Form::unreadable, {}},
    };
    for (const auto& c : cases) {
        const SealedValueRead read = await(openSealedValue(sealer, key, c.stored));
        EXPECT_EQ(read.form, c.form) << c.what;
        EXPECT_EQ(read.text, c.text) << c.what;
        // Holds in both directions: an unreadable value must give a reason, and the other forms
        // must give none.
        EXPECT_EQ(read.form == Form::unreadable, !read.reason.isEmpty()) << c.what;
    }
    // Bound to its key: the same bytes under another key do not open.
    EXPECT_EQ(await(openSealedValue(sealer, key + QStringLiteral(".x"), sealed)).form, Form::unreadable);
    // Nor with another device's key.
    EXPECT_EQ(await(openSealedValue(std::make_shared<MemorySealer>("other"), key, sealed)).form, Form::unreadable);
}

#ifdef TAV_REAL_CORE
TEST(SealedValue, TheDeviceSealerSealsThroughTheCoreWithTheKeyFile)
{
    QTemporaryDir dir;
    // The sealer gets only the folder; the key file in it must exist by the time a value has been
    // sealed, as checked below.
    const auto sealer = makeDeviceValueSealer(*test::realCore(), dir.path());
    const QString text = QStringLiteral(R"({"email":"zelda@example.test"})");
    const QString sealed = await(sealValue(sealer, key, text));
    EXPECT_TRUE(sealed.startsWith(QStringLiteral("sealed/1/device:")));
    EXPECT_FALSE(sealed.contains(QStringLiteral("zelda")));
    EXPECT_TRUE(QFile::exists(DeviceKeyFile(dir.path()).path()));
    const SealedValueRead read = await(openSealedValue(sealer, key, sealed));
    EXPECT_EQ(read.form, SealedValueRead::Form::opened);
    EXPECT_EQ(read.text, text);
    // Another device (another key file) cannot open it; neither can another key of the file.
    QTemporaryDir other;
    EXPECT_EQ(await(openSealedValue(makeDeviceValueSealer(*test::realCore(), other.path()), key, sealed)).form,
              SealedValueRead::Form::unreadable);
    EXPECT_EQ(await(openSealedValue(sealer, key + QStringLiteral(".x"), sealed)).form,
              SealedValueRead::Form::unreadable);
}
#endif

} // namespace
