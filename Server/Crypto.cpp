#include "Crypto.h"

#include <nlohmann/json.hpp>
#include <sodium.h>
#include <stdexcept>
#include <vector>

namespace vm::server {

namespace {

std::string secretBytes(std::string_view secretHex)
{
    std::string bytes(secretHex.size() / 2, '\0');
    std::size_t length = 0;
    if (sodium_hex2bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), secretHex.data(),
                       secretHex.size(), nullptr, &length, nullptr) != 0)
        throw std::runtime_error("malformed token secret");
    bytes.resize(length);
    return bytes;
}

std::string hmac(std::string_view text, std::string_view secretHex)
{
    std::string key = secretBytes(secretHex);
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    crypto_auth_hmacsha256_final(&state, mac);
    sodium_memzero(key.data(), key.size());
    return std::string(reinterpret_cast<const char*>(mac), sizeof mac);
}

} // namespace

PasswordCost PasswordCost::interactive()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordCost PasswordCost::minimal()
{
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

void initialiseCrypto()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
}

std::string hashPassword(std::string_view password, const PasswordCost& cost)
{
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, password.data(), password.size(), cost.opsLimit, cost.memLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return hash;
}

bool verifyPassword(std::string_view password, const std::string& hash)
{
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string randomHex(std::size_t bytes)
{
    std::vector<unsigned char> buffer(bytes);
    randombytes_buf(buffer.data(), buffer.size());
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), buffer.data(), buffer.size());
    hex.pop_back();
    return hex;
}

std::string randomToken(std::size_t length)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string text(length, 'A');
    for (auto& c : text)
        c = kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
    return text;
}

std::string base64Encode(std::string_view bytes)
{
    const int variant = sodium_base64_VARIANT_ORIGINAL;
    std::string text(sodium_base64_encoded_len(bytes.size(), variant), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), variant);
    text.pop_back(); // terminator
    return text;
}

std::optional<std::string> base64Decode(std::string_view text)
{
    std::string bytes(text.size(), '\0');
    std::size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                          text.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

std::string tokenIdHash(std::string_view tokenId)
{
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(tokenId.data()),
                       tokenId.size(), nullptr, 0);
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

std::string signToken(const TokenClaims& claims, std::string_view secretHex)
{
    const nlohmann::json header = {{"alg", "HS256"}};
    const nlohmann::json payload = {{"exp", claims.expiresAt},
                                    {"jti", claims.tokenId},
                                    {"persistent", claims.persistent},
                                    {"sub", claims.userId}};
    std::string signedPart = base64Encode(header.dump()) + "." + base64Encode(payload.dump());
    return signedPart + "." + base64Encode(hmac(signedPart, secretHex));
}

TokenCheck verifyToken(std::string_view token, std::string_view secretHex, std::int64_t now,
                       TokenClaims& claims)
{
    const auto firstDot = token.find('.');
    if (firstDot == std::string_view::npos)
        return TokenCheck::Invalid;
    const auto secondDot = token.find('.', firstDot + 1);
    if (secondDot == std::string_view::npos || token.find('.', secondDot + 1) != std::string_view::npos)
        return TokenCheck::Invalid;
    const auto signature = base64Decode(token.substr(secondDot + 1));
    const std::string expected = hmac(token.substr(0, secondDot), secretHex);
    if (!signature || signature->size() != expected.size() ||
        sodium_memcmp(signature->data(), expected.data(), expected.size()) != 0)
        return TokenCheck::Invalid;
    const auto payloadText = base64Decode(token.substr(firstDot + 1, secondDot - firstDot - 1));
    if (!payloadText)
        return TokenCheck::Invalid;
    const auto payload = nlohmann::json::parse(*payloadText, nullptr, false);
    if (!payload.is_object() || !payload.contains("exp") || !payload["exp"].is_number_integer() ||
        !payload.contains("sub") || !payload["sub"].is_number_integer() || !payload.contains("jti") ||
        !payload["jti"].is_string() || !payload.contains("persistent") || !payload["persistent"].is_boolean())
        return TokenCheck::Invalid;
    claims.expiresAt = payload["exp"].get<std::int64_t>();
    claims.userId = payload["sub"].get<std::int64_t>();
    claims.tokenId = payload["jti"].get<std::string>();
    claims.persistent = payload["persistent"].get<bool>();
    if (claims.expiresAt <= now)
        return TokenCheck::Expired;
    return TokenCheck::Valid;
}

} // namespace vm::server
