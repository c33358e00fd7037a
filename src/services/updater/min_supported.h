#pragma once

#include "core/tav_exception.h"
#include "services/updater/semantic_version.h"

#include <QByteArray>

#include <optional>

namespace tav {

using UpdaterException = NamedException<"UpdaterException">;

// The authentication service's answer to "/version/min-supported".
struct MinSupported {
    SemanticVersion minVersion;
    std::optional<QString> message;
};

// Reads {"min_version": text, "message": text}; "message" of any other type is
// dropped. Throws UpdaterException when the body is not JSON, not an object,
// lacks a non-empty "min_version" text, or that text is not a version.
MinSupported parseMinSupported(const QByteArray& body);

} // namespace tav
