/*
 * Supplies the texts of the update screen from the stored gate and starts the installation on
 * request. The gate is fixed at construction, which is why the text properties can be constant.
 * Only the attempt counter changes afterwards.
 */
#include "services/updater/update_required_model.h"

#include "core/background.h"

#include "l10n/app_localizations.h"

#include <QPointer>
#include <QtDebug>

namespace tav {

UpdateRequiredModel::UpdateRequiredModel(MinVersionGate gate, std::shared_ptr<UpdaterService> updater, QObject* parent)
    : QObject(parent), m_gate(std::move(gate)), m_updater(std::move(updater))
{
}

const AppLocalizations& UpdateRequiredModel::messages() const { return lookupAppLocalizations(u"en"); }

QString UpdateRequiredModel::title() const { return messages().text(QStringLiteral("updateRequiredTitle")); }

QString UpdateRequiredModel::message() const
{
    return m_gate.message ? *m_gate.message : messages().text(QStringLiteral("updateRequiredDefaultMessage"));
}

QString UpdateRequiredModel::versionLine() const
{
    // The minimum is optional in the gate, so it must be tested before the longer format
    // dereferences it.
    if (!m_gate.minimum)
        return messages().format(QStringLiteral("updateRequiredInstalled"), {{QStringLiteral("current"), m_gate.current.toString()}});
    return messages().format(QStringLiteral("updateRequiredInstalledWithMinimum"),
                             {{QStringLiteral("current"), m_gate.current.toString()},
                              {QStringLiteral("minimum"), m_gate.minimum->toString()}});
}

QString UpdateRequiredModel::buttonLabel() const { return messages().text(QStringLiteral("updateRequiredButton")); }

void UpdateRequiredModel::updateNow()
{
    // Counted and signalled before the installation starts, so failed attempts are included.
    ++m_installAttempts;
    Q_EMIT installAttemptsChanged();
    // On failure the screen stays as it is; the user may try again.
    auto install = [](std::shared_ptr<UpdaterService> updater) -> QCoro::Task<void> {
        co_await updater->installUpdateAndRestart();
    };
    // The updater is passed as a by-value parameter, not captured, so the coroutine's own frame
    // keeps it alive while the installation is suspended.
    runInBackground(install(m_updater), this, {QStringLiteral("updater"), {}});
}

} // namespace tav
