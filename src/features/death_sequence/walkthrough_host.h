#pragma once

#include "navigation/page_scopes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

namespace tav {

class DemoDeathController;

// The light of the autoplay spotlight for an animation at `progress` (0 to 1):
// 0 while the animation is not running; otherwise the progress eased by the
// cubic curve (0, 0, 0.58, 1) rises to full light over the first quarter and
// fades out over the other three.
double spotlightIntensity(double progress, bool running);

// The portal type shown for a role of the record ("reporter", ...); empty for
// any other text.
QString walkthroughPortalType(const QString& role);

// The portal types that are not built yet; the shell shows the coming-soon
// card in their place.
const QStringList& pendingPortals();

// The walkthrough's host: which of its three modes is shown, and the step
// counter the guided mode advances. Every change of mode starts the simulation
// afresh; so does the end of the first frame the host's window shows, which
// clears what a previous visit left. Nothing here is written when the host
// goes before that frame.
class DeathSequenceHostModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(tav::DeathSequenceHostModel::Mode mode READ mode NOTIFY modeChanged FINAL)
    Q_PROPERTY(int stepTick READ stepTick NOTIFY stepTickChanged FINAL)
public:
    enum class Mode { Splash, Autoplay, Explore };
    Q_ENUM(Mode)

    explicit DeathSequenceHostModel(QObject* parent = nullptr);

    Mode mode() const { return m_mode; }
    int stepTick() const { return m_stepTick; }

    // Shows another mode and resets the simulation; the mode already shown
    // changes nothing.
    Q_INVOKABLE void setMode(tav::DeathSequenceHostModel::Mode mode);
    // One step of the guided mode was applied.
    Q_INVOKABLE void advanceStep();
    // Resets the simulation once the window of `host` has shown a frame, if
    // `host` is still there then.
    Q_INVOKABLE void resetAfterFirstFrame(QQuickItem* host);

Q_SIGNALS:
    void modeChanged();
    void stepTickChanged();

private:
    DemoDeathController* controller();
    void waitForFrameOf(QQuickWindow* window);

    PageScopes* m_scopes = nullptr;
    Mode m_mode = Mode::Splash;
    int m_stepTick = 0;
    QPointer<QQuickItem> m_host;
    bool m_scheduled = false;
};

// The spotlight's light as the QML animation runs.
class SpotlightCurve : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double progress MEMBER m_progress NOTIFY changed FINAL)
    Q_PROPERTY(bool running MEMBER m_running NOTIFY changed FINAL)
    Q_PROPERTY(double intensity READ intensity NOTIFY changed FINAL)
public:
    using QObject::QObject;
    double intensity() const { return spotlightIntensity(m_progress, m_running); }
Q_SIGNALS:
    void changed();

private:
    double m_progress = 0;
    bool m_running = false;
};

// The portal of a role: its type, and whether that type is not built yet.
class WalkthroughPortals : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString typeOf(const QString& role) const { return walkthroughPortalType(role); }
    Q_INVOKABLE bool pending(const QString& type) const { return pendingPortals().contains(type); }
};

} // namespace tav
