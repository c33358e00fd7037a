// The business wizard catalogue: its nine headers, the shape every transcribed
// wizard keeps, the reader's refusals, the answer rules, the French overlay and
// the routes the wizards' steps open.

#include "features/pellory/wizard_catalogue.h"
#include "features/pellory/wizard_i18n.h"
#include "features/pellory/wizard_rules.h"
#include "l10n/schema_i18n.h"
#include "vaultdata/entry_schemas.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <functional>

using namespace tav;

namespace {

// Steps are numbered from 1 while the list counts from 0, hence `step - 1` in the lookup. The
// result is a reference into the wizard, not a copy, so it holds only as long as something keeps
// that wizard alive; callers that pass an accessor's result directly rely on the catalogue holding
// the same object.
const WizardCategory& category(const WizardConfigPtr& wizard, int step, const QString& key)
{
    for (const WizardCategory& c : wizard->steps.at(step - 1).categories)
        if (c.key == key)
            return c;
    // An unknown key throws instead of returning a placeholder, so a renamed or dropped category
    // ends the calling test with its key in the message rather than comparing against an empty
    // category.
    throw std::runtime_error("no category " + key.toStdString());
}

// Takes the category found by category(), so a test reaches one field as field(category(wizard,
// step, key), key). The reference points into the category's field list and becomes invalid if
// that list is changed or destroyed.
const WizardField& field(const WizardCategory& c, const QString& key)
{
    for (const WizardField& f : c.fields)
        if (f.key == key)
            return f;
    throw std::runtime_error("no field " + key.toStdString());
}

// Builds one item's answers from UTF-8 pairs. A key given with "" is an answer that was set to
// blank, while item({}) has no answers at all; the rule tests below use both forms, because a
// toggle that was switched off and one that was never touched reach the rules differently.
WizardItem item(std::initializer_list<std::pair<const char*, const char*>> answers)
{
    WizardItem out;
    for (const auto& [key, value] : answers)
        out.set(QString::fromUtf8(key), QString::fromUtf8(value));
    return out;
}

// What is wrong with one wizard's shape, one line a fault.
QStringList shapeFaults(const WizardConfig& wizard)
{
    // Faults are collected rather than stopping at the first, so one run reports everything that
    // is wrong with a wizard, each line carrying slug, step, category and field.
    QStringList faults;
    for (qsizetype s = 0; s < wizard.steps.size(); ++s) {
        const WizardStepDef& step = wizard.steps.at(s);
        const QString at = wizard.slug + QStringLiteral(" step ") + QString::number(step.number);
        // The step at list position s must carry the number s + 1. category() depends on this,
        // since it finds step 4 at position 3 without looking at the number.
        if (step.number != s + 1)
            faults << at + QStringLiteral(": numbered out of order");
        QSet<QString> categoryKeys;
        for (const WizardCategory& c : step.categories) {
            const QString where = at + u' ' + c.key;
            // Keys need to be unique only within their own step, because the set is created anew
            // for each step. A draft stores its items under the category key, so two equal keys in
            // one step would share their items.
            if (categoryKeys.contains(c.key))
                faults << where + QStringLiteral(": category key twice");
            categoryKeys.insert(c.key);
            // An add-button label is what marks a list category here. The item label has to come
            // and go with it, which is why the next check compares the two presences and not the
            // texts.
            const bool list = c.addButtonLabel.has_value();
            if (list != c.itemLabel.has_value())
                faults << where + QStringLiteral(": add-button and item label not both present or absent");
            // The recipient field has to be the last one and match in key, type, English label and
            // in being optional. The emptiness test comes first because last() must not be called
            // on an empty list.
            const bool endsWithRecipient = !c.fields.isEmpty() && c.fields.last().key == kRecipientFieldKey
                && c.fields.last().type == WizardFieldType::beneficiaryPicker
                && c.fields.last().label == kRecipientFieldLabel && !c.fields.last().required;
            // Comparing the two flags catches both directions: a list category without the
            // recipient field, and an inline category that ends with one.
            if (list != endsWithRecipient)
                faults << where + QStringLiteral(": recipient field where it does not belong, or missing");
            // Holds the fields already passed in this category, by key. The pointers lead into
            // c.fields, which stays unchanged during the loop, so they remain valid until the map
            // goes away with the category.
            QHash<QString, const WizardField*> earlier;
            for (const WizardField& f : c.fields) {
                const QString fieldAt = where + u'.' + f.key;
                if (earlier.contains(f.key))
                    faults << fieldAt + QStringLiteral(": field key twice");
                // Compares addresses, not contents: f is a reference into the same list, so it is
                // the last field exactly when both addresses agree. A second field equal in every
                // value would still be reported.
                if (f.type == WizardFieldType::beneficiaryPicker && &f != &c.fields.last())
                    faults << fieldAt + QStringLiteral(": recipient field not last");
                // Equality is the fault here, because one side asks for options and the other says
                // there are none. A select without options gives true == true, and a text field
                // with options gives false == false; both are reported.
                if (wizardFieldHasOptions(f.type) == f.options.isEmpty())
                    faults << fieldAt + QStringLiteral(": options do not fit the type");
                // Option labels are the translated texts that localizeWizard() fills in beside the
                // options. The English wizards must leave them empty, so that a filled list is a
                // sign of an overlay.
                if (!f.optionLabels.isEmpty())
                    faults << fieldAt + QStringLiteral(": option labels in the English schema");
                if (f.showIf) {
                    // value() returns a null pointer for a key not passed yet, so a condition on
                    // an unknown field, on a later field or on the field itself ends up
                    // unreachable.
                    const WizardField* controller = earlier.value(f.showIf->field);
                    const QString& value = f.showIf->equals;
                    // A toggle answers with "true" or with empty text, so a condition equal to
                    // "false" could not be met and is reported. Other controllers must list the
                    // value among their options word for word; a text field has no options, so no
                    // condition can rest on it.
                    const bool reachable = controller
                        && ((controller->type == WizardFieldType::toggle && (value == kToggleOn || value.isEmpty()))
                            || (controller->type != WizardFieldType::toggle && controller->options.contains(value)));
                    if (!reachable)
                        faults << fieldAt + QStringLiteral(": condition on no earlier field or an impossible value");
                }
                // Added after the checks, so a field does not find itself among the earlier ones.
                // With a key that occurs twice, later conditions are checked against the second
                // occurrence, since insert() replaces the first.
                earlier.insert(f.key, &f);
            }
        }
    }
    return faults;
}

} // namespace

TEST(WizardCatalogue, NineHeadersInCatalogueOrder)
{
    // Each header becomes one text of slug, title, icon, section key and step count, so a mismatch
    // shows the whole row. The slug and the section key are separate values: for legal the section
    // key is "legal-financial-documents".
    QStringList rows;
    for (const WizardConfigPtr& w : pelloryWizards())
        rows << QStringList{w->slug, w->title, w->icon, w->sectionKey, QString::number(w->steps.size())}.join(u'|');
    EXPECT_EQ(rows, (QStringList{"business-overview|Business Overview|briefcase|business-overview|5",
                                 "legal|Contracts & Legal|balance|legal-financial-documents|8",
                                 "financial|Financial & Banking|Landmark|financial|7",
                                 "operations|Operations & Procedures|Cog|operations|8",
                                 "hr|Employees & HR|Users|hr|6",
                                 "partners|Suppliers & Partners|Handshake|partners|6",
                                 "digital|Digital Systems & Access|Server|digital|4",
                                 "continuity|Continuity Plan|Lock|continuity|6",
                                 "destroy|To Be Destroyed|Trash2|destroy|4"}));

    // The lists hold pointers, so this equality demands that each accessor returns the very object
    // in the catalogue, in the same order, and not an equal copy.
    const QList<WizardConfigPtr> constants = {businessOverviewWizard(), legalWizard(),    financialWizard(),
                                              operationsWizard(),       hrWizard(),       partnersWizard(),
                                              digitalWizard(),          continuityWizard(), destroyWizard()};
    EXPECT_EQ(constants, pelloryWizards());
    EXPECT_EQ(pelloryWizard(QStringLiteral("financial")), financialWizard());
    // The lookup takes the exact slug. A different case, a section key, an underscore for the
    // hyphen and an empty text each give a null pointer, and callers have to test for it before
    // they use the wizard.
    for (const char* other : {"", "Financial", "legal-financial-documents", "business_overview", "unknown"})
        EXPECT_EQ(pelloryWizard(QString::fromUtf8(other)), nullptr) << other;
}

