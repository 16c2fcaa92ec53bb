/*
 * Exercises SecretKey on real files: a key is made when its file is absent, read back later, and
 * used to seal and open texts. Two kinds of failure are kept apart. A key file that is refused
 * makes loadOrCreate throw std::runtime_error, while a sealed text that does not open gives an
 * empty result and no exception. Each test works in a folder of its own, which the fixture makes
 * before it and removes after it.
 */
#include "Crypto.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace vm::server {
namespace {

class SecretKeyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        initialiseCrypto();
        // The random number in the name keeps test runs at the same time out of each other's
        // folders, and TearDown can delete the whole tree.
        m_folder = std::filesystem::temp_directory_path() /
                   ("vm-server-key-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path file(const char* name) const { return m_folder / name; }

    static std::string contents(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The temporary stream is closed at the end of its statement, before chmod runs. So the text
    // can be written even when the final mode is 0400, and the umask has no say in the result.
    static void write(const std::filesystem::path& path, const std::string& text, mode_t mode)
    {
        std::ofstream(path, std::ios::binary) << text;
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    }

    static mode_t modeOf(const std::filesystem::path& path)
    {
        struct stat status = {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0);
        // The mask drops the file type: a regular file's 0100600 becomes 0600.
        return status.st_mode & 07777;
    }

    std::filesystem::path m_folder;
};

TEST_F(SecretKeyTest, CreatedPrivateOnFirstNeedAndTheSameKeyAfterwards)
{
    const auto path = file("secret.key");
    std::string sealed;
    {
        // This key ends with the block, so the one that opens the sealed text below can only come
        // from the file.
        const auto key = SecretKey::loadOrCreate(path);
        EXPECT_EQ(modeOf(path), 0600u);
        sealed = key.seal("database password");
    }
    const auto created = contents(path);
    const auto key = SecretKey::loadOrCreate(path);
    EXPECT_EQ(contents(path), created) << "a key file is read, never rewritten";
    EXPECT_EQ(key.open(sealed), "database password");
}

TEST_F(SecretKeyTest, SealedTextsOpenOnlyUnderTheirKeyAndUnchanged)
{
    const auto key = SecretKey::loadOrCreate(file("one.key"));
    const auto other = SecretKey::loadOrCreate(file("two.key"));
    for (const std::string& plain :
         std::vector<std::string>{"", "p", "pässwörd with spaces", std::string(1000, 'x')}) {
        const auto sealed = key.seal(plain);
        EXPECT_EQ(key.open(sealed), plain);
        if (plain.size() >= 8) { // a shorter text may turn up in Base64 by chance
            EXPECT_EQ(sealed.find(plain), std::string::npos) << "the password is not in the sealed text";
        }
        EXPECT_NE(key.seal(plain), sealed) << "a fresh nonce for every seal";
        EXPECT_FALSE(other.open(sealed)) << "another key";
    }

    const auto sealed = key.seal("database password");
    auto changed = sealed;
    // The replacement always differs and stays within the Base64 alphabet, so the text still
    // decodes and must be refused for its content.
    changed[changed.size() / 2] = changed[changed.size() / 2] == 'A' ? 'B' : 'A';
    struct Case
    {
        std::string text;
        const char* what;
    };
    // Dropping four characters removes one whole Base64 group, so the decoder alone would not
    // notice. "AAAA" is valid Base64 too, but gives just three bytes.
    const Case refused[] = {
        {changed, "one character changed"},
        {sealed.substr(0, sealed.size() - 4), "cut short"},
        {"", "empty"},
        {"AAAA", "shorter than nonce and tag"},
        {"not base64 at all!", "not Base64"},
        {"database password", "a password in the clear"},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(key.open(c.text)) << c.what;
}

TEST_F(SecretKeyTest, KeyFilesThatOthersMayReachOrThatHoldNoKeyAreRefusedAndKept)
{
    const std::string goodKey(64, 'a');
    struct Case
    {
        const char* name;
        std::string text;
        mode_t mode;
        const char* reason;
    };
    // The first four files hold a good key, so only their mode can be the reason; the others have
    // mode 0600, so only their text can be.
    const Case refused[] = {
        {"others-read.key", goodKey + "\n", 0604, "may be read or written by others"},
        {"group-read.key", goodKey + "\n", 0640, "may be read or written by others"},
        {"everyone.key", goodKey + "\n", 0666, "may be read or written by others"},
        {"group-write.key", goodKey + "\n", 0620, "may be read or written by others"},
        {"empty.key", "", 0600, "holds no key"},
        {"short.key", std::string(62, 'a') + "\n", 0600, "holds no key"},
        {"long.key", goodKey + "aa\n", 0600, "holds no key"},
        {"not-hex.key", std::string(64, 'z') + "\n", 0600, "holds no key"},
        {"trailing.key", goodKey + "\nmore", 0600, "holds no key"},
    };
    for (const auto& c : refused) {
        const auto path = file(c.name);
        write(path, c.text, c.mode);
        try {
            (void)SecretKey::loadOrCreate(path);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.reason), std::string::npos) << c.name << ": " << message;
            EXPECT_NE(message.find(path.string()), std::string::npos) << "names the file: " << message;
            EXPECT_EQ(message.find(goodKey), std::string::npos) << "never shows the key: " << message;
        }
        // A replaced key could no longer open what was sealed under the old one, so a refused file
        // must stay as it was.
        EXPECT_EQ(contents(path), c.text) << c.name << " was replaced";
        EXPECT_EQ(modeOf(path), c.mode) << c.name << " changed its mode";
    }

    const auto path = file("with-newline.key");
    write(path, goodKey + "\n", 0600);
    const auto withNewline = SecretKey::loadOrCreate(path);
    // Read permission for the owner is enough. Sealing with one key and opening with the other
    // shows that the final newline is not part of the key.
    write(file("without-newline.key"), goodKey, 0400);
    const auto withoutNewline = SecretKey::loadOrCreate(file("without-newline.key"));
    EXPECT_EQ(withoutNewline.open(withNewline.seal("same key")), "same key");
}

TEST_F(SecretKeyTest, LinksFoldersAndMissingFoldersAreRefused)
{
    // The target is a valid key file, so the link itself is the only ground for refusing link.key.
    const auto target = file("target.key");
    (void)SecretKey::loadOrCreate(target);
    const auto link = file("link.key");
    std::filesystem::create_symlink(target, link);
    EXPECT_THROW((void)SecretKey::loadOrCreate(link), std::runtime_error) << "a link to a key";
    const auto dangling = file("dangling.key");
    std::filesystem::create_symlink(file("nowhere.key"), dangling);
    EXPECT_THROW((void)SecretKey::loadOrCreate(dangling), std::runtime_error) << "a dangling link";
    EXPECT_FALSE(std::filesystem::exists(file("nowhere.key"))) << "no file created through a link";
    std::filesystem::create_directory(file("folder.key"));
    EXPECT_THROW((void)SecretKey::loadOrCreate(file("folder.key")), std::runtime_error) << "a folder";
    EXPECT_THROW((void)SecretKey::loadOrCreate(m_folder / "missing" / "secret.key"), std::runtime_error)
        << "a folder that does not exist";
}

} // namespace
} // namespace vm::server
