#pragma once

#include <map>
#include <string>

namespace tav::services {

// The demonstration concierges' portraits: every "<slug>.png" of one folder,
// read once at start and served as they are.
class Portraits {
public:
    Portraits() = default;
    // Reads the folder's portraits; a folder that cannot be read gives none.
    explicit Portraits(const std::string& dir);

    // The PNG of a slug, or nullptr when it is not one of the portraits.
    const std::string* find(const std::string& slug) const;
    std::size_t size() const { return m_files.size(); }

private:
    std::map<std::string, std::string> m_files;
};

// A slug a portrait may have: 1 to 64 of [a-z0-9-].
bool isPortraitSlug(const std::string& slug);

} // namespace tav::services
