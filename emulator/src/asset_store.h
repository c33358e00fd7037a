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

// What bounds the uploads: parts and bytes of one upload, how long one may
// stay open, and the bytes an owner may hold when no quota of their own is set.
struct UploadLimits {
    std::int64_t maxParts = 4096;
    std::int64_t maxBytes = 256LL * 1024 * 1024;
    std::int64_t ttlSeconds = 24 * 3600;
    std::int64_t defaultQuotaBytes = 1LL << 30;
};

// The assets service's storage: one SQLite file in the state folder. Every
// statement binds its values; nothing from a request is spliced into SQL.
// Reads and writes go through two connections, each used by one call at a
// time, so that a long write (completing a large upload) never holds up a
// read: the file is in WAL mode, where readers do not wait for the writer.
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
                             const std::string& descriptor, std::int64_t now);

    enum class Part { Stored, UnknownUpload, TooManyParts, TooLarge, OverQuota };
    // Keeps one part unless it would take the upload past the limits or the
    // owner past quotaBytes (their assets and open uploads); nothing of a
    // refused part is kept.
    Part appendPart(const std::string& owner, std::int64_t uploadId, const std::string& bytes,
                    const UploadLimits& limits, std::int64_t quotaBytes);
    // Drops an open upload with its parts; false when it is unknown or not the owner's.
    bool abortUpload(const std::string& owner, std::int64_t uploadId);

    enum class Completion { Done, UnknownUpload, AssetExists };
    // Stores the asset from the parts in the order received, one part in
    // memory at a time.
    Completion completeUpload(const std::string& owner, std::int64_t uploadId, std::string* assetId);

    // Drops the uploads started at or before this time, with their parts.
    void dropUploadsStartedBy(std::int64_t time);

    // Whether the upload is open and the owner's.
    bool hasUpload(const std::string& owner, std::int64_t uploadId);
    // Bytes an owner holds: the bodies of their assets and the parts of their
    // uploads not completed yet.
    std::int64_t usedBytes(const std::string& owner);

private:
    void migrate();
    std::int64_t usedBytesOf(sqlite3* db, const std::string& owner);

    std::mutex m_writeMutex; // guards m_db
    sqlite3* m_db = nullptr;
    std::mutex m_readMutex; // guards m_readDb
    sqlite3* m_readDb = nullptr;
};

} // namespace tav::services
