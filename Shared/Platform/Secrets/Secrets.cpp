/*
 * Encrypts short texts with a key kept in a file and opens them again. Protect reads the key or
 * makes one when the file does not exist, then seals the text under a fresh nonce and returns
 * Base64. Unprotect goes the other way and only reads the key. Both start libsodium through Ready
 * first, and the helpers report failure by a false result and an optional error text. The key and
 * plain-text byte buffers are wiped after use.
 */
#include "Secrets.h"

#include <Unicode.h>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qmt_platform {

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

std::string Narrow(std::u16string_view text)
{
    return qmt_unicode_lib::WideToUtf8(text, false);
}

std::u16string Wide(std::string_view text)
{
    return qmt_unicode_lib::Utf8ToWide(text.data(), text.size(), false);
}

// The error pointer is optional throughout, so callers that need no reason pass null.
void SetError(std::u16string* error, std::u16string_view text)
{
    if (error)
        *error = std::u16string(text);
}

std::u16string SystemError(std::u16string_view what, int number)
{
    return std::u16string(what) + u": " + Wide(std::strerror(number));
}

// Reads exactly one key; false when the file is missing, not private to its
// owner, or not a key.
bool ReadKey(const std::string& path, Key& key, std::u16string* error)
{
    // O_NOFOLLOW makes the open fail when the key name itself is a symbolic link, and O_CLOEXEC
    // keeps the descriptor out of programs started later.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        SetError(error, SystemError(u"The key file cannot be opened", errno));
        return false;
    }
    struct stat info
    {
    };
    // The checks use the open descriptor, not the path, so they apply to the very file that is
    // read. The mask 077 covers all group and other rights: 0600 leaves 0 and passes, 0644 leaves
    // 044 and is refused.
    bool good = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                (info.st_mode & 077) == 0 && info.st_size == static_cast<off_t>(key.size());
    if (good) {
        std::size_t done = 0;
        // A read may deliver fewer bytes than asked for, so the loop goes on until the key is
        // full. An error or an early end stops it, and the count check then turns that into a
        // failure.
        while (done < key.size()) {
            const ssize_t n = ::read(fd, key.data() + done, key.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        good = done == key.size();
    }
    ::close(fd);
    if (!good)
        SetError(error, u"The key file is damaged or can be read by others.");
    return good;
}

// Makes a new key file: written to a private temporary file and linked to
// its name, so that a second program that makes one at the same time never
// sees half a key, and the first key made wins.
bool CreateKey(const std::string& path, Key& key, std::u16string* error)
{
    randombytes_buf(key.data(), key.size());
    // The temporary file lies beside the final name because a hard link cannot cross file systems.
    // mkstemp replaces the X characters in this string, which is then the real name for link and
    // unlink.
    std::string temporary = path + ".XXXXXX";
    const mode_t oldMask = ::umask(077);
    const int fd = ::mkstemp(temporary.data());
    ::umask(oldMask);
    if (fd < 0) {
        SetError(error, SystemError(u"The key file cannot be created", errno));
        return false;
    }
    // A short write counts as failure, and fsync comes before the link so that the final name does
    // not appear before the key's bytes are flushed.
    bool good = ::fchmod(fd, 0600) == 0 &&
                ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    // close stands first in the condition so that it also runs when an earlier step failed.
    good = ::close(fd) == 0 && good;
    // link fails with EEXIST when the name is taken, whereas rename would replace the other
    // program's key.
    if (good && ::link(temporary.c_str(), path.c_str()) != 0) {
        // The number is saved first because unlink may change errno.
        const int number = errno;
        ::unlink(temporary.c_str());
        // Another program was first, so its key overwrites the one generated here and both go on
        // with the same key.
        if (number == EEXIST)
            return ReadKey(path, key, error);
        SetError(error, SystemError(u"The key file cannot be created", number));
        return false;
    }
    ::unlink(temporary.c_str());
    if (!good)
        SetError(error, u"The key file cannot be written.");
    return good;
}

bool Ready(std::u16string* error)
{
    // sodium_init returns 1 when the library is already running, so only a negative result is a
    // failure and repeated calls are fine.
    if (sodium_init() < 0) {
        SetError(error, u"The encryption library cannot be started.");
        return false;
    }
    return true;
}

} // namespace

CSecretStore::CSecretStore(std::u16string folder) : m_folder(std::move(folder))
{
    // An empty folder gets no slash, because that would turn the key path into one at the file
    // system root.
    if (!m_folder.empty() && m_folder.back() != u'/')
        m_folder += u'/';
}