// Steps, categories (of them lists), fields without the recipient field and
// required categories of each transcribed wizard: a dropped or doubled line
// shows here.
TEST(WizardCatalogue, TranscribedWizardsHaveTheirSize)
{
    // The field count leaves out the recipient field that list categories carry, so the numbers
    // match what the catalogue document spells out. When a wizard gains or loses a field, its row
    // here has to change with it.
    struct Size {
        const char* slug;
        int steps, categories, lists, fields, requiredCategories;
    };
    for (const Size& want : {Size{"business-overview", 5, 25, 7, 68, 4}, Size{"financial", 7, 34, 10, 123, 4},
                             Size{"operations", 8, 29, 10, 72, 1},
                             Size{"legal", 8, 42, 17, 165, 0}, Size{"hr", 6, 24, 9, 105, 0},
                             Size{"partners", 6, 24, 9, 88, 1}, Size{"digital", 4, 23, 18, 170, 0},
                             Size{"destroy", 4, 12, 7, 39, 0}, Size{"continuity", 6, 52, 18, 270, 2}}) {
        const WizardConfigPtr wizard = pelloryWizard(QString::fromUtf8(want.slug));
        // The fatal form is needed because the lines below dereference the pointer; an unknown
        // slug ends the test here, and the remaining rows are not counted.
        ASSERT_TRUE(wizard) << want.slug;
        int categories = 0, lists = 0, fields = 0, required = 0;
        for (const WizardStepDef& step : wizard->steps)
            for (const WizardCategory& c : step.categories) {
                ++categories;
                // The bool counts as 0 or 1, which makes the sum the number of list categories.
                lists += isListCategory(c);
                // Only the required level is counted. Legal has a recommended category,
                // buySellMechanics, and still stands at 0 in the table.
                required += c.optionality == WizardOptionality::required_;
                // A list category's last field is the recipient field added by the reader, so one
                // is taken off. The owners category of the small document further down, with one
                // written field and two after reading, would count as 1.
                fields += int(c.fields.size()) - (isListCategory(c) ? 1 : 0);
            }
        EXPECT_EQ(wizard->steps.size(), want.steps) << want.slug;
        EXPECT_EQ(categories, want.categories) << want.slug;
        EXPECT_EQ(lists, want.lists) << want.slug;
        EXPECT_EQ(fields, want.fields) << want.slug;
        EXPECT_EQ(required, want.requiredCategories) << want.slug;
    }
}

