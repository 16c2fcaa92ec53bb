/*
 * Wraps libsodium for password hashes, random tokens, signed login tokens and the sealing of
 * secrets under a key kept in a file. initialiseCrypto has to run first, since libsodium asks for
 * it before its other functions are used. signToken and verifyToken are two halves of one format
 * and meet in the same HMAC and Base64 helpers, so a change to one side must be made to the other.
 * The same holds for SecretKey::seal and SecretKey::open, whose key comes from loadOrCreate and
 * stays in the object until it is moved from or destroyed.
 */
#include "Crypto.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sodium.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vm::server {

namespace {

// Throws for an odd number of digits or any character that is not hexadecimal, because no
// characters to ignore and no end pointer are passed to sodium_hex2bin.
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
    // The MAC is 32 raw bytes that may include zeros, so the length is given instead of relying on
    // a terminator.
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
    // sodium_init returns 1 when it has already run, so calling this again is harmless; only a
    // negative result is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
}

// The resulting text carries the algorithm, the cost and a fresh salt, which is why verifyPassword
// needs no cost and why hashing one password twice gives two different texts.
std::string hashPassword(std::string_view password, const PasswordCost& cost)
{
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, password.data(), password.size(), cost.opsLimit, cost.memLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return hash;
}

// A hash text that cannot be parsed gives false, just like a wrong password.
bool verifyPassword(std::string_view password, const std::string& hash)
{
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

// Makes a well-formed hash from random salt and random result, so no known password fits it.
// verifyPassword spends the same Argon2 work on it as on a real hash of that cost. A memLimit of
// 67108864 bytes, for example, is written as m=65536.
std::string dummyPasswordHash(const PasswordCost& cost)
{
    // The text crypto_pwhash_str writes: Argon2id version 19 (0x13), memory
    // in KiB, passes and one lane, then a 16-byte salt and a 32-byte hash in
    // Base64 without padding.
    const auto randomBase64 = [](std::size_t bytes) {
        std::vector<unsigned char> random(bytes);
        randombytes_buf(random.data(), random.size());
        std::string text(sodium_base64_ENCODED_LEN(bytes, sodium_base64_VARIANT_ORIGINAL_NO_PADDING), '\0');
        sodium_bin2base64(text.data(), text.size(), random.data(), random.size(),
                          sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
        // The encoded length includes the terminator, which must not end up inside the hash text.
        text.resize(std::strlen(text.c_str()));
        return text;
    };
    return std::string(crypto_pwhash_argon2id_STRPREFIX) + "v=19$m=" + std::to_string(cost.memLimit / 1024) +
           ",t=" + std::to_string(cost.opsLimit) + ",p=1$" + randomBase64(crypto_pwhash_SALTBYTES) + "$" +
           randomBase64(32);
}

std::string randomHex(std::size_t bytes)
{
    std::vector<unsigned char> buffer(bytes);
    randombytes_buf(buffer.data(), buffer.size());
    // sodium_bin2hex also writes a terminator, so 16 bytes need room for 33 characters; the last
    // one is dropped below.
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), buffer.data(), buffer.size());
    hex.pop_back();
    return hex;
}

std::string randomToken(std::size_t length)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string text(length, 'A');
    // The 1 subtracted leaves out the literal's terminator, giving indexes 0 to 61.
    // randombytes_uniform keeps all 62 characters equally likely, which a plain remainder of a
    // random number would not.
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

// Gives nothing for text with blanks, foreign characters or wrong padding. Empty text is valid and
// decodes to an empty string. The buffer is as long as the text, which is ample since four
// characters yield at most three bytes.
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

// An unkeyed 256-bit digest as 64 hexadecimal digits: the same id always gives the same text, so
// it can be looked up by it, but the id cannot be read back.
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
    // The MAC covers the encoded text, not the JSON, so verifyToken can check the characters it
    // received without having to reproduce the JSON layout.
    std::string signedPart = base64Encode(header.dump()) + "." + base64Encode(payload.dump());
    return signedPart + "." + base64Encode(hmac(signedPart, secretHex));
}

