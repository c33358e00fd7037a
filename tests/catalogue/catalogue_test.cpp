// The built-in catalogue, checked schema by schema against the tables it was
// written from: counts, flags, conditions, option counts and file settings.

#include "vaultdata/entry_schemas.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace tav;

namespace {

// Splits a table cell into the list that collect() is compared with. SkipEmptyParts matters for
// the "" cells: without it, splitting an empty text gives one empty string, and a schema with no
// sensitive fields would fail against an empty list. Conditions pass ';' instead of a space
// because their values can hold spaces, as in "category=Wine / spirits".
QStringList words(const char* text, char separator = ' ')
{
    return QString::fromUtf8(text).split(QLatin1Char(separator), Qt::SkipEmptyParts);
}

// One expected schema. The list cells are flat text in field order and are compared as ordered
// lists, so a field that moved past another listed one fails just like one that was added, lost or
// renamed.
struct SchemaRow {
    const char* slug;
    const char* title;
    const char* sectionId;
    const char* titleFieldKey;
    int fieldCount;
    int groupCount;
    const char* required;     // keys of required fields, in order
    const char* sensitive;    // keys of sensitive fields, in order
    const char* conditions;   // key:controller=value, ";"-separated, in order
    // A field counts as a choice field here when its option list is not empty, whatever its type.
    const char* optionCounts; // key=count for every choice field, in order
    const char* attachments;  // key:accept:n|1:maxSizeMb, in order
};

// Row order is part of the expectation: HoldsTheSixteenSchemasInCatalogueOrder compares it with
// entrySchemas(). A new schema needs its row at the same position as in the catalogue, and the
// literal 16 in that test raised as well. Slugs must stay distinct, since each one also becomes a
// test name.
const SchemaRow kSchemaRows[] = {
    {"edit-identity-document", "Identity document", "personal-identification", "documentType", 32, 7,
     "documentType nameOnDocument documentNumber countryOrIssuer",
     "documentNumber accessInstructions",
     "digitalWalletPlatform:linkedToDigitalWallet=true;digitalVersionLocation:hasDigitalVersion=true;continuingEducationDueDate:continuingEducationRequired=true;apostilleStatus:apostilleRequired=true",
     "documentType=44 apostilleStatus=3 deliveryPreference=3",
     "documentScans:image/*,application/pdf:n:20"},
    {"edit-personal-profile", "Personal profile", "personal-identification", "legalFullName", 40, 7,
     "legalFullName dateOfBirth primaryNationality",
     "primaryGovId taxIdPrimary taxIdSecondary healthCardNumber",
     "",
     "maritalStatus=7 residencyStatus=6 bloodType=9 organDonor=3 languagesSpoken=26 preferredLanguage=26 deliveryPreference=3",
     "photo:image/*:1:10"},
    {"edit-asset-entry", "Asset / digital access", "assets-digital-access", "assetName", 69, 12,
     "assetName assetCategory",
     "accessInstructions twoFactorBackupCodes seedPhrase walletPassphrase hardwareWalletPin exchange2faBackup",
     "legacyContactDetails:legacyContactSet=true",
     "assetCategory=34 mfaMethod=9 walletType=8 socialLegacyAction=7 digitalFootprintAction=6 aiAgentSuccessionAction=6 currency=18 deliveryPreference=3",
     "evidence:application/pdf,image/*:n:25"},
    {"edit-person-entry", "Person", "family-beneficiaries", "fullName", 52, 12,
     "fullName relationship",
     "governmentIdNumber passportNumber",
     "guardianForWhom:isDesignatedGuardian=true;beneficiaryType:isBeneficiary=true;beneficiaryPercentage:isBeneficiary=true;distributionMethod:isBeneficiary=true;entitledAssets:isBeneficiary=true;distributionAgeTrigger:isMinor=true;trustTypeForMinor:isMinor=true;specialNeedsFlag:isMinor=true;minorGuardianName:isMinor=true",
     "relationship=18 childKind=6 governmentIdType=8 legalCapacity=5 beneficiaryType=3 distributionMethod=6 trustTypeForMinor=6 digitalMemorialPreference=5 organDonorStatus=3 bloodType=9 bodyDispositionPreference=6 preferredDeliveryLanguage=14 contactPreference=3",
     "supportingDocuments:application/pdf,image/*:n:20"},
    {"edit-trusted-person", "Trusted person", "family-beneficiaries", "fullName", 25, 6,
     "fullName roleType",
     "passportNumber",
     "coAuthorityWith:coAuthorityRequired=true",
     "roleType=13 specialization=10 verificationMethod=6",
     ""},
    {"edit-property", "Property", "home-possessions", "propertyName", 67, 12,
     "propertyName propertyType address",
     "accessCodes safeLocation",
     "",
     "propertyType=11 currency=18 deliveryPreference=3",
     "photos:image/*:n:25 deedsAndDocuments:application/pdf,image/*:n:50"},
    {"edit-vehicle", "Vehicle", "home-possessions", "vehicleName", 49, 9,
     "vehicleName vehicleType",
     "",
     "",
     "vehicleType=13 fuelType=5 condition=5 titleStatus=6 currency=18 location=24 deliveryPreference=3",
     "photos:image/*:n:25 titleAndRegistrationDocuments:application/pdf,image/*:n:25"},
    {"edit-valuable", "Valuable", "home-possessions", "itemName", 50, 10,
     "itemName category",
     "accessInstructions",
     "caliber:category=Firearm;firearmRegistration:category=Firearm;firearmPermit:category=Firearm;firearmStorage:category=Firearm;vineyard:category=Wine / spirits;vintage:category=Wine / spirits;cellarLocation:category=Wine / spirits;drinkingWindow:category=Wine / spirits;quantity:category=Wine / spirits",
     "category=16 condition=5 location=24 currency=18 deliveryPreference=3",
     "photos:image/*:n:25 certificatesAndAppraisals:application/pdf,image/*:n:25"},
    {"edit-home-item", "Home item", "home-possessions", "itemName", 24, 5,
     "itemName category",
     "",
     "",
     "category=17 location=24 condition=5 currency=18 deliveryPreference=3",
     "photos:image/*:n:25 receipt:application/pdf,image/*:n:10"},
    {"edit-legal-document", "Legal document", "legal-financial-documents", "title", 80, 15,
     "title documentType",
     "accessInstructions witness1IdNumber witness2IdNumber",
     "aiPlatformUsed:isAiAssisted=true;reviewedByLicensedCounsel:isAiAssisted=true;holoEntirelyHandwritten:isHolographicWill=true;holoDatedByHand:isHolographicWill=true;holoSignedByTestator:isHolographicWill=true;holoJurisdictionRecognises:isHolographicWill=true;designatedBeneficiaryType:secureActApplicable=true;rmdStartDate:secureActApplicable=true;inheritedIraRulesApply:secureActApplicable=true;rmdNotes:secureActApplicable=true;apostilleStatus:requiresApostille=true",
     "documentType=31 trustType=12 qesLevel=4 reviewStatus=7 reviewerKind=7 reviewFrequency=4 designatedBeneficiaryType=6 apostilleStatus=3 deliveryPreference=3",
     "scannedDocuments:application/pdf,image/*:n:50"},
    {"edit-financial-document", "Financial document", "legal-financial-documents", "title", 48, 11,
     "title documentType",
     "accountOrReference policyNumber accessInstructions",
     "",
     "documentType=22 accountType=15 currency=18 status=7 premiumFrequency=5 insuranceRiders=9 deliveryPreference=3",
     "supportingDocuments:application/pdf,image/*:n:25"},
    {"edit-memory-entry", "Memory", "memories-personal-notes", "title", 15, 4,
     "title story",
     "",
     "",
     "category=14 legacyProject=7 deliveryPreference=3",
     "photosAndVideo:image/*,video/*:n:250"},
    {"edit-message-entry", "Personal message", "memories-personal-notes", "title", 19, 5,
     "title messageType shareMoment",
     "",
     "aiMemorialPersonaNotes:aiMemorialChatbotConsent=true;translationLanguage:translationNeeded=true",
     "messageType=14 shareMoment=4 language=14 translationLanguage=14 deliveryPreference=3",
     "videoMessage:video/*:1:500 audioMessage:audio/*:1:100"},
    {"edit-wish-entry", "Wish", "memories-personal-notes", "title", 18, 5,
     "title wishType content",
     "",
     "legalDocumentRef:isLegallyBinding=true",
     "wishType=22 deliveryPreference=3",
     "supportingDocuments:application/pdf,image/*:n:20"},
    {"edit-destroy-entry", "Destroy entry", "to-be-destroyed", "itemName", 27, 6,
     "itemName",
     "",
     "aiPlatformsForOptOut:aiTrainingDataOptOut=true;biometricServicesHeld:biometricDataDeletion=true;dnaServices:dnaDataDeletion=true;cloudPhotoServices:cloudPhotoPurge=true;smartHomeDevices:smartHomeDataPurge=true",
     "itemCategory=15 socialMemorialization=5 method=7 proofMethod=6",
     "preDestructionEvidence:application/pdf,image/*:n:20"},
    {"my-identity", "My Identity", "my-identity", "legalFullName", 45, 5,
     "legalFirstName legalLastName dateOfBirth placeOfBirthCountry primaryNationality mothersMaidenName primaryEmail mobile currentAddress maritalStatus habitualResidence taxResidence primaryIdType primaryIdCountry primaryIdNumber primaryIdExpiresOn",
     "mothersMaidenName primaryIdNumber secondaryIdNumber taxId",
     "mailingAddress:mailingAddressDifferent=true;matrimonialRegime:maritalStatus=Married",
     "gender=5 maritalStatus=7 matrimonialRegime=9 primaryIdType=8 secondaryIdType=8",
     ""},
};

// Walks the fields in schema order and formats those that pred accepts, so the result can be
// compared with a table cell position by position. fmt runs only after pred has said yes; the
// callers rely on this when fmt dereferences an optional such as showIf.
template <typename Pred, typename Fmt>
QStringList collect(const EntrySchema& schema, Pred pred, Fmt fmt)
{
    QStringList out;
    for (const FieldDef& f : schema.fields)
        if (pred(f))
            out.append(fmt(f));
    return out;
}

} // namespace

