// What the fuzz targets of the local authentication service share: one
// service over an in-memory database with one registered owner, whose
// Ed25519 key (made here) signs, and settings that let every input through
// the rate limits so that the checks behind them are reached.
#pragma once

#include "auth_service.h"
#include "fuzz_support.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <cctype>
#include <cstdint>
#include <string>

namespace tav::fuzz {

// A key as the service names it: hex without "0x", in lower case.
inline std::string keyHexOf(std::string text)
{
    if (text.rfind("0x", 0) == 0)
        text.erase(0, 2);
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The bytes of "0x" hex text known to be well formed.
inline std::string bytesOfHex(const std::string& text)
{
    std::string out;
    for (std::size_t i = 2; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

class FuzzAuth {
public:
    static constexpr std::int64_t kNow = 1'750'000'000;

    static FuzzAuth& get()
    {
        static FuzzAuth made;
        return made;
    }

    services::AuthService service{":memory:", [](const std::string& user, std::int64_t) { return "token-for-" + user; }};
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    std::string ownerHex;  // lower-case, no prefix
    std::string ownerEmail = "owner@example.test";

    std::string sign(const std::string& message) const
    {
        std::string signature(64, '\0');
        std::size_t length = signature.size();
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        const bool ok = EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key) == 1
            && EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &length,
                              reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
        EVP_MD_CTX_free(ctx);
        FUZZ_CHECK(ok);
        return signature;
    }

    // A sign-up body of this e-mail and key (hex, no prefix).
    static std::string signupBody(const std::string& email, const std::string& keyHex)
    {
        return nlohmann::json{{"email", email}, {"user_id", "0x" + keyHex}, {"x25519_pub", "0x" + std::string(64, '1')},
                              {"mlkem_pub", "0x" + std::string(3136, '2')}, {"user_type", "OWNER"},
                              {"data", {{"pii", "0x00"}}}}
            .dump();
    }

    // Sessions and counts pile up over a run: every so many inputs the
    // service starts afresh (the owner stays registered).
    void pruneNowAndThen()
    {
        if (++m_inputs % 10'000 == 0) {
            service.reset();
            openLimits();
        }
    }

    // The settings that let every input reach the checks behind the limits.
    void openLimits()
    {
        FUZZ_CHECK(service.configure(nlohmann::json{{"signup_limit", 1'000'000}, {"signin_limit", 1'000'000},
                                                    {"codes_per_address", 1'000'000}, {"wrong_codes_per_address", 1'000'000},
                                                    {"max_wrong_codes", 1'000'000}}));
    }

private:
    std::uint64_t m_inputs = 0;

    FuzzAuth()
    {
        FUZZ_CHECK(key != nullptr);
        std::string pub(32, '\0');
        std::size_t length = pub.size();
        FUZZ_CHECK(EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(pub.data()), &length) == 1);
        ownerHex = services::lowerHex(pub);
        openLimits();
        const auto started = service.signup(signupBody(ownerEmail, ownerHex), kNow);
        FUZZ_CHECK(started.status == 200);
        const auto sent = service.outbox().back();
        const std::string challenge = started.body["challenge"].get<std::string>();
        const nlohmann::json verify{{"session_id", started.body["session_id"]},
                                    {"code", std::stoll(sent["code"].get<std::string>())},
                                    {"email", ownerEmail},
                                    {"challenge", challenge},
                                    {"signature", "0x" + services::lowerHex(sign(bytesOfHex(challenge)))},
                                    {"user_id", "0x" + ownerHex}};
        FUZZ_CHECK(service.signupVerify(verify.dump(), kNow).status == 200);
    }
};

} // namespace tav::fuzz
