#include "vaultdata/section_labels.h"

#include "l10n/app_localizations.h"
#include "vaultdata/entry_schemas.h"
#include "vaultdata/vault_context.h"

namespace tav {

namespace {

const SectionLabelRow kFullLabels[] = {
    {u"personal-identification", u"Personal and Identification", u"Personnel et identification",
     u"Personal e identificación", u"الشخصية والهوية"},
    {u"family-beneficiaries", u"Family & Beneficiaries", u"Famille et bénéficiaires", u"Familia y beneficiarios",
     u"العائلة والمستفيدون"},
    {u"assets-digital-access", u"Assets and Digital Access", u"Avoirs et accès numériques",
     u"Activos y acceso digital", u"الأصول والوصول الرقمي"},
    {u"home-possessions", u"Home and Possessions", u"Domicile et possessions", u"Hogar y posesiones",
     u"المنزل والممتلكات"},
    {u"legal-financial-documents", u"Legal and Financial Documents", u"Documents juridiques et financiers",
     u"Documentos legales y financieros", u"المستندات القانونية والمالية"},
    {u"memories-personal-notes", u"Memories and Personal Notes", u"Souvenirs et notes personnelles",
     u"Recuerdos y notas personales", u"الذكريات والملاحظات الشخصية"},
    {u"security-delivery", u"Delivery & Activation", u"Remise et activation", u"Entrega y activación",
     u"التسليم والتفعيل"},
    {u"to-be-destroyed", u"To Be Destroyed", u"À détruire", u"Para destruir", u"للإتلاف"},
};

const SectionLabelRow kDescriptors[] = {
    {u"personal-identification", u"Core identity and official records", u"Identité essentielle et documents officiels",
     u"Identidad esencial y registros oficiales", u"الهوية الأساسية والسجلات الرسمية"},
    {u"family-beneficiaries", u"Trust, relationships, and access", u"Confiance, relations et accès",
     u"Confianza, relaciones y acceso", u"الثقة والعلاقات والوصول"},
    {u"assets-digital-access", u"Financial holdings and digital credentials",
     u"Avoirs financiers et identifiants numériques", u"Activos financieros y credenciales digitales",
     u"الأصول المالية وبيانات الاعتماد الرقمية"},
    {u"home-possessions", u"Property, inventory, and valuables", u"Propriété, inventaire et objets de valeur",
     u"Propiedad, inventario y objetos de valor", u"الممتلكات والجرد والمقتنيات الثمينة"},
    {u"legal-financial-documents", u"Authority, obligations, and rights", u"Autorité, obligations et droits",
     u"Autoridad, obligaciones y derechos", u"السلطة والالتزامات والحقوق"},
    {u"memories-personal-notes", u"Legacy, reflections, and messages", u"Héritage, réflexions et messages",
     u"Legado, reflexiones y mensajes", u"الإرث والتأملات والرسائل"},
    {u"security-delivery", u"Legacy release and verification rules",
     u"Règles de libération et de vérification du legs", u"Reglas de liberación y verificación del legado",
     u"قواعد إطلاق الإرث والتحقق منه"},
    {u"to-be-destroyed", u"Private, non-transferable material", u"Matériel privé et non transférable",
     u"Material privado e intransferible", u"مواد خاصة غير قابلة للنقل"},
};

} // namespace

std::optional<QString> sectionLabelFromTable(std::span<const SectionLabelRow> table, SectionLabelColumn column,
                                             const QString& id)
{
    for (const SectionLabelRow& row : table) {
        if (id != QStringView(row.id))
            continue;
        switch (column) {
        case SectionLabelColumn::english:
            return QString::fromUtf16(row.en);
        case SectionLabelColumn::french:
            return QString::fromUtf16(row.fr);
        case SectionLabelColumn::spanish:
            return QString::fromUtf16(row.es);
        case SectionLabelColumn::arabic:
            return QString::fromUtf16(row.ar);
        }
    }
    return std::nullopt;
}

SectionLabelColumn sectionLabelColumn(const AppLocalizations& messages)
{
    const QString& name = messages.localeName();
    if (name == u"en")
        return SectionLabelColumn::english;
    if (name == u"fr")
        return SectionLabelColumn::french;
    if (name == u"es")
        return SectionLabelColumn::spanish;
    return SectionLabelColumn::arabic;
}

QString sectionFullLabel(const AppLocalizations& messages, const QString& sectionId)
{
    if (std::optional<QString> business = pellorySectionFullLabel(messages, sectionId))
        return *business;
    if (sectionId == SectionIds::myIdentity)
        return messages.text(QStringLiteral("myIdentityTitle"));
    return sectionLabelFromTable(kFullLabels, sectionLabelColumn(messages), sectionId).value_or(sectionId);
}

QString sectionDescriptor(const AppLocalizations& messages, const QString& sectionId)
{
    if (std::optional<QString> business = pellorySectionDescriptor(messages, sectionId))
        return *business;
    return sectionLabelFromTable(kDescriptors, sectionLabelColumn(messages), sectionId).value_or(QString());
}

} // namespace tav
