#pragma once

// What the store tools share: the application's scope over preference values
// held in a temporary folder, and the two options each of them takes, "--now
// MS" (a manual clock) and "--seed N" (the id source of its store).

#include "app/app_scope.h"
#include "platform/preference_store.h"
#include "support/manual_clock.h"
#include "surface/demo_surface_controller.h"

#include <QCommandLineParser>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>

namespace tav {

// Sets a manual clock at the option's milliseconds; the error to print when
// the option is given and does not read.
inline std::optional<std::string> takeNowOption(const QCommandLineParser& cli, const QCommandLineOption& now,
                                                AppScopeOptions& options)
{
    if (!cli.isSet(now))
        return std::nullopt;
    bool ok = false;
    const qint64 ms = cli.value(now).toLongLong(&ok);
    if (!ok)
        return "--now takes milliseconds since the epoch";
    options.clock = std::make_shared<ManualClock>(ms);
    return std::nullopt;
}

// Seeds the store's ids from the option; the error to print when the option
// is given and does not read.
inline std::optional<std::string> takeSeedOption(const QCommandLineParser& cli, const QCommandLineOption& seed,
                                                 DemoIdSource& ids)
{
    if (!cli.isSet(seed))
        return std::nullopt;
    bool ok = false;
    const qulonglong value = cli.value(seed).toULongLong(&ok);
    if (!ok)
        return "--seed takes a non-negative integer";
    ids.seed(value);
    return std::nullopt;
}

// The scope over `values`, its preference file in a temporary folder removed
// with it; no scope when the folder cannot be made.
struct ToolScope {
    ToolScope(QHash<QString, PreferenceStore::Value> values, const AppScopeOptions& options)
    {
        if (dir.isValid())
            scope = std::make_unique<AppScope>(
                PreferenceStore::fromValues(dir.filePath(QStringLiteral("preferences.json")), std::move(values)),
                options);
    }
    QTemporaryDir dir;
    std::unique_ptr<AppScope> scope;
};

} // namespace tav
