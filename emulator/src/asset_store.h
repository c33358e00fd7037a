#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace tav::services {

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The assets service's storage: one SQLite file in the state folder. Every
// statement binds its values; nothing from a request is spliced into SQL.
// Calls are serialised, so the server's worker threads may share one store.
// Assets are keyed by (owner, id): two owners may hold the same id, and every
// call sees only the given owner's assets.
class AssetStore {
public:
    explicit AssetStore(const std::string& path);
    ~AssetStore();
    AssetStore(const AssetStore&) = delete;
    AssetStore& operator=(const AssetStore&) = delete;

    // The descriptors (as sent at upload start) of an owner's assets in a folder.
    std::vector<std::string> list(const std::string& owner, const std::string& parent);
    std::optional<std::string> body(const std::string& owner, const std::string& id);
    bool remove(const std::string& owner, const std::string& id);
    bool exists(const std::string& owner, const std::string& id);

    std::int64_t startUpload(const std::string& owner, const std::string& assetId, const std::string& parent,
                             const std::string& descriptor);
    // False when the upload is unknown or not the owner's.
    bool appendPart(const std::string& owner, std::int64_t uploadId, const std::string& bytes);

    enum class Completion { Done, UnknownUpload, AssetExists };
    // Assembles the parts in the order received and stores the asset.
    Completion completeUpload(const std::string& owner, std::int64_t uploadId, std::string* assetId);

    // Whether the upload is known and the owner's.
    bool hasUpload(const std::string& owner, std::int64_t uploadId);
    // Bytes an owner holds: the bodies of their assets and the parts of their
    // uploads not completed yet.
    std::int64_t usedBytes(const std::string& owner);

private:
    void exec(const char* sql);
    void migrate();

    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
};

} // namespace tav::services
