#pragma once
// A store in a temporary data folder, and small readers of what it holds.

#include "store/store_service.hpp"

#include <boost/json/value.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vortak::test {

class StoreFolder : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    store::StoreOptions options() const;
    std::unique_ptr<store::StoreService> make_store() const;

    // The ids of the tasks in list order.
    static std::vector<std::string> ids(const store::StoreState& state);
    // A task {"id": id, "title": title}.
    static boost::json::value task(const std::string& id, const std::string& title = "задача");

    std::filesystem::path root_;
    std::filesystem::path data_;  // $XDG_DATA_HOME/vortak7
};

// PRAGMA quick_check straight on the file, beside the store's own check.
std::string quick_check(const std::filesystem::path& file);
// PRAGMA user_version straight on the file.
int file_version(const std::filesystem::path& file);
void set_file_version(const std::filesystem::path& file, int version);

// The folder of the shared fixture files (node-made texts, import cases).
std::filesystem::path fixture_folder();
std::string read_fixture(const std::string& name);

}  // namespace vortak::test
