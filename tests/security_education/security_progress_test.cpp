// The security course's catalogue lookups and its progress over a temporary
// preference file: stored values and what they load as, completions and what
// they store, and a write that fails.
#include "app/startup.h"
#include "features/security_education/data/sec_sections.h"
#include "features/security_education/data/security_progress.h"
#include "features/security_education/security_education_scope.h"
#include "l10n/l10n.h"
#include "platform/preference_store.h"
#include "support/logged_messages.h"
#include "support/read_only_folder.h"
#include "support/stored_preference.h"
#include "support/test_scope.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>

using namespace tav;
using tav::test::await;
using tav::test::TestScope;

namespace {

// A scope over the given preferences, counting the progress' notifications
// and the writes of its key.
struct Course {
    // The counters are connected once the progress exists, so what it emits while loading is not
    // counted. Both lambdas hold this object's address, so a Course must stay where it was built
    // and not be copied or moved.
    explicit Course(QHash<QString, PreferenceStore::Value> initial = {}) : t(std::move(initial))
    {
        QObject::connect(&progress(), &SecurityProgress::completedChanged, [this] { ++notified; });
        // The store reports changes of any key; the filter keeps other preferences out of the
        // count.
        QObject::connect(&t.scope->preferences(), &PreferenceStore::changed, [this](const QString& key) {
            if (key == securityProgressKey)
                ++writes;
        });
    }
    SecurityProgress& progress() { return t.scope->feature<SecurityEducationScope>().progress(); }
    // What the running store answers, which may be ahead of the file; storedInFile flushes first
    // and then reads the file itself. The two differ after a write that failed.
    std::optional<QString> stored() { return t.scope->preferences().getString(securityProgressKey); }
    QString storedInFile()
    {
        await(t.scope->preferences().flush());
        return test::storedPreferenceText(t.prefsPath(), securityProgressKey);
    }

    TestScope t;
    int notified = 0;
    int writes = 0;
};

QStringList slugs(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* slug : list)
        result.append(QString::fromUtf8(slug));
    return result;
}

} // namespace

TEST(SecurityCatalogue, Lookups)
{
    // A section has both a key and a slug, and the lookup takes the slug alone: the key
    // contentBlindAuth finds nothing.
    EXPECT_FALSE(secSectionForSlug(u"contentBlindAuth"));
    // The result is dereferenced next, so a miss has to end the test here.
    ASSERT_TRUE(secSectionForSlug(u"content-blind-authorization"));
    EXPECT_EQ(secSectionForSlug(u"content-blind-authorization")->number, 5);
    EXPECT_EQ(secSectionForSlug(u"content-blind-authorization")->key, QStringLiteral("contentBlindAuth"));
    // The match is exact: neither case nor surrounding spaces are forgiven, and the empty text
    // finds no section.
    for (const char16_t* near : {u"", u"Quantum", u" quantum", u"quantum "})
        EXPECT_FALSE(secSectionForSlug(near)) << QString::fromUtf16(near).toStdString();

    EXPECT_EQ(secPad2(1), QStringLiteral("01"));
    EXPECT_EQ(secPad2(9), QStringLiteral("09"));
    EXPECT_EQ(secPad2(10), QStringLiteral("10"));
    EXPECT_EQ(secPad2(12), QStringLiteral("12"));

    // The acts hold 2, 6 and 4 chapters, which together make up the twelve.
    const std::vector<std::pair<SecAct, std::vector<int>>> acts = {
        {SecAct::one, {1, 2}}, {SecAct::two, {3, 4, 5, 6, 7, 8}}, {SecAct::three, {9, 10, 11, 12}}};
    for (const auto& [act, numbers] : acts) {
        std::vector<int> got;
        for (const SecSection& section : secSectionsForAct(act))
            got.push_back(section.number);
        EXPECT_EQ(got, numbers);
    }
    // Numbers run 1 to 12 in table order, and each act's first chapter opens it.
    std::vector<int> openers;
    // A number is the table index plus one, so moving an entry in the table without renumbering it
    // fails here.
    for (std::size_t i = 0; i < secSections().size(); ++i) {
        EXPECT_EQ(secSections()[i].number, int(i) + 1);
        if (secSectionOpensAct(secSections()[i]))
            openers.push_back(secSections()[i].number);
    }
    EXPECT_EQ(openers, (std::vector<int>{1, 3, 9}));
}

