// The scribe service: the size limit, the scan on a worker and a failure on
// it, the fence post around a refiner.
#include "features/assistant/document_scan.h"
#include "features/assistant/field_policy.h"
#include "features/assistant/scribe_service.h"
#include "support/test_scope.h"
#include "vaultdata/entry_schemas.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace tav;
using tav::test::await;
using tav::test::TestScope;

namespace {

// Runs pasted documents through ScribeService and checks the proposal that comes back. A document
// passes the length limit, then the scanner, then the refiner, and the refiner's answer is fenced
// against what the scan had mapped. Tests replace the scanner or the refiner through the
// constructor to reach one stage at a time, while the real scanner supplies the expected list.
// Both sides take the year from the same test clock, so their results can be compared for
// equality. The last test calls the fence directly, with lists no scan produced.
const QString kIdentity = QStringLiteral("edit-identity-document");

// A passport's page: a labelled issue date that reads both ways and the
// machine-readable zone (country, name, the zone's dates, and a document
// number whose check digit fails, so it is only medium sure).
const QString kPassport = QStringLiteral("Passport\n"
                                         "Issue date: 12/03/2020\n"
                                         "P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<\n"
                                         "L898902C37UTO7408122F1204159ZE184226B<<<<<10\n");

// A refiner that hands its input to a script.
class ScriptedRefiner final : public ScribeProposalRefiner {
public:
    explicit ScriptedRefiner(std::function<QList<FieldProposal>(QList<FieldProposal>)> script)
        : m_script(std::move(script))
    {
    }
    // Takes the list by value, so the coroutine owns its input however long the task lives.
    QCoro::Task<QList<FieldProposal>> refine(QList<FieldProposal> proposals) const override
    {
        // co_return makes this a coroutine: an exception thrown by the script is stored in the
        // task and rethrown where the task is awaited, which the failing refiner test relies on.
        co_return m_script(std::move(proposals));
    }

private:
    std::function<QList<FieldProposal>(QList<FieldProposal>)> m_script;
};

ScribeDocument passport() { return ScribeDocument{QStringLiteral("Pasted document"), kPassport}; }

// Returns the first match, or null if the key is absent. The pointer refers into the caller's
// list, so that list must outlive it and stay unmodified.
const FieldProposal* proposalFor(const QList<FieldProposal>& list, const QString& key)
{
    for (const FieldProposal& p : list)
        if (p.fieldKey == key)
            return &p;
    return nullptr;
}

class ScribeServiceTest : public ::testing::Test {
protected:
    // The service is a local, which works because await finishes the task before the function
    // returns. The scanner defaults to the real one, so most tests exercise the actual mapping.
    DocumentProposal propose(std::shared_ptr<const ScribeProposalRefiner> refiner, ScribeDocument document = passport(),
                             ScribeService::Scanner scanner = scanScribeDocument)
    {
        const ScribeService service(std::move(refiner), *t.clock, scanner);
        return await(service.propose(std::move(document)));
    }

    TestScope t;
};

} // namespace

TEST_F(ScribeServiceTest, ReadsAPassportWithTheNoopRefinerAsTheMapperProposed)
{
    const DocumentProposal proposal = propose(std::make_shared<NoopRefiner>());
    EXPECT_EQ(proposal.title, QStringLiteral("Pasted document"));
    EXPECT_EQ(proposal.schemaSlug, kIdentity);
    EXPECT_EQ(proposal.schemaTitle, schemaBySlug(kIdentity)->title);
    EXPECT_EQ(proposal.safeModeFieldLabels, safeModeFieldLabels(kIdentity));
    EXPECT_FALSE(proposal.isEmpty());
    // A second, direct scan gives the baseline. With a refiner that changes nothing, the service
    // must return the same proposals in the same order.
    const ScribeScan scan = scanScribeDocument(passport(), localYear(*t.clock));
    EXPECT_EQ(proposal.proposals, scan.proposals);
    const FieldProposal* expiry = proposalFor(proposal.proposals, QStringLiteral("issueDate"));
    ASSERT_NE(expiry, nullptr);
    // 12/03/2020 is kept as both readings, day first as 2020-03-12 and then month first as
    // 2020-12-03, leaving the choice to the owner.
    EXPECT_EQ(expiry->alternates, (QStringList{QStringLiteral("2020-03-12"), QStringLiteral("2020-12-03")}));
    const FieldProposal* number = proposalFor(proposal.proposals, QStringLiteral("documentNumber"));
    ASSERT_NE(number, nullptr);
    EXPECT_TRUE(number->sensitive);
}

