/*
 * Loads the PNG files of one folder into a map keyed by slug and answers lookups from memory. The
 * constructor does all the reading; find returns a pointer into the map, which holds as long as
 * the object does.
 */
#include "portraits.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tav::services {

namespace fs = std::filesystem;

bool isPortraitSlug(const std::string& slug)
{
    if (slug.empty() || slug.size() > 64)
        return false;
    for (const char c : slug)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    return true;
}

Portraits::Portraits(const std::string& dir)
{
    std::error_code error;
    // With an error code given, a folder that cannot be opened yields an empty range instead of an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
        const fs::path& path = entry.path();
        const std::string slug = path.stem().string();
        if (path.extension() != ".png" || !isPortraitSlug(slug) || !entry.is_regular_file(error))
            continue;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // A file that could not be opened is left out.
        if (in)
            m_files[slug] = bytes.str();
    }
}

const std::string* Portraits::find(const std::string& slug) const
{
    const auto it = m_files.find(slug);
    return it == m_files.end() ? nullptr : &it->second;
}

} // namespace tav::services
