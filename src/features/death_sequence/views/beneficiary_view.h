#pragma once

#include "design/gadget_list_model.h"
#include "l10n/l10n.h"
#include "l10n/message_set.h"
#include "navigation/page_scopes.h"
#include "surface/demo_surface.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>

namespace tav {

class AppLocalizations;
class DemoDeathController;
class DemoSurfaceController;

// ---- The beneficiaries' portal ----

// The shown beneficiary for a stored index: the nearest of the five.
int clampedBeneficiaryIndex(int index);
// The vault holder's children, to whom the letter speaks of "your father".
bool isChildBeneficiary(const QString& beneficiaryId);

// The sections the portal shows at a stage, top to bottom: "cycler" and
// "sealed" up to stage 9; from 10 "letter", "items", "entries" and
// "closing", with "chip" before the letter at 11.
QStringList beneficiarySections(int stage);

// The three texts of a delivery item in the given messages. A key the table
// does not know gives the key as its title, an empty summary and no content.
struct DeliveryItemTexts {
    QString title;
    QString summary;
    std::optional<QString> content;
    bool operator==(const DeliveryItemTexts&) const = default;
};
DeliveryItemTexts deliveryItemTexts(const AppLocalizations& messages, const QString& itemKey);

// The icon (a ligature of the outlined set) of an item's kind, from its key
// in lower case, tested in order: "btcseed" a wallet, "photoalbum" an image,
// "business" or "buysell" a briefcase, "letter" a heart, else a document.
QString iconForItemKey(const QString& itemKey);
// An item whose key holds "btcseed" opens onto the recovery phrase.
bool isWalletSeedItem(const QString& itemKey);
// The recovery phrase those items show, the same in every language.
QString demoRecoveryPhrase();

// A store entry's category: its data's "assetCategory", else "documentType",
// else empty (null counts as absent).
QString entryCategory(const FreeJson& data);
// The icon of a category: "crypt" or "wallet" a wallet, "business" a
// briefcase, else a document (the category in lower case).
QString entryCategoryIcon(const QString& category);
// An entry field's key as shown: a space before every capital A to Z, then
// the first character upper-cased;
// nothing trimmed ("assetCategory" gives "Asset Category").
QString humanizeEntryKey(const QString& key);

// One field an opened entry shows.
struct DeliveredField {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString key MEMBER key)
    // The key humanised (shown in capitals).
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
public:
    QString key;
    QString label;
    QString value;
    bool operator==(const DeliveredField&) const = default;
};
// The first eight fields of an entry's data, in its order, whose value is
// present and not null, whose text form is not empty, whose key is not
// "attachments" and does not begin with "_".
QList<DeliveredField> deliveredFields(const FreeJson& data);

// The store's entries assigned to a beneficiary's id, in store order.
QList<DemoVaultEntry> assignedEntries(const DemoList<DemoVaultEntry>& entries, const QString& beneficiaryId);

struct DeliveryItemRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString itemKey MEMBER itemKey)
    // Whose item it is: a card shown for another beneficiary starts closed.
    Q_PROPERTY(QString beneficiaryId MEMBER beneficiaryId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString summary MEMBER summary)
    // What opening it shows; empty when the item has none.
    Q_PROPERTY(QString excerpt MEMBER excerpt)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(bool walletSeed MEMBER walletSeed)
    // "Reveal" or "Open".
    Q_PROPERTY(QString actionLabel MEMBER actionLabel)
public:
    QString itemKey;
    QString beneficiaryId;
    QString title;
    QString summary;
    QString excerpt;
    QString icon;
    bool walletSeed = false;
    QString actionLabel;
    bool operator==(const DeliveryItemRow&) const = default;
};

struct DeliveredEntryRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString entryId MEMBER entryId)
    Q_PROPERTY(QString beneficiaryId MEMBER beneficiaryId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString category MEMBER category)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QList<tav::DeliveredField> fields MEMBER fields)
public:
    QString entryId;
    QString beneficiaryId;
    QString title;
    QString category;
    QString icon;
    QList<DeliveredField> fields;
    bool operator==(const DeliveredEntryRow&) const = default;
};

// Everything the portal shows, from the record's three fields it reads and
// the store's entries.
struct BeneficiaryPortal {
    int index = 0;
    QString beneficiaryId;
    QString fullName;
    QString initials;
    // The relationship's words, lower case.
    QString relation;
    bool child = false;
    QStringList sections;
    QString cyclerLabel;
    QString sealedTitle;
    QString sealedBody;
    // "Delivery complete: {timestamp}".
    QString chipText;
    QString deliveredTo;
    QString promise;
    QString leadIn;
    // "Estimated value: …" for a beneficiary with a value; empty otherwise.
    QString estimatedValue;
    QList<DeliveryItemRow> items;
    QList<DeliveredEntryRow> entries;
};
BeneficiaryPortal beneficiaryPortal(const AppLocalizations& messages, int stage, int activeIndex,
                                    std::optional<std::int64_t> lawyerAuthorizedAt,
                                    const DemoList<DemoVaultEntry>& entries);

