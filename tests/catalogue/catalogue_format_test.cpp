// The catalogue reader refuses documents whose references or attributes do not
// hold together, naming the fault.

#include "vaultdata/entry_schemas.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <limits>

using namespace tav;

namespace {

// Sets only the four attributes that every field here carries, with the key in capitals as its
// label. Attributes tied to a type, such as options or bounds, are added by the caller.
QJsonObject field(const char* key, const char* type, const char* group)
{
    return {{"key", key}, {"type", type}, {"label", QString::fromLatin1(key).toUpper()}, {"group", group}};
}

// A document the reader accepts, which the other tests change in one place. Their numbers are
// positions in its field list: 0 name, 1 kind, 2 extra, 3 flag, 4 note, 5 refs, 6 file, 7 share.
// Adding or moving a field here shifts what withField changes.
QJsonObject baseCatalogue()
{
    QJsonObject kind = field("kind", "select", "A");
    kind["options"] = QJsonArray{"X", "Y"};
    QJsonObject extra = field("extra", "text", "B");
    // A condition on a select must equal one of its options, here X. The one on the checkbox below
    // uses the text "true", not a JSON boolean.
    extra["showIf"] = QJsonObject{{"field", "kind"}, {"equals", "X"}};
    QJsonObject note = field("note", "textarea", "B");
    note["showIf"] = QJsonObject{{"field", "flag"}, {"equals", "true"}};
    QJsonObject refs = field("refs", "entryRefs", "B");
    refs["refSectionId"] = "s1";
    QJsonObject file = field("file", "attachment", "B");
    file["accept"] = "image/*";
    file["multiple"] = false;
    file["maxSizeMb"] = 10;
    QJsonObject share = field("share", "number", "B");
    share["min"] = 0;
    share["max"] = 100;
    const QJsonObject schema{
        {"slug", "edit-thing"}, {"title", "Thing"}, {"subtitle", "A thing"}, {"sectionId", "s1"},
        {"titleFieldKey", "name"}, {"groups", QJsonArray{"A", "B"}},
        {"fields", QJsonArray{field("name", "text", "A"), kind, extra, field("flag", "checkbox", "B"), note, refs, file, share}},
    };
    // The item count of 3 beside a single preview item is accepted, so the two need not agree. The
    // second section has neither a schema nor keywords, which is accepted as well.
    auto section = [](const char* id) {
        return QJsonObject{{"id", id}, {"slug", id}, {"title", "T"}, {"subtitle", "S"}, {"icon", "home"},
                           {"itemCount", 3}, {"previewItems", QJsonArray{"One"}}};
    };
    return {{"sections", QJsonArray{section("s1"), section("s2")}},
            {"sectionKeywords", QJsonObject{{"s1", QJsonArray{"one", "deux"}}}},
            {"schemas", QJsonArray{schema}}};
}

QByteArray bytes(const QJsonObject& o) { return QJsonDocument(o).toJson(); }

// Applies a change to field `index` of the only schema.
QJsonObject withField(int index, const std::function<void(QJsonObject&)>& change)
{
    // Qt's JSON getters return copies, so each level taken out has to be put back into its parent,
    // from the field up to the root. Without one of these steps the change would be lost and the
    // document would stay valid.
    QJsonObject root = baseCatalogue();
    QJsonArray schemas = root["schemas"].toArray();
    QJsonObject schema = schemas[0].toObject();
    QJsonArray fields = schema["fields"].toArray();
    QJsonObject f = fields[index].toObject();
    change(f);
    fields[index] = f;
    schema["fields"] = fields;
    schemas[0] = schema;
    root["schemas"] = schemas;
    return root;
}

// The same copying and putting back for changes to the schema itself, such as its groups or title
// field.
QJsonObject withSchema(const std::function<void(QJsonObject&)>& change)
{
    QJsonObject root = baseCatalogue();
    QJsonArray schemas = root["schemas"].toArray();
    QJsonObject schema = schemas[0].toObject();
    change(schema);
    schemas[0] = schema;
    root["schemas"] = schemas;
    return root;
}

} // namespace