std::u16string CSecretStore::KeyFilePath() const
{
    return m_folder + kSecretKeyFileName;
}

std::u16string CSecretStore::Protect(std::u16string_view text, std::u16string* error) const
{
    if (!Ready(error))
        return {};
    const std::string path = Narrow(KeyFilePath());
    Key key{};
    // The read error is kept apart because a missing file is no failure here; it reaches the
    // caller only when the file exists.
    std::u16string readError;
    if (!ReadKey(path, key, &readError)) {
        struct stat info
        {
        };
        // An existing key file that is unusable is never replaced: what it
        // protected would be lost for good.
        if (::lstat(path.c_str(), &info) == 0) {
            SetError(error, readError);
            sodium_memzero(key.data(), key.size());
            return {};
        }
        if (!CreateKey(path, key, error)) {
            sodium_memzero(key.data(), key.size());
            return {};
        }
    }
    std::vector<unsigned char> plain;
    // Two bytes for each unit plus the two zero bytes is the exact final size. The vector
    // therefore does not reallocate, which would leave an unwiped copy of the text in freed
    // memory.
    plain.reserve(text.size() * 2 + 2);
    for (const char16_t unit : text) {
        plain.push_back(static_cast<unsigned char>(unit & 0xFF));
        plain.push_back(static_cast<unsigned char>(unit >> 8));
    }
    plain.push_back(0);
    plain.push_back(0);
    // The layout is nonce, authentication tag, encrypted bytes. For "abc" that is 24 + 16 + 8 = 48
    // bytes, which become 64 Base64 characters.
    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    randombytes_buf(sealed.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES, plain.data(), plain.size(),
                          sealed.data(), key.data());
    sodium_memzero(plain.data(), plain.size());
    sodium_memzero(key.data(), key.size());
    std::string base64(sodium_base64_ENCODED_LEN(sealed.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(base64.data(), base64.size(), sealed.data(), sealed.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    // The computed length includes the terminating zero, so 48 sealed bytes reserve 65 characters
    // and this cuts the string back to 64.
    base64.resize(std::strlen(base64.c_str()));
    return Wide(base64);
}

bool CSecretStore::Unprotect(std::u16string_view protectedText, std::u16string& text,
                             std::u16string* error) const
{
    if (!Ready(error))
        return false;
    const std::string base64 = Narrow(protectedText);
    // Decoded bytes are fewer than their Base64 characters, so a buffer of the text's length is
    // large enough.
    std::vector<unsigned char> sealed(base64.size());
    std::size_t length = 0;
    if (base64.empty() || sodium_base642bin(sealed.data(), sealed.size(), base64.data(), base64.size(),
                                            nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
        SetError(error, u"The protected text is not Base64.");
        return false;
    }
    // Even an empty text is sealed with its zero unit, so the smallest valid form has 24 + 16 + 2
    // = 42 bytes. The check also keeps the subtractions below from wrapping around.
    if (length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + 2) {
        SetError(error, u"The protected text is too short.");
        return false;
    }
    Key key{};
    if (!ReadKey(Narrow(KeyFilePath()), key, error))
        return false;
    std::vector<unsigned char> plain(length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES);
    // The tag is verified as part of opening, so a changed nonce, changed data or another key
    // fails here and yields no text.
    const bool opened =
        crypto_secretbox_open_easy(plain.data(), sealed.data() + crypto_secretbox_NONCEBYTES,
                                   length - crypto_secretbox_NONCEBYTES, sealed.data(), key.data()) == 0;
    sodium_memzero(key.data(), key.size());
    if (!opened) {
        SetError(error, u"The protected text cannot be opened with this key.");
        return false;
    }
    std::u16string result;
    // Rebuilds each unit from its low and high byte, so 41 00 becomes 0x0041, and stops at the
    // first zero unit.
    for (std::size_t i = 0; i + 1 < plain.size(); i += 2) {
        const auto unit = static_cast<char16_t>(plain[i] | (plain[i + 1] << 8));
        if (unit == 0)
            break;
        result.push_back(unit);
    }
    sodium_memzero(plain.data(), plain.size());
    // The caller's text is assigned only after everything has succeeded, which leaves it untouched
    // on each failure path.
    text = std::move(result);
    return true;
}

} // namespace qmt_platform
