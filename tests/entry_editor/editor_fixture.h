/*
 * Builds on the services scope in three layers: the app starts with scripted dialogs as its file
 * dialogs, a new owner is signed in, and helpers then drive the page through one window probe that
 * is built on first use. A test queues its dialog answers, opens a route, clicks with press and
 * waits with until. The helpers that create or read entries and files go through the app's own
 * VaultScope, past the page, so a test can compare what is stored with what is shown.
 */
#pragma once

// The entry editor in the root view, as a signed-in owner against the local
// services and the real core, with open and save dialogs the test answers.
#include "app/router/router.h"
#include "features/entry_editor/attachment_field.h"
#include "features/entry_editor/entry_editor.h"
#include "features/entry_editor/entry_form_controller.h"
#include "platform/file_dialogs.h"
#include "support/services_scope.h"
#include "vaultdata/attachments/attachment_pipeline.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/transport/assets_transport.h"
#include "vaultdata/vault_scope.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUuid>

#include <deque>

namespace tav::test {

// A stream that gives `good` bytes and then fails.
class BreakingDevice final : public QIODevice {
public:
    // Opens itself, because QIODevice refuses a read on a closed device before it ever gets to
    // readData.
    explicit BreakingDevice(qint64 good) : m_good(good) { open(QIODevice::ReadOnly); }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        // Checked before any copying, so the last good bytes still arrive in a successful read and
        // the error comes with the next one. With 10 good bytes and a max of 8, the calls give 8,
        // then 2, then -1.
        if (m_given >= m_good) {
            setErrorString(QStringLiteral("the disk went away"));
            return -1;
        }
        const qint64 n = std::min(max, m_good - m_given);
        std::fill(data, data + n, 'x');
        m_given += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 m_good;
    qint64 m_given = 0;
};

// The data is set before the buffer is opened, since QBuffer ignores setData while it is open. The
// shared pointer keeps the device alive for as long as the picked file is.
inline PickedFile memoryFile(const QString& name, QByteArray bytes)
{
    auto buffer = std::make_shared<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return PickedFile{name, bytes.size(), buffer, {}};
}

// Announces the full size but yields only half of it, so a size of 1001 gives 500 bytes and then
// the error: the reader has already begun when it fails.
inline PickedFile breakingFile(const QString& name, qint64 size)
{
    return PickedFile{name, size, std::make_shared<BreakingDevice>(size / 2), {}};
}

// Dialogs that answer as the test tells them and remember what they were asked.
class ScriptedDialogs final : public FileDialogs {
public:
    // The request is noted before it is answered, so a cancelled one counts too. With nothing
    // queued the dialog acts as if dismissed, the same as a queued nullopt.
    QCoro::Task<std::optional<QList<PickedFile>>> openFiles(bool multiple) override
    {
        askedMultiple.append(multiple);
        if (opens.empty())
            co_return std::nullopt;
        std::optional<QList<PickedFile>> answer = opens.front();
        opens.pop_front();
        if (answer && !multiple && answer->size() > 1)
            answer->resize(1); // as the platform's single-file dialog does
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> saveFile(QString suggestedFileName) override
    {
        suggested.append(suggestedFileName);
        if (saves.empty())
            co_return std::nullopt;
        std::optional<QString> answer = saves.front();
        saves.pop_front();
        co_return answer;
    }
    // Used from the front, one for each request; a nullopt among them is a cancel at that point in
    // the order.
    std::deque<std::optional<QList<PickedFile>>> opens;
    std::deque<std::optional<QString>> saves;
    QList<bool> askedMultiple;
    QStringList suggested;
};

// A scope whose open and save dialogs the test answers, with motion reduced.
class ScriptedDialogsTest : public ServicesScopeTest {
protected:
    void SetUp() override
    {
        ServicesScopeTest::SetUp();
        start({}, [&](AppScopeOptions& o) {
            o.fileDialogs = dialogs;
            o.reduceMotion = true;
        });
    }

    // Made with the fixture, before SetUp runs, and shared with the app, so answers queued in the
    // middle of a test still reach it.
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
};

class EditorTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        owner = signInNewOwner(QStringLiteral("Eda Stone"), freshAddress(QStringLiteral("eda")));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // locked vault.
        ASSERT_FALSE(vault().locked());
    }

    VaultScope& vault() { return app().feature<VaultScope>(); }
    Router& router() { return app().router(); }

    // The size counts only on the call that builds the probe. To get another width, reset the
    // probe first: after a view at 719, asking for 720 would still return the 719 one.
    QuickProbe& view(QSize size = {1280, 900})
    {
        if (!probe)
            probe = std::make_unique<QuickProbe>(app(), size);
        return *probe;
    }

