#include "features/sections/section_catalog.h"

#include "l10n/app_localizations.h"
#include "vaultdata/entry_schemas.h"

#include <array>
#include <span>

namespace tav {

namespace {

// One suggested title in the four languages, in the order English, French,
// Spanish, Arabic. A section's rows are one list, so every language has the
// same rows in the same order.
struct Pick {
    const char* en;
    const char* fr;
    const char* es;
    const char* ar;
};

constexpr Pick kPersonalIdentification[] = {
    {"Passport", "Passeport", "Pasaporte", "جواز السفر"},
    {"National ID card", "Carte d'identité nationale", "Documento nacional de identidad", "بطاقة الهوية الوطنية"},
    {"Driver's licence", "Permis de conduire", "Permiso de conducir", "رخصة القيادة"},
    {"Residence permit", "Titre de séjour", "Permiso de residencia", "تصريح الإقامة"},
    {"Social security / national insurance", "Sécurité sociale / assurance nationale", "Seguridad social / seguro nacional",
     "الضمان الاجتماعي / التأمين الوطني"},
    {"Health insurance card", "Carte d'assurance maladie", "Tarjeta sanitaria", "بطاقة التأمين الصحي"},
    {"Birth certificate", "Acte de naissance", "Certificado de nacimiento", "شهادة الميلاد"},
    {"Citizenship certificate", "Certificat de nationalité", "Certificado de ciudadanía", "شهادة الجنسية"},
    {"Military ID", "Carte militaire", "Identificación militar", "البطاقة العسكرية"},
    {"Tax ID card", "Carte d'identification fiscale", "Tarjeta de identificación fiscal", "البطاقة الضريبية"},
    {"Digital ID / eID", "Identité numérique / eID", "Identidad digital / eID", "الهوية الرقمية"},
    {"Biometric residence card", "Carte de séjour biométrique", "Tarjeta de residencia biométrica", "بطاقة الإقامة البيومترية"},
    {"Refugee travel document", "Titre de voyage pour réfugié", "Documento de viaje para refugiados", "وثيقة سفر اللاجئ"},
    {"Voter ID", "Carte d'électeur", "Credencial de elector", "بطاقة الناخب"},
    {"Professional license", "Licence professionnelle", "Licencia profesional", "الترخيص المهني"},
    {"Emirates ID", "Carte d'identité émiratie", "Documento de identidad de los Emiratos", "بطاقة الهوية الإماراتية"},
    {"Iqama (Saudi residence)", "Iqama (résidence saoudienne)", "Iqama (residencia saudí)", "الإقامة (السعودية)"},
    {"Other", "Autre", "Otro", "أخرى"},
};

constexpr Pick kFamilyBeneficiaries[] = {
    {"Spouse", "Conjoint", "Cónyuge", "الزوج / الزوجة"},
    {"Partner", "Partenaire", "Pareja", "الشريك"},
    {"Child", "Enfant", "Hijo / hija", "الابن / الابنة"},
    {"Parent", "Parent", "Padre / madre", "الأب / الأم"},
    {"Sibling", "Frère ou sœur", "Hermano / hermana", "الأخ / الأخت"},
    {"Relative", "Proche parent", "Familiar", "قريب"},
    {"Executor", "Exécuteur testamentaire", "Albacea", "منفذ الوصية"},
    {"Friend", "Ami", "Amigo", "صديق"},
    {"Business partner", "Associé", "Socio comercial", "شريك تجاري"},
    {"Trustee", "Fiduciaire", "Fideicomisario", "الوصي على الأمانة"},
    {"Guardian", "Tuteur", "Tutor", "الولي"},
    {"Stepchild", "Beau-fils / belle-fille", "Hijastro / hijastra", "ابن الزوج / ابنة الزوج"},
    {"Stepparent", "Beau-parent", "Padrastro / madrastra", "زوج الأم / زوجة الأب"},
    {"Godparent", "Parrain / marraine", "Padrino / madrina", "العرّاب"},
    {"Legal representative", "Représentant légal", "Representante legal", "الممثل القانوني"},
    {"Caregiver", "Aidant", "Cuidador", "مقدم الرعاية"},
    {"Dependent", "Personne à charge", "Persona a cargo", "المُعال"},
    {"Other", "Autre", "Otro", "أخرى"},
};

constexpr Pick kAssetsDigitalAccess[] = {
    {"Bank account", "Compte bancaire", "Cuenta bancaria", "حساب مصرفي"},
    {"Crypto storage", "Stockage de cryptomonnaies", "Almacenamiento de criptomonedas", "تخزين العملات المشفرة"},
    {"Cryptocurrency wallet", "Portefeuille de cryptomonnaies", "Monedero de criptomonedas", "محفظة عملات مشفرة"},
    {"Hardware wallet", "Portefeuille matériel", "Monedero físico", "محفظة أجهزة"},
    {"DeFi protocol", "Protocole DeFi", "Protocolo DeFi", "بروتوكول التمويل اللامركزي"},
    {"NFT collection", "Collection de NFT", "Colección de NFT", "مجموعة NFT"},
    {"Tokenized asset", "Actif tokenisé", "Activo tokenizado", "أصل مرمّز"},
    {"CBDC account", "Compte en monnaie numérique de banque centrale", "Cuenta en moneda digital de banco central",
     "حساب عملة رقمية للبنك المركزي"},
    {"Investment account", "Compte d'investissement", "Cuenta de inversión", "حساب استثمار"},
    {"Online service", "Service en ligne", "Servicio en línea", "خدمة إلكترونية"},
    {"Password vault", "Coffre de mots de passe", "Gestor de contraseñas", "خزنة كلمات المرور"},
    {"Social media account", "Compte de réseau social", "Cuenta de red social", "حساب تواصل اجتماعي"},
    {"Email account", "Compte de messagerie", "Cuenta de correo electrónico", "حساب بريد إلكتروني"},
    {"Cloud storage", "Stockage en ligne", "Almacenamiento en la nube", "تخزين سحابي"},
    {"Subscription service", "Service par abonnement", "Servicio de suscripción", "خدمة اشتراك"},
    {"Domain name", "Nom de domaine", "Nombre de dominio", "اسم نطاق"},
    {"API key / developer account", "Clé API / compte développeur", "Clave API / cuenta de desarrollador",
     "مفتاح API / حساب مطور"},
    {"Digital content license", "Licence de contenu numérique", "Licencia de contenido digital", "ترخيص محتوى رقمي"},
    {"AI platform account", "Compte de plateforme d'IA", "Cuenta de plataforma de IA", "حساب منصة ذكاء اصطناعي"},
    {"AI agent / automation", "Agent d'IA / automatisation", "Agente de IA / automatización", "وكيل ذكاء اصطناعي / أتمتة"},
    {"Digital identity / SSO", "Identité numérique / SSO", "Identidad digital / SSO", "هوية رقمية / تسجيل دخول موحد"},
    {"Smart home / IoT", "Maison connectée / IoT", "Hogar inteligente / IoT", "منزل ذكي / إنترنت الأشياء"},
    {"Gaming account", "Compte de jeu", "Cuenta de videojuegos", "حساب ألعاب"},
    {"Creator / monetized platform", "Plateforme de créateur / monétisée", "Plataforma de creador / monetizada",
     "منصة صانع محتوى / مدفوعة"},
    {"Hosting account", "Compte d'hébergement", "Cuenta de alojamiento", "حساب استضافة"},
};

constexpr Pick kHomePossessions[] = {
    {"Property - house, condo, rental, land", "Bien immobilier - maison, appartement, location, terrain",
     "Inmueble - casa, piso, alquiler, terreno", "عقار - منزل، شقة، إيجار، أرض"},
    {"Vehicle - car, truck, motorcycle, boat", "Véhicule - voiture, camion, moto, bateau",
     "Vehículo - coche, camión, moto, barco", "مركبة - سيارة، شاحنة، دراجة نارية، قارب"},
    {"Valuable - jewelry, watch, artwork, antique, collectible, firearm",
     "Objet de valeur - bijou, montre, œuvre d'art, antiquité, objet de collection, arme",
     "Objeto de valor - joya, reloj, obra de arte, antigüedad, coleccionable, arma",
     "مقتنيات ثمينة - مجوهرات، ساعة، عمل فني، تحفة، مقتنى، سلاح ناري"},
    {"Home item - furniture, electronics, appliance, tools", "Objet de la maison - meubles, électronique, électroménager, outils",
     "Artículo del hogar - muebles, electrónica, electrodomésticos, herramientas",
     "أغراض منزلية - أثاث، إلكترونيات، أجهزة، أدوات"},
    {"Insurance documentation", "Documents d'assurance", "Documentación del seguro", "وثائق التأمين"},
    {"Provenance & authentication", "Provenance et authentification", "Procedencia y autenticación", "المصدر والتوثيق"},
    {"Mortgage & financing", "Hypothèque et financement", "Hipoteca y financiación", "الرهن العقاري والتمويل"},
    {"Warranty tracking", "Suivi des garanties", "Seguimiento de garantías", "متابعة الضمانات"},
};

constexpr Pick kLegalFinancialDocuments[] = {
    {"Last will and testament", "Testament", "Testamento", "الوصية الأخيرة"},
    {"Living will / medical directives", "Directives anticipées / médicales", "Testamento vital / instrucciones médicas",
     "الوصية الطبية / التوجيهات الطبية"},
    {"Power of attorney - property", "Procuration - biens", "Poder notarial - bienes", "توكيل - الممتلكات"},
    {"Power of attorney - personal care", "Procuration - soins personnels", "Poder notarial - cuidado personal",
     "توكيل - الرعاية الشخصية"},
    {"Mandate in case of incapacity", "Mandat de protection future", "Mandato en previsión de incapacidad",
     "توكيل في حال فقدان الأهلية"},
    {"Marriage contract / prenuptial", "Contrat de mariage", "Capitulaciones matrimoniales", "عقد الزواج / اتفاق ما قبل الزواج"},
    {"Separation or divorce agreement", "Convention de séparation ou de divorce", "Convenio de separación o divorcio",
     "اتفاق الانفصال أو الطلاق"},
    {"Trust deed", "Acte de fiducie", "Escritura de fideicomiso", "صك الأمانة"},
    {"Life insurance designation", "Désignation d'assurance vie", "Designación del seguro de vida", "تسمية مستفيد التأمين على الحياة"},
    {"Guardianship designation", "Désignation de tutelle", "Designación de tutela", "تعيين الولي"},
    {"Beneficiary designation form", "Formulaire de désignation de bénéficiaire", "Formulario de designación de beneficiario",
     "نموذج تسمية المستفيد"},
    {"Digital asset directive", "Directive sur les actifs numériques", "Directiva sobre activos digitales",
     "توجيه بشأن الأصول الرقمية"},
    {"Cryptocurrency succession plan", "Plan de succession des cryptomonnaies", "Plan de sucesión de criptomonedas",
     "خطة توريث العملات المشفرة"},
    {"Cross-border estate plan", "Plan successoral transfrontalier", "Plan sucesorio transfronterizo", "خطة تركة عابرة للحدود"},
    {"DIFC will (UAE)", "Testament DIFC (EAU)", "Testamento DIFC (EAU)", "وصية مركز دبي المالي العالمي (الإمارات)"},
    {"ADGM will (UAE)", "Testament ADGM (EAU)", "Testamento ADGM (EAU)", "وصية سوق أبوظبي العالمي (الإمارات)"},
    {"Islamic succession (Wasiyya)", "Succession islamique (Wasiyya)", "Sucesión islámica (Wasiyya)", "الوصية الشرعية"},
    {"Enduring / lasting power of attorney", "Procuration durable", "Poder notarial duradero", "توكيل دائم"},
    {"Healthcare proxy", "Mandataire de santé", "Representante sanitario", "وكيل الرعاية الصحية"},
    {"HIPAA authorization", "Autorisation HIPAA", "Autorización HIPAA", "تفويض HIPAA"},
    {"Transfer on death deed", "Acte de transfert au décès", "Escritura de transmisión por fallecimiento",
     "صك النقل عند الوفاة"},
    {"Community property agreement", "Convention de communauté de biens", "Acuerdo de bienes gananciales",
     "اتفاق الملكية المشتركة"},
    {"Retirement account beneficiary", "Bénéficiaire du compte retraite", "Beneficiario de la cuenta de jubilación",
     "مستفيد حساب التقاعد"},
    {"Codicil", "Codicille", "Codicilo", "ملحق الوصية"},
    {"Letter of intent / wishes", "Lettre d'intention / de volontés", "Carta de intenciones / deseos", "خطاب النوايا / الرغبات"},
    {"Organ donation directive", "Directive de don d'organes", "Directiva de donación de órganos", "توجيه التبرع بالأعضاء"},
    {"DNR / POLST order", "Ordre de non-réanimation / POLST", "Orden de no reanimar / POLST", "أمر عدم الإنعاش / POLST"},
    {"Bank account summary", "Récapitulatif des comptes bancaires", "Resumen de cuentas bancarias", "ملخص الحسابات المصرفية"},
    {"Investment / brokerage statement", "Relevé d'investissement / de courtage", "Extracto de inversión / corretaje",
     "كشف الاستثمار / الوساطة"},
    {"Retirement or pension statement", "Relevé de retraite ou de pension", "Extracto de jubilación o pensión",
     "كشف التقاعد أو المعاش"},
    {"Life insurance policy", "Police d'assurance vie", "Póliza de seguro de vida", "وثيقة التأمين على الحياة"},
    {"Disability or critical illness policy", "Police invalidité ou maladie grave", "Póliza de invalidez o enfermedad grave",
     "وثيقة تأمين العجز أو الأمراض الخطيرة"},
    {"Mortgage agreement", "Contrat de prêt hypothécaire", "Contrato de hipoteca", "عقد الرهن العقاري"},
    {"Loan or line of credit agreement", "Contrat de prêt ou de ligne de crédit", "Contrato de préstamo o línea de crédito",
     "عقد قرض أو خط ائتمان"},
    {"Business loan or credit facility", "Prêt professionnel ou facilité de crédit", "Préstamo o línea de crédito empresarial",
     "قرض أو تسهيل ائتماني تجاري"},
    {"Business ownership / share certificate", "Propriété d'entreprise / certificat d'actions",
     "Propiedad empresarial / certificado de acciones", "ملكية الأعمال / شهادة الأسهم"},
    {"Tax return summary", "Récapitulatif de déclaration fiscale", "Resumen de la declaración de impuestos",
     "ملخص الإقرار الضريبي"},
};

constexpr Pick kMemoriesPersonalNotes[] = {
    {"Personal letter", "Lettre personnelle", "Carta personal", "رسالة شخصية"},
    {"Family message", "Message à la famille", "Mensaje familiar", "رسالة إلى العائلة"},
    {"Business message", "Message professionnel", "Mensaje profesional", "رسالة مهنية"},
    {"Life story", "Histoire de vie", "Historia de vida", "قصة حياة"},
    {"Birthday message", "Message d'anniversaire", "Mensaje de cumpleaños", "رسالة عيد ميلاد"},
    {"Milestone message", "Message pour une étape importante", "Mensaje para un momento importante", "رسالة لمناسبة مهمة"},
    {"Ethical will / values statement", "Testament éthique / déclaration de valeurs", "Testamento ético / declaración de valores",
     "وصية أخلاقية / بيان القيم"},
    {"Gratitude letter", "Lettre de gratitude", "Carta de agradecimiento", "رسالة امتنان"},
    {"Apology / reconciliation", "Excuses / réconciliation", "Disculpa / reconciliación", "اعتذار / مصالحة"},
    {"Instructions for care", "Consignes de soins", "Instrucciones de cuidado", "تعليمات الرعاية"},
    {"Family memories", "Souvenirs de famille", "Recuerdos familiares", "ذكريات عائلية"},
    {"Friends memories", "Souvenirs entre amis", "Recuerdos con amigos", "ذكريات مع الأصدقاء"},
    {"Childhood memories", "Souvenirs d'enfance", "Recuerdos de infancia", "ذكريات الطفولة"},
    {"Work memories", "Souvenirs professionnels", "Recuerdos de trabajo", "ذكريات العمل"},
    {"Travel memories", "Souvenirs de voyage", "Recuerdos de viajes", "ذكريات السفر"},
    {"Milestones", "Grandes étapes", "Momentos clave", "محطات مهمة"},
    {"Traditions", "Traditions", "Tradiciones", "التقاليد"},
    {"Lessons learned", "Leçons de vie", "Lecciones aprendidas", "دروس مستفادة"},
    {"Funeral and ceremony", "Obsèques et cérémonie", "Funeral y ceremonia", "الجنازة والمراسم"},
    {"Burial or cremation", "Inhumation ou crémation", "Entierro o cremación", "الدفن أو الحرق"},
    {"Resting place", "Lieu de repos", "Lugar de descanso", "مكان الراحة الأخيرة"},
    {"Digital legacy", "Héritage numérique", "Legado digital", "الإرث الرقمي"},
    {"Business farewell", "Adieux professionnels", "Despedida profesional", "وداع مهني"},
    {"Family guidance", "Conseils à la famille", "Orientación familiar", "إرشادات للعائلة"},
    {"Organ / tissue donation", "Don d'organes / de tissus", "Donación de órganos / tejidos", "التبرع بالأعضاء / الأنسجة"},
    {"Pet care instructions", "Consignes pour les animaux", "Instrucciones para las mascotas", "تعليمات رعاية الحيوانات الأليفة"},
    {"Digital account memorialization", "Commémoration des comptes numériques", "Conmemoración de cuentas digitales",
     "تحويل الحسابات الرقمية إلى حسابات تذكارية"},
    {"Social media legacy settings", "Paramètres d'héritage des réseaux sociaux", "Ajustes de legado en redes sociales",
     "إعدادات الإرث في وسائل التواصل"},
    {"Religious / spiritual wishes", "Volontés religieuses / spirituelles", "Deseos religiosos / espirituales",
     "الرغبات الدينية / الروحية"},
    {"Celebration of life instructions", "Consignes pour une célébration de la vie", "Instrucciones para la celebración de la vida",
     "تعليمات الاحتفاء بالحياة"},
};

constexpr Pick kToBeDestroyed[] = {
    {"Digital wipe", "Effacement numérique", "Borrado digital", "مسح رقمي"},
    {"Physical destruction", "Destruction physique", "Destrucción física", "إتلاف مادي"},
    {"Professional shredding", "Déchiquetage professionnel", "Destrucción profesional de documentos", "تمزيق احترافي"},
    {"Crypto key destruction", "Destruction des clés cryptographiques", "Destrucción de claves criptográficas",
     "إتلاف المفاتيح المشفرة"},
    {"Other destruction methods", "Autres méthodes de destruction", "Otros métodos de destrucción", "طرق إتلاف أخرى"},
};

std::span<const Pick> picksOf(const QString& sectionId)
{
    if (sectionId == SectionIds::personalIdentification)
        return kPersonalIdentification;
    if (sectionId == SectionIds::familyBeneficiaries)
        return kFamilyBeneficiaries;
    if (sectionId == SectionIds::assetsDigitalAccess)
        return kAssetsDigitalAccess;
    if (sectionId == SectionIds::homePossessions)
        return kHomePossessions;
    if (sectionId == SectionIds::legalFinancialDocuments)
        return kLegalFinancialDocuments;
    if (sectionId == SectionIds::memoriesPersonalNotes)
        return kMemoriesPersonalNotes;
    if (sectionId == SectionIds::toBeDestroyed)
        return kToBeDestroyed;
    return {};
}

} // namespace

QStringList localizedSectionQuickPicks(const AppLocalizations& localizations, const QString& sectionId)
{
    // French, Spanish and English by name; every other message set reads Arabic.
    const QString language = localizations.localeName().left(2);
    const auto text = [&language](const Pick& pick) {
        if (language == u"fr")
            return pick.fr;
        if (language == u"es")
            return pick.es;
        if (language == u"en")
            return pick.en;
        return pick.ar;
    };
    QStringList rows;
    for (const Pick& pick : picksOf(sectionId))
        rows.append(QString::fromUtf8(text(pick)));
    return rows;
}

} // namespace tav
