/*
 * Holds the tutorial's fixed list of steps, each with its message keys and route, and hands it to
 * a list model once, at construction.
 */
#include "features/help/tutorial_steps.h"

#include "navigation/routes.h"

namespace tav {

const QList<TutorialStep>& tutorialSteps()
{
    // The numbers are written out, not taken from the position, so inserting or moving a step
    // means renumbering the ones after it.
    static const QList<TutorialStep> steps{
        {1, QStringLiteral("helpTutorialIdentity"), QStringLiteral("helpTutorialIdentityText"), Routes::myIdentity()},
        {2, QStringLiteral("helpTutorialDocuments"), QStringLiteral("helpTutorialDocumentsText"), Routes::vault()},
        {3, QStringLiteral("helpTutorialBeneficiaries"), QStringLiteral("helpTutorialBeneficiariesText"), Routes::recipients()},
        {4, QStringLiteral("helpTutorialDelivery"), QStringLiteral("helpTutorialDeliveryText"), Routes::securityDelivery()},
        {5, QStringLiteral("helpTutorialNotary"), QStringLiteral("helpTutorialNotaryText"), Routes::findProfessional()},
    };
    return steps;
}

TutorialStepsModel::TutorialStepsModel(QObject* parent)
    : QObject(parent), m_steps(GadgetListModel::of<TutorialStep>(this))
{
    m_steps->setRows(tutorialSteps());
}

} // namespace tav