TEST(WizardCatalogue, EveryWizardKeepsItsShape)
{
    for (const WizardConfigPtr& wizard : pelloryWizards()) {
        const QStringList faults = shapeFaults(*wizard);
        // An empty list of faults passes; otherwise the faults are printed one to a line, and the
        // loop goes on to the next wizard.
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}

TEST(WizardCatalogue, KeepsTheSchemasOddSpellingsAndHeadings)
{
    const WizardConfigPtr financial = financialWizard();
    // The step title and the heading are two texts that may differ in nothing but capitals, as
    // here; in the second step they are equal. Both cases are pinned so that neither text is
    // derived from the other by mistake.
    EXPECT_EQ(financial->steps.at(0).title, QStringLiteral("Bank Accounts & Payments"));
    EXPECT_EQ(financial->steps.at(0).sectionTitle, QStringLiteral("Bank accounts & payments"));
    EXPECT_EQ(financial->steps.at(1).sectionTitle, financial->steps.at(1).title);
    // The key monthlyPayment carries the label "Repayment terms". The key is what answers are
    // stored under, so bringing the two into line by renaming the key would detach existing
    // answers from the field.
    EXPECT_EQ(field(category(financial, 4, "businessLoans"), "monthlyPayment").label, QStringLiteral("Repayment terms"));
    EXPECT_EQ(field(category(financial, 7, "saleReadyFinancials"), "statementLevel").options.at(1),
              QStringLiteral("Review engagement / mission d'examen"));
    const WizardCategory& triggers = category(businessOverviewWizard(), 5, "triggerEventSwitchboard");
    // This placeholder ends in the single character "…", while the one for documentationStorage
    // ends in three full stops. Evening out the punctuation makes one of the two comparisons fail.
    EXPECT_EQ(field(triggers, "primaryActor").placeholder,
              QStringLiteral("Spouse, executor, board chair, interim CEO, lawyer…"));
    EXPECT_EQ(field(category(operationsWizard(), 2, "sopMaturityByDepartment"), "documentationStorage").placeholder,
              QStringLiteral("Notion, Confluence, Google Drive, paper binder..."));
    EXPECT_EQ(category(operationsWizard(), 7, "keyStaffContingency").icon, QStringLiteral("UserX"));
}

namespace {

QJsonObject validDocument()
{
    // The order of the fields is part of the fixture: kind is 0, other is 1, flag is 2 and note is
    // 3, with the basics category at 0 and owners at 1. The refusal cases address them by these
    // positions, so a field inserted in the middle silently shifts what those cases change.
    const QJsonObject kind{{"key", "kind"}, {"label", "Kind"}, {"type", "select"}, {"required", true},
                           {"options", QJsonArray{"A", "Other"}}};
    const QJsonObject other{{"key", "other"}, {"label", "Other kind"}, {"type", "text"},
                            {"showIf", QJsonObject{{"field", "kind"}, {"equals", "Other"}}}};
    const QJsonObject flag{{"key", "flag"}, {"label", "Flag"}, {"type", "toggle"}};
    // Depends on the toggle being off: the value is empty text, which the reader must accept as a
    // toggle condition beside "true".
    const QJsonObject note{{"key", "note"}, {"label", "Note"}, {"type", "text"},
                           {"showIf", QJsonObject{{"field", "flag"}, {"equals", ""}}}};
    const QJsonObject inlineCategory{{"key", "basics"}, {"title", "Basics"}, {"icon", "business"},
                                     {"optionality", "required_"}, {"fields", QJsonArray{kind, other, flag, note}}};
    // Has both list labels and is written without a recipient field, since the reader adds that
    // one itself and refuses a document that spells it out.
    const QJsonObject listCategory{{"key", "owners"}, {"title", "Owners"}, {"icon", "group"},
                                   {"optionality", "optional"}, {"addButtonLabel", "Add owner"}, {"itemLabel", "Owner"},
                                   {"fields", QJsonArray{QJsonObject{{"key", "name"}, {"label", "Name"}, {"type", "text"}}}}};
    // No sectionTitle is given, which lets the reading test check that the step's title takes its
    // place.
    const QJsonObject step{{"number", 1}, {"title", "One"}, {"sectionDescription", "First."},
                           {"categories", QJsonArray{inlineCategory, listCategory}}};
    // The second wizard has no steps. It shows that an empty step list is accepted, and it is the
    // one the duplicate-slug case renames to "w".
    return {{"wizards", QJsonArray{QJsonObject{{"slug", "w"}, {"title", "W"}, {"icon", "Cog"}, {"sectionKey", "w"},
                                               {"steps", QJsonArray{step}}},
                                   QJsonObject{{"slug", "empty"}, {"title", "E"}, {"icon", "Lock"},
                                               {"sectionKey", "empty"}, {"steps", QJsonArray{}}}}}};
}

// Changes the document at a path of member names and list positions.
QJsonValue changed(const QJsonValue& value, QStringList path, const std::function<void(QJsonValue&)>& change)
{
    // The path is used up from the front, one part per call. When nothing is left, the current
    // value is the target: it is copied, handed to the callback and returned. For "wizards/1" the
    // calls go from the root object to the array and then to its second wizard, which the callback
    // receives.
    if (path.isEmpty()) {
        QJsonValue copy = value;
        change(copy);
        return copy;
    }
    const QString head = path.takeFirst();
    bool isIndex = false;
    // A part that reads as a number is a list position and anything else is a member name, so a
    // member whose name is a number cannot be addressed. The position must already exist in the
    // array.
    const int index = head.toInt(&isIndex);
    if (isIndex) {
        QJsonArray array = value.toArray();
        // Qt's JSON containers are values: toArray() gives a copy, and changing a nested value
        // does not reach its parent. Each level therefore stores the changed child in its own copy
        // and returns that, up to a new root.
        array[index] = changed(array.at(index), path, change);
        return array;
    }
    QJsonObject object = value.toObject();
    object[head] = changed(object.value(head), path, change);
    return object;
}

QByteArray withChange(const char* path, const std::function<void(QJsonValue&)>& change)
{
    // Starts from a fresh validDocument() on each call, so the change made for one case cannot
    // leak into another. Member names must not contain a slash, because that is where the path is
    // split.
    const QStringList steps = QString::fromLatin1(path).split(u'/', Qt::SkipEmptyParts);
    return QJsonDocument(changed(validDocument(), steps, change).toObject()).toJson();
}

auto setMember(const char* key, QJsonValue value)
{
    // The callback keeps the key as a bare pointer and the value as a copy. The text behind the
    // key must outlive the callback, which string literals do.
    return [key, value](QJsonValue& v) {
        QJsonObject o = v.toObject();
        // An undefined value means removal, so the same helper can add, replace or drop a member.
        // The cases "select without options" and "list without item label" use it to drop one.
        if (value.isUndefined())
            o.remove(QLatin1String(key));
        else
            o[QLatin1String(key)] = value;
        // toObject() returned a copy, so the change takes effect only once it is written back into
        // the value.
        v = o;
    };
}

// Appends a copy of a list member's item at index.
auto appendCopy(const char* key, int index)
{
    return [key, index](QJsonValue& v) {
        QJsonObject o = v.toObject();
        QJsonArray list = o.value(QLatin1String(key)).toArray();
        // The copy goes to the end and keeps its key. On the basics category, appendCopy("fields",
        // 2) leaves the four fields in place and adds a second flag at position 4, which is the
        // duplicate the reader must refuse.
        list.append(list.at(index));
        o[QLatin1String(key)] = list;
        v = o;
    };
}

// Gives field `index` of the inline category the condition field = equals.
QByteArray withCondition(int index, const char* field, const char* equals)
{
    // Kept in a variable because withChange() reads the path through a bare pointer. The condition
    // replaces the one the field already has: field 1 otherwise depends on kind and field 3 on
    // flag.
    const QByteArray path = "wizards/0/steps/0/categories/0/fields/" + QByteArray::number(index);
    return withChange(path.constData(), setMember("showIf", QJsonObject{{"field", field}, {"equals", equals}}));
}

} // namespace

TEST(WizardCatalogueReader, ReadsAValidDocumentAndAddsTheRecipientField)
{
    // The pass through real JSON text is what makes the refusal cases meaningful: the document
    // they start from has to be accepted unchanged, otherwise a refusal could come from the
    // fixture itself.
    const QList<WizardConfigPtr> wizards = parseWizardCatalogue(QJsonDocument(validDocument()).toJson());
    ASSERT_EQ(wizards.size(), 2);
    const WizardStepDef& step = wizards.first()->steps.first();
    // The document gives no section title, so the reader has used the step title "One".
    EXPECT_EQ(step.sectionTitle, QStringLiteral("One"));
    EXPECT_EQ(step.categories.at(0).fields.size(), 4) << "an inline category gets no recipient field";
    const QList<WizardField>& owners = step.categories.at(1).fields;
    // One field was written and two are expected. The fatal check guards last(), and the
    // comparison after it covers the whole added field: key, label, type, not required, and
    // nothing in the option lists or the optional members.
    ASSERT_EQ(owners.size(), 2);
    EXPECT_EQ(owners.last(), (WizardField{kRecipientFieldKey, kRecipientFieldLabel, WizardFieldType::beneficiaryPicker,
                                          false, {}, {}, std::nullopt, std::nullopt}));
    EXPECT_TRUE(wizards.last()->steps.isEmpty());
}

TEST(WizardCatalogueReader, RefusesWhatDoesNotHoldTogether)
{
    // Base paths into validDocument(): its one step, the inline category and the list category. A
    // case appends "/fields/n" where it has to reach a single field.
    const char* const step = "wizards/0/steps/0";
    const char* const basics = "wizards/0/steps/0/categories/0";
    const char* const owners = "wizards/0/steps/0/categories/1";
    // Apart from the text that is not JSON, each case makes one change to the accepted document,
    // so the refusal can be traced to that change. The last member is a part of the expected
    // message; it proves that the document was refused for the intended reason and not by some
    // other check that happened to come first.
    struct Case {
        const char* name;
        QByteArray document;
        const char* named;
    } cases[] = {
        {"not JSON", "{\"wizards\": [", "not a JSON object"},
        {"unknown attribute", withChange(step, setMember("heading", "H")), "unknown attribute \"heading\""},
        {"blank title", withChange(step, setMember("title", " ")), "\"title\" must be a non-empty text"},
        {"steps from 2", withChange(step, setMember("number", 2)), "\"number\" must be 1"},
        {"category twice",
         withChange(step, appendCopy("categories", 0)),
         "category \"basics\" appears twice"},
        {"field twice",
         withChange(basics, appendCopy("fields", 2)),
         "basics.flag: the field key appears twice"},
        {"options on text", withChange(QByteArray(basics).append("/fields/1").constData(), setMember("options", QJsonArray{"X"})),
         "options belong to select"},
        {"select without options", withChange(QByteArray(basics).append("/fields/0").constData(), setMember("options", QJsonValue::Undefined)),
         "options belong to select"},
        {"list without item label", withChange(owners, setMember("itemLabel", QJsonValue::Undefined)),
         "both an add-button and an item label"},
        {"unknown optionality", withChange(owners, setMember("optionality", "required")), "unknown optionality"},
        {"unknown type", withChange(QByteArray(owners).append("/fields/0").constData(), setMember("type", "string")),
         "unknown field type \"string\""},
        {"recipient field written",
         withChange(QByteArray(owners).append("/fields/0").constData(), setMember("type", "beneficiaryPicker")),
         "the recipient field is added by the reader"},
        {"condition value not an option", withCondition(1, "kind", "other"), "condition value \"other\" is not an option"},
        {"toggle condition not true or empty", withCondition(3, "flag", "yes"), "a toggle condition must equal"},
        {"condition on a later field", withCondition(1, "flag", "true"), "no earlier field of the category"},
        {"condition on a text field", withCondition(3, "other", "x"), "must refer to a toggle, select or radio field"},
        {"wizard twice",
         withChange("wizards/1", setMember("slug", "w")), "\"w\" appears twice"},
    };
    for (const Case& c : cases) {
        // Acceptance is recorded without stopping, so the remaining cases still run. An exception
        // of another type is not caught here and ends the test, which keeps a crash in the parser
        // from passing as a refusal.
        try {
            parseWizardCatalogue(c.document);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const CatalogueFormatError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.named))) << c.name << ": " << e.message().toStdString();
        }
    }
}

