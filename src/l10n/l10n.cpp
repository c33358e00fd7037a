#include "l10n/l10n.h"

#include "core/scope_registry.h"
#include "l10n/locales.h"

#include <QJSEngine>
#include <QJsonObject>
#include <QThread>
#include <QtConcurrent>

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

MessageSet::MessageSet(const AppLocalizations& messages, QObject* parent)
    : QQmlPropertyMap(this, parent), m_messages(messages)
{
    const QJsonObject& all = messages.messages();
    QVariantHash texts;
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it.value().isString())
            texts.insert(it.key(), it.value().toString());
    insert(texts);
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
    setLocale(fallbackLocale());
}

L10n* L10n::create(QQmlEngine* engine, QJSEngine*)
{
    L10n* self = &ScopeRegistry::fromEngine(engine).get<L10n>();
    QJSEngine::setObjectOwnership(self, QJSEngine::CppOwnership);
    return self;
}

bool L10n::rtl() const
{
    const SupportedLocale* entry = findLocale(m_locale);
    return entry && entry->rtl;
}

QVariantList L10n::pickerLocales() const
{
    QVariantList list;
    for (const SupportedLocale& entry : supportedLocales())
        if (entry.inPicker)
            list.append(QVariantMap{{QStringLiteral("locale"), entry.locale},
                                    {QStringLiteral("nativeName"), entry.nativeName}});
    return list;
}

L10n::~L10n()
{
    for (QFuture<MessageSet*>& prepared : m_prepared)
        delete prepared.result();
}

MessageSet* L10n::tr() const
{
    MessageSet*& set = m_sets[m_locale];
    if (!set) {
        if (auto prepared = m_prepared.find(m_locale); prepared != m_prepared.end()) {
            set = prepared->result();
            m_prepared.erase(prepared);
            set->setParent(const_cast<L10n*>(this));
        } else {
            set = new MessageSet(lookupAppLocalizations(m_locale), const_cast<L10n*>(this));
        }
    }
    return set;
}

void L10n::prepareMessageSet()
{
    if (m_sets.contains(m_locale) || m_prepared.contains(m_locale))
        return;
    // Made without a parent on the worker and handed over to this object's
    // thread there; tr() gives it its parent.
    QThread* home = thread();
    m_prepared.insert(m_locale, QtConcurrent::run([locale = m_locale, home] {
                          auto* set = new MessageSet(lookupAppLocalizations(locale), nullptr);
                          set->moveToThread(home);
                          return set;
                      }));
}

QString L10n::appTitle() const
{
    return messages().text(QStringLiteral("appTitle"));
}

void L10n::setLocale(const QString& locale)
{
    if (!findLocale(locale) || locale == m_locale)
        return;
    m_locale = locale;
    Q_EMIT localeChanged();
}

} // namespace tav
