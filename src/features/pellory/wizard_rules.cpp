/*
 * Pure functions over the text answers of wizard items, with no state beyond a constant slug list.
 * Visibility and completeness checks read answers through wizardAnswer, so an absent answer and an
 * empty one count alike. The completeness predicates only test whether the matching firstMissing
 * search returns nullptr, which keeps the yes/no result and the reported gap in step.
 */
#include "features/pellory/wizard_rules.h"

namespace tav {

QString wizardAnswer(const WizardItem& item, const QString& fieldKey)
{
    const QString* answer = item.find(fieldKey);
    return answer ? *answer : QString();
}

QString toggleAnswer(bool on) { return on ? kToggleOn : QString(); }

bool isToggleOn(const QString& answer) { return answer == kToggleOn; }

QStringList splitChoices(const QString& answer)
{
    // Splitting an empty string would yield one empty piece, and the first choice toggled on would
    // then give "|||a" instead of "a".
    return answer.isEmpty() ? QStringList() : answer.split(kAnswerSeparator);
}

QString joinChoices(const QStringList& choices) { return choices.join(kAnswerSeparator); }

QString toggleChoice(const QString& answer, const QString& choice)
{
    QStringList choices = splitChoices(answer);
    // removeAll returns how many entries it dropped, so 0 means not chosen; toggling "a" in
    // "a|||b" gives "b", and again "b|||a".
    if (!choices.removeAll(choice))
        choices.append(choice);
    return joinChoices(choices);
}

bool isWizardFieldVisible(const WizardField& field, const WizardItem& item)
{
    return !field.showIf || wizardAnswer(item, field.showIf->field) == field.showIf->equals;
}

const WizardField* firstMissingRequiredField(const WizardCategory& category, const WizardItem& item)
{
    for (const WizardField& field : category.fields)
        if (field.required && isWizardFieldVisible(field, item) && wizardAnswer(item, field.key).trimmed().isEmpty())
            return &field;
    return nullptr;
}

bool isWizardItemComplete(const WizardCategory& category, const WizardItem& item)
{
    return firstMissingRequiredField(category, item) == nullptr;
}

const WizardCategory* firstMissingRequiredCategory(const WizardStepDef& step, const WizardStepDraft& draft)
{
    for (const WizardCategory& category : step.categories) {
        if (category.optionality != WizardOptionality::required_)
            continue;
        const QList<WizardItem>* items = draft.find(category.key);
        if (!items || items->isEmpty())
            return &category;
    }
    return nullptr;
}

bool isWizardStepComplete(const WizardStepDef& step, const WizardStepDraft& draft)
{
    return firstMissingRequiredCategory(step, draft) == nullptr;
}

std::optional<QString> nextWizardSlug(const QString& slug)
{
    static const QStringList order{
        QStringLiteral("business-overview"), QStringLiteral("operations"), QStringLiteral("financial"),
        QStringLiteral("legal"),             QStringLiteral("hr"),         QStringLiteral("partners"),
        QStringLiteral("digital"),           QStringLiteral("continuity"), QStringLiteral("destroy"),
    };
    const qsizetype at = order.indexOf(slug);
    // An unknown slug gives -1; "destroy" is at 8 of 9, so 8 + 1 stops here.
    if (at < 0 || at + 1 >= order.size())
        return std::nullopt;
    return order.at(at + 1);
}

} // namespace tav