// A text with nothing recognisable is no error. The slug still names the profile schema, so
// callers have to look at isEmpty() to learn that nothing was found.
TEST_F(ScribeServiceTest, ANothingDocumentIsAnEmptyProfileProposal)
{
    const DocumentProposal proposal =
        propose(std::make_shared<NoopRefiner>(), ScribeDocument{QStringLiteral("Note"), QStringLiteral("hello there")});
    EXPECT_EQ(proposal.schemaSlug, QStringLiteral("edit-personal-profile"));
    EXPECT_TRUE(proposal.proposals.isEmpty());
    EXPECT_TRUE(proposal.safeModeFieldLabels.isEmpty());
    EXPECT_TRUE(proposal.isEmpty());
}

TEST_F(ScribeServiceTest, TheLimitIs150000CodeUnits)
{
    // Two code units per character outside the basic plane: the length counts units.
    QString atLimit = QStringLiteral("Passport ").repeated(10);
    // The start is 10 times 9, or 90 units, and each round adds a surrogate pair and a space, 3
    // units. After 49,970 rounds the length is exactly 150,000, though the text has only 100,030
    // code points. A limit counted in code points would therefore let the longer text below
    // through.
    while (atLimit.size() < kScribeDocumentLimit)
        atLimit += QString::fromUtf8("\xF0\x9F\x93\x84 ");
    atLimit.truncate(kScribeDocumentLimit);
    // Ties the constant to the literal number, so changing the limit has to be a deliberate change
    // here too.
    ASSERT_EQ(atLimit.size(), 150'000);
    // A text of exactly the limit is accepted; refusal starts one unit later. The leading words
    // are what make the schema recognisable.
    EXPECT_EQ(propose(std::make_shared<NoopRefiner>(), ScribeDocument{QStringLiteral("t"), atLimit}).schemaSlug, kIdentity);

    // This scanner records a failure if it is ever called, proving that the length is checked
    // before any scanning starts.
    const ScribeService service(std::make_shared<NoopRefiner>(), *t.clock, [](const ScribeDocument&, int) -> ScribeScan {
        ADD_FAILURE() << "a text over the limit reached the scan";
        return {};
    });
    try {
        await(service.propose(ScribeDocument{QStringLiteral("t"), atLimit + u'x'}));
        // Needed because a call that returned normally would otherwise skip the catch block and
        // pass without checking anything.
        FAIL() << "no exception";
    } catch (const ScribeDocumentTooLargeException& e) {
        EXPECT_EQ(e.length(), 150'001);
        EXPECT_EQ(e.limit(), 150'000);
        EXPECT_STREQ(e.what(), "ScribeDocumentTooLargeException(150001 chars, limit 150000)");
    }
}

TEST_F(ScribeServiceTest, AFailingScanFailsTheCallAndTheProcessLives)
{
    // The exception starts inside the scanner and has to travel back to whoever awaits the
    // proposal, with its type and message intact.
    const ScribeService service(std::make_shared<NoopRefiner>(), *t.clock, [](const ScribeDocument&, int) -> ScribeScan {
        throw std::runtime_error("scan broke");
    });
    EXPECT_THROW(
        {
            try {
                await(service.propose(passport()));
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "scan broke");
                // Rethrown so that the outer macro can check the type after the message has been
                // compared here.
                throw;
            }
        },
        std::runtime_error);
    // And the next call still works.
    EXPECT_EQ(propose(std::make_shared<NoopRefiner>()).schemaSlug, kIdentity);
}

// A broken refiner is not papered over by falling back to the mapped proposals: its exception
// reaches the caller.
TEST_F(ScribeServiceTest, AFailingRefinerFailsTheCall)
{
    auto refiner = std::make_shared<ScriptedRefiner>([](QList<FieldProposal>) -> QList<FieldProposal> {
        throw std::logic_error("refiner broke");
    });
    EXPECT_THROW(propose(refiner), std::logic_error);
}

namespace {

// script plays the refiner and check judges the result. mapped is what the scan proposed before
// refinement, fenced is what the service returned after it.
struct FenceCase {
    const char* name;
    std::function<QList<FieldProposal>(QList<FieldProposal>)> script;
    std::function<void(const QList<FieldProposal>& mapped, const QList<FieldProposal>& fenced)> check;
};

// Gives a script a reference to edit in place. A missing key throws instead of returning null, so
// a change in the mapping shows up as a failed test and not as a script that silently did nothing.
FieldProposal& at(QList<FieldProposal>& list, const QString& key)
{
    for (FieldProposal& p : list)
        if (p.fieldKey == key)
            return p;
    throw std::logic_error("no proposal for " + key.toStdString());
}

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FencePost : public ScribeServiceTest, public ::testing::WithParamInterface<FenceCase> {};

} // namespace

TEST_P(FencePost, TheRefinerCanOnlyNarrow)
{
    const QList<FieldProposal> mapped = scanScribeDocument(passport(), localYear(*t.clock)).proposals;
    // Some scripts call first() on the list, which is invalid on an empty one, so the test stops
    // here if the scan mapped nothing.
    ASSERT_FALSE(mapped.isEmpty());
    const DocumentProposal proposal = propose(std::make_shared<ScriptedRefiner>(GetParam().script));
    GetParam().check(mapped, proposal.proposals);
}

INSTANTIATE_TEST_SUITE_P(
    Scribe, FencePost,
    testing::Values(
        FenceCase{"adds_a_field",
                  [](QList<FieldProposal> list) {
                      // Copies a genuine proposal so that the new key is the main thing that sets
                      // it apart. The key was not in the mapped list, so the addition is dropped
                      // and the mapped list comes back.
                      FieldProposal added = list.first();
                      added.fieldKey = QStringLiteral("issuingAuthority");
                      added.value = QStringLiteral("Ministry");
                      list.append(added);
                      return list;
                  },
                  [](const QList<FieldProposal>& mapped, const QList<FieldProposal>& fenced) {
                      EXPECT_EQ(fenced, mapped);
                  }},
        FenceCase{"returns_a_safe_mode_field",
                  [](QList<FieldProposal> list) {
                      // Renames a proposal in place, so its original key is missing from the
                      // answer as well.
                      list.first().fieldKey = QStringLiteral("accessInstructions");
                      return list;
                  },
                  [](const QList<FieldProposal>& mapped, const QList<FieldProposal>& fenced) {
                      // The renamed proposal is dropped and the original is not put back: a
                      // refiner may remove fields, and mid(1) is the mapped list without its
                      // first.
                      EXPECT_EQ(fenced, mapped.mid(1));
                  }},
        FenceCase{"raises_medium_to_high",
                  [](QList<FieldProposal> list) {
                      for (FieldProposal& p : list) {
                          // Tries to loosen three things at once on each proposal: confidence,
                          // review and the sensitive mark.
                          p.confidence = ProposalConfidence::high;
                          p.review = ProposalReview::suggested;
                          p.sensitive = false;
                      }
                      return list;
                  },
                  [](const QList<FieldProposal>& mapped, const QList<FieldProposal>& fenced) {
                      // Equality over the whole list shows that none of the three was loosened.
                      // The document number, medium because its check digit fails, shows it field
                      // by field.
                      EXPECT_EQ(fenced, mapped);
                      const FieldProposal* number = proposalFor(fenced, QStringLiteral("documentNumber"));
                      ASSERT_NE(number, nullptr);
                      EXPECT_EQ(number->confidence, ProposalConfidence::medium);
                      EXPECT_EQ(number->review, ProposalReview::needsReview);
                      EXPECT_TRUE(number->sensitive);
                  }},
        FenceCase{"lowers_and_flags",
                  [](QList<FieldProposal> list) {
                      // Tightening is allowed. The script lowers one proposal's confidence and
                      // marks another as sensitive, without touching review on either.
                      at(list, QStringLiteral("documentType")).confidence = ProposalConfidence::medium;
                      at(list, QStringLiteral("countryOrIssuer")).sensitive = true;
                      return list;
                  },
                  [](const QList<FieldProposal>&, const QList<FieldProposal>& fenced) {
                      const FieldProposal* type = proposalFor(fenced, QStringLiteral("documentType"));
                      ASSERT_NE(type, nullptr);
                      EXPECT_EQ(type->confidence, ProposalConfidence::medium);
                      // Review is expected to be needsReview although the script never set it, so
                      // a tightened proposal cannot come out as merely suggested.
                      EXPECT_EQ(type->review, ProposalReview::needsReview);
                      const FieldProposal* country = proposalFor(fenced, QStringLiteral("countryOrIssuer"));
                      ASSERT_NE(country, nullptr);
                      EXPECT_TRUE(country->sensitive);
                      EXPECT_EQ(country->review, ProposalReview::needsReview);
                  }},
        FenceCase{"changes_a_value_with_alternates",
                  [](QList<FieldProposal> list) {
                      // Even a value that is one of the two listed readings is discarded. While a
                      // field has alternates, the refiner may not settle the question for the
                      // owner.
                      at(list, QStringLiteral("issueDate")).value = QStringLiteral("2020-12-03");
                      return list;
                  },
                  [](const QList<FieldProposal>& mapped, const QList<FieldProposal>& fenced) {
                      EXPECT_EQ(fenced, mapped);
                  }},
        FenceCase{"changes_another_value_and_keeps_its_source",
                  [](QList<FieldProposal> list) {
                      // A field without competing readings may get a new value. The edits come
                      // before the reversal because this reference stays with its position in the
                      // list, not with the proposal.
                      FieldProposal& type = at(list, QStringLiteral("documentType"));
                      type.value = QStringLiteral("National ID Card");
                      type.sourceText = QStringLiteral("refined source");
                      type.fieldLabel = QStringLiteral("Kind");
                      type.alternates = {QStringLiteral("x")};
                      std::reverse(list.begin(), list.end());
                      return list;
                  },
                  [](const QList<FieldProposal>& mapped, const QList<FieldProposal>& fenced) {
                      ASSERT_EQ(fenced.size(), mapped.size());
                      EXPECT_EQ(fenced.first().fieldKey, mapped.last().fieldKey); // the refiner's order
                      const FieldProposal* type = proposalFor(fenced, QStringLiteral("documentType"));
                      const FieldProposal* was = proposalFor(mapped, QStringLiteral("documentType"));
                      ASSERT_NE(type, nullptr);
                      EXPECT_EQ(type->value, QStringLiteral("National ID Card"));
                      EXPECT_EQ(type->sourceText, QStringLiteral("refined source"));
                      // Value and source text come from the refiner, but label and alternates stay
                      // as mapped: "Kind" and "x" are thrown away.
                      EXPECT_EQ(type->fieldLabel, was->fieldLabel);
                      EXPECT_EQ(type->alternates, was->alternates);
                  }}),
    [](const testing::TestParamInfo<FenceCase>& info) { return std::string(info.param.name); });

// Passes one list as both mapped and refined, so membership in the mapped list cannot be the
// reason for a drop. The policy for the schema has to be applied separately.
TEST(ScribeFencePost, AClosedFieldIsDroppedEvenWhenTheMappedListHasIt)
{
    FieldProposal open{kIdentity, QStringLiteral("personal-identification"), QStringLiteral("documentType"),
                       QStringLiteral("Document type"), QStringLiteral("Passport")};
    // The copies differ from the open proposal only in their key, so the key alone decides what is
    // kept.
    FieldProposal closed = open;
    closed.fieldKey = QStringLiteral("accessInstructions");
    FieldProposal unknown = open;
    unknown.fieldKey = QStringLiteral("warpDrive");
    const QList<FieldProposal> both{open, closed, unknown};
    // Of the three only documentType survives: accessInstructions is closed in this schema and
    // warpDrive is not a field of it.
    EXPECT_EQ(fencePostRefine(kIdentity, both, both), QList<FieldProposal>{open});
    // The slug argument decides, not the schema named inside the proposals, which is still the
    // identity one. documentType, kept above, is dropped under the destroy schema and under an
    // unknown slug, and the result is an empty list, not an exception.
    EXPECT_TRUE(fencePostRefine(QStringLiteral("edit-destroy-entry"), both, both).isEmpty());
    EXPECT_TRUE(fencePostRefine(QStringLiteral("edit-spaceship"), both, both).isEmpty());
}