TEST(WizardAnswers, TogglesAndChoicesAreText)
{
    // Off is empty text, not "false". That makes a toggle switched off read like one that was
    // never set, and it is why conditions on an off toggle compare with an empty value.
    EXPECT_EQ(toggleAnswer(true), QStringLiteral("true"));
    EXPECT_EQ(toggleAnswer(false), QString());
    EXPECT_TRUE(isToggleOn(QStringLiteral("true")));
    // The comparison is exact, so "True" does not count as on.
    EXPECT_FALSE(isToggleOn(QStringLiteral("True")));

    // Several choices live in one text, joined by "|||". A new choice goes to the end and an
    // existing one is taken out with the others keeping their order: "B2B|||B2C" with B2B toggled
    // becomes "B2C". Taking out the last one leaves empty text, the same as no answer.
    struct Case {
        const char* answer;
        const char* choice;
        const char* after;
    } cases[] = {
        {"", "B2B", "B2B"},
        {"B2B|||B2C", "Government", "B2B|||B2C|||Government"},
        {"B2B|||B2C", "B2B", "B2C"},
        {"B2B|||B2C", "B2C", "B2B"},
        {"B2B", "B2B", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toggleChoice(QString::fromUtf8(c.answer), QString::fromUtf8(c.choice)), QString::fromUtf8(c.after))
            << c.answer << " + " << c.choice;
    EXPECT_EQ(splitChoices(QStringLiteral("B2B|||B2C")), (QStringList{"B2B", "B2C"}));
    // Empty text gives no choices at all. A plain split would return a list holding one empty
    // text, which would then count as a choice.
    EXPECT_TRUE(splitChoices(QString()).isEmpty());
    EXPECT_EQ(joinChoices({"r1", "r2"}), QStringLiteral("r1|||r2"));
}

TEST(WizardRules, VisibilityAndItemCompleteness)
{
    const WizardConfigPtr overview = businessOverviewWizard();
    const WizardCategory& group = category(overview, 2, "groupStructure");
    const WizardCategory& type = category(overview, 1, "businessType");
    const WizardCategory& owners = category(overview, 2, "owners");
    const WizardCategory& dependencies = category(overview, 4, "keyDependencies");
    const WizardCategory& buySell = category(legalWizard(), 7, "buySellMechanics");
    const WizardCategory& equity = category(hrWizard(), 4, "equityIncentivePlans");
    // Has to equal the option in the catalogue character by character, because conditions compare
    // whole texts. The row with just "Double-trigger" shows that the beginning of the option is
    // not enough.
    const char* const doubleTrigger = "Double-trigger (sale + termination without cause)";
    // Visibility is asked of the named field and completeness of the whole item, so the two flags
    // are independent. With LLC chosen, otherBusinessType is hidden and the item is still
    // complete; in the row with the shortened option the item is incomplete because planType is
    // blank, not because of the condition.
    struct Case {
        const char* name;
        const WizardCategory& category;
        const char* field;
        WizardItem item;
        bool visible;
        bool complete;
    } cases[] = {
        {"toggle on shows the field", group, "parentHoldingName", item({{"hasGroupStructure", "true"}, {"parentHoldingName", "HoldCo"}}), true, true},
        {"toggle off hides it", group, "parentHoldingName", item({{"hasGroupStructure", ""}, {"parentHoldingName", "HoldCo"}}), false, true},
        {"toggle never touched hides it", group, "parentHoldingName", item({}), false, true},
        {"the matching option shows", type, "otherBusinessType", item({{"businessType", "Other"}}), true, true},
        {"another option hides", type, "otherBusinessType", item({{"businessType", "LLC"}, {"otherBusinessType", "Coop"}}), false, true},
        {"an answer outside the options hides", type, "otherBusinessType", item({{"businessType", "other"}}), false, true},
        {"a required select left blank", type, "businessType", item({{"otherBusinessType", "Coop"}}), true, false},
        {"a required field of blanks", owners, "name", item({{"name", " \t "}, {"role", "CEO"}}), true, false},
        {"a required field filled", owners, "name", item({{"name", "Ann"}}), true, true},
        {"one of three required radios missing", dependencies, "riskLevel", item({{"dependencyType", "Person"}, {"description", "Key engineer"}}), true, false},
        {"a flag shown while its toggle was never set", buySell, "buySellMissingFlag", item({}), true, true},
        {"that flag with the toggle on", buySell, "buySellMissingFlag", item({{"buySellInPlace", "true"}}), false, true},
        {"that flag with the toggle off again", buySell, "buySellMissingFlag", item({{"buySellInPlace", ""}, {"buySellMissingFlag", "true"}}), true, true},
        {"a field on that toggle in a new item", buySell, "buySellStructure", item({}), false, true},
        {"the double-trigger option shows", equity, "doubleTriggerLanguage", item({{"planType", "EMI (UK)"}, {"accelerationPolicy", doubleTrigger}}), true, true},
        {"another acceleration hides", equity, "doubleTriggerLanguage", item({{"planType", "EMI (UK)"}, {"accelerationPolicy", "Single-trigger on sale (full)"}, {"doubleTriggerLanguage", "true"}}), false, true},
        {"a prefix of the option hides", equity, "doubleTriggerLanguage", item({{"accelerationPolicy", "Double-trigger"}}), false, false},
        {"an equity plan without its type", equity, "doubleTriggerLanguage", item({{"accelerationPolicy", doubleTrigger}}), true, false},
    };
    for (const Case& c : cases) {
        // The rows also fix what counts as filled. A name of a space, a tab and a space is blank,
        // while "other" in the businessType select counts as an answer although it is not one of
        // the options; completeness looks for text and does not check it against the list.
        EXPECT_EQ(isWizardFieldVisible(field(c.category, QString::fromUtf8(c.field)), c.item), c.visible) << c.name;
        EXPECT_EQ(isWizardItemComplete(c.category, c.item), c.complete) << c.name;
    }
    // Hiding keeps the answer: switching back on shows it again.
    WizardItem answers = item({{"hasGroupStructure", "true"}, {"parentHoldingName", "HoldCo"}});
    // Nothing but the controlling toggle is changed. The dependent answer stays in the item while
    // its field is hidden, so code that saves or lists answers can meet values whose fields are
    // not shown.
    answers.set(QStringLiteral("hasGroupStructure"), toggleAnswer(false));
    answers.set(QStringLiteral("hasGroupStructure"), toggleAnswer(true));
    EXPECT_EQ(wizardAnswer(answers, QStringLiteral("parentHoldingName")), QStringLiteral("HoldCo"));

    // A required field that is hidden does not hold an item back.
    WizardCategory conditional = type;
    // A copy of the category is changed, because the catalogue's own object is shared by the other
    // tests. Position 1 is otherBusinessType, which depends on businessType being "Other".
    conditional.fields[1].required = true;
    // With "LLC" the required field is hidden and the item is complete; with "Other" it is visible
    // and blank, and the same category now holds the item back.
    EXPECT_TRUE(isWizardItemComplete(conditional, item({{"businessType", "LLC"}})));
    EXPECT_FALSE(isWizardItemComplete(conditional, item({{"businessType", "Other"}})));
}

TEST(WizardRules, StepCompletenessCountsItemsNotAnswers)
{
    const WizardStepDef& basics = businessOverviewWizard()->steps.at(0);
    WizardStepDraft draft;
    // A null pointer means that nothing is missing, so the fatal check has to come before the
    // title is read.
    ASSERT_NE(firstMissingRequiredCategory(basics, draft), nullptr);
    EXPECT_EQ(firstMissingRequiredCategory(basics, draft)->title, QStringLiteral("Company registration"));

    // The registration was touched once and then erased: it still holds its item.
    draft.set(QStringLiteral("companyRegistration"), {item({{"legalCompanyName", ""}})});
    // The search goes through the categories in order and returns the first one without an item.
    // Once the registration has its item, even with a blank company name, the next required
    // category is reported.
    EXPECT_EQ(firstMissingRequiredCategory(basics, draft)->title, QStringLiteral("Business type"));
    draft.set(QStringLiteral("businessType"), {});
    EXPECT_FALSE(isWizardStepComplete(basics, draft)) << "an empty list is no item";
    draft.set(QStringLiteral("businessType"), {item({{"businessType", "LLC"}})});
    EXPECT_TRUE(isWizardStepComplete(basics, draft));

    // A step without required categories is always complete.
    EXPECT_TRUE(isWizardStepComplete(operationsWizard()->steps.at(0), WizardStepDraft()));
    // The one required category of the operations wizard lies in this second step, so an empty
    // draft passes the first step and stops here.
    EXPECT_FALSE(isWizardStepComplete(operationsWizard()->steps.at(1), WizardStepDraft()));
    // Neither of these two wizards has a required category. Both have recommended ones, which
    // shows that a recommendation does not hold a step back.
    for (const WizardConfigPtr& wizard : {legalWizard(), hrWizard()})
        for (const WizardStepDef& step : wizard->steps)
            EXPECT_TRUE(isWizardStepComplete(step, WizardStepDraft())) << wizard->slug.toStdString() << step.number;
}

TEST(WizardOverlay, FrenchBusinessOverview)
{
    const SchemaI18n french = loadSchemaI18n(QStringLiteral("fr"));
    // Stops here if no French texts were loaded. Otherwise each comparison below would fail with
    // the English text and hide the actual cause.
    ASSERT_FALSE(french.isEmpty());
    const WizardConfigPtr english = businessOverviewWizard();
    // Returns a wizard with translated texts beside the English one, which stays as it was and
    // serves as the reference below.
    const WizardConfigPtr localized = localizeWizard(english, french);
    EXPECT_EQ(localized->title, QStringLiteral("Présentation de l'entreprise"));
    EXPECT_EQ(localized->slug, english->slug);
    EXPECT_EQ(localized->steps.size(), english->steps.size());
    const WizardCategory& type = category(localized, 1, "businessType");
    EXPECT_EQ(type.title, QStringLiteral("Type d'entreprise"));
    const WizardField& kind = field(type, "businessType");
    // The options stay in English because they are the values that answers store and conditions
    // compare with; the translation goes into optionLabels. If the options were translated, the
    // condition on "Other" would no longer match.
    EXPECT_EQ(kind.options, field(category(english, 1, "businessType"), "businessType").options);
    EXPECT_EQ(kind.options.first(), QStringLiteral("Sole proprietorship"));
    EXPECT_EQ(kind.optionLabels.first(), QStringLiteral("Entreprise individuelle"));
    // Labels and options belong together by position, so the lists need the same length: option 0,
    // "Sole proprietorship", is shown as label 0, "Entreprise individuelle".
    EXPECT_EQ(kind.optionLabels.size(), kind.options.size());
    EXPECT_EQ(field(type, "otherBusinessType").showIf, (WizardShowIf{"businessType", "Other"}));
    const WizardCategory& owners = category(localized, 2, "owners");
    EXPECT_EQ(owners.addButtonLabel, QStringLiteral("Ajouter un propriétaire"));
    // The recipient field is not written in the catalogue but added by the reader, and the overlay
    // has to reach it all the same.
    EXPECT_EQ(field(owners, kRecipientFieldKey).label, QStringLiteral("Qui le reçoit"));

    // A key the overlay lacks keeps the English text.
    QHash<QString, QString> strings = french.strings();
    // Works on a copy of the loaded strings and takes out two keys of different kinds. A field
    // label is found by wizard, step, category and field, whereas an option is found by its
    // English text alone, so one translation serves that option wherever it occurs.
    strings.remove(wizardFieldKey(english->slug, 1, "businessType", "businessType", "label"));
    strings.remove(wizardOptionKey(QStringLiteral("Sole proprietorship")));
    const WizardConfigPtr partial = localizeWizard(english, SchemaI18n(strings));
    const WizardField& partialKind = field(category(partial, 1, "businessType"), "businessType");
    EXPECT_EQ(partialKind.label, QStringLiteral("Business type"));
    EXPECT_EQ(partialKind.optionLabels.first(), QStringLiteral("Sole proprietorship"));
    // The neighbouring option is still French, so the fallback works for each text on its own and
    // does not switch the whole field back to English.
    EXPECT_EQ(partialKind.optionLabels.at(1), QStringLiteral("Société de personnes"));
}

TEST(WizardRoutes, DefinedStepsOpenTheStepPageAndOthersThePlaceholder)
{
    QProcess tool;
    // The path of the tool comes from the build as a macro. It has to expand to a string literal,
    // or QStringLiteral will not compile.
    tool.start(QStringLiteral(TAV_ROUTES_TOOL), {});
    ASSERT_TRUE(tool.waitForStarted());
    // One path a line, answered in the same order. The steps are chosen around the ends of the
    // wizards: financial has 7 steps, so step7 opens and step8 does not; legal has 8, so step8
    // opens and step9 does not; hr has 6. An unknown slug is treated like a step that is too high.
    tool.write("/en/pellory/financial/step7\n/en/pellory/financial/step8\n/en/pellory/legal/step9\n"
               "/en/pellory/business-overview/step5\n/en/pellory/nothing/step1\n"
               "/en/pellory/legal/step8\n/ar/pellory/legal/step1\n/fr/pellory/hr/step6\n/en/pellory/hr/step7\n");
    // Tells the tool that no more paths follow. It has to come after the write and before waiting
    // for the tool to finish.
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished());
    QStringList pages;
    // Fields are separated by tabs and counted from 0. Taking 1 to 2 leaves out the first column
    // and keeps the page name and its parameters, still joined by their tab.
    for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        pages << line.section(u'\t', 1, 2);
    const QString placeholder = QStringLiteral("PlaceholderScreen\ticon=apartment titleKey=routeTitlePelloryPro");
    // The locale is taken from the path and passed on as a parameter, which the Arabic and French
    // rows check together with the step and the slug.
    EXPECT_EQ(pages, (QStringList{"BusinessWizardStepScreen\tlocale=en step=7 wizardSlug=financial", placeholder,
                                  placeholder, "BusinessWizardStepScreen\tlocale=en step=5 wizardSlug=business-overview",
                                  placeholder, "BusinessWizardStepScreen\tlocale=en step=8 wizardSlug=legal",
                                  "BusinessWizardStepScreen\tlocale=ar step=1 wizardSlug=legal",
                                  "BusinessWizardStepScreen\tlocale=fr step=6 wizardSlug=hr", placeholder}));
}

