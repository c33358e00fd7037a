#pragma once

#include "app/router/route_sources.h"

#include <QString>

#include <optional>

namespace tav {

class AppLocalizations;

// What the shell shows above a framed page: its title (none: no title) and
// whether the header has a Back button.
struct RouteMeta {
    std::optional<QString> title;
    bool showBack = true;

    bool operator==(const RouteMeta&) const = default;
};

// The title and back flag of a framed page, from its path and the language code
// of the path; titles come from the given message set, section titles from the
// section catalogue.
RouteMeta routeMeta(const QString& path, const QString& code, const AppLocalizations& messages,
                    const std::function<std::optional<QString>(const QString&)>& sectionTitle);

// The frame of the page shown for a location that matches no route. Its texts
// are the same in every language.
RouteMeta notFoundMeta();
QString notFoundText(const QString& path);
// The error card's text for a page type that is neither built nor on the list
// of pages not built yet; the same in every language, like the not-found text.
QString unknownPageText(const QString& type);

} // namespace tav