// Compares slugs only; what each schema contains is left to SchemaTable.
TEST(EntryCatalogue, HoldsTheSixteenSchemasInCatalogueOrder)
{
    QStringList slugs;
    for (const EntrySchemaPtr& schema : entrySchemas())
        slugs.append(schema->slug);
    QStringList expected;
    for (const SchemaRow& row : kSchemaRows)
        expected.append(QString::fromUtf8(row.slug));
    // The literal count is separate from the table, so dropping a schema together with its row
    // still fails here even though the two lists would agree.
    EXPECT_EQ(slugs.size(), 16);
    EXPECT_EQ(slugs, expected);
}

// Carries no state of its own. It exists so that each row runs as a separate test and a mismatch
// in one schema does not hide the results of the others.
class SchemaTable : public ::testing::TestWithParam<SchemaRow> {};

// Looks the schema up by slug, as a caller would, and rebuilds every cell of its row from the
// field definitions. The checks after the lookup are EXPECTs, so one run reports all the cells
// that differ.
TEST_P(SchemaTable, MatchesItsTable)
{
    const SchemaRow& row = GetParam();
    const EntrySchemaPtr schema = schemaBySlug(QString::fromUtf8(row.slug));
    // Has to be an ASSERT: the lines below dereference the schema, and a slug that is not found
    // gives a null pointer.
    ASSERT_TRUE(schema) << row.slug;
    EXPECT_EQ(schema->title, QString::fromUtf8(row.title));
    EXPECT_EQ(schema->sectionId, QString::fromUtf8(row.sectionId));
    EXPECT_EQ(schema->titleFieldKey, QString::fromUtf8(row.titleFieldKey));
    // The totals catch an added or lost field that has no flag, condition, options or file
    // settings and so appears in none of the lists below.
    EXPECT_EQ(schema->fields.size(), row.fieldCount);
    EXPECT_EQ(schema->groups.size(), row.groupCount);
    EXPECT_EQ(collect(*schema, [](const FieldDef& f) { return f.required; }, [](const FieldDef& f) { return f.key; }),
              words(row.required));
    EXPECT_EQ(collect(*schema, [](const FieldDef& f) { return f.sensitive; }, [](const FieldDef& f) { return f.key; }),
              words(row.sensitive));
    // Writes each condition as key:controller=value. The field matrimonialRegime, shown when
    // maritalStatus equals Married, becomes "matrimonialRegime:maritalStatus=Married". Fields
    // without showIf are left out, so a condition added to a field the row does not list fails
    // too.
    EXPECT_EQ(collect(
                  *schema, [](const FieldDef& f) { return f.showIf.has_value(); },
                  [](const FieldDef& f) { return f.key + u':' + f.showIf->field + u'=' + f.showIf->equals; }),
              words(row.conditions, ';'));
    // Because the filter looks at the options and not at the type, a select that lost all its
    // options disappears from this list and fails against the row, where it would still be named.
    EXPECT_EQ(collect(
                  *schema, [](const FieldDef& f) { return !f.options.isEmpty(); },
                  [](const FieldDef& f) { return f.key + u'=' + QString::number(f.options.size()); }),
              words(row.optionCounts));
    // Filters by type, so an attachment field is listed even if its file settings were never
    // filled in.
    EXPECT_EQ(collect(
                  *schema, [](const FieldDef& f) { return f.type == FieldType::attachment; },
                  [](const FieldDef& f) {
                      // A missing accept list becomes an empty part, giving something like
                      // "key::n:20". That shows up as a plain mismatch instead of an exception
                      // from reading an empty optional.
                      return f.key + u':' + f.accept.value_or(QString()) + u':' + (f.multiple ? u'n' : u'1') + u':'
                          + QString::number(f.maxSizeMb);
                  }),
              words(row.attachments));
}

