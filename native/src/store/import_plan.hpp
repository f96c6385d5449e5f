#pragma once
// Reading an import text as the page's import dialog does (exportData.ts
// planImport): the whole text is checked before anything changes, missing or
// mistyped optional fields take the task form's defaults, status, tags and
// custom names are trimmed and lower-cased, reserved names dropped. And new
// task ids made as the page makes them (taskId.ts newTaskId).

#include <boost/json/object.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vortak::store {

// What an import changes; a member left empty is left as it is.
struct ImportPlan {
    // Without id and createdAt: the store assigns them.
    std::optional<std::vector<boost::json::object>> tasks;
    std::optional<std::vector<std::string>> custom_tags;
    std::optional<std::vector<std::string>> custom_columns;
};

// Nothing when the page would refuse the text ("Ошибка импорта: неверный
// формат данных"); a value without any of the three members is an empty plan.
std::optional<ImportPlan> plan_import(std::string_view text);

// JavaScript's String.prototype.trim() then toLowerCase() (simple case mapping).
std::string normalise_name(std::string_view text);

// The time in base 36, "_", and up to five base-36 digits of `random` in [0, 1).
std::string new_task_id(std::int64_t now_ms, double random);

// A source of ids: new_task_id with the current time and a random fraction.
std::function<std::string()> task_id_source();

// new Date(ms).toISOString().
std::string iso_time(std::int64_t ms_since_epoch);

}  // namespace vortak::store
