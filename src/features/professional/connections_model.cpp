/*
 * Joins the owner's connections with the professional directory into two card lists, active and
 * past, and withdraws an active connection on request. A change of either query or of the locale
 * rebuilds both lists from nothing in refresh(). A withdrawal runs as a background coroutine that
 * holds its own texts and guarded pointers, so it needs nothing from the model once started. It
 * doesn't touch the lists itself: the cards change when the connections query reports a change.
 */
#include "features/professional/connections_model.h"

#include "core/background.h"
#include "core/scope_registry.h"
#include "design/confirm_dialog.h"
#include "design/snack_messenger.h"
#include "features/professional/professional_labels.h"
#include "features/professional/professional_scope.h"
#include "l10n/app_localizations.h"
#include "l10n/long_date.h"

#include <QQuickItem>

namespace tav {

namespace {

// What the dialog and the notices of one withdrawal read.
struct WithdrawTexts {
    QString title;
    QString message;
    QString confirm;
    QString done;
    QString failed;
};

// The withdrawal stands on its own once confirmed: the service and the
// messenger outlive the page that asked. The messenger is taken before the
// dialog opens.
QCoro::Task<void> confirmWithdrawal(QPointer<QQuickItem> context, QPointer<ProfessionalService> service,
                                    QPointer<SnackMessenger> snacks, QString connectionId, WithdrawTexts texts)
{
    // The coroutine is suspended here while the dialog is open. Its parameters are taken by value,
    // so the id and texts stay alive in its frame whatever the caller does.
    const bool yes = co_await showTavConfirmDialog(context.data(), texts.title, texts.message, texts.confirm, true);
    // The service is tested after the wait, because it may have been destroyed while the dialog
    // was open.
    if (!yes || !service)
        co_return;
    // Only the service's own refusal is turned into a notice; any other exception leaves the
    // coroutine and falls to runInBackground().
    try {
        service->withdrawConnection(connectionId);
    } catch (const ProfessionalServiceException&) {
        if (snacks)
            snacks->show(texts.failed);
        co_return;
    }
    if (snacks)
        snacks->show(texts.done);
}

QString dateText(const QDateTime& when, const QString& locale)
{
    // An invalid date gives an empty text, which refresh() takes as the sign to leave that date
    // out.
    return when.isValid() ? longInviteDate(when.toString(Qt::ISODateWithMs), locale) : QString();
}

} // namespace

ConnectionsModel::ConnectionsModel(QObject* parent)
    : QObject(parent),
      m_active(GadgetListModel::of<ConnectionCard>(this)),
      m_past(GadgetListModel::of<ConnectionCard>(this))
{
}

void ConnectionsModel::attach(ProfessionalScope& scope, SnackMessenger* snacks)
{
    m_scope = &scope;
    m_snacks = snacks;
    m_connections = &scope.connections();
    connect(&scope.connections(), &LiveQueryBase::changed, this, &ConnectionsModel::refresh);
    // The directory may arrive after the connections; its change then replaces the ids shown as
    // names.
    connect(&scope.directory(), &LiveQueryBase::changed, this, &ConnectionsModel::refresh);
    // The signals tell of later changes only, so values that are already there are read now.
    refresh();
}

void ConnectionsModel::componentComplete()
{
    ScopeRegistry* registry = registryOf(m_scopes, "connections");
    if (!registry)
        return;
    attach(registry->get<ProfessionalScope>(), &registry->get<SnackMessenger>());
}

const AppLocalizations& ConnectionsModel::messages() const { return professionalMessages(m_locale); }

void ConnectionsModel::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    refresh();
}

QString ConnectionsModel::state() const
{
    // m_connections is set together with m_scope, so this test also guards the use of m_scope
    // below. It turns null again if the query is destroyed.
    if (!m_connections)
        return QStringLiteral("loading");
    const auto& value = m_scope->connections().value();
    // The error is tested before loading, so a value that reports both shows as "error".
    if (value.hasError())
        return QStringLiteral("error");
    return value.isLoading() ? QStringLiteral("loading") : QStringLiteral("ready");
}

