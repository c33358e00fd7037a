// The legal services page of a signed-in owner against the local services and
// the real core: a row opens the entry editor with the item's first type
// chosen, and a read of the vault that fails is told on the page, which keeps
// its figures and follows the next change.
#include "app/router/router.h"
#include "features/entry_editor/entry_editor.h"
#include "features/entry_editor/entry_form_controller.h"
#include "support/signed_in_page.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>

using namespace tav;
using tav::test::await;
using Forced = tav::test::ServicesControl::Forced;

namespace {

const QString kAssets = QStringLiteral("/assets/api/v1/assets");
const QString kLegal = QStringLiteral("legal-financial-documents");

class LegalServicesLive : public test::SignedInPageTest {
protected:
    void open()
    {
        window();
        app().router().go(QStringLiteral("/en/legal-services"));
        ASSERT_TRUE(probe->waitShown(QStringLiteral("legalServicesScreen")));
    }
    // The editor on screen once loaded, or null.
    EntryEditorModel* editor()
    {
        EntryEditorModel* model = nullptr;
        probe->waitFor(
            [&] {
                QQuickItem* page = test::visibleByName(probe->window()->contentItem(), QStringLiteral("entryEditorScreen"));
                model = page ? page->findChild<EntryEditorModel*>() : nullptr;
                return model && model->status() != EntryEditorModel::Loading;
            },
            10000);
        return model;
    }
};

} // namespace

TEST_F(LegalServicesLive, ARowOpensTheEditorOfItsSchemaWithItsFirstTypeChosen)
{
    const struct {
        const char* row;
        const char* schema;
        const char* type;
    } cases[] = {
        {"legalItem_insurance", "edit-financial-document", "Life insurance policy"},
        {"legalItem_will", "edit-legal-document", "Last will and testament"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        open();
        QQuickItem* row = probe->require(QString::fromLatin1(c.row));
        probe->reveal(row);
        probe->click(row);
        EntryEditorModel* model = editor();
        ASSERT_TRUE(model);
        EXPECT_EQ(model->schemaSlug(), QLatin1String(c.schema));
        ASSERT_TRUE(model->form());
        EXPECT_EQ(model->form()->valueOf(QStringLiteral("documentType")), QLatin1String(c.type));
        // The legal services page was replaced, not left under the editor.
        EXPECT_FALSE(probe->shows(QStringLiteral("legalServicesScreen")));
    }
}

// An owner whose vault cannot be listed from the sign-in on.
class LegalServicesFailedRead : public test::ServicesScopeTest {
protected:
    void SetUp() override
    {
        ServicesScopeTest::SetUp();
        start({}, [](AppScopeOptions& o) { o.reduceMotion = true; });
    }
};

TEST_F(LegalServicesFailedRead, AFailedReadIsToldOnThePageWhichKeepsItsFiguresAndFollowsTheNextChange)
{
    control->force(Forced(QStringLiteral("GET"), kAssets, 503, QStringLiteral("{\"error\":\"busy\"}")).untilReset());
    signInNewOwner(QStringLiteral("Iris"), testAddress());
    probe = std::make_unique<test::QuickProbe>(app());
    app().router().go(QStringLiteral("/en/legal-services"));
    ASSERT_TRUE(probe->waitShown(QStringLiteral("legalReadFailed"), 8000));
    EXPECT_EQ(probe->text(QStringLiteral("legalReadFailedText")),
              QStringLiteral("Your vault could not be read just now, so this may not show your latest documents. "
                             "It updates with your next change."));
    EXPECT_EQ(probe->text(QStringLiteral("legalScore")), QStringLiteral("0%"));

    control->reset();
    scope->clock->advanceMs(1000);
    const QString codicil = QStringLiteral("Codicil");
    await(app().feature<VaultScope>().repository()->create(NewVaultEntry{
        QStringLiteral("edit-legal-document"), kLegal, codicil, EntryData{{QStringLiteral("documentType"), codicil}}, {}}));
    ASSERT_TRUE(probe->waitText(QStringLiteral("legalScore"), QStringLiteral("13%"), 8000));
    EXPECT_TRUE(probe->waitHidden(QStringLiteral("legalReadFailed")));
    QQuickItem* will = probe->require(QStringLiteral("legalItem_will"));
    EXPECT_TRUE(test::visibleByName(will, QStringLiteral("legalItemDone")));
}
