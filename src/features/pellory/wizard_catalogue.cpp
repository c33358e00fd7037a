/*
 * Builds the wizard catalogue from JSON and refuses it at the first rule it breaks. Parsing
 * descends from wizard list to wizard, step, category and field, and each level extends a dotted
 * place name that its errors carry. Each list is checked against the entries already parsed, which
 * is how duplicate keys and conditions on later fields are caught. The built-in wizards are
 * gathered from their resource files into the same document shape that parseWizardCatalogue
 * accepts, so both sources pass the same checks. The finished wizards are shared as pointers to
 * const and looked up by slug.
 */
#include "features/pellory/wizard_catalogue.h"

#include "vaultdata/catalogue_json.h"
#include "vaultdata/entry_schemas.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <array>

namespace tav {

namespace {

using namespace catalogue_json;

// One resource file per wizard, in the order the catalogue lists them.
constexpr std::array kWizardFiles = {"business-overview", "legal",   "financial",  "operations", "hr",
                                     "partners",          "digital", "continuity", "destroy"};

// Returns the parsed object of one wizard file without looking at its attributes; parseWizard
// checks those later. A file that cannot be opened and one that is not a JSON object both end in
// an error naming the resource path.
QJsonValue readWizardResource(const char* slug)
{
    const QString path = QStringLiteral(":/Testavia/features/pellory/wizards/%1.json").arg(QLatin1String(slug));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CatalogueFormatError(QStringLiteral("missing resource ") + path);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        fail(path, QStringLiteral("not a JSON object (%1)").arg(error.errorString()));
    return document.object();
}

// The position in this array is the enumerator's value, so names must stay in the order of
// WizardFieldType. Swapping two entries would silently read one type as the other.
constexpr std::array kFieldTypeNames = {"text",   "textarea", "date",  "email",       "phone",
                                        "select", "number",   "toggle", "radio", "multiselect",
                                        "beneficiaryPicker"};
// Parallel to WizardOptionality in the same way; the underscore in "required_" is part of the name
// as the files write it.
constexpr std::array kOptionalityNames = {"required_", "recommended", "optional"};

// Maps a name to the enumerator at the same position: "date" stands at index 2 of kFieldTypeNames
// and gives WizardFieldType::date. The match is exact, including case, and an unknown name gives
// nothing, leaving the caller to decide whether that is an error.
template <typename Enum, std::size_t N>
std::optional<Enum> enumFromName(const std::array<const char*, N>& names, const QString& name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (name == QLatin1String(names[i]))
            return Enum(i);
    return std::nullopt;
}

QJsonArray requireList(const QJsonObject& object, const QString& key, const QString& where, bool nonEmpty)
{
    const QJsonValue value = object.value(key);
    // An absent key gives an undefined value, which is not an array, so a missing list fails like
    // one of the wrong type.
    if (!value.isArray() || (nonEmpty && value.toArray().isEmpty()))
        fail(where, QStringLiteral("\"%1\" must be a%2 list").arg(key, nonEmpty ? QStringLiteral(" non-empty") : QString()));
    return value.toArray();
}

// The value a condition compares with must be one the controlling field can
// hold: "true" or "" for a toggle, an option for a select or radio field.
void checkCondition(const WizardField& field, const QList<WizardField>& earlier, const QString& where)
{
    // The caller must have set field.showIf, as it is dereferenced without a test.
    const WizardShowIf& showIf = *field.showIf;
    const WizardField* controller = nullptr;
    // At most one candidate can match, because parseField refuses a repeated key before the field
    // joins the list.
    for (const WizardField& candidate : earlier)
        if (candidate.key == showIf.field)
            controller = &candidate;
    if (!controller)
        fail(where, QStringLiteral("condition on \"%1\", which is no earlier field of the category").arg(showIf.field));
    switch (controller->type) {
    case WizardFieldType::toggle:
        if (showIf.equals != QLatin1String("true") && !showIf.equals.isEmpty())
            fail(where, QStringLiteral("a toggle condition must equal \"true\" or \"\""));
        return;
    case WizardFieldType::select:
    case WizardFieldType::radio:
        if (!controller->options.contains(showIf.equals))
            fail(where, QStringLiteral("condition value \"%1\" is not an option").arg(showIf.equals));
        return;
    // Multiselect lands here as well although it has options: a condition tests one exact value,
    // while such an answer can hold several choices.
    default:
        fail(where, QStringLiteral("a condition must refer to a toggle, select or radio field"));
    }
}

WizardField parseField(const QJsonObject& json, const QList<WizardField>& earlier, const QString& category)
{
    // The key is read leniently here, before it is validated, so that even an error about the key
    // itself can name its category. Without a key the place ends in a dot.
    const QString where = category + QLatin1Char('.') + json.value(QStringLiteral("key")).toString();
    requireKnownKeys(json,
                     {QStringLiteral("key"), QStringLiteral("label"), QStringLiteral("type"), QStringLiteral("required"),
                      QStringLiteral("options"), QStringLiteral("placeholder"), QStringLiteral("showIf")},
                     where);
    WizardField field;
    field.key = requireText(json, QStringLiteral("key"), where);
    field.label = requireText(json, QStringLiteral("label"), where);
    const auto type = wizardFieldTypeFromName(requireText(json, QStringLiteral("type"), where));
    if (!type)
        fail(where, QStringLiteral("unknown field type \"%1\"").arg(json.value(QStringLiteral("type")).toString()));
    // Both the type and the key are reserved, so the field that parseCategory appends to a list
    // category cannot collide with a written one. Inline categories are held to the same rule.
    if (*type == WizardFieldType::beneficiaryPicker || field.key == kRecipientFieldKey)
        fail(where, QStringLiteral("the recipient field is added by the reader, never written"));
    field.type = *type;
    field.required = optionalBool(json, QStringLiteral("required"), false, where);
    if (json.contains(QStringLiteral("options")))
        field.options = textList(json.value(QStringLiteral("options")), where + QStringLiteral(".options"), true);
    // Fails when the two sides are equal: a select without options is true on both, a text field
    // with options is false on both. After this line, options are present exactly for the choice
    // types.
    if (wizardFieldHasOptions(field.type) == field.options.isEmpty())
        fail(where, QStringLiteral("options belong to select, radio and multiselect fields, which need them"));
    field.placeholder = optionalText(json, QStringLiteral("placeholder"), where);
    if (json.contains(QStringLiteral("showIf"))) {
        const QString at = where + QStringLiteral(".showIf");
        const QJsonObject showIf = requireObject(json.value(QStringLiteral("showIf")), at);
        requireKnownKeys(showIf, {QStringLiteral("field"), QStringLiteral("equals")}, at);
        // "equals" is tested only for being a string, not with requireText, because the empty text
        // is a valid value for a toggle condition.
        if (!showIf.value(QStringLiteral("equals")).isString())
            fail(at, QStringLiteral("\"equals\" must be a text"));
        field.showIf = WizardShowIf{requireText(showIf, QStringLiteral("field"), at),
                                    showIf.value(QStringLiteral("equals")).toString()};
        checkCondition(field, earlier, where);
    }
    for (const WizardField& other : earlier)
        if (other.key == field.key)
            fail(where, QStringLiteral("the field key appears twice in its category"));
    return field;
}

// Leaves required at false and sets no options. It goes straight into the category, since
// parseField would reject its key and type.
WizardField recipientField()
{
    WizardField field;
    field.key = kRecipientFieldKey;
    field.label = kRecipientFieldLabel;
    field.type = WizardFieldType::beneficiaryPicker;
    return field;
}

WizardCategory parseCategory(const QJsonObject& json, const QString& step)
{
    const QString where = step + QLatin1Char('.') + json.value(QStringLiteral("key")).toString();
    requireKnownKeys(json,
                     {QStringLiteral("key"), QStringLiteral("title"), QStringLiteral("icon"),
                      QStringLiteral("optionality"), QStringLiteral("description"), QStringLiteral("addButtonLabel"),
                      QStringLiteral("itemLabel"), QStringLiteral("fields")},
                     where);
    WizardCategory category;
    category.key = requireText(json, QStringLiteral("key"), where);
    category.title = requireText(json, QStringLiteral("title"), where);
    category.icon = requireText(json, QStringLiteral("icon"), where);
    const auto optionality = wizardOptionalityFromName(requireText(json, QStringLiteral("optionality"), where));
    if (!optionality)
        fail(where, QStringLiteral("unknown optionality \"%1\"").arg(json.value(QStringLiteral("optionality")).toString()));
    category.optionality = *optionality;
    category.description = optionalText(json, QStringLiteral("description"), where);
    category.addButtonLabel = optionalText(json, QStringLiteral("addButtonLabel"), where);
    category.itemLabel = optionalText(json, QStringLiteral("itemLabel"), where);
    // Because the two labels come together or not at all, isListCategory needs to look at only one
    // of them.
    if (category.addButtonLabel.has_value() != category.itemLabel.has_value())
        fail(where, QStringLiteral("a list category has both an add-button and an item label, an inline one neither"));
    // The list being filled is also passed as the earlier fields. Each field is parsed completely
    // before it is appended, so it sees those above it but never itself.
    for (const QJsonValue& field : requireList(json, QStringLiteral("fields"), where, true))
        category.fields.append(parseField(requireObject(field, where + QStringLiteral(".fields")), category.fields, where));
    // Comes after the loop so that the recipient field is always the last one, and no written
    // field can name it as a controller.
    if (isListCategory(category))
        category.fields.append(recipientField());
    return category;
}

WizardStepDef parseStep(const QJsonValue& value, int position, const QString& wizard)
{
    // The zero-based position marks the place until the number is validated; from then on the step
    // is named by its number.
    const QString where = wizard + QStringLiteral(".steps[%1]").arg(position);
    const QJsonObject json = requireObject(value, where);
    requireKnownKeys(json,
                     {QStringLiteral("number"), QStringLiteral("title"), QStringLiteral("sectionTitle"),
                      QStringLiteral("sectionDescription"), QStringLiteral("categories")},
                     where);
    WizardStepDef step;
    const std::optional<int> number = optionalInt(json, QStringLiteral("number"), where);
    // A missing number also compares unequal and fails here, so the dereference below always has a
    // value. At position 2 the only accepted number is 3.
    if (number != position + 1)
        fail(where, QStringLiteral("\"number\" must be %1: steps are numbered 1..n in order").arg(position + 1));
    step.number = *number;
    step.title = requireText(json, QStringLiteral("title"), where);
    step.sectionTitle = optionalText(json, QStringLiteral("sectionTitle"), where).value_or(step.title);
    step.sectionDescription = requireText(json, QStringLiteral("sectionDescription"), where);
    // Gives places such as "legal.s2", to which the category and field keys are added further
    // down.
    const QString at = wizard + QStringLiteral(".s") + QString::number(step.number);
    for (const QJsonValue& category : requireList(json, QStringLiteral("categories"), where, true)) {
        WizardCategory parsed = parseCategory(requireObject(category, at), at);
        for (const WizardCategory& other : step.categories)
            if (other.key == parsed.key)
                fail(at, QStringLiteral("category \"%1\" appears twice").arg(parsed.key));
        step.categories.append(std::move(parsed));
    }
    return step;
}

WizardConfigPtr parseWizard(const QJsonValue& value, int index)
{
    // The slug is not known until the value is an object, so this first check can only name the
    // index.
    const QJsonObject json = requireObject(value, QStringLiteral("wizards[%1]").arg(index));
    const QString where = QStringLiteral("wizard ") + json.value(QStringLiteral("slug")).toString();
    requireKnownKeys(json,
                     {QStringLiteral("slug"), QStringLiteral("title"), QStringLiteral("icon"), QStringLiteral("sectionKey"),
                      QStringLiteral("steps")},
                     where);
    WizardConfig wizard;
    wizard.slug = requireText(json, QStringLiteral("slug"), where);
    wizard.title = requireText(json, QStringLiteral("title"), where);
    wizard.icon = requireText(json, QStringLiteral("icon"), where);
    wizard.sectionKey = requireText(json, QStringLiteral("sectionKey"), where);
    // Steps may be an empty list, unlike categories and fields, but the key itself must be there.
    const QJsonArray steps = requireList(json, QStringLiteral("steps"), where, false);
    for (int i = 0; i < steps.size(); ++i)
        wizard.steps.append(parseStep(steps.at(i), i, wizard.slug));
    return std::make_shared<const WizardConfig>(std::move(wizard));
}

} // namespace

// at() throws std::out_of_range for a value outside the enumeration instead of reading past the
// table.
QString wizardFieldTypeName(WizardFieldType type) { return QLatin1String(kFieldTypeNames.at(std::size_t(type))); }

std::optional<WizardFieldType> wizardFieldTypeFromName(const QString& name)
{
    return enumFromName<WizardFieldType>(kFieldTypeNames, name);
}

QString wizardOptionalityName(WizardOptionality optionality)
{
    return QLatin1String(kOptionalityNames.at(std::size_t(optionality)));
}

std::optional<WizardOptionality> wizardOptionalityFromName(const QString& name)
{
    return enumFromName<WizardOptionality>(kOptionalityNames, name);
}

bool wizardFieldHasOptions(WizardFieldType type)
{
    return type == WizardFieldType::select || type == WizardFieldType::radio || type == WizardFieldType::multiselect;
}

bool isListCategory(const WizardCategory& category) { return category.addButtonLabel.has_value(); }

namespace {

// The common path of both entry points. Slugs must be unique because pelloryWizard returns the
// first match, which would make a second wizard with the same slug unreachable.
QList<WizardConfigPtr> parseWizardList(const QJsonObject& root)
{
    requireKnownKeys(root, {QStringLiteral("wizards")}, QStringLiteral("wizards"));
    QList<WizardConfigPtr> wizards;
    const QJsonArray list = requireList(root, QStringLiteral("wizards"), QStringLiteral("catalogue"), true);
    for (int i = 0; i < list.size(); ++i) {
        WizardConfigPtr wizard = parseWizard(list.at(i), i);
        for (const WizardConfigPtr& other : wizards)
            if (other->slug == wizard->slug)
                fail(QStringLiteral("wizards"), QStringLiteral("\"%1\" appears twice").arg(wizard->slug));
        wizards.append(std::move(wizard));
    }
    return wizards;
}

} // namespace

QList<WizardConfigPtr> parseWizardCatalogue(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        fail(QStringLiteral("wizards"), QStringLiteral("not a JSON object (%1)").arg(error.errorString()));
    return parseWizardList(document.object());
}

const QList<WizardConfigPtr>& pelloryWizards()
{
    // Built once on first use and never changed afterwards.
    static const QList<WizardConfigPtr> wizards = [] {
        // If a resource throws, the static stays uninitialised and the next call runs this again
        // from the start, so a failure is reported at every call.
        QJsonArray list;
        for (const char* slug : kWizardFiles)
            list.append(readWizardResource(slug));
        // Each file holds a single wizard, so they are wrapped into one list; this also catches
        // two files that carry the same slug.
        return parseWizardList(QJsonObject{{QStringLiteral("wizards"), list}});
    }();
    return wizards;
}

// The returned pointer shares ownership of the catalogue's own wizard. Callers must test it for
// null before use.
WizardConfigPtr pelloryWizard(const QString& slug)
{
    for (const WizardConfigPtr& wizard : pelloryWizards())
        if (wizard->slug == slug)
            return wizard;
    return nullptr;
}

// These lookups go by the "slug" attribute inside the file, not by the resource name in
// kWizardFiles. Changing that attribute makes the matching function return null.
WizardConfigPtr businessOverviewWizard() { return pelloryWizard(QStringLiteral("business-overview")); }
WizardConfigPtr legalWizard() { return pelloryWizard(QStringLiteral("legal")); }
WizardConfigPtr financialWizard() { return pelloryWizard(QStringLiteral("financial")); }
WizardConfigPtr operationsWizard() { return pelloryWizard(QStringLiteral("operations")); }
WizardConfigPtr hrWizard() { return pelloryWizard(QStringLiteral("hr")); }
WizardConfigPtr partnersWizard() { return pelloryWizard(QStringLiteral("partners")); }
WizardConfigPtr digitalWizard() { return pelloryWizard(QStringLiteral("digital")); }
WizardConfigPtr continuityWizard() { return pelloryWizard(QStringLiteral("continuity")); }
WizardConfigPtr destroyWizard() { return pelloryWizard(QStringLiteral("destroy")); }

} // namespace tav
