/*
 * Gives QML the texts of the current language and switches between languages. Each language gets
 * one MessageSet, made when tr() first needs it and then kept; its messages come from sets that
 * lookupAppLocalizations() holds for the whole process. prepareMessageSet() has a worker make that
 * lookup early, so it helps only when called before the first tr(). setLocale() stores the new
 * code and then signals, which makes bindings fetch the other set.
 */
#include "l10n/l10n.h"

#include "l10n/message_set.h"

#include "core/scope_registry.h"
#include "l10n/locales.h"

#include <QJSEngine>
#include <QJsonObject>
#include <QtConcurrent>

#include <string_view>

namespace tav {

namespace {
QHash<QString, QString> toArgs(const QVariantMap& map)
{
    QHash<QString, QString> args;
    for (auto it = map.begin(); it != map.end(); ++it)
        args.insert(it.key(), it.value().toString());
    return args;
}
} // namespace

namespace {
// The keys of the text properties, in their order.
constexpr std::u16string_view kTextKeys[] = {
#include "l10n/message_text_keys.inc"
};
} // namespace

MessageSet::MessageSet(const AppLocalizations& messages, QObject* parent) : QObject(parent), m_messages(messages) {}

// The properties' accessors, written by the build.
#include "l10n/message_text_accessors.inc"

QString MessageSet::textAt(int index) const
{
    // The index is a position in kTextKeys, so the generated accessors must number the properties
    // in that same order. The view reads the key without copying it; a QString is built only for
    // the fallback.
    const std::u16string_view key = kTextKeys[std::size_t(index)];
    const QStringView name(key.data(), qsizetype(key.size()));
    const QJsonValue text = m_messages.messages().value(name);
    return text.isString() ? text.toString() : m_messages.text(name.toString());
}

QVariant MessageSet::value(const QString& key) const
{
    const QJsonValue text = m_messages.messages().value(key);
    return text.isString() ? QVariant(text.toString()) : QVariant();
}

QString MessageSet::format(const QString& key, const QVariantMap& args) const
{
    return m_messages.format(key, toArgs(args));
}

QString MessageSet::plural(const QString& key, qint64 count, const QVariantMap& args) const
{
    return m_messages.plural(key, count, toArgs(args));
}

L10n::L10n(QObject* parent) : QObject(parent)
{
    // m_locale is still empty here, so the fallback code differs from it and is stored. From then
    // on m_locale holds a supported code.
    setLocale(fallbackLocale());
}

L10n* L10n::create(QQmlEngine* engine, QJSEngine*)
{
    L10n* self = &ScopeRegistry::fromEngine(engine).get<L10n>();
    // Without this the QML engine would own the singleton its factory returned and delete it,
    // although it belongs to the registry.
    QJSEngine::setObjectOwnership(self, QJSEngine::CppOwnership);
    return self;
}

bool L10n::rtl() const
{
    const SupportedLocale* entry = findLocale(m_locale);
    return entry && entry->rtl;
}

QStringList L10n::pickerLocales() const
{
    QStringList list;
    for (const SupportedLocale& entry : supportedLocales())
        if (entry.inPicker)
            list.append(entry.locale);
    return list;
}

QString L10n::nativeName(const QString& locale) const
{
    for (const SupportedLocale& entry : supportedLocales())
        if (entry.locale == locale)
            return entry.nativeName;
    return {};
}

L10n::~L10n()
{
    // A worker still reading messages reads into the process's sets, not
    // this object; it is awaited so that nothing runs past its owner.
    for (QFuture<void>& prepared : m_prepared)
        prepared.waitForFinished();
}

MessageSet* L10n::tr() const
{
    // The reference is to the hash slot itself, so assigning to it stores the new set. Going from
    // en to fr and back gives the first en object again; as children of L10n, the sets are deleted
    // with it.
    MessageSet*& set = m_sets[m_locale];
    if (!set)
        set = new MessageSet(lookupAppLocalizations(m_locale), const_cast<L10n*>(this));
    return set;
}

void L10n::prepareMessageSet()
{
    if (m_sets.contains(m_locale) || m_prepared.contains(m_locale))
        return;
    // The worker gets its own copy of the code, so a later setLocale() does not affect what it
    // reads.
    m_prepared.insert(m_locale, QtConcurrent::run([locale = m_locale] { lookupAppLocalizations(locale); }));
}

QString L10n::appTitle() const
{
    return messages().text(QStringLiteral("appTitle"));
}

void L10n::setLocale(const QString& locale)
{
    if (!findLocale(locale) || locale == m_locale)
        return;
    // Stored before the signal, because the bindings it wakes read tr and rtl through m_locale at
    // once.
    m_locale = locale;
    Q_EMIT localeChanged();
}

} // namespace tav