namespace {

// One wizard as short lines: its step titles, each list category with its
// add-button and item label, each category that is not optional, and each
// condition with the fields it shows.
struct WizardOutline {
    QStringList steps, lists, expected, conditions;
};

// Turns a wizard into plain text lists in catalogue order, so that a whole wizard can be compared
// at once and a difference shows up as a readable line. The lines begin with the step number,
// since category keys are unique only within a step.
WizardOutline outline(const WizardConfig& wizard)
{
    WizardOutline out;
    for (const WizardStepDef& step : wizard.steps) {
        out.steps << step.title;
        const QString n = QString::number(step.number) + u' ';
        for (const WizardCategory& c : step.categories) {
            // The two labels are optional values and are dereferenced without a further test. That
            // is sound as long as a list category has both, which shapeFaults() checks for the
            // whole catalogue.
            if (isListCategory(c))
                out.lists << n + c.key + QStringLiteral(": ") + *c.addButtonLabel + QStringLiteral(" | ") + *c.itemLabel;
            if (c.optionality != WizardOptionality::optional)
                out.expected << n + c.key + u' ' + wizardOptionalityName(c.optionality);
            // The hash keeps the fields of each condition but gives no dependable order. This list
            // remembers the conditions in the order they first appear, so the output is the same
            // on each run.
            QStringList conditions;
            QHash<QString, QStringList> shown;
            for (const WizardField& f : c.fields) {
                if (!f.showIf)
                    continue;
                const QString condition = n + c.key + u' ' + f.showIf->field + u'=' + f.showIf->equals;
                // Must be asked before the next statement, because operator[] creates the entry
                // and the condition would then look as if it were already known.
                if (!shown.contains(condition))
                    conditions << condition;
                shown[condition] << f.key;
            }
            // One line per condition with its fields joined by commas, such as "7
            // beneficialOwnership registerMaintained=true: registerLocation,lastFilingDate". A
            // condition on a toggle that is off has nothing after the equals sign, as in
            // "buySellInPlace=: buySellMissingFlag".
            for (const QString& condition : conditions)
                out.conditions << condition + QStringLiteral(": ") + shown.value(condition).join(u',');
        }
    }
    return out;
}

} // namespace

