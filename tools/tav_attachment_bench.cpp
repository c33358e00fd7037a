// Seals and uploads a file through the attachment pipeline to the local
// services, downloads and opens it again, and uploads the same bytes unsealed
// through the same transport with the same part size, in the same run. Prints
// the speed of each and the growth of the resident memory during each.
//
//   tav_attachment_bench [--attachment-mib N] [--services-env FILE] [--rounds N]
//
// Without --services-env it starts the local services beside it on ports of
// the system's choosing and stops them at the end. Never run by ctest: build
// it with the release preset.
#include "bindings/core_lib.h"
#include "bindings/core_library.h"
#include "bindings/core_onboarding.h"
#include "bindings/core_startup.h"
#include "platform/secure_http/http_client_factory.h"
#include "platform/secure_http/trust_store.h"
#include "support/control_request.h"
#include "support/local_services_process.h"
#include "support/sync_wait.h"
#include "vaultdata/attachments/attachment_pipeline.h"
#include "vaultdata/crypto_vault_repository.h"
#include "vaultdata/transport/http_assets_transport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include <unistd.h>

using namespace tav;

namespace {

// Measures the same file going up and down through one HTTP transport, once plain and once through
// the sealing pipeline, so that the two speeds can be compared. After generating keys and
// obtaining a token, main writes a file of random bytes. Each round then times a plain upload, a
// sealed upload, a sealed download and a plain download, one after another on the main thread
// through syncWait. During the two sealed steps a second thread samples the process's resident
// memory. Failures travel as exceptions to the single catch in main, which turns them into exit
// code 1.
[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

// Takes the second field of statm, which counts resident pages, and multiplies it by the page
// size: 25600 pages of 4096 bytes make 100 MiB. An unreadable file gives 0 instead of an error.
std::int64_t residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

// The highest resident memory seen while it lives, sampled every millisecond.
class PeakResident {
public:
    // The peak starts at the same reading as m_start and is only ever raised, so the growth cannot
    // be negative. m_start must stay declared before m_peak, because members are initialised in
    // declaration order and m_peak copies it.
    PeakResident() : m_start(residentBytes()), m_peak(m_start)
    {
        // Started in the constructor body, when both atomics it reads and writes are already
        // initialised. The thread captures this, so the object must not go away before the join.
        m_sampler = std::thread([this] {
            while (!m_stop.load()) {
                const std::int64_t now = residentBytes();
                if (now > m_peak.load())
                    m_peak.store(now);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~PeakResident() { stop(); }
    // May be called early to end the measurement and again by the destructor: after the join the
    // thread is no longer joinable, so the second call does nothing.
    void stop()
    {
        if (m_sampler.joinable()) {
            m_stop.store(true);
            m_sampler.join();
        }
    }
    // Read after stop() for a final figure; before that the sampler may still raise the peak.
    double growthMiB() const { return double(m_peak.load() - m_start) / (1024.0 * 1024.0); }

private:
    std::int64_t m_start;
    std::atomic<std::int64_t> m_peak;
    std::atomic<bool> m_stop{false};
    std::thread m_sampler;
};

// The same file uploaded without sealing: read in the same slices, sent in
// parts of the same size.
QCoro::Task<void> uploadUnsealed(AssetsTransport& transport, QString path, AssetDescriptor descriptor)
{
    // The path and descriptor are taken by value because the coroutine may suspend and outlive the
    // caller's arguments. The transport is only referenced, so the caller must keep it alive until
    // the task ends.
    const UploadSettings settings = co_await transport.fetchSettings();
    const std::int64_t uploadId = co_await transport.startUpload(std::move(descriptor));
    FileByteSource source(path);
    QByteArray part;
    while (std::optional<QByteArray> slice = co_await source.next()) {
        // Whole slices are gathered until they reach partSize, and a part is never cut. With
        // slices of 4 bytes and a part size of 8, every second slice sends a part. The exchange
        // leaves an empty buffer behind for the next one.
        part += *slice;
        if (part.size() >= settings.partSize)
            co_await transport.uploadChunk(uploadId, std::exchange(part, QByteArray()));
    }
    // Sends the remainder that never reached partSize; a file that ends exactly on a part boundary
    // has none.
    if (!part.isEmpty())
        co_await transport.uploadChunk(uploadId, std::move(part));
    co_await transport.completeUpload(uploadId);
}

// Uses decimal megabytes, while file size and memory are given in MiB: 200 MiB is 209715200 bytes,
// which in 2 s gives 104.9 MB/s.
double megabytesPerSecond(std::int64_t bytes, qint64 ns) { return double(bytes) / 1e6 / (double(ns) / 1e9); }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Speed and memory of the attachment pipeline"));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("attachment-mib"), QStringLiteral("Size of the file in MiB (200)."), QStringLiteral("N"), QStringLiteral("200")});
    parser.addOption({QStringLiteral("services-env"), QStringLiteral("Env file of running local services."), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("rounds"), QStringLiteral("How many times to measure each way (1)."), QStringLiteral("N"), QStringLiteral("1")});
    parser.process(app);
    // Text that is not a number converts to 0, so the size check below rejects it along with zero
    // and negative values.
    const std::int64_t size = parser.value(QStringLiteral("attachment-mib")).toLongLong() * 1024 * 1024;
    // Zero, negative or unreadable counts become one round.
    const int rounds = std::max(1, parser.value(QStringLiteral("rounds")).toInt());
    try {
        if (size <= 0)
            fail(QStringLiteral("--attachment-mib needs a positive number"));
        LocalServicesProcess services(parser.value(QStringLiteral("services-env")));
        auto core = std::make_shared<CoreLib>();
        syncWait(core->init(CoreLibrary::open(coreLibraryPathBesideExecutable())));
        auto master = syncWait(bindings::onboarding::generateMasterSecret(*core));
        const Identity identity = syncWait(master->deriveIdentity());
        auto keys = std::make_shared<OwnerKeyMaterial>();
        keys->x25519Pk = identity.x25519Pk;
        keys->mlkemPk = identity.mlkemPk;
        keys->secret = syncWait(master->deriveSecretKeys());
        // The hex of the Ed25519 public key serves as the user id. The token, the pipeline and the
        // plain descriptor's owner must all carry this same id.
        const QString userId = QString::fromLatin1(identity.ed25519Pk.toHex());
        const QString token = syncWait(issueServicesToken(services.value("TESTAVIA_SERVICES_CONTROL_URL"),
                                                          services.value("TESTAVIA_SERVICES_CONTROL_SECRET"), userId));
        if (token.isEmpty())
            fail(QStringLiteral("the services gave no token"));

        HttpClientFactory factory(buildSecurityContext(services.value("TESTAVIA_EXTRA_CA_FILE")),
                                  Pinset());
        auto transport = std::make_shared<HttpAssetsTransport>(
            services.value("TESTAVIA_ASSETS_BASE_URL"),
            [token]() -> QCoro::Task<std::optional<QString>> { co_return std::optional(token); }, factory.create());
        auto pipeline = std::make_shared<AttachmentPipeline>(keys, userId, transport, VaultCryptoService(*core));
        // Fetched here only for the printed summary; uploadUnsealed asks for the settings again
        // within its own timed run.
        const UploadSettings settings = syncWait(transport->fetchSettings());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("attachment.bin"));
        {
            // The inner scope closes the file, flushing its buffered bytes, before anything reads
            // it back by path.
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                fail(QStringLiteral("cannot write %1").arg(path));
            QByteArray block(1024 * 1024, Qt::Uninitialized);
            for (std::int64_t written = 0; written < size; written += block.size()) {
                // fillRange counts 32-bit words, so a block of 1048576 bytes needs 262144 of them.
                // Each block is filled anew, so the file does not repeat one pattern.
                QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
                file.write(block.constData(), std::min<std::int64_t>(block.size(), size - written));
            }
        }
        std::printf("file %.0f MiB, chunk %lld B, part %lld B, slices of %lld B\n", double(size) / 1048576.0,
                    static_cast<long long>(settings.chunkSize), static_cast<long long>(settings.partSize),
                    static_cast<long long>(FileByteSource::kDefaultSliceBytes));

        for (int round = 1; round <= rounds; ++round) {
            QElapsedTimer timer;
            AssetDescriptor plain;
            // A new id each round keeps the plain uploads apart; it is used again below to
            // download and remove the asset.
            plain.id = uuidV4(secureRandomBytes(16));
            plain.keyPub = hexWithPrefix(keys->x25519Pk);
            plain.owner = userId;
            plain.key = QByteArray(1, '\0');
            plain.parent = kAttachmentDirectory;
            plain.size = size;
            timer.start();
            syncWait(uploadUnsealed(*transport, path, plain));
            const qint64 unsealedNs = timer.nsecsElapsed();

            // Created before the timer restarts, so that starting the sampling thread is not
            // counted as upload time.
            PeakResident uploadMemory;
            timer.restart();
            const AttachmentRef ref = syncWait(
                pipeline->upload(QStringLiteral("attachment.bin"), std::nullopt, {}, std::make_unique<FileByteSource>(path), size));
            const qint64 sealedNs = timer.nsecsElapsed();
            // Without this stop the sampler would run to the end of the round and count the
            // download's memory as the upload's.
            uploadMemory.stop();

            PeakResident downloadMemory;
            timer.restart();
            QByteArray opened = syncWait(pipeline->download(ref));
            const qint64 downloadNs = timer.nsecsElapsed();
            // Stopped before the comparison below reads the whole original into memory, which
            // would otherwise raise the peak. The opened attachment itself is part of the growth.
            downloadMemory.stop();
            QFile original(path);
            if (!original.open(QIODevice::ReadOnly) || original.readAll() != opened)
                fail(QStringLiteral("the downloaded attachment differs from the file"));
            // Frees the opened copy before the plain download allocates its own.
            opened = QByteArray();

            timer.restart();
            const qint64 unsealedDownloadBytes = syncWait(transport->download(plain.id)).size();
            const qint64 unsealedDownloadNs = timer.nsecsElapsed();
            // Both assets are removed outside the timed sections, so completed rounds do not pile
            // up on the services.
            syncWait(transport->remove(plain.id));
            syncWait(transport->remove(ref.id));

            const double unsealed = megabytesPerSecond(size, unsealedNs);
            const double sealed = megabytesPerSecond(size, sealedNs);
            std::printf("round %d\n", round);
            std::printf("  upload unsealed   %7.1f MB/s  (%.2f s)\n", unsealed, double(unsealedNs) / 1e9);
            // The ratio is sealed over unsealed: 60 against 100 MB/s prints 0.60 and "met", and
            // exactly half still meets the target. A missed target changes only the printed word,
            // not the exit code.
            std::printf("  upload sealed     %7.1f MB/s  (%.2f s), %.2f of unsealed [target >= 0.50: %s]\n", sealed,
                        double(sealedNs) / 1e9, sealed / unsealed, sealed >= unsealed / 2 ? "met" : "MISSED");
            std::printf("  upload sealed     resident memory grew %.1f MiB [target < 64: %s]\n", uploadMemory.growthMiB(),
                        uploadMemory.growthMiB() < 64 ? "met" : "MISSED");
            std::printf("  download unsealed %7.1f MB/s  (%.2f s)\n", megabytesPerSecond(unsealedDownloadBytes, unsealedDownloadNs),
                        double(unsealedDownloadNs) / 1e9);
            std::printf("  download opened   %7.1f MB/s  (%.2f s), resident memory grew %.1f MiB at its peak\n",
                        megabytesPerSecond(size, downloadNs), double(downloadNs) / 1e9, downloadMemory.growthMiB());
            // Shows each round as it finishes, even when the output goes to a pipe and is
            // block-buffered.
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        // By now unwinding has destroyed the objects made in the try block, the services process
        // and the temporary folder among them.
        std::fprintf(stderr, "tav_attachment_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
