#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantMap>

#include <functional>
#include <optional>

class QQmlContext;
class QQuickItem;

namespace tav {

// One row of the proof table: a chapter's slug and the QML type of its live
// proof in this feature's module (Testavia.Features.SecurityEducation).
struct SecProofRow {
    QString slug;
    QString type;
    bool operator==(const SecProofRow&) const = default;
};

// The twelve rows in course order. The slugs are matched as literal texts,
// not looked up in the section table.
const QList<SecProofRow>& secProofTable();

// The proof type of a slug: the first row whose slug is exactly the text
// (case-sensitive, no trimming); none for any other text, the empty one too.
std::optional<QString> secProofTypeForSlug(QStringView slug);

// The proof types not built yet. A type of the table is a QML type of the
// module or stands here; it leaves the list when its proof lands. Until then
// its chapter shows the static demonstration panel.
const QStringList& proofsNotBuilt();

// Builds the live proof of a chapter. A proof is a QML item whose one input is
// its signal complete(), which it emits at most once per instance when the
// user has completed it. The chapter page asks for a proof each time it shows
// a chapter; a test gives the course's scope a registry of its own
// (SecurityEducationScope::setProofs) to answer with a proof it controls.
class ProofRegistry {
public:
    ProofRegistry() : ProofRegistry(proofsNotBuilt()) {}
    // A registry that builds every type of the table except those listed.
    explicit ProofRegistry(QStringList notBuilt) : m_notBuilt(std::move(notBuilt)) {}
    virtual ~ProofRegistry();

    // Whether a proof would be built for the slug: a row matches it and its
    // type is not on the list of proofs not built.
    bool hasProof(QStringView slug) const;

    // A new instance of the slug's proof, made in `context` and given each of
    // `properties` its type has, with its complete() signal running
    // onComplete; none when hasProof is false or the type cannot be built (a
    // "[security]" line then says why). Nothing calls onComplete but the
    // proof. The caller owns the item.
    QQuickItem* liveProofForSlug(const QString& slug, std::function<void()> onComplete, QQmlContext& context,
                                 const QVariantMap& properties = {}) const;

protected:
    // Makes an instance of the module's type `type`; null, with the reason in
    // `error`, when it cannot.
    virtual QQuickItem* makeView(const QString& type, QQmlContext& context, const QVariantMap& properties,
                                 QString& error) const;

private:
    QStringList m_notBuilt;
};

} // namespace tav