// Makes one test per row and names it after the slug, so a failing schema can be read from the
// test name and run alone with a filter.
INSTANTIATE_TEST_SUITE_P(AllSchemas, SchemaTable, ::testing::ValuesIn(kSchemaRows),
                         [](const auto& info) {
                             std::string name = info.param.slug;
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so "edit-home-item" is registered as
                             // "edit_home_item".
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

// Checks the links inside the catalogue without using the table: sections, title fields, groups,
// conditions and entry references. A wrong key in any of these would still compile, since they are
// all plain strings. The two SCOPED_TRACE calls add the schema slug and field key to each failure
// message.
TEST(EntryCatalogue, EveryReferenceResolves)
{
    QSet<QString> sectionIds;
    for (const VaultSection& section : vaultSections())
        sectionIds.insert(section.id);
    for (const EntrySchemaPtr& schema : entrySchemas()) {
        SCOPED_TRACE(schema->slug.toStdString());
        // My Identity has a section id of its own that is not among vaultSections(), so it is
        // admitted by name.
        EXPECT_TRUE(sectionIds.contains(schema->sectionId) || schema->sectionId == SectionIds::myIdentity);
        EXPECT_NE(schema->field(schema->titleFieldKey), nullptr);
        // Starts afresh for each schema, because keys are unique only within one: "title" is a
        // field of several schemas.
        QSet<QString> keys;
        for (const FieldDef& field : schema->fields) {
            SCOPED_TRACE(field.key.toStdString());
            // The check has to come before the insert; the other way round every key would be
            // reported as a duplicate.
            EXPECT_FALSE(keys.contains(field.key));
            keys.insert(field.key);
            // Asserted because the next line dereferences the group. A failed ASSERT leaves the
            // whole test, so the remaining fields and schemas stay unchecked until this one is put
            // right.
            ASSERT_TRUE(field.group.has_value());
            EXPECT_TRUE(schema->groups.contains(*field.group));
            // No built-in field uses separate option labels or nested children. A schema that
            // starts to use either has to change these two expectations.
            EXPECT_TRUE(field.optionLabels.isEmpty());
            EXPECT_TRUE(field.children.isEmpty());
            if (field.showIf) {
                // The controller is looked up in the same schema, so a condition cannot depend on
                // a field of another form.
                const FieldDef* controller = schema->field(field.showIf->field);
                ASSERT_NE(controller, nullptr);
                // A checkbox condition compares with the text "true". For any other controller the
                // value must be one of its options: renaming the option "Firearm" without its
                // conditions would leave caliber waiting for a value that can no longer be chosen.
                if (controller->type == FieldType::checkbox)
                    EXPECT_EQ(field.showIf->equals, QStringLiteral("true"));
                else
                    EXPECT_TRUE(controller->options.contains(field.showIf->equals));
            }
            // Only entryRefs fields may name a target section, and they must name one. The target
            // has to be in vaultSections(), so my-identity, admitted above as a schema's own
            // section, is not accepted here.
            if (field.type == FieldType::entryRefs)
                EXPECT_TRUE(field.refSectionId && sectionIds.contains(*field.refSectionId));
            else
                EXPECT_FALSE(field.refSectionId.has_value());
        }
        // The reverse of the group check above: each declared group needs at least one field.
        // Together they make the group list and the groups used by the fields the same set, with
        // no empty group.
        for (const QString& group : schema->groups)
            EXPECT_TRUE(std::any_of(schema->fields.begin(), schema->fields.end(),
                                    [&](const FieldDef& f) { return f.group == group; }))
                << group.toStdString();
    }
}

// Samples texts and settings that the table cannot express, such as placeholders, labels, single
// options and number limits. Strings are compared exactly, so any change of wording, punctuation
// or accent in one of them has to be made here too.
TEST(EntryCatalogue, KeepsTheTextsAsWritten)
{
    const EntrySchemaPtr identity = schemaBySlug(QStringLiteral("my-identity"));
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->subtitle,
              QStringLiteral("The cornerstone of your vault - fill this once, and every form pre-fills from here."));
    EXPECT_EQ(identity->sectionId, QStringLiteral("my-identity"));
    // The schema names a section that sectionById() does not know. Code that goes from a schema to
    // its section must therefore be ready for a null pointer.
    EXPECT_EQ(sectionById(identity->sectionId), nullptr);
    EXPECT_EQ(identity->field(QStringLiteral("civilStatusRegistryReference"))->placeholder,
              QStringLiteral("e.g. Acte de naissance n° 1234"));
    // Conditions the source tables leave out stay unconditioned.
    EXPECT_FALSE(identity->field(QStringLiteral("secondaryIdCountry"))->showIf);
    // Compares the optional with a plain ShowIf, which is false for an empty optional, so this
    // checks both that a condition exists and what it says.
    EXPECT_EQ(identity->field(QStringLiteral("matrimonialRegime"))->showIf,
              (ShowIf{QStringLiteral("maritalStatus"), QStringLiteral("Married")}));

    const EntrySchemaPtr asset = schemaBySlug(QStringLiteral("edit-asset-entry"));
    const FieldDef* footprint = asset->field(QStringLiteral("digitalFootprintAction"));
    // Indexes start at 0, so this is the third of the six options.
    EXPECT_EQ(footprint->options.at(2), QStringLiteral("Preserve and memoriialize"));
    // The key and the label of this field are worded quite differently; the pair is pinned so that
    // neither is adjusted to fit the other.
    EXPECT_EQ(asset->field(QStringLiteral("memorizationInstructions"))->label,
              QStringLiteral("Cancellation / transition instructions"));
    EXPECT_FALSE(asset->field(QStringLiteral("multiSigCoSigners"))->showIf);
    EXPECT_EQ(asset->field(QStringLiteral("derivationPath"))->placeholder, QStringLiteral("e.g. m/44'/0'/0'/0/0"));

    const EntrySchemaPtr person = schemaBySlug(QStringLiteral("edit-person-entry"));
    // Follows one conditional number field through all its settings: the limits 0 and 100, the
    // suffix, the checkbox that shows it and its group.
    const FieldDef* allocation = person->field(QStringLiteral("beneficiaryPercentage"));
    EXPECT_EQ(allocation->type, FieldType::number);
    EXPECT_EQ(allocation->min, 0);
    EXPECT_EQ(allocation->max, 100);
    EXPECT_EQ(allocation->suffix, QStringLiteral("%"));
    EXPECT_EQ(allocation->showIf, (ShowIf{QStringLiteral("isBeneficiary"), QStringLiteral("true")}));
    EXPECT_EQ(allocation->group, QStringLiteral("Beneficiary designation"));

    const EntrySchemaPtr identityDoc = schemaBySlug(QStringLiteral("edit-identity-document"));
    const FieldDef* docType = identityDoc->field(QStringLiteral("documentType"));
    // Three neighbours from the middle of the 44 options, the 26th to the 28th. The table holds
    // only the option count, which would not notice options that were swapped or replaced one for
    // one.
    EXPECT_EQ(docType->options.at(25), QStringLiteral("Global Entry card"));
    EXPECT_EQ(docType->options.at(26), QStringLiteral("NEXUS card"));
    EXPECT_EQ(docType->options.at(27), QStringLiteral("CLEAR membership"));

    const EntrySchemaPtr legal = schemaBySlug(QStringLiteral("edit-legal-document"));
    // Neither field has a condition, which agrees with the conditions cell of this schema's row.
    EXPECT_FALSE(legal->field(QStringLiteral("notaryCommissionNumber"))->showIf);
    EXPECT_FALSE(legal->field(QStringLiteral("reviewerKind"))->showIf);
    // All four fields hang on the same checkbox, so they appear and disappear together.
    for (const char* key : {"holoEntirelyHandwritten", "holoDatedByHand", "holoSignedByTestator", "holoJurisdictionRecognises"})
        EXPECT_EQ(legal->field(QLatin1String(key))->showIf,
                  (ShowIf{QStringLiteral("isHolographicWill"), QStringLiteral("true")}));

    for (const char* slug : {"edit-memory-entry", "edit-message-entry"}) {
        const EntrySchemaPtr schema = schemaBySlug(QLatin1String(slug));
        // Comparing the whole list also fixes the number: each of the two schemas has exactly one
        // entryRefs field, and it points to the family section. The formatter dereferences
        // refSectionId, which EveryReferenceResolves requires of every such field.
        const auto refs = collect(*schema, [](const FieldDef& f) { return f.type == FieldType::entryRefs; },
                                  [](const FieldDef& f) { return *f.refSectionId; });
        EXPECT_EQ(refs, QStringList{SectionIds::familyBeneficiaries}) << slug;
    }
    // Slug lookup is exact. A different case or a null string finds nothing, and there is no
    // fallback schema.
    EXPECT_FALSE(schemaBySlug(QStringLiteral("Edit-Property")));
    EXPECT_FALSE(schemaBySlug(QString()));
}

// Ties three things together: the enum value, its position in allFieldTypes() and its wire name.
// Inserting a type in the middle shifts the values after it and fails here; a new type needs its
// name at the matching place in this array.
TEST(FieldTypes, FourteenInIndexOrderWithWireNames)
{
    const char* names[] = {"text",  "textarea", "number",       "date",  "email",      "phone",    "select",
                           "multiselect", "radio", "checkbox", "nestedObject", "array", "attachment", "entryRefs"};
    // Asserted because the loop reads indexes 0 to 13 whatever the real size is.
    ASSERT_EQ(allFieldTypes().size(), 14u);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(int(allFieldTypes()[i]), i);
        EXPECT_EQ(fieldTypeName(allFieldTypes()[i]), QLatin1String(names[i]));
        // Reads the name back, so writing and reading must agree for each type and not merely be
        // right on one side.
        EXPECT_EQ(fieldTypeFromName(QLatin1String(names[i])), allFieldTypes()[i]);
    }
    // Names are matched whole and by case: a capital letter or a missing final "s" gives no type
    // at all.
    EXPECT_FALSE(fieldTypeFromName(QStringLiteral("Text")));
    EXPECT_FALSE(fieldTypeFromName(QStringLiteral("entryRef")));
}
