// The store a command works on: its --db address, the password of a
// MariaDB store, opening it (created or only existing), and the secret key
// file of the sealed database passwords.
#include "CommandLineImpl.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vm::server::commandline {

// The password of a MariaDB store: the first line of --db-password-file, or
// VELMORA_DB_PASSWORD. Never an argument: others see the command line.
std::string storePassword(const Options& options)
{
    const auto db = *options.get("db");
    const auto file = options.get("db-password-file");
    if (!isMariaDbAddress(db)) {
        if (file)
            throw UsageError("--db-password-file is for a mysql:// database, not a file");
        return {};
    }
    if (file) {
        std::ifstream in(*file);
        if (!in)
            throw UsageError("cannot read the password file " + *file);
        return readLine(in);
    }
    if (const char* password = std::getenv("VELMORA_DB_PASSWORD"))
        return password;
    return {};
}

// A wrong mysql:// address is a wrong command line.
void checkStoreAddress(const std::string& db)
{
    if (!isMariaDbAddress(db))
        return;
    try {
        parseMariaDbAddress(db);
    } catch (const StoreError& error) {
        throw UsageError(error.what());
    }
}

Database openDatabase(const Options& options, Durability durability, Database::Missing missing)
{
    const auto db = *options.get("db");
    checkStoreAddress(db);
    return Database(db, durability, missing, storePassword(options));
}

std::unique_ptr<Database> openExisting(const Options& options, Durability durability, Database::Use use)
{
    const auto db = *options.get("db");
    const auto missing = [&db] {
        return std::runtime_error("the database " + db +
                                  " does not exist; create it with 'velmora-server init --db " + db + "'");
    };
    // A wrong command line is named first.
    checkStoreAddress(db);
    const auto password = storePassword(options);
    std::error_code ignored;
    if (!isMariaDbAddress(db) && !std::filesystem::exists(db, ignored))
        throw missing();
    try {
        return std::make_unique<Database>(db, durability, Database::Missing::Refuse, password, use);
    } catch (const MissingSchema&) {
        throw missing();
    }
}

// --secret-key-file, or the default under the user's configuration folder,
// which is made (private) when missing. Empty when there is no home.
std::filesystem::path secretKeyFile(const Options& options)
{
    if (auto file = options.get("secret-key-file")) {
        if (file->empty())
            throw UsageError("--secret-key-file needs a file name");
        return *file;
    }
    std::filesystem::path folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        folder = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = std::filesystem::path(home) / ".config";
    else
        return {};
    folder /= "velmora-server";
    std::error_code error;
    if (!std::filesystem::exists(folder, error) && std::filesystem::create_directories(folder, error))
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    return folder / "secret.key";
}

} // namespace vm::server::commandline