void ConnectionsModel::refresh()
{
    QList<ConnectionCard> active;
    QList<ConnectionCard> past;
    // In any other state both lists stay empty, which clears the cards of an earlier ready state.
    if (state() == QLatin1String("ready")) {
        const AppLocalizations& m = messages();
        const auto& directory = m_scope->directory().value();
        for (const Connection& connection : m_scope->connections().value().value()) {
            ConnectionCard card;
            card.connectionId = connection.connectionId;
            card.name = connection.professionalId;
            // A directory that is loading or failed doesn't hold the cards back; they keep the id
            // as name, with no type or firm.
            if (directory.hasValue() && !directory.hasError())
                for (const Professional& professional : directory.value())
                    if (professional.professionalId == connection.professionalId) {
                        card.name = professional.name;
                        card.typeLabel = professionalTypeLabel(m, professional.type);
                        card.firm = professional.firm;
                        break;
                    }
            card.status = connectionStatusKey(connection.status);
            card.statusText = connectionStatusLabel(m, connection.status);
            // Joining a list puts the separator only between two dates: with both valid the line
            // reads "requested · changed", with one valid it is that text alone.
            QStringList dates;
            if (const QString date = dateText(connection.requestedAt, m_locale); !date.isEmpty())
                dates.append(m.format(QStringLiteral("professionalRequestedOn"), {{QStringLiteral("date"), date}}));
            if (const QString date = dateText(connection.changedAt, m_locale); !date.isEmpty())
                dates.append(m.format(QStringLiteral("professionalChangedOn"), {{QStringLiteral("date"), date}}));
            card.datesText = dates.join(QStringLiteral(" · "));
            // The label follows the same split as withdraw(): a request is cancelled, an accepted
            // connection is revoked. Other statuses leave it empty.
            if (connection.status == ConnectionStatus::requested)
                card.withdrawLabel = m.text(QStringLiteral("professionalCancelRequestConfirm"));
            else if (connection.status == ConnectionStatus::accepted)
                card.withdrawLabel = m.text(QStringLiteral("professionalRevokeConfirm"));
            (isActive(connection.status) ? active : past).append(card);
        }
    }
    // Both lists are set before changed() is emitted, because hasConnections() counts their rows
    // when it is read again.
    m_active->setRows(active);
    m_past->setRows(past);
    Q_EMIT changed();
}

void ConnectionsModel::withdraw(QQuickItem* context, const QString& connectionId)
{
    // The message area first, before anything can take the page away.
    const QPointer<SnackMessenger> snacks = m_snacks;
    if (!m_scope || state() != QLatin1String("ready"))
        return;
    // The status is looked up afresh by id, since the card that was pressed may be out of date. An
    // id no longer listed, or one that is now past, ends the call without a dialog.
    std::optional<ConnectionStatus> status;
    for (const Connection& connection : m_scope->connections().value().value())
        if (connection.connectionId == connectionId)
            status = connection.status;
    if (!status || !isActive(*status))
        return;
    const AppLocalizations& m = messages();
    const bool request = *status == ConnectionStatus::requested;
    const auto text = [&m](const char* key) { return m.text(QString::fromLatin1(key)); };
    // The texts are resolved before the dialog opens, so the notice afterwards keeps the language
    // the question was asked in, even if the locale changes meanwhile.
    WithdrawTexts texts{
        .title = text(request ? "professionalCancelRequestTitle" : "professionalRevokeTitle"),
        .message = text(request ? "professionalCancelRequestText" : "professionalRevokeText"),
        .confirm = text(request ? "professionalCancelRequestConfirm" : "professionalRevokeConfirm"),
        .done = text(request ? "professionalRequestCancelled" : "professionalConnectionRevokedNotice"),
        .failed = text("professionalLoadError"),
    };
    ProfessionalService* service = &m_scope->service();
    runInBackground(confirmWithdrawal(context, service, snacks, connectionId, std::move(texts)), service,
                    {.area = QStringLiteral("professional"), .onFailure = {}});
}

} // namespace tav