TEST(WizardCatalogue, LegalAndHrOutlines)
{
    // The expected lists are written in catalogue order and compared with that order, so moving a
    // category or a conditional field is a change that has to be made here too.
    struct Want {
        WizardConfigPtr wizard;
        WizardOutline outline;
    } wants[] = {
        {legalWizard(),
         {{"Legal Counsel & Corporate Documents", "Licenses & Compliance", "Key Contracts", "Legal Disputes & Risks",
           "Intellectual Property", "Confidentiality Agreements", "Governance & Ownership", "Final Legal Guidance"},
          {"1 legalCounsel: Add legal counsel | Legal counsel",
           "1 corporateDocuments: Add corporate document | Corporate document",
           "2 businessLicenses: Add license / permit | License / permit",
           "3 clientContracts: Add client contract | Client contract",
           "3 supplierContracts: Add supplier contract | Supplier contract",
           "3 partnershipAgreements: Add partnership agreement | Partnership agreement",
           "4 activeDisputes: Add dispute / litigation | Dispute",
           "4 threatenedClaims: Add threatened claim | Threatened claim",
           "5 trademarks: Add trademark | Trademark",
           "5 patents: Add patent | Patent",
           "5 domainsDigitalRights: Add domain / digital right | Domain / digital right",
           "5 tradeSecretRegister: Add trade secret | Trade secret",
           "5 ipRenewalCalendar: Add upcoming renewal | IP renewal",
           "6 employeeNdas: Add NDA | NDA",
           "6 partnerNdas: Add partner / supplier / investor NDA | NDA",
           "7 ownershipAgreements: Add ownership agreement | Ownership agreement",
           "8 legalContacts: Add contact | Legal contact"},
          {"7 buySellMechanics recommended"},
          {"5 openSourceInventory copyleftPresent=true: copyleftDetails",
           "7 buySellMechanics buySellInPlace=true: buySellStructure,fundingMechanism,lifeInsurancePolicyAmount,"
           "lastValuationRefreshDate,triggersCovered,disabilityDefinition,disabilityWaitingPeriod,"
           "divorceTriggerProtections,deadlockResolution,permittedTransferees,tagAlongDragAlong,rofrRofo,"
           "buySellLastReviewDate",
           "7 buySellMechanics buySellInPlace=: buySellMissingFlag",
           "7 beneficialOwnership registerMaintained=true: registerLocation,lastFilingDate",
           "7 litigationHold litigationHoldActive=true: litigationHoldScope,litigationHoldCounsel"}}},
        {hrWizard(),
         {{"Team Overview", "Employees & Key Contacts", "Payroll & Benefits", "Contracts & Policies",
           "Culture & Performance", "Critical Roles & Contingency"},
          {"2 employees: Add employee | Employee",
           "2 keyContacts: Add key contact | Key contact",
           "4 employmentContracts: Add employment contract | Employment contract",
           "4 policiesHandbooks: Add policy / handbook | Policy / handbook",
           "4 equityIncentivePlans: Add equity plan | Equity plan",
           "4 visaSponsoredEmployees: Add sponsored employee | Sponsored employee",
           "5 promotable: Add promotable employee | Promotable employee",
           "6 criticalRoles: Add critical role | Critical role",
           "6 externalHRSupport: Add external support | External HR support"},
          {"2 employees recommended", "4 equityIncentivePlans recommended"},
          {"2 employees hasNonCompete=true: nonCompeteExpiry",
           "4 equityIncentivePlans accelerationPolicy=Double-trigger (sale + termination without cause): "
           "doubleTriggerLanguage"}}},
    };
    for (const Want& want : wants) {
        ASSERT_TRUE(want.wizard);
        const WizardOutline got = outline(*want.wizard);
        const std::string slug = want.wizard->slug.toStdString();
        // The four lists are compared separately and without stopping, so a renamed step and a
        // lost condition in the same wizard are both reported.
        EXPECT_EQ(got.steps, want.outline.steps) << slug;
        EXPECT_EQ(got.lists, want.outline.lists) << slug;
        EXPECT_EQ(got.expected, want.outline.expected) << slug;
        EXPECT_EQ(got.conditions, want.outline.conditions) << slug;
    }
}

TEST(WizardCatalogue, KeepsTheLegalAndHrSpellings)
{
    const WizardConfigPtr legal = legalWizard();
    const WizardConfigPtr hr = hrWizard();
    EXPECT_EQ(field(category(legal, 7, "buySellMechanics"), "buySellMissingFlag").label,
              QStringLiteral("No buy-sell - flagged as critical gap"));
    EXPECT_EQ(field(category(legal, 7, "buySellMechanics"), "rofrRofo").placeholder,
              QStringLiteral("Right of first refusal vs right of first offer; on what?"));
    // Options are addressed by position, counted from 0, so this line also fails when an option
    // before the fourteenth is added or taken away.
    EXPECT_EQ(field(category(legal, 5, "ipRenewalCalendar"), "ipType").options.at(13), QStringLiteral("Other"));
    // Icon names come in two styles, "file_signature" here and "AlertTriangle" further down. They
    // are pinned as written, because changing the style would change the name under which the icon
    // is looked up.
    EXPECT_EQ(category(legal, 5, "ipAssignmentAudit").icon, QStringLiteral("file_signature"));
    EXPECT_EQ(field(category(hr, 4, "employmentContracts"), "uploadUrl").label,
              QStringLiteral("Upload (optional URL / ref)"));
    EXPECT_EQ(field(category(hr, 4, "equityIncentivePlans"), "planType").options.at(6),
              QStringLiteral("CCPC stock options (Canadian §110(1)(d.1))"));
    EXPECT_EQ(field(category(hr, 4, "payTransparencyAndEquity"), "applicableRegimes").options.at(1),
              QStringLiteral("Quebec Loi sur l'équité salariale"));
    EXPECT_EQ(category(hr, 4, "harassmentClaimsLog").icon, QStringLiteral("AlertTriangle"));
    // The key is plural, yet the field is a radio and takes a single choice.
    EXPECT_EQ(field(category(hr, 1, "teamOverview"), "staffLocations").type, WizardFieldType::radio);
}

namespace {

// One wizard's steps ("n title", with " / heading" where the heading differs),
// list categories ("n key|add button|item") and conditional fields
// ("n category.field: controller=value"), in catalogue order.
struct StepOutline {
    QStringList steps, lists, conditions;
};

// Unlike outline(), this writes one line per conditional field instead of grouping them by
// condition, puts the step number before the title and leaves the optionality out. The two formats
// are not interchangeable, and each table of expected lines fits just one of them.
StepOutline stepOutline(const WizardConfig& wizard)
{
    StepOutline out;
    for (const WizardStepDef& step : wizard.steps) {
        const QString n = QString::number(step.number) + u' ';
        // The heading is added only where it differs. The four steps of the digital wizard share
        // one title, so it is the heading that tells them apart: "1 Digital Systems & Access /
        // Core systems".
        out.steps << n + step.title + (step.sectionTitle != step.title ? QStringLiteral(" / ") + step.sectionTitle : QString());
        for (const WizardCategory& c : step.categories) {
            if (isListCategory(c))
                out.lists << n + QStringList{c.key, *c.addButtonLabel, *c.itemLabel}.join(u'|');
            for (const WizardField& f : c.fields)
                if (f.showIf)
                    out.conditions << n + c.key + u'.' + f.key + QStringLiteral(": ") + f.showIf->field + u'=' + f.showIf->equals;
        }
    }
    return out;
}

} // namespace

