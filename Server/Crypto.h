#pragma once
// Password hashes (Argon2id), random texts and the service's signed login
// tokens. Nothing here logs or keeps a secret beyond the call.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vm::server {

// Cost of password hashing. Tests lower it; the service uses the moderate
// interactive limits of libsodium.
struct PasswordCost
{
    unsigned long long opsLimit;
    std::size_t memLimit;
    static PasswordCost interactive();
    static PasswordCost minimal();
};

void initialiseCrypto(); // throws when libsodium cannot start

std::string hashPassword(std::string_view password, const PasswordCost& cost);
bool verifyPassword(std::string_view password, const std::string& hash);

std::string randomHex(std::size_t bytes);
// Base64 text of random bytes made of letters and digits only (for api ids).
std::string randomToken(std::size_t length);

std::string base64Encode(std::string_view bytes); // standard alphabet with padding
std::optional<std::string> base64Decode(std::string_view text);

// Hash under which a token id is kept (hex of BLAKE2b-256).
std::string tokenIdHash(std::string_view tokenId);

struct TokenClaims
{
    std::int64_t userId = -1;
    std::int64_t expiresAt = 0;
    std::string tokenId;
    bool persistent = false;
};

std::string signToken(const TokenClaims& claims, std::string_view secretHex);

enum class TokenCheck
{
    Valid,
    Invalid,
    Expired
};
// Checks form and signature (constant time) and the expiry against `now`.
TokenCheck verifyToken(std::string_view token, std::string_view secretHex, std::int64_t now,
                       TokenClaims& claims);

} // namespace vm::server
