/*
 * Tests the secret store against real files in a temporary folder that each test gets for itself.
 * The tests cover the round trip and the key file it creates, the inputs and key changes that must
 * make opening fail, and a key file with too open rights. They work through the public methods and
 * look at the key file directly on disk.
 */
#include <Secrets.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using qmt_platform::CSecretStore;

namespace {

class SecretsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp puts the generated name into it.
        char pattern[] = "/tmp/vm-secrets-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::u16string Folder() const
    {
        const std::string text = m_folder.string();
        // Widens byte by byte, which is correct only for ASCII paths such as the one made in
        // SetUp.
        return std::u16string(text.begin(), text.end());
    }

    std::filesystem::path m_folder;
};

TEST_F(SecretsTest, RoundTripMakesAPrivateKeyFile)
{
    CSecretStore store(Folder());
    // The last letter lies outside ASCII, so the round trip also covers a unit that takes two
    // bytes in UTF-8.
    const std::u16string token = u"eyJhbGciOiJIUzI1NiJ9.eyJwZXJzaXN0ZW50Ijp0cnVlfQ.c2ln-Zoë";
    const std::u16string sealed = store.Protect(token);
    ASSERT_FALSE(sealed.empty());
    EXPECT_EQ(sealed.find(u"eyJ"), std::u16string::npos) << "the token is stored in the clear";

    struct stat info
    {
    };
    ASSERT_EQ(::stat((m_folder / "secret.key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);

    std::u16string opened;
    ASSERT_TRUE(store.Unprotect(sealed, opened));
    EXPECT_EQ(opened, token);
    // Each sealing takes a new nonce, and the second one uses the same key.
    const std::u16string again = store.Protect(token);
    EXPECT_NE(again, sealed);
    ASSERT_TRUE(store.Unprotect(again, opened));
    EXPECT_EQ(opened, token);
}

TEST_F(SecretsTest, AnythingThatCannotBeOpenedIsAFailure)
{
    CSecretStore store(Folder());
    std::u16string sealed = store.Protect(u"abc");
    ASSERT_FALSE(sealed.empty());
    std::u16string opened = u"untouched";

    std::u16string changed = sealed;
    // Swapping in a different character keeps the text valid Base64. The 24 nonce bytes fill the
    // first 32 characters, so position 10 alters the nonce and the tag no longer matches.
    changed[10] = changed[10] == u'A' ? u'B' : u'A';
    // The cases fail at different stages: the first two at decoding, "AAAA" as only 3 bytes long,
    // and the changed text at opening.
    const std::u16string cases[] = {u"", u"not base64 !", u"AAAA", changed};
    for (const auto& text : cases) {
        EXPECT_FALSE(store.Unprotect(text, opened));
        EXPECT_EQ(opened, u"untouched");
    }

    // A key file made again (another machine, a lost folder) opens nothing.
    std::filesystem::remove(m_folder / "secret.key");
    EXPECT_FALSE(store.Unprotect(sealed, opened)) << "a missing key file must not be made by reading";
    EXPECT_FALSE(std::filesystem::exists(m_folder / "secret.key"));
    // Protect is called for its side effect: it makes a new key, under which the older sealed text
    // must not open.
    ASSERT_FALSE(store.Protect(u"x").empty());
    std::u16string error;
    EXPECT_FALSE(store.Unprotect(sealed, opened, &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(SecretsTest, AKeyFileOthersCanReadIsRefusedAndKept)
{
    CSecretStore store(Folder());
    const std::u16string sealed = store.Protect(u"abc");
    const auto key = m_folder / "secret.key";
    // The key itself stays intact, so both refusals below come from the file's rights alone.
    ASSERT_EQ(::chmod(key.c_str(), 0644), 0);
    std::u16string opened;
    EXPECT_FALSE(store.Unprotect(sealed, opened));
    EXPECT_TRUE(store.Protect(u"abc").empty());
    EXPECT_TRUE(std::filesystem::exists(key)) << "an unusable key file is never replaced";
}

} // namespace