// Step titles and headings, list labels and conditions of the wizards whose
// counts alone would not show a renamed step, a list turned inline or a lost
// condition.
TEST(WizardCatalogue, StepsListsAndConditionsOfTheLaterWizards)
{
    // A row has to list each conditional field, even where several share a condition:
    // mandateOfIncapacity takes six lines for documentExists=true. The destroy wizard has no
    // conditions, and its empty list checks that none appears.
    struct Case {
        const char* slug;
        QStringList steps, lists, conditions;
    } cases[] = {
        {"partners",
         {"1 Supplier Overview", "2 Strategic Partners & Outsourced Services", "3 Key Contract Terms & Pricing",
          "4 Risk Management", "5 Priority Contacts & Communication", "6 Transition Guidance"},
         {"1 suppliers|Add supplier|Supplier", "1 backupSuppliers|Add backup supplier|Backup supplier",
          "2 strategicPartners|Add strategic partner|Strategic partner",
          "2 outsourcedServices|Add outsourced service|Outsourced service",
          "3 keyContractTerms|Add contract term|Contract term",
          "3 topCustomerContractsCoc|Add customer contract|Customer contract",
          "4 highRiskSuppliers|Add high-risk supplier|High-risk supplier",
          "4 suppliersToAvoid|Add supplier to avoid|Supplier to avoid",
          "5 priorityContacts|Add priority contact|Priority contact"},
         {"3 concentrationRiskAssessment.supplierSoleSourceList: supplierSoleSource=true"}},
        {"digital",
         {"1 Digital Systems & Access / Core systems", "2 Digital Systems & Access / Admin access points",
          "3 Digital Systems & Access / Storage & backups",
          "4 Digital Systems & Access / Digital assets, AI estate & crypto treasury"},
         {"1 coreSystems|Add core system|Core system",
          "1 missionCriticalSystems|Add critical system|Mission-critical system",
          "1 complianceCertifications|Add certification|Certification",
          "2 adminAccounts|Add admin account|Administrative account", "2 mfaDevices|Add MFA device|MFA device",
          "3 dataStorageLocations|Add storage location|Storage location",
          "3 backupProcedures|Add backup procedure|Backup procedure",
          "4 websitesDomains|Add website/domain|Website / domain",
          "4 socialMediaAccounts|Add social account|Social account",
          "4 adAnalyticsPlatforms|Add ad / analytics platform|Ad / analytics platform",
          "4 appStoreAccounts|Add developer account|Developer account", "4 aiAgentEstate|Add AI agent|AI agent",
          "4 apiKeyRegistry|Add API key|API key",
          "4 automationWorkflows|Add automation platform|Automation platform",
          "4 vectorDatabases|Add vector DB|Vector database",
          "4 voiceClonesDigitalTwins|Add voice clone / twin|Voice clone / twin",
          "4 cryptoTreasury|Add crypto wallet|Crypto wallet",
          "4 smartContractAuthority|Add contract authority|Smart contract authority"},
         {"1 softwareBillOfMaterials.sbomFormat: sbomMaintained=true",
          "1 softwareBillOfMaterials.sbomLocation: sbomMaintained=true",
          "1 softwareBillOfMaterials.updateCadence: sbomMaintained=true", "2 adminAccounts.mfaMethod: mfaEnabled=true",
          "4 identityProvider.breakGlassCredentialsLocation: breakGlassAccountExists=true",
          "4 vectorDatabases.deletionProcedure: containsPii=true",
          "4 cryptoTreasury.multisigConfig: custodyType=Self-custody - multi-sig (m-of-n)",
          "4 cryptoTreasury.signerIdentities: custodyType=Self-custody - multi-sig (m-of-n)",
          "4 cryptoTreasury.shamirThreshold: custodyType=Self-custody - Shamir Secret Sharing (SLIP-39)",
          "4 cryptoTreasury.shareLocations: custodyType=Self-custody - Shamir Secret Sharing (SLIP-39)"}},
        {"destroy",
         {"1 Sensitive Notes & Concerns", "2 Items & Documents to Destroy", "3 Communications to Destroy",
          "4 Intellectual Property & Drafts"},
         {"1 personConcerns|Add person concern|Person concern", "1 internalFlags|Add internal flag|Internal flag",
          "2 digitalItems|Add digital item|Digital item", "2 physicalItems|Add physical item|Physical item",
          "3 communicationSummaries|Add communication|Communication",
          "4 abandonedStrategies|Add abandoned strategy|Abandoned strategy",
          "4 draftDocuments|Add draft document|Draft document"},
         {}},
        {"continuity",
         {"1 Immediate Actions", "2 Stabilization & Communication", "3 Leadership & Delegation", "4 30-Day Operations",
          "5 Sale, Transfer & Exit", "6 Final Guidance"},
         {"1 firstHourCallSequence|Add call in sequence|First-hour call",
          "1 criticalPeopleToNotify|Add critical contact|Critical contact",
          "1 breakGlassAccounts|Add break-glass account|Break-glass account",
          "2 bankSigningTransfer|Add bank account transfer plan|Account",
          "2 communicationPlan|Add communication plan|Communication plan item",
          "2 preDraftedAnnouncements|Add draft announcement|Draft announcement",
          "2 regulatoryNotifications|Add regulator|Regulator", "3 interimLeaders|Add interim leader|Interim leader",
          "3 keyPersonRiskRegister|Add key person|Key person",
          "4 supplierContinuityActions|Add supplier action|Supplier action",
          "4 businessStopsServices|Add critical service|Critical service",
          "4 criticalRenewalsCalendar|Add renewal|Renewal",
          "4 retentionStayBonusLetters|Add stay-bonus|Stay-bonus letter",
          "5 transferCommittee|Add committee member|Committee member",
          "5 dealTimelineMilestones|Add milestone|Milestone", "5 potentialBuyers|Add potential buyer|Potential buyer",
          "5 saleKeyPeople|Add key person|Sale key person",
          "6 peopleToExclude|Add person to exclude|Person to exclude"},
         {"3 interimLeaders.acceptanceLetterLocation: acceptanceLetterSigned=true",
          "3 mandateOfIncapacity.documentType: documentExists=true",
          "3 mandateOfIncapacity.appointedMandatary: documentExists=true",
          "3 mandateOfIncapacity.documentLocation: documentExists=true",
          "3 mandateOfIncapacity.notarialReference: documentExists=true",
          "3 mandateOfIncapacity.scopeIncludesBusiness: documentExists=true",
          "3 mandateOfIncapacity.dateLastReviewed: documentExists=true",
          "3 keyPersonRiskRegister.successorName: successorIdentified=true",
          "3 keyPersonRiskRegister.insuranceAmount: keyPersonInsuranceInPlace=true",
          "5 qualityOfEarnings.qoeProvider: qoeStatus=Engaged - in progress",
          "5 qualityOfEarnings.qoeProviderCompleted: qoeStatus=Sell-side QoE complete",
          "5 dataRoomReadiness.vdrProvider: dataRoomExists=true",
          "5 dataRoomReadiness.dataRoomLocation: dataRoomExists=true",
          "5 dataRoomReadiness.dataRoomAdminContact: dataRoomExists=true",
          "5 dataRoomReadiness.dataRoomLastRefreshed: dataRoomExists=true",
          "5 dealStructurePreferences.vendorTakeBackTermsNotes: willingnessForVendorTakeBack=true",
          "5 rwiAndIndemnity.rwiBroker: rwiStatus=Quotes received",
          "5 familyTransferDynamics.familyConstitutionDate: familyConstitutionExists=true",
          "5 familyTransferDynamics.familyCouncilMembers: familyConstitutionExists=true",
          "5 familyTransferDynamics.trustDeemedDispositionDate: estateFreezeStatus=true",
          "6 digitalLegacyKillSwitch.voiceClonePolicy: voiceClonesExist=true",
          "6 digitalLegacyKillSwitch.voiceClonePolicyDetails: voiceClonesExist=true",
          "6 digitalLegacyKillSwitch.digitalTwinPolicy: digitalTwinAvatarExists=true",
          "6 digitalLegacyKillSwitch.aiPersonaPolicy: aiPersonaChatbotExists=true"}},
    };
    for (const Case& c : cases) {
        const WizardConfigPtr wizard = pelloryWizard(QString::fromUtf8(c.slug));
        // Guards the dereference in the next line; an unknown slug ends the test instead of
        // reading through a null pointer.
        ASSERT_TRUE(wizard) << c.slug;
        const StepOutline got = stepOutline(*wizard);
        EXPECT_EQ(got.steps, c.steps) << c.slug;
        EXPECT_EQ(got.lists, c.lists) << c.slug;
        EXPECT_EQ(got.conditions, c.conditions) << c.slug;
    }
}

