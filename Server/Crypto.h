#pragma once
// Password hashes (Argon2id), random texts and the service's signed login
// tokens. Nothing here logs or keeps a secret beyond the call.

#include <array>
#include <cstdint>
#include <filesystem>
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
// A stored-hash text of `cost` with a random salt and random hash bytes,
// made without hashing: no password matches it, and checking one against it
// costs what checking one against a real hash of that cost costs.
std::string dummyPasswordHash(const PasswordCost& cost);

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

// The key under which the service keeps secrets in its store (the database
// passwords of self-hosted schedules), held in a file apart from the store so
// that a copy of the database alone reveals none of them.
class SecretKey
{
public:
    static constexpr std::size_t kSize = 32;

    // Reads the key of `file`, or creates the file with a new random key and
    // mode 0600 when it does not exist. A file that group or others may read
    // or write, that another user owns, that is not a regular file (a link
    // included) or that holds no key is refused with std::runtime_error
    // naming the file, and left as it is: replacing it would lose every
    // secret sealed under it.
    static SecretKey loadOrCreate(const std::filesystem::path& file);

    SecretKey(const SecretKey&) = delete;
    SecretKey& operator=(const SecretKey&) = delete;
    SecretKey(SecretKey&& other) noexcept;
    SecretKey& operator=(SecretKey&&) = delete;
    ~SecretKey(); // wipes the key

    // Base64 of a fresh random nonce and the authenticated ciphertext
    // (XSalsa20-Poly1305); sealing one text twice gives two different texts.
    std::string seal(std::string_view plain) const;
    // The text sealed under this key; empty for anything else (another key,
    // a changed or malformed text).
    std::optional<std::string> open(std::string_view sealed) const;

private:
    SecretKey() = default;
    std::array<unsigned char, kSize> m_key{};
};

} // namespace vm::server
