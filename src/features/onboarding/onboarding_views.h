#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tav {

// How one segment of a step progress bar is drawn.
enum class StepSegmentTone { done, current, upcoming };
StepSegmentTone stepSegmentTone(int index, int currentStep);

// The tone of an education panel: a warning wins over a positive note.
enum class EduTone { neutral, positive, warning };
EduTone eduTone(bool positive, bool warning);

// The logo's width in the onboarding page frame for a window this wide.
int onboardingLogoWidth(qreal windowWidth);


// The rules the onboarding views lay out, for QML.
class OnboardingViews : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // Not default-constructible on purpose: Qt 6.4 would then build its own
    // instance for QML instead of calling create().
    explicit OnboardingViews(QObject* parent) : QObject(parent) {}
    static OnboardingViews* create(QQmlEngine*, QJSEngine*) { return new OnboardingViews(nullptr); }

    // "done", "current" or "upcoming".
    Q_INVOKABLE QString segmentTone(int index, int currentStep) const;
    // "warning", "positive" or "neutral".
    Q_INVOKABLE QString eduTone(bool positive, bool warning) const;
    Q_INVOKABLE int logoWidth(qreal windowWidth) const { return onboardingLogoWidth(windowWidth); }
    // Capitals for labels; scripts without case (Arabic) come back unchanged.
    Q_INVOKABLE QString upper(const QString& text) const { return text.toUpper(); }
};

} // namespace tav