// The beneficiaries' portal as QML shows it. It follows the record's stage,
// shown beneficiary and authorisation time, and the customer-surface store's
// entries (their list's own signal: a store that opens later shows its
// entries then). It only reads the store; its one effect is choosing the
// shown beneficiary.
class BeneficiaryViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(tav::MessageSet* messages READ messages WRITE setMessages NOTIFY messagesChanged FINAL)
    Q_PROPERTY(int index READ index NOTIFY changed FINAL)
    Q_PROPERTY(int count READ count CONSTANT FINAL)
    Q_PROPERTY(QString beneficiaryId READ beneficiaryId NOTIFY changed FINAL)
    Q_PROPERTY(QString fullName READ fullName NOTIFY changed FINAL)
    Q_PROPERTY(QString initials READ initials NOTIFY changed FINAL)
    // "sealed" or "delivered".
    Q_PROPERTY(QString screen READ screen NOTIFY changed FINAL)
    Q_PROPERTY(QStringList sections READ sections NOTIFY changed FINAL)
    Q_PROPERTY(QString cyclerLabel READ cyclerLabel NOTIFY changed FINAL)
    Q_PROPERTY(QString sealedTitle READ sealedTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString sealedBody READ sealedBody NOTIFY changed FINAL)
    Q_PROPERTY(bool chipShown READ chipShown NOTIFY changed FINAL)
    Q_PROPERTY(QString chipText READ chipText NOTIFY changed FINAL)
    Q_PROPERTY(QString deliveredTo READ deliveredTo NOTIFY changed FINAL)
    Q_PROPERTY(QString promise READ promise NOTIFY changed FINAL)
    Q_PROPERTY(QString leadIn READ leadIn NOTIFY changed FINAL)
    Q_PROPERTY(QString estimatedValue READ estimatedValue NOTIFY changed FINAL)
    Q_PROPERTY(QString recoveryPhrase READ recoveryPhrase CONSTANT FINAL)
    Q_PROPERTY(tav::GadgetListModel* items READ items CONSTANT FINAL)
    Q_PROPERTY(tav::GadgetListModel* entries READ entries CONSTANT FINAL)
public:
    explicit BeneficiaryViewModel(QObject* parent = nullptr);

    // Follows this record and this store from now on (tests, and
    // componentComplete with the scopes' own).
    void attach(DemoDeathController& store, DemoSurfaceController& surface);

    void classBegin() override {}
    void componentComplete() override;

    MessageSet* messages() const { return m_messages; }
    void setMessages(MessageSet* messages);

    int index() const { return m_portal.index; }
    static int count() { return 5; }
    QString beneficiaryId() const { return m_portal.beneficiaryId; }
    QString fullName() const { return m_portal.fullName; }
    QString initials() const { return m_portal.initials; }
    QString screen() const;
    QStringList sections() const { return m_portal.sections; }
    QString cyclerLabel() const { return m_portal.cyclerLabel; }
    QString sealedTitle() const { return m_portal.sealedTitle; }
    QString sealedBody() const { return m_portal.sealedBody; }
    bool chipShown() const { return m_portal.sections.contains(QStringLiteral("chip")); }
    QString chipText() const { return m_portal.chipText; }
    QString deliveredTo() const { return m_portal.deliveredTo; }
    QString promise() const { return m_portal.promise; }
    QString leadIn() const { return m_portal.leadIn; }
    QString estimatedValue() const { return m_portal.estimatedValue; }
    static QString recoveryPhrase() { return demoRecoveryPhrase(); }
    GadgetListModel* items() const { return m_items; }
    GadgetListModel* entries() const { return m_entries; }

    // Shows another beneficiary.
    Q_INVOKABLE void show(int index);

Q_SIGNALS:
    void messagesChanged();
    void changed();

private:
    void refresh();

    PageScopes* m_scopes = nullptr;
    QPointer<MessageSet> m_messages;
    QPointer<DemoDeathController> m_store;
    QPointer<DemoSurfaceController> m_surface;
    BeneficiaryPortal m_portal;
    GadgetListModel* m_items;
    GadgetListModel* m_entries;
};

} // namespace tav
