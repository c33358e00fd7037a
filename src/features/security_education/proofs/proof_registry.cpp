/*
 * Finds a chapter's proof type by slug in a fixed table and builds it as a QML item at run time.
 * liveProofForSlug first asks hasProof, then has makeView compile a tiny QML document and create
 * its object, and last ties the item's complete() signal to the caller's handler through a relay
 * object that the item owns. A failure on the way is logged, the half-made object is deleted and
 * the caller gets null.
 */
#include "features/security_education/proofs/proof_registry.h"

#include <QDebug>
#include <QMetaMethod>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QUrl>

namespace tav {

namespace {

// Runs a proof's completion handler when the proof emits complete(). A child
// of the proof: it goes with it, and so does the connection.
class CompletionRelay : public QObject {
    Q_OBJECT
public:
    CompletionRelay(std::function<void()> onComplete, QObject* proof)
        : QObject(proof), m_onComplete(std::move(onComplete))
    {
    }

public Q_SLOTS:
    // A slot rather than a lambda: the proof's signal is found by name at run time and connected
    // through QMetaMethod, which needs a method known to the meta-object at the receiving end.
    void relay()
    {
        if (m_onComplete)
            m_onComplete();
    }

private:
    std::function<void()> m_onComplete;
};

SecProofRow row(const char* slug, const char* type)
{
    return {QString::fromLatin1(slug), QString::fromLatin1(type)};
}

} // namespace

const QList<SecProofRow>& secProofTable()
{
    // Built on the first call and kept until the program ends, so the returned reference can be
    // held.
    static const QList<SecProofRow> rows{
        row("zero-knowledge", "ZeroKnowledgeProof"),
        row("recovery-phrase", "RecoveryPhraseProof"),
        row("encryption-stack", "EncryptionStackProof"),
        row("split-key", "SplitKeyProof"),
        row("content-blind-authorization", "ContentBlindAuthProof"),
        row("audit-trail", "AuditTrailProof"),
        row("secret-garden", "SecretGardenProof"),
        row("beneficiary-delivery", "BeneficiaryDeliveryProof"),
        row("quantum", "QuantumProof"),
        row("compliance", "ComplianceMapProof"),
        row("sovereignty", "SovereigntyProof"),
        row("covenant", "CovenantProof"),
    };
    return rows;
}

std::optional<QString> secProofTypeForSlug(QStringView slug)
{
    for (const SecProofRow& proof : secProofTable())
        if (proof.slug == slug)
            return proof.type;
    return std::nullopt;
}

const QStringList& proofsNotBuilt()
{
    // CovenantProof is the one type of the table not listed, so by default hasProof is true for
    // "covenant" alone. A type taken off this list must exist in the QML module, or
    // liveProofForSlug logs an error and returns null.
    static const QStringList types{
        // Act I.
        QStringLiteral("ZeroKnowledgeProof"),
        QStringLiteral("RecoveryPhraseProof"),
        // Act II: stand-ins until their proofs are written.
        QStringLiteral("EncryptionStackProof"),
        QStringLiteral("SplitKeyProof"),
        QStringLiteral("ContentBlindAuthProof"),
        QStringLiteral("AuditTrailProof"),
        QStringLiteral("SecretGardenProof"),
        QStringLiteral("BeneficiaryDeliveryProof"),
        // Act III.
        QStringLiteral("QuantumProof"),
        QStringLiteral("ComplianceMapProof"),
        QStringLiteral("SovereigntyProof"),
    };
    return types;
}

ProofRegistry::~ProofRegistry() = default;

bool ProofRegistry::hasProof(QStringView slug) const
{
    const std::optional<QString> type = secProofTypeForSlug(slug);
    return type && !m_notBuilt.contains(*type);
}

QQuickItem* ProofRegistry::liveProofForSlug(const QString& slug, std::function<void()> onComplete, QQmlContext& context,
                                            const QVariantMap& properties) const
{
    if (!hasProof(slug))
        return nullptr;
    // hasProof has just matched a row for this slug, so the optional holds a value.
    const QString type = *secProofTypeForSlug(slug);
    QString error;
    QQuickItem* proof = makeView(type, context, properties, error);
    if (!proof) {
        qWarning().noquote() << "[security] the proof" << type << "cannot be built:" << error;
        return nullptr;
    }
    // The lookup goes by exact signature: a proof whose complete signal takes an argument is
    // turned down like one with no such signal.
    const int signal = proof->metaObject()->indexOfSignal("complete()");
    if (signal < 0) {
        qWarning().noquote() << "[security] the proof" << type << "has no signal complete()";
        delete proof;
        return nullptr;
    }
    auto* relay = new CompletionRelay(std::move(onComplete), proof);
    QObject::connect(proof, proof->metaObject()->method(signal), relay,
                     relay->metaObject()->method(relay->metaObject()->indexOfSlot("relay()")));
    return proof;
}

QQuickItem* ProofRegistry::makeView(const QString& type, QQmlContext& context, const QVariantMap& properties,
                                    QString& error) const
{
    QQmlComponent component(context.engine());
    // For "covenant" the document is the import line followed by "CovenantProof {}". The URL is
    // the document's base address and the name its errors are reported under.
    component.setData("import Testavia.Features.SecurityEducation\n" + type.toUtf8() + " {}\n",
                      QUrl(QStringLiteral("qrc:/testavia-proof/") + type + QStringLiteral(".qml")));
    if (component.isError()) {
        error = component.errorString();
        return nullptr;
    }
    // Creation is split in two so that the properties are in place before Component.onCompleted
    // runs, and so that they count as given when required properties are checked.
    QObject* object = component.beginCreate(&context);
    if (!object) {
        error = component.errorString();
        return nullptr;
    }
    QVariantMap accepted;
    // The caller may offer properties that a type does not declare, such as "scopes"; those are
    // dropped here instead of becoming errors.
    for (auto it = properties.begin(); it != properties.end(); ++it)
        if (QQmlProperty(object, it.key()).isValid())
            accepted.insert(it.key(), it.value());
    component.setInitialProperties(object, accepted);
    component.completeCreate();
    auto* item = qobject_cast<QQuickItem*>(object);
    // Completion can still fail, for instance on a required property left unset, and the root may
    // not be a QQuickItem. The caller receives only null then, so the object has to be deleted
    // here.
    if (component.isError() || !item) {
        error = item ? component.errorString() : QStringLiteral("not an item");
        delete object;
        return nullptr;
    }
    return item;
}

} // namespace tav

#include "proof_registry.moc"