    // Opens the editor at `path` and waits until it has loaded and made every
    // card of its form.
    EntryEditorModel* open(const QString& path, QSize size = {1280, 900})
    {
        QuickProbe& p = view(size);
        router().go(path);
        EntryEditorModel* model = nullptr;
        // The page and its model are looked up again on every poll, as navigation may replace
        // them. A timeout is reported without stopping, so a non-null result does not prove that
        // the form is Ready. The model lives under its page: don't use the pointer once that page
        // is gone.
        EXPECT_TRUE(p.waitFor(
            [&] {
                QQuickItem* page = visibleByName(p.window()->contentItem(), QStringLiteral("entryEditorScreen"));
                model = page ? page->findChild<EntryEditorModel*>() : nullptr;
                // Only a Ready form has cards to wait for; NotFound ends the wait at once.
                return model && model->status() != EntryEditorModel::Loading &&
                       (model->status() != EntryEditorModel::Ready || !page->property("opening").toBool());
            },
            10000))
            << "the editor did not load " << path.toStdString();
        EXPECT_TRUE(p.idle());
        return model;
    }

    // The section comes from the schema, with a fixed one for an unknown slug. The query is
    // appended as it is: "edit-asset-entry" with "id=7" gives
    // "/en/vault/assets-digital-access/edit/edit-asset-entry?id=7".
    static QString editPath(const QString& slug, const QString& query = {}, const QString& locale = QStringLiteral("en"))
    {
        const EntrySchemaPtr schema = schemaBySlug(slug);
        const QString section = schema ? schema->sectionId : QStringLiteral("personal-identification");
        return QStringLiteral("/%1/vault/%2/edit/%3").arg(locale, section, slug) + (query.isEmpty() ? "" : "?" + query);
    }

    // Writes through the repository without the form. The slug must have a schema, as there is no
    // fallback here, and the title is taken from the field that schema names.
    VaultEntry create(const QString& slug, const EntryData& data, const QList<AttachmentRef>& attachments = {})
    {
        const EntrySchemaPtr schema = schemaBySlug(slug);
        return await(vault().repository()->create(
            NewVaultEntry{slug, schema->sectionId, data.value(schema->titleFieldKey), data, attachments}));
    }

    std::optional<VaultEntry> stored(const QString& id) { return await(vault().repository()->entryById(id)); }

    // The ids of the attachments the assets service holds for this owner.
    QSet<QString> storedFiles()
    {
        // Taken from the transport's listing and not from the entries, so a file that no entry
        // references still shows up.
        QSet<QString> ids;
        for (const AssetDescriptor& d : await(vault().assetsTransport().list(kAttachmentDirectory)))
            ids.insert(d.id);
        return ids;
    }

    AttachmentRef uploadDirect(const QString& name, const QByteArray& bytes)
    {
        return await(vault().attachmentPipeline()->upload(name, std::nullopt, {},
                                                           std::make_unique<MemoryByteSource>(bytes, 4096),
                                                           bytes.size()));
    }

    // Scrolls the editor so that the item is in view, then clicks it.
    void press(const QString& name)
    {
        QQuickItem* item = view().require(name);
        QQuickItem* scroll = view().byName(QStringLiteral("entryEditorScroll"));
        if (item && scroll && scroll->isVisible() && scroll->isAncestorOf(item)) {
            QQuickItem* content = scroll->property("contentItem").value<QQuickItem*>();
            // Measured in the content's coordinates, so the result does not depend on how far the
            // form is scrolled already.
            const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
            // Never below zero, or a form shorter than its view would hand std::clamp a reversed
            // range. The item is aimed at a third of the way down: in a 900 high view of 2000 high
            // content, a top of 1500 wants 1200 and gets 1100, and a top of 100 gets 0.
            const qreal most = std::max<qreal>(0, scroll->property("contentHeight").toReal() - scroll->height());
            scroll->setProperty("contentY", std::clamp<qreal>(top - scroll->height() / 3, 0, most));
            EXPECT_TRUE(view().idle());
            // Settling runs pending work, which may have rebuilt the rows.
            item = view().require(name);
        }
        view().click(item);
    }

    // Lets work on the event loop run until `pred` holds.
    bool until(const std::function<bool()>& pred, int ms = 10000) { return view().waitFor(pred, ms); }

    void shoot(const QString& name)
    {
        const QString dir = QStringLiteral(TAV_SHOTS_DIR);
        QDir().mkpath(dir);
        // Lets pending work settle first, so the picture does not catch a half-updated page.
        EXPECT_TRUE(view().idle());
        const QImage image = view().grab();
        EXPECT_FALSE(image.isNull());
        image.save(dir + u'/' + name + QStringLiteral(".png"));
    }

    RegisteredOwner owner;
};

} // namespace tav::test