// Checks the signature before it parses the payload, and never decodes the header, so the
// algorithm named there has no influence. `claims` is left untouched for Invalid but filled in for
// Expired as well as Valid.
TokenCheck verifyToken(std::string_view token, std::string_view secretHex, std::int64_t now,
                       TokenClaims& claims)
{
    const auto firstDot = token.find('.');
    if (firstDot == std::string_view::npos)
        return TokenCheck::Invalid;
    // Exactly two dots are required: both "a.b" and "a.b.c.d" are Invalid.
    const auto secondDot = token.find('.', firstDot + 1);
    if (secondDot == std::string_view::npos || token.find('.', secondDot + 1) != std::string_view::npos)
        return TokenCheck::Invalid;
    const auto signature = base64Decode(token.substr(secondDot + 1));
    const std::string expected = hmac(token.substr(0, secondDot), secretHex);
    // The sizes are compared first because sodium_memcmp reads expected.size() bytes from both
    // sides. Its running time does not depend on where they differ.
    if (!signature || signature->size() != expected.size() ||
        sodium_memcmp(signature->data(), expected.data(), expected.size()) != 0)
        return TokenCheck::Invalid;
    const auto payloadText = base64Decode(token.substr(firstDot + 1, secondDot - firstDot - 1));
    if (!payloadText)
        return TokenCheck::Invalid;
    // With exceptions turned off, malformed JSON yields a discarded value, which fails the
    // is_object() test below.
    const auto payload = nlohmann::json::parse(*payloadText, nullptr, false);
    // Each contains() must come before its lookup: operator[] on a const object is undefined for a
    // missing key, and get() would throw on a wrong type.
    if (!payload.is_object() || !payload.contains("exp") || !payload["exp"].is_number_integer() ||
        !payload.contains("sub") || !payload["sub"].is_number_integer() || !payload.contains("jti") ||
        !payload["jti"].is_string() || !payload.contains("persistent") || !payload["persistent"].is_boolean())
        return TokenCheck::Invalid;
    claims.expiresAt = payload["exp"].get<std::int64_t>();
    claims.userId = payload["sub"].get<std::int64_t>();
    claims.tokenId = payload["jti"].get<std::string>();
    claims.persistent = payload["persistent"].get<bool>();
    // The moment of expiry already counts as expired: with expiresAt 1000, a `now` of 999 is Valid
    // and 1000 is Expired.
    if (claims.expiresAt <= now)
        return TokenCheck::Expired;
    return TokenCheck::Valid;
}

// ---- the key of the secrets kept in the store ----------------------------------------

static_assert(SecretKey::kSize == crypto_secretbox_KEYBYTES);