TEST(CatalogueFormat, ReadsAWellFormedDocument)
{
    const EntryCatalogue catalogue = parseEntryCatalogue(bytes(baseCatalogue()));
    ASSERT_EQ(catalogue.schemas.size(), 1);
    const EntrySchema& schema = *catalogue.schemas.first();
    EXPECT_EQ(schema.fields.size(), 8);
    const FieldDef* file = schema.field(QStringLiteral("file"));
    EXPECT_EQ(file->maxSizeMb, 10);
    EXPECT_FALSE(file->multiple);
    const FieldDef* name = schema.field(QStringLiteral("name"));
    // The name field sets none of these attributes, so these are the reader's defaults: several
    // files allowed, 50 as the largest size, not required. The file field above overrides the
    // first two.
    EXPECT_TRUE(name->multiple);
    EXPECT_EQ(name->maxSizeMb, 50);
    EXPECT_FALSE(name->required);
    EXPECT_EQ(catalogue.previewItems.value(QStringLiteral("s1")), QStringList{QStringLiteral("One")});
    EXPECT_EQ(catalogue.sectionKeywords.value(QStringLiteral("s1")), (QStringList{"one", "deux"}));
}

TEST(CatalogueFormat, RefusesBrokenDocuments)
{
    struct Case {
        const char* what;
        QJsonObject document;
        // Part of the expected error text. It ties the refusal to the intended fault, so a
        // document refused for some other reason still fails the test.
        const char* message;
    };
    // Each document should hold the one fault it is named for. The repeated key case also drops
    // the options and turns the field into text, so that a leftover option list is not reported
    // instead. It takes away the kind field that extra's condition names, so the repeated key must
    // be reported before conditions are checked. The numeric cases sit just past a limit: 101
    // against a maximum of 100, and 2147483648, one above the largest int.
    const Case cases[] = {
        {"unknown attribute", withField(0, [](QJsonObject& f) { f["helptext"] = "x"; }), "unknown attribute \"helptext\""},
        {"unknown type", withField(0, [](QJsonObject& f) { f["type"] = "string"; }), "unknown field type"},
        {"group outside the list", withField(0, [](QJsonObject& f) { f["group"] = "C"; }), "group \"C\""},
        {"unused group", withSchema([](QJsonObject& s) { s["groups"] = QJsonArray{"A", "B", "C"}; }), "group \"C\" has no field"},
        {"title field missing", withSchema([](QJsonObject& s) { s["titleFieldKey"] = "title"; }), "title field"},
        {"unknown section", withSchema([](QJsonObject& s) { s["sectionId"] = "s9"; }), "unknown section"},
        {"condition on unknown field",
         withField(2, [](QJsonObject& f) { f["showIf"] = QJsonObject{{"field", "kinds"}, {"equals", "X"}}; }),
         "condition on unknown field"},
        {"condition on no option",
         withField(2, [](QJsonObject& f) { f["showIf"] = QJsonObject{{"field", "kind"}, {"equals", "true"}}; }),
         "is not an option"},
        {"checkbox condition other than true",
         withField(4, [](QJsonObject& f) { f["showIf"] = QJsonObject{{"field", "flag"}, {"equals", "yes"}}; }),
         "checkbox condition"},
        {"options on a text field", withField(0, [](QJsonObject& f) { f["options"] = QJsonArray{"A"}; }), "options"},
        {"select without options", withField(1, [](QJsonObject& f) { f.remove("options"); }), "options"},
        {"repeated option", withField(1, [](QJsonObject& f) { f["options"] = QJsonArray{"X", "X"}; }), "repeats"},
        {"reference to unknown section", withField(5, [](QJsonObject& f) { f["refSectionId"] = "s9"; }), "unknown section"},
        {"entryRefs without section", withField(5, [](QJsonObject& f) { f.remove("refSectionId"); }), "entryRefs"},
        {"file settings on text", withField(0, [](QJsonObject& f) { f["maxSizeMb"] = 5; }), "attachment"},
        {"bounds on text", withField(0, [](QJsonObject& f) { f["min"] = 1; }), "number"},
        {"min above max", withField(7, [](QJsonObject& f) { f["min"] = 101; }), "min is above max"},
        {"fractional bound", withField(7, [](QJsonObject& f) { f["max"] = 99.5; }), "integer"},
        {"bound above the int range", withField(7, [](QJsonObject& f) { f["max"] = 2147483648.0; }),
         "\"max\" must be an integer from -2147483648 to 2147483647"},
        {"bound below the int range", withField(7, [](QJsonObject& f) { f["min"] = -2147483649.0; }),
         "\"min\" must be an integer from"},
        {"file size far beyond the int range", withField(6, [](QJsonObject& f) { f["maxSizeMb"] = 1e300; }),
         "\"maxSizeMb\" must be an integer from"},
        {"item count beyond the int range",
         [] {
             // The change lies outside the schemas, so neither helper fits, and a lambda called on
             // the spot builds the document. Five billion is a whole number but does not fit an
             // int.
             QJsonObject r = baseCatalogue();
             QJsonArray sections = r["sections"].toArray();
             QJsonObject first = sections[0].toObject();
             first["itemCount"] = 5e9;
             sections[0] = first;
             r["sections"] = sections;
             return r;
         }(),
         "\"itemCount\" must be an integer from"},
        {"required not a flag", withField(0, [](QJsonObject& f) { f["required"] = "yes"; }), "true or false"},
        {"blank label", withField(0, [](QJsonObject& f) { f["label"] = "  "; }), "label"},
        {"repeated key", withField(1, [](QJsonObject& f) { f["key"] = "name"; f.remove("options"); f["type"] = "text"; }),
         "appears twice"},
        {"upper-case keyword",
         [] { QJsonObject r = baseCatalogue(); r["sectionKeywords"] = QJsonObject{{"s1", QJsonArray{"Tax"}}}; return r; }(),
         "lower case"},
        {"repeated schema", [] {
             // The same schema is appended again, so the two entries are identical and each is
             // valid by itself.
             QJsonObject r = baseCatalogue();
             QJsonArray s = r["schemas"].toArray();
             s.append(s[0]);
             r["schemas"] = s;
             return r;
         }(), "appears twice"},
    };
    // Reaching the line after the parse means that nothing was thrown, and that counts as a
    // failure. The loop then goes on, so one run reports every case that goes wrong.
    for (const Case& c : cases) {
        try {
            parseEntryCatalogue(bytes(c.document));
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const CatalogueFormatError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(c.message)))
                << c.what << ": " << e.what();
        }
    }
    // Text that is not complete JSON, and JSON whose root is not an object, end in the same
    // exception type as a faulty catalogue.
    EXPECT_THROW(parseEntryCatalogue("{"), CatalogueFormatError);
    EXPECT_THROW(parseEntryCatalogue("[]"), CatalogueFormatError);
}

TEST(CatalogueFormat, AcceptsBoundsAtTheEndsOfTheIntRange)
{
    // Both ends of the range are allowed, the counterpart of the refused values one step beyond
    // them. A double holds both numbers exactly, so nothing is rounded on the way through JSON.
    const QJsonObject document = withField(7, [](QJsonObject& f) {
        f["min"] = -2147483648.0;
        f["max"] = 2147483647.0;
    });
    const EntryCatalogue catalogue = parseEntryCatalogue(bytes(document));
    const FieldDef* share = catalogue.schemas.first()->field(QStringLiteral("share"));
    EXPECT_EQ(share->min, std::numeric_limits<int>::min());
    EXPECT_EQ(share->max, std::numeric_limits<int>::max());
}
