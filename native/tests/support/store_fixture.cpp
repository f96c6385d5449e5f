/*
 * Gives each store test its own temporary root, removed afterwards, with the store file under that
 * root and backups under its vortak7 folder. Beside the store service, a bare SQLite connection
 * reads and writes the file's user_version and runs quick_check directly. Fixture files are read
 * whole from the folder the build names.
 */
#include "support/store_fixture.hpp"

#include <sqlite3.h>

#include <boost/json/object.hpp>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace vortak::test {

namespace fs = std::filesystem;

void StoreFolder::SetUp() {
    std::string pattern = (fs::path(testing::TempDir()) / "store-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the string then holds the created folder's path.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    data_ = root_ / "vortak7";
}

void StoreFolder::TearDown() {
    std::error_code ec;
    // Errors are ignored so a failed clean-up does not fail the test.
    fs::remove_all(root_, ec);
}

store::StoreOptions StoreFolder::options() const {
    return {store::store_file_under(root_), data_ / "backups", {}};
}

std::unique_ptr<store::StoreService> StoreFolder::make_store() const {
    return std::make_unique<store::StoreService>(options());
}

std::vector<std::string> StoreFolder::ids(const store::StoreState& state) {
    std::vector<std::string> out;
    for (const auto& t : state.tasks) out.emplace_back(t.at("id").as_string());
    return out;
}

boost::json::value StoreFolder::task(const std::string& id, const std::string& title) {
    return boost::json::object{{"id", id}, {"title", title}};
}

namespace {

struct Raw {
    explicit Raw(const fs::path& file) { sqlite3_open(file.c_str(), &db); }
    ~Raw() { sqlite3_close(db); }
    // Returns the first column of the first row as text, or "(no answer)" when the statement does
    // not prepare or yields no row.
    std::string first(const char* sql) const {
        sqlite3_stmt* st = nullptr;
        std::string out = "(no answer)";
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return out;
    }
    sqlite3* db = nullptr;
};

}  // namespace

std::string quick_check(const fs::path& file) {
    return Raw(file).first("PRAGMA quick_check");
}

int file_version(const fs::path& file) {
    return std::atoi(Raw(file).first("PRAGMA user_version").c_str());
}

void set_file_version(const fs::path& file, int version) {
    Raw raw(file);
    std::string sql = "PRAGMA user_version = " + std::to_string(version);
    ASSERT_EQ(sqlite3_exec(raw.db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
}

fs::path fixture_folder() {
    return VORTAK_TEST_FIXTURES;
}

std::string read_fixture(const std::string& name) {
    std::ifstream in(fixture_folder() / name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    // Read in binary so the text reaches the test byte for byte; a missing file records a failure
    // and yields an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace vortak::test
