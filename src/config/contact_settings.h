#pragma once

#include <QString>

namespace tav {

// Where the owner reaches the people behind the application: shown as text
// (the settings page's foot, the legal and support pages), never dialled or
// opened by the application itself.
struct ContactSettings {
    QString supportEmail;
    QString privacyEmail;
    QString supportPhone;

    // The deployment's contacts: addresses on the product's own domain and a
    // number from a range kept for drama, which reaches nobody.
    static ContactSettings defaults();
};

} // namespace tav
