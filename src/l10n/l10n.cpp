#include "l10n/l10n.h"

#include "app/app_scope.h"
#include "app/locale_config.h"

#include <QJSEngine>
#include <QJsonObject>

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
    setLanguage(LocaleConfig::fallbackCode());
}

L10n* L10n::create(QQmlEngine* engine, QJSEngine*)
{
    L10n* self = &AppScope::fromEngine(engine).l10n();
    QJSEngine::setObjectOwnership(self, QJSEngine::CppOwnership);
    return self;
}

bool L10n::rtl() const { return LocaleConfig::isRtl(m_language); }

void L10n::setLanguage(const QString& code)
{
    if (!LocaleConfig::isSupportedCode(code) || code == m_language)
        return;
    MessageSet*& set = m_sets[code];
    if (!set)
        set = new MessageSet(lookupAppLocalizations(code), this);
    m_language = code;
    m_current = set;
    Q_EMIT languageChanged();
}

} // namespace tav