TEST(SecurityProgress, StoredValuesLoadAndStayAsTheyAre)
{
    // The stored value is optional and of the store's own value type, so a row can stand for a
    // missing key (nullopt) or for a value that is not text (the boolean).
    struct Row {
        const char* name;
        std::optional<PreferenceStore::Value> stored;
        QStringList expected;
    };
    // In the first row the second quantum, the unknown nope and the number 3 drop out, and the two
    // remaining slugs keep their order. A text that is not a JSON array gives an empty progress,
    // not an error.
    const std::vector<Row> rows = {
        {"repeats, unknown slugs and numbers dropped",
         PreferenceStore::Value(QStringLiteral(R"(["quantum","quantum","nope",3,"zero-knowledge"])")),
         slugs({"quantum", "zero-knowledge"})},
        {"completion order kept", PreferenceStore::Value(QStringLiteral(R"(["covenant","split-key"])")),
         slugs({"covenant", "split-key"})},
        {"a JSON object", PreferenceStore::Value(QStringLiteral(R"({"quantum":true})")), {}},
        {"not JSON", PreferenceStore::Value(QStringLiteral("quantum,covenant")), {}},
        {"the empty text", PreferenceStore::Value(QString()), {}},
        {"no value", std::nullopt, {}},
        {"a boolean under the key", PreferenceStore::Value(true), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QHash<QString, PreferenceStore::Value> initial;
        if (row.stored)
            initial.insert(securityProgressKey, *row.stored);
        Course c(initial);
        EXPECT_EQ(c.progress().completed(), row.expected);
        // Lets a write that is still pending go out before the count is read.
        await(c.t.scope->preferences().flush());
        // Loading never repairs what is stored: the list in memory is cleaned, while the text
        // under the key keeps its repeats and unknown slugs.
        EXPECT_EQ(c.writes, 0);
        // getString gives nothing for the boolean, just as for a missing key, so both expect
        // nullopt.
        EXPECT_EQ(c.t.scope->preferences().getString(securityProgressKey),
                  row.stored && std::holds_alternative<QString>(*row.stored)
                      ? std::optional<QString>(std::get<QString>(*row.stored))
                      : std::nullopt);
    }
}

TEST(SecurityProgress, MarkComplete)
{
    {
        SCOPED_TRACE("the same slug twice");
        Course c;
        c.progress().markComplete(QStringLiteral("quantum"));
        // The second call changes nothing, so it must neither notify nor write again.
        c.progress().markComplete(QStringLiteral("quantum"));
        EXPECT_EQ(c.progress().completed(), slugs({"quantum"}));
        EXPECT_EQ(c.notified, 1);
        EXPECT_EQ(c.writes, 1);
        EXPECT_EQ(c.storedInFile(), QStringLiteral(R"(["quantum"])"));
    }
    {
        SCOPED_TRACE("texts that are no slug");
        const QString stored = QStringLiteral(R"(["split-key"])");
        Course c({{securityProgressKey, stored}});
        // A wrong case, an empty text and a section's key: none is a slug, so the list, the
        // notifications and the stored text all stay untouched.
        for (const QString& text : {QStringLiteral("Quantum"), QString(), QStringLiteral("contentBlindAuth")})
            c.progress().markComplete(text);
        EXPECT_EQ(c.progress().completed(), slugs({"split-key"}));
        EXPECT_EQ(c.notified, 0);
        EXPECT_EQ(c.writes, 0);
        EXPECT_EQ(c.stored(), stored);
    }
    {
        SCOPED_TRACE("completion order, after a stored value it could not use");
        // The broken text loads as an empty list and remains until the first completion replaces
        // it. Chapter 12 is marked before chapter 1 and stays first, so the list is not sorted
        // into course order.
        Course c({{securityProgressKey, QStringLiteral("{broken")}});
        c.progress().markComplete(QStringLiteral("covenant"));
        c.progress().markComplete(QStringLiteral("zero-knowledge"));
        EXPECT_EQ(c.notified, 2);
        EXPECT_EQ(c.storedInFile(), QStringLiteral(R"(["covenant","zero-knowledge"])"));
        EXPECT_TRUE(c.progress().isComplete(QStringLiteral("covenant")));
        EXPECT_FALSE(c.progress().isComplete(QStringLiteral("quantum")));
    }
}

TEST(SecurityProgress, AFailedWriteKeepsTheCompletionForTheRun)
{
    Course c;
    c.progress().markComplete(QStringLiteral("audit-trail"));
    // Called for its flush, not for its result: audit-trail must be on disk before the folder
    // becomes read-only, as the last check expects to find it there.
    c.storedInFile();
    // Begins to collect after the write that succeeded, so the count below concerns the failing
    // one.
    test::LoggedMessages logged;
    {
        test::ReadOnlyFolder guard(c.t.dir.path());
        // Some users, such as root, can write in spite of the folder's permissions. The write
        // would then succeed and there would be no failure to test.
        if (!guard.readOnly())
            GTEST_SKIP() << "this file system cannot make a folder read-only for this user";
        c.progress().markComplete(QStringLiteral("quantum"));
        // The write fails some time after markComplete returns. Waiting for the message inside the
        // block keeps the guard in place until the failure has happened.
        ASSERT_TRUE(test::waitUntil([&] { return !logged.startingWith(QStringLiteral("[security]")).isEmpty(); }));
    }
    EXPECT_EQ(logged.startingWith(QStringLiteral("[security]")).size(), 1);
    // Memory and file now differ on purpose: the run keeps both completions, while the file still
    // holds the last list that was written whole.
    EXPECT_EQ(c.progress().completed(), slugs({"audit-trail", "quantum"}));
    EXPECT_EQ(test::storedPreferenceText(c.t.prefsPath(), securityProgressKey), QStringLiteral(R"(["audit-trail"])"));
}

TEST(SecurityProgress, QmlReachesTheProgressAndTheTexts)
{
    Course c;
    // Declared after the course, so the engine is destroyed before the scope attached to it; the
    // component and its object, declared later still, go before the engine.
    QQmlEngine engine;
    // The import path and the scope must be set before the component is loaded, because its
    // imports and the singletons behind them are resolved through this engine.
    engine.addImportPath(qmlImportDir());
    c.t.scope->attachTo(engine);
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQml
import Testavia.L10n
import Testavia.Features.SecurityEducation
QtObject {
    property var completed: SecurityProgress.completed
    property string accent: SecurityTexts.chapter(L10n.tr, "sovereignty").accent
    property string opener: SecurityTexts.chapter(L10n.tr, "quantum").actOpenerTag
    function complete(slug) { SecurityProgress.markComplete(slug) }
}
)",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_NE(object, nullptr) << component.errorString().toStdString();
    EXPECT_EQ(object->property("accent").toString(), QStringLiteral("Forever."));
    EXPECT_EQ(object->property("opener").toString(), QStringLiteral("Act III opens"));
    // A QML function with untyped parameters takes QVariant arguments, so the slug is passed as
    // one; with a QString argument the method would not be found.
    QMetaObject::invokeMethod(object.get(), "complete", Q_ARG(QVariant, QStringLiteral("quantum")));
    EXPECT_EQ(c.progress().completed(), slugs({"quantum"}));
    // The property is a binding on the progress, so it has followed the completion without being
    // set again.
    EXPECT_EQ(object->property("completed").toStringList(), slugs({"quantum"}));
    // A change of language shows at the next evaluation.
    c.t.scope->l10n().setLocale(QStringLiteral("es"));
    EXPECT_EQ(object->property("accent").toString(), QStringLiteral("Para siempre."));
}
