#pragma once
// Secrets kept between runs (the stored login token): encrypted with
// libsodium's secretbox (XSalsa20-Poly1305) under a 256-bit key that lives in
// the per-user folder in a file only its owner may read (mode 0600), and
// written as standard Base64 text without line breaks.
//
// The protected bytes are the text's UTF-16LE code units and one zero code
// unit; the Base64 text holds the random nonce followed by the sealed box.
// Anything that cannot be opened (another key, a changed text, a key file
// that is missing or damaged) is a failure, never a partial text.

#include <string>
#include <string_view>

namespace qmt_platform {

// The name of the key file inside the per-user folder.
inline constexpr char16_t kSecretKeyFileName[] = u"secret.key";

class CSecretStore
{
public:
    // `folder`: the per-user folder that holds (or will hold) the key file.
    explicit CSecretStore(std::u16string folder);

    // The protected form of `text`, or empty on failure with the reason in
    // `error`. Makes the key file when there is none.
    std::u16string Protect(std::u16string_view text, std::u16string* error = nullptr) const;
    // Opens a protected form; false (and `text` untouched) on any failure,
    // with the reason in `error`. Never makes a key file.
    bool Unprotect(std::u16string_view protectedText, std::u16string& text,
                   std::u16string* error = nullptr) const;

    std::u16string KeyFilePath() const;

private:
    std::u16string m_folder;
};

} // namespace qmt_platform
