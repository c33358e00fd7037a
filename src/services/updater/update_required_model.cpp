#include "services/updater/update_required_model.h"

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
    if (!m_gate.minimum)
        return messages().format(QStringLiteral("updateRequiredInstalled"), {{QStringLiteral("current"), m_gate.current.toString()}});
    return messages().format(QStringLiteral("updateRequiredInstalledWithMinimum"),
                             {{QStringLiteral("current"), m_gate.current.toString()},
                              {QStringLiteral("minimum"), m_gate.minimum->toString()}});
}

QString UpdateRequiredModel::buttonLabel() const { return messages().text(QStringLiteral("updateRequiredButton")); }

void UpdateRequiredModel::updateNow()
{
    ++m_installAttempts;
    Q_EMIT installAttemptsChanged();
    [](QPointer<UpdateRequiredModel> self, std::shared_ptr<UpdaterService> updater) -> QCoro::Task<void> {
        try {
            co_await updater->installUpdateAndRestart();
        } catch (const std::exception& e) {
            // The screen stays as it is; the user may try again.
            qDebug().noquote() << "[updater]" << e.what();
        }
    }(this, m_updater);
}

} // namespace tav
