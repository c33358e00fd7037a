/*
 * Turns labels printed on French, Spanish and Arabic documents into normalised field keys. Each
 * language has a table of literals that becomes a static list on first use, and labelAliasLookup
 * folds the three lists into one hash, passing both sides through normaliseLabel. No call has to
 * come first: the lookup asks for the lists itself, which builds whichever is still missing. The
 * hash doesn't keep the language, so a label is found without knowing the document's language.
 */
#include "features/assistant/label_aliases.h"

#include "features/assistant/text_normalization.h"

#include <initializer_list>
#include <utility>

namespace tav {

namespace {

// Copies a table of literal pairs into a list, keeping its order. The copy has to happen here: the
// array behind an initializer list lives only until the end of the calling expression, while the
// lists are kept. fromUtf16 gets no length, so it reads each literal up to its terminating zero.
QList<LabelAlias> toAliases(std::initializer_list<std::pair<const char16_t*, const char16_t*>> rows)
{
    QList<LabelAlias> out;
    out.reserve(qsizetype(rows.size()));
    for (const auto& [label, fieldKey] : rows)
        out.append({QString::fromUtf16(label), QString::fromUtf16(fieldKey)});
    return out;
}

} // namespace

// The labels as printed on documents, each aimed at a field key of the entry
// schemas. There are no English ones: the field mapper matches an English
// label against the field keys and labels themselves.

const QList<LabelAlias>& frenchLabelAliases()
{
    // Several labels may share a field key: "numéro du document", "numéro de document" and "numéro
    // de passeport" are three rows for documentNumber. Accents and apostrophes stay as printed,
    // because labelAliasLookup normalises them later. Two labels with the same normalised form
    // leave just the later one in the lookup, so check a new row against those already here. The
    // static keeps one address, which the returned reference relies on.
    static const QList<LabelAlias> aliases = toAliases({
        {u"nom complet légal", u"legalFullName"},
        {u"nom complet", u"legalFullName"},
        {u"nom et prénom", u"legalFullName"},
        {u"date de naissance", u"dateOfBirth"},
        {u"lieu de naissance", u"placeOfBirth"},
        {u"nationalité", u"primaryNationality"},
        {u"pays de résidence", u"countryOfResidence"},
        {u"état civil", u"maritalStatus"},
        {u"situation familiale", u"maritalStatus"},
        {u"sexe", u"gender"},
        {u"groupe sanguin", u"bloodType"},
        {u"numéro fiscal", u"taxIdPrimary"},
        {u"adresse", u"address"},
        {u"adresse complète", u"address"},
        {u"téléphone", u"phone"},
        {u"tél", u"phone"},
        {u"courriel", u"email"},
        {u"adresse e-mail", u"email"},
        {u"type de document", u"documentType"},
        {u"nom sur le document", u"nameOnDocument"},
        {u"numéro du document", u"documentNumber"},
        {u"numéro de document", u"documentNumber"},
        {u"numéro de passeport", u"documentNumber"},
        {u"pays émetteur", u"countryOrIssuer"},
        {u"autorité de délivrance", u"issuingAuthority"},
        {u"lieu de délivrance", u"placeOfIssue"},
        {u"date de délivrance", u"issueDate"},
        {u"date d'émission", u"issueDate"},
        {u"date d'expiration", u"expiryDate"},
        {u"valable jusqu'au", u"expiryDate"},
        {u"numéro de compte", u"accountOrReference"},
        {u"numéro de police", u"policyNumber"},
        {u"établissement", u"institutionOrProvider"},
        {u"banque", u"institutionOrProvider"},
        {u"solde", u"approximateBalance"},
        {u"devise", u"currency"},
        {u"date du relevé", u"dateOfStatement"},
        {u"taux d'intérêt", u"interestRate"},
        {u"date d'échéance", u"maturityDate"},
        {u"mensualité", u"monthlyPayment"},
        {u"solde restant dû", u"outstandingBalance"},
        {u"montant de la prime", u"premiumAmount"},
        {u"capital décès", u"deathBenefit"},
        {u"numéro de parcelle", u"parcelNumber"},
        {u"titre de propriété", u"titleDeedReference"},
        {u"date d'achat", u"purchaseDate"},
        {u"prix d'achat", u"purchasePrice"},
        {u"prêteur hypothécaire", u"mortgageLender"},
        {u"loyer mensuel", u"monthlyRent"},
        {u"type de bien", u"propertyType"},
        {u"marque", u"make"},
        {u"modèle", u"model"},
        {u"année", u"year"},
        {u"numéro de châssis", u"vin"},
        {u"numéro d'identification du véhicule", u"vin"},
        {u"plaque d'immatriculation", u"licensePlate"},
        {u"kilométrage", u"odometer"},
        {u"couleur", u"color"},
        {u"date de signature", u"dateSigned"},
        {u"notaire", u"notaryName"},
        {u"nom du notaire", u"notaryName"},
        {u"droit applicable", u"governingLaw"},
        {u"titre", u"title"},
        {u"remarques", u"notes"},
        {u"observations", u"notes"},
    });
    return aliases;
}

const QList<LabelAlias>& spanishLabelAliases()
{
    // A row stands for its whole phrase, not its first word: "tipo de documento" gives
    // documentType, "tipo de interés" interestRate. The lists don't have to cover the same keys:
    // here "fecha de vencimiento" goes to expiryDate and no row leads to maturityDate, which the
    // French list reaches through "date d'échéance". A row here wins over a French one with the
    // same normalised form.
    static const QList<LabelAlias> aliases = toAliases({
        {u"nombre completo", u"legalFullName"},
        {u"nombre y apellidos", u"legalFullName"},
        {u"fecha de nacimiento", u"dateOfBirth"},
        {u"lugar de nacimiento", u"placeOfBirth"},
        {u"nacionalidad", u"primaryNationality"},
        {u"país de residencia", u"countryOfResidence"},
        {u"estado civil", u"maritalStatus"},
        {u"sexo", u"gender"},
        {u"grupo sanguíneo", u"bloodType"},
        {u"número de identificación fiscal", u"taxIdPrimary"},
        {u"nif", u"taxIdPrimary"},
        {u"dirección", u"address"},
        {u"domicilio", u"address"},
        {u"teléfono", u"phone"},
        {u"correo electrónico", u"email"},
        {u"correo", u"email"},
        {u"tipo de documento", u"documentType"},
        {u"nombre en el documento", u"nameOnDocument"},
        {u"número de documento", u"documentNumber"},
        {u"número de pasaporte", u"documentNumber"},
        {u"país emisor", u"countryOrIssuer"},
        {u"autoridad emisora", u"issuingAuthority"},
        {u"lugar de expedición", u"placeOfIssue"},
        {u"fecha de expedición", u"issueDate"},
        {u"fecha de emisión", u"issueDate"},
        {u"fecha de caducidad", u"expiryDate"},
        {u"fecha de vencimiento", u"expiryDate"},
        {u"válido hasta", u"expiryDate"},
        {u"número de cuenta", u"accountOrReference"},
        {u"número de póliza", u"policyNumber"},
        {u"entidad", u"institutionOrProvider"},
        {u"institución", u"institutionOrProvider"},
        {u"saldo", u"approximateBalance"},
        {u"moneda", u"currency"},
        {u"fecha del extracto", u"dateOfStatement"},
        {u"tasa de interés", u"interestRate"},
        {u"tipo de interés", u"interestRate"},
        {u"pago mensual", u"monthlyPayment"},
        {u"saldo pendiente", u"outstandingBalance"},
        {u"importe de la prima", u"premiumAmount"},
        {u"número de parcela", u"parcelNumber"},
        {u"referencia catastral", u"parcelNumber"},
        {u"referencia de la escritura", u"titleDeedReference"},
        {u"fecha de compra", u"purchaseDate"},
        {u"precio de compra", u"purchasePrice"},
        {u"prestamista hipotecario", u"mortgageLender"},
        {u"renta mensual", u"monthlyRent"},
        {u"alquiler mensual", u"monthlyRent"},
        {u"tipo de propiedad", u"propertyType"},
        {u"marca", u"make"},
        {u"modelo", u"model"},
        {u"año", u"year"},
        {u"número de bastidor", u"vin"},
        {u"matrícula", u"licensePlate"},
        {u"placa", u"licensePlate"},
        {u"kilometraje", u"odometer"},
        {u"fecha de firma", u"dateSigned"},
        {u"notario", u"notaryName"},
        {u"ley aplicable", u"governingLaw"},
        {u"título", u"title"},
        {u"notas", u"notes"},
        {u"observaciones", u"notes"},
    });
    return aliases;
}

const QList<LabelAlias>& arabicLabelAliases()
{
    // An editor may draw these rows from right to left, but in memory the label is still first and
    // the field key second, as toAliases expects. A longer label can mean another field than the
    // shorter one inside it: "الرصيد" is approximateBalance and "الرصيد المستحق"
    // outstandingBalance, so both need their row.
    static const QList<LabelAlias> aliases = toAliases({
        {u"الاسم الكامل", u"legalFullName"},
        {u"تاريخ الميلاد", u"dateOfBirth"},
        {u"مكان الميلاد", u"placeOfBirth"},
        {u"محل الميلاد", u"placeOfBirth"},
        {u"الجنسية", u"primaryNationality"},
        {u"بلد الإقامة", u"countryOfResidence"},
        {u"الحالة الاجتماعية", u"maritalStatus"},
        {u"الجنس", u"gender"},
        {u"فصيلة الدم", u"bloodType"},
        {u"الرقم الضريبي", u"taxIdPrimary"},
        {u"العنوان", u"address"},
        {u"الهاتف", u"phone"},
        {u"رقم الهاتف", u"phone"},
        {u"البريد الإلكتروني", u"email"},
        {u"نوع الوثيقة", u"documentType"},
        {u"نوع المستند", u"documentType"},
        {u"الاسم على الوثيقة", u"nameOnDocument"},
        {u"رقم الوثيقة", u"documentNumber"},
        {u"رقم المستند", u"documentNumber"},
        {u"رقم جواز السفر", u"documentNumber"},
        {u"بلد الإصدار", u"countryOrIssuer"},
        {u"جهة الإصدار", u"issuingAuthority"},
        {u"مكان الإصدار", u"placeOfIssue"},
        {u"تاريخ الإصدار", u"issueDate"},
        {u"تاريخ الانتهاء", u"expiryDate"},
        {u"تاريخ انتهاء الصلاحية", u"expiryDate"},
        {u"صالح حتى", u"expiryDate"},
        {u"رقم الحساب", u"accountOrReference"},
        {u"رقم البوليصة", u"policyNumber"},
        {u"رقم وثيقة التأمين", u"policyNumber"},
        {u"البنك", u"institutionOrProvider"},
        {u"المؤسسة", u"institutionOrProvider"},
        {u"الرصيد", u"approximateBalance"},
        {u"العملة", u"currency"},
        {u"تاريخ الكشف", u"dateOfStatement"},
        {u"معدل الفائدة", u"interestRate"},
        {u"تاريخ الاستحقاق", u"maturityDate"},
        {u"القسط الشهري", u"monthlyPayment"},
        {u"الرصيد المستحق", u"outstandingBalance"},
        {u"قسط التأمين", u"premiumAmount"},
        {u"رقم القطعة", u"parcelNumber"},
        {u"سند الملكية", u"titleDeedReference"},
        {u"تاريخ الشراء", u"purchaseDate"},
        {u"سعر الشراء", u"purchasePrice"},
        {u"الإيجار الشهري", u"monthlyRent"},
        {u"نوع العقار", u"propertyType"},
        {u"الماركة", u"make"},
        {u"الصانع", u"make"},
        {u"الطراز", u"model"},
        {u"الموديل", u"model"},
        {u"سنة الصنع", u"year"},
        {u"رقم الهيكل", u"vin"},
        {u"رقم اللوحة", u"licensePlate"},
        {u"عداد المسافات", u"odometer"},
        {u"اللون", u"color"},
        {u"تاريخ التوقيع", u"dateSigned"},
        {u"اسم الموثق", u"notaryName"},
        {u"كاتب العدل", u"notaryName"},
        {u"القانون الحاكم", u"governingLaw"},
        {u"ملاحظات", u"notes"},
    });
    return aliases;
}

// Search it with normaliseLabel of the printed label; the raw text misses whenever normalising
// changes it. The value found is normalised too: for "date de naissance" it is
// normaliseLabel("dateOfBirth"), so compare it with field keys put through the same function. A
// label in none of the lists has no entry.
const QHash<QString, QString>& labelAliasLookup()
{
    // The lambda runs once, on the first call; C++ makes other threads that arrive meanwhile wait,
    // so none sees a half-filled hash. It is const afterwards, so reading it needs no lock.
    static const QHash<QString, QString> lookup = [] {
        QHash<QString, QString> out;
        // An initializer list can't hold references, so it holds the lists' addresses, which stay
        // valid because each list is a static. The order in the braces decides ties, since insert
        // overwrites the value of an equal key.
        for (const QList<LabelAlias>* aliases : {&frenchLabelAliases(), &spanishLabelAliases(), &arabicLabelAliases()})
            for (const LabelAlias& alias : *aliases)
                out.insert(normaliseLabel(alias.label), normaliseLabel(alias.fieldKey));
        return out;
    }();
    return lookup;
}

} // namespace tav