namespace {

// The key file holds the key as one line of hexadecimal digits.
constexpr std::size_t kKeyTextSize = SecretKey::kSize * 2;

// Owns one descriptor and closes it on every way out, including the exceptions of refuseKeyFile.
// Copying is forbidden because two owners would close the same number twice.
class FileHandle
{
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

[[noreturn]] void refuseKeyFile(const std::filesystem::path& file, const std::string& why)
{
    throw std::runtime_error("secret key file " + file.string() + ": " + why);
}

// A new key file: created only when no file of that name exists (never
// following a link), written and flushed before anyone reads it. False when
// another process created it first.
bool createKeyFile(const std::filesystem::path& file, std::array<unsigned char, SecretKey::kSize>& key)
{
    FileHandle fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        // A symbolic link of that name also reports EEXIST; readKeyFile then refuses to follow it.
        if (errno == EEXIST)
            return false;
        refuseKeyFile(file, std::string("cannot be created: ") + std::strerror(errno));
    }
    // The mode given to open() is narrowed by the umask only, never widened;
    // set it all the same in case the file system ignores it.
    if (::fchmod(fd.get(), 0600) != 0) {
        // Copied before unlink, which may overwrite errno.
        const std::string why = std::strerror(errno);
        ::unlink(file.c_str()); // still empty: nothing sealed under it
        refuseKeyFile(file, "cannot be made private: " + why);
    }
    randombytes_buf(key.data(), key.size());
    char text[kKeyTextSize + 1];
    sodium_bin2hex(text, sizeof text, key.data(), key.size());
    text[kKeyTextSize] = '\n';
    // A short write counts as a failure. The flush comes before the key is handed out, so that
    // nothing is sealed under a key that a crash could still lose.
    const bool written =
        ::write(fd.get(), text, sizeof text) == static_cast<ssize_t>(sizeof text) && ::fsync(fd.get()) == 0;
    sodium_memzero(text, sizeof text);
    if (!written) {
        const std::string why = std::strerror(errno);
        ::unlink(file.c_str());
        refuseKeyFile(file, "cannot be written: " + why);
    }
    return true;
}

void readKeyFile(const std::filesystem::path& file, std::array<unsigned char, SecretKey::kSize>& key)
{
    FileHandle fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0)
        refuseKeyFile(file, std::string("cannot be opened: ") + std::strerror(errno));
    // The checks look at the open descriptor, not the path, so the file examined is the one read
    // even if the name is replaced meanwhile.
    struct stat status = {};
    if (::fstat(fd.get(), &status) != 0)
        refuseKeyFile(file, std::string("cannot be examined: ") + std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        refuseKeyFile(file, "is not a regular file");
    if (status.st_uid != ::geteuid())
        refuseKeyFile(file, "belongs to another user");
    // Any permission bit for group or others is refused: 0640 fails, 0600 passes.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        refuseKeyFile(file, "may be read or written by others; allow only its owner (chmod 600)");
    // One spare byte is for the line end and one reveals a longer file: 64 digits pass, 65 bytes
    // pass if the last is a newline, and 66 are refused.
    char text[kKeyTextSize + 2] = {};
    const auto length = ::read(fd.get(), text, sizeof text);
    std::size_t keyLength = 0;
    const bool valid =
        length >= static_cast<ssize_t>(kKeyTextSize) &&
        (length == static_cast<ssize_t>(kKeyTextSize) ||
         (length == static_cast<ssize_t>(kKeyTextSize) + 1 && text[kKeyTextSize] == '\n')) &&
        sodium_hex2bin(key.data(), key.size(), text, kKeyTextSize, nullptr, &keyLength, nullptr) == 0 &&
        keyLength == key.size();
    sodium_memzero(text, sizeof text);
    if (!valid)
        refuseKeyFile(file, "holds no key");
}

} // namespace

// Tries to create before it reads, leaving no gap between a check for the file and its creation; a
// process that finds the file already there uses the key in it.
SecretKey SecretKey::loadOrCreate(const std::filesystem::path& file)
{
    SecretKey secret;
    if (!createKeyFile(file, secret.m_key))
        readKeyFile(file, secret.m_key);
    return secret;
}

// The source is wiped, so only one object holds the key; a moved-from SecretKey must not seal or
// open anything.
SecretKey::SecretKey(SecretKey&& other) noexcept : m_key(other.m_key)
{
    sodium_memzero(other.m_key.data(), other.m_key.size());
}

SecretKey::~SecretKey()
{
    sodium_memzero(m_key.data(), m_key.size());
}

// Lays out nonce (24 bytes), MAC (16) and ciphertext in one Base64 text: 10 bytes of plain text
// become 50, hence 68 characters. The nonce must be new for each call, as reusing one under the
// same key would break the encryption.
std::string SecretKey::seal(std::string_view plain) const
{
    std::string box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                          m_key.data());
    return base64Encode(box);
}

// Gives nothing for text that is not Base64, is too short, was altered or was sealed under another
// key. A sealed empty string opens to an empty string, so callers must tell that from no result.
std::optional<std::string> SecretKey::open(std::string_view sealed) const
{
    const auto box = base64Decode(sealed);
    if (!box || box->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(box->data());
    const auto* cipher = nonce + crypto_secretbox_NONCEBYTES;
    const auto cipherSize = box->size() - crypto_secretbox_NONCEBYTES;
    // Cannot wrap below zero, because the size check above guarantees room for nonce and MAC.
    std::string plain(cipherSize - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), cipher, cipherSize, nonce,
                                   m_key.data()) != 0)
        return std::nullopt;
    return plain;
}

} // namespace vm::server