// Texts and keys that look like slips but are the schema's own, and the two
// automation services whose names the schema gives only as web domains.
TEST(WizardCatalogue, KeepsTheLaterWizardsOddSpellings)
{
    // Each row leads through slug, step, category and field to a label. The keys are checked as
    // well as the labels, because the lookup throws when a key has been tidied up:
    // forcesMajeureApplicable must keep its spelling although its label reads "Force majeure
    // applicable".
    struct Case {
        const char* slug;
        int step;
        const char* category;
        const char* field;
        const char* label;
    } cases[] = {
        {"digital", 4, "socialMediaAccounts", "memorizationSettings", "Memorialisation settings"},
        {"digital", 4, "aiAgentEstate", "ownerOrgAccount", "Organisation / account that owns it"},
        {"partners", 3, "keyContractTerms", "mfnClause", "MFN (most-favored-nation) clause"},
        {"destroy", 3, "internalWarnings", "internalWarningsInternal", "Internal only"},
        {"destroy", 1, "personConcerns", "notes", "Details"},
        {"continuity", 4, "supplierContinuityActions", "forcesMajeureApplicable", "Force majeure applicable"},
        {"continuity", 5, "qualityOfEarnings", "qoeProviderCompleted", "QoE provider / firm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(field(category(pelloryWizard(QString::fromUtf8(c.slug)), c.step, c.category), c.field).label,
                  QString::fromUtf8(c.label))
            << c.slug << ' ' << c.field;
    const QStringList platforms = field(category(digitalWizard(), 4, "automationWorkflows"), "platform").options;
    // Takes six options from position 2 on, that is the third to the eighth. The first two are not
    // compared here, nor is anything after the eighth.
    EXPECT_EQ(platforms.mid(2, 6), (QStringList{"Zapier", "Make", "Pipedream", "Workato", "Tray", "Power Automate"}));
    EXPECT_EQ(field(category(continuityWizard(), 5, "dealStructurePreferences"), "preferredStructure").options.at(6),
              QStringLiteral("Vendor take-back / crédit-vendeur"));
}

// Each required category holds its step back, named by its title, until it has
// an item, whatever the item holds; each condition shows its field for exactly
// one answer of its controller.
TEST(WizardRules, RequiredCategoriesAndConditionsOfTheLaterWizards)
{
    // The title is what the user is told about, and the key is what the draft stores the items
    // under. Both are needed, since the missing category is recognised by the one and filled
    // through the other.
    struct Required {
        const char* slug;
        int step;
        const char* title;
        const char* key;
    } required[] = {
        {"partners", 1, "Suppliers", "suppliers"},
        {"continuity", 1, "Critical people to notify", "criticalPeopleToNotify"},
        {"continuity", 3, "Interim leaders", "interimLeaders"},
    };
    for (const Required& r : required) {
        // Keeps a reference into the wizard after the returned pointer is gone, which relies on
        // the catalogue holding that wizard.
        const WizardStepDef& step = pelloryWizard(QString::fromUtf8(r.slug))->steps.at(r.step - 1);
        WizardStepDraft draft;
        const WizardCategory* missing = firstMissingRequiredCategory(step, draft);
        ASSERT_NE(missing, nullptr) << r.slug << ' ' << r.step;
        EXPECT_EQ(missing->title, QString::fromUtf8(r.title));
        // The item has no answers at all, which is enough because a step counts items. As the step
        // is complete straight after, this category is also the only required one in its step.
        draft.set(QString::fromUtf8(r.key), {WizardItem()});
        EXPECT_TRUE(isWizardStepComplete(step, draft)) << r.slug << ' ' << r.step;
    }

    const WizardCategory& crypto = category(digitalWizard(), 4, "cryptoTreasury");
    const WizardCategory& earnings = category(continuityWizard(), 5, "qualityOfEarnings");
    const WizardCategory& mandate = category(continuityWizard(), 3, "mandateOfIncapacity");
    // A condition compares with a single value, so the provider of the quality-of-earnings report
    // needs two fields: qoeProvider for the engaged status and qoeProviderCompleted for the
    // finished one. The rows check that each status shows its own field and that the first is
    // hidden once the report is complete.
    struct Shown {
        const char* name;
        const WizardCategory& category;
        const char* field;
        const char* controller;
        const char* answer;
        bool visible;
    } shown[] = {
        {"multi-sig shows the configuration", crypto, "multisigConfig", "custodyType", "Self-custody - multi-sig (m-of-n)", true},
        {"Shamir hides it", crypto, "multisigConfig", "custodyType", "Self-custody - Shamir Secret Sharing (SLIP-39)", false},
        {"no custody type hides it", crypto, "multisigConfig", "custodyType", "", false},
        {"Shamir shows the threshold", crypto, "shamirThreshold", "custodyType", "Self-custody - Shamir Secret Sharing (SLIP-39)", true},
        {"multi-sig hides the threshold", crypto, "shamirThreshold", "custodyType", "Self-custody - multi-sig (m-of-n)", false},
        {"engaged shows the QoE provider", earnings, "qoeProvider", "qoeStatus", "Engaged - in progress", true},
        {"complete hides it", earnings, "qoeProvider", "qoeStatus", "Sell-side QoE complete", false},
        {"complete shows the other provider field", earnings, "qoeProviderCompleted", "qoeStatus", "Sell-side QoE complete", true},
        {"a mandate in place shows its type", mandate, "documentType", "documentExists", "true", true},
        {"no mandate hides it", mandate, "documentType", "documentExists", "", false},
    };
    for (const Shown& s : shown) {
        // The field under test is given an answer in each row. A hidden result therefore shows
        // that the controller alone decides, and that a filled field is not shown just because it
        // has content.
        const WizardItem answers = item({{s.controller, s.answer}, {s.field, "2-of-3"}});
        EXPECT_EQ(isWizardFieldVisible(field(s.category, QString::fromUtf8(s.field)), answers), s.visible) << s.name;
    }
}

namespace {

// The page and parameters tav_routes opens for each path, one line a path.
QStringList routedPages(const QStringList& paths)
{
    // Does the same as the route test above for any list of paths, with the pages returned in the
    // order of the paths, so the caller can compare them position by position.
    QProcess tool;
    tool.start(QStringLiteral(TAV_ROUTES_TOOL), {});
    // The fatal checks of GoogleTest cannot be used in a function that returns a value. The
    // message is returned as if it were a page, so the caller's comparison fails and prints the
    // reason.
    if (!tool.waitForStarted())
        return {QStringLiteral("tav_routes did not start")};
    // join() puts a line break between the paths, and the added one ends the last line, so the
    // last path is written as a full line like the others.
    tool.write(paths.join(u'\n').toUtf8() + '\n');
    tool.closeWriteChannel();
    tool.waitForFinished();
    QStringList pages;
    for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        pages << line.section(u'\t', 1, 2);
    return pages;
}

} // namespace

TEST(WizardRoutes, LaterWizardsOpenTheStepPageForTheirSteps)
{
    // Each wizard is asked for a step it has and for the one just past its end: partners has 6
    // steps, digital 4, destroy 4 and continuity 6. A step added to a wizard turns its placeholder
    // row into a page, and both the path and the expectation have to move on by one.
    const QStringList paths = {"/en/pellory/partners/step6", "/en/pellory/partners/step7", "/ar/pellory/digital/step4",
                               "/en/pellory/digital/step5",  "/en/pellory/destroy/step1",  "/en/pellory/destroy/step5",
                               "/fr/pellory/continuity/step6", "/en/pellory/continuity/step7"};
    const QString placeholder = QStringLiteral("PlaceholderScreen\ticon=apartment titleKey=routeTitlePelloryPro");
    EXPECT_EQ(routedPages(paths), (QStringList{"BusinessWizardStepScreen\tlocale=en step=6 wizardSlug=partners", placeholder,
                                               "BusinessWizardStepScreen\tlocale=ar step=4 wizardSlug=digital", placeholder,
                                               "BusinessWizardStepScreen\tlocale=en step=1 wizardSlug=destroy", placeholder,
                                               "BusinessWizardStepScreen\tlocale=fr step=6 wizardSlug=continuity", placeholder}));
}
