#pragma once

#include "design/gadget_list_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tav {

// One step of the tutorial: its number from 1, its texts and the page where
// it is done (Routes).
struct TutorialStep {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(int number MEMBER number)
    Q_PROPERTY(QString titleKey MEMBER titleKey)
    Q_PROPERTY(QString textKey MEMBER textKey)
    Q_PROPERTY(QString route MEMBER route)
public:
    int number = 0;
    QString titleKey;
    QString textKey;
    QString route;
    friend bool operator==(const TutorialStep&, const TutorialStep&) = default;
};

// Identity, documents, beneficiaries, delivery, notary: the five steps in order.
const QList<TutorialStep>& tutorialSteps();

// The tutorial's steps as rows for its page.
class TutorialStepsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tav::GadgetListModel* steps READ steps CONSTANT)
public:
    explicit TutorialStepsModel(QObject* parent = nullptr);
    GadgetListModel* steps() const { return m_steps; }

private:
    GadgetListModel* m_steps;
};

} // namespace tav
