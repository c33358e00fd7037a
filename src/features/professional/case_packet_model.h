#pragma once

#include "design/gadget_list_model.h"
#include "navigation/page_scopes.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tav {

class LiveQueryBase;
class ProfessionalScope;

// One of the owner's sections offered for a case packet, and whether it is chosen.
struct PacketSection {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString sectionId MEMBER sectionId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool chosen MEMBER chosen)
public:
    QString sectionId;
    QString title;
    bool chosen = false;

    friend bool operator==(const PacketSection&, const PacketSection&) = default;
};

// What the share-case-packet page shows: "none" without a professional id
// (nothing is looked up then), "loading" while the professional is looked
// up, "empty" when the lookup failed or found nobody, and "form" for a
// professional found, with the professional's texts and the owner's
// sections to choose from. Nothing of the form is stored or sent.
class CasePacketModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Given by the page that makes it: what the page's state is read from.
    Q_PROPERTY(tav::PageScopes* scopes MEMBER m_scopes REQUIRED FINAL)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    Q_PROPERTY(QString professionalId READ professionalId WRITE setProfessionalId NOTIFY changed)
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString typeLabel READ typeLabel NOTIFY changed)
    Q_PROPERTY(QString firm READ firm NOTIFY changed)
    Q_PROPERTY(tav::GadgetListModel* sections READ sections CONSTANT)
public:
    explicit CasePacketModel(QObject* parent = nullptr);

    // Follows the scope's professional of the id; a model made in QML does
    // this itself once complete.
    void attach(ProfessionalScope& scope);

    const QString& locale() const { return m_locale; }
    void setLocale(const QString& locale);
    const QString& professionalId() const { return m_professionalId; }
    void setProfessionalId(const QString& id);
    QString state() const;
    QString name() const;
    QString typeLabel() const;
    QString firm() const;
    GadgetListModel* sections() const { return m_sections; }

    // Chooses section `index` of the list, or leaves it.
    Q_INVOKABLE void chooseSection(int index, bool chosen);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    void follow();
    void fillSections();

    PageScopes* m_scopes = nullptr;
    ProfessionalScope* m_scope = nullptr;
    QPointer<LiveQueryBase> m_professional;
    QString m_locale = QStringLiteral("en");
    QString m_professionalId;
    GadgetListModel* m_sections;
};

} // namespace tav
