// The store with a long list: opening it and reading everything (what
// store_open does at start), one task change from the call to its commit
// (straight on the service and through the bridge registry and the store's
// strand), the export and an import of the whole list, and the file's size.
// Changes are timed three times: the first after opening (the write-ahead
// journal grows, and each flush also writes the file's new size), through
// the bridge, and again on the service once the journal is reused in place.
// Prints figures, asserts nothing.
//   vortak7-store-bench [--tasks 100000] [--changes 300] [--dir DIR]
// DIR should be on the disk of the user's data (the default is a fresh folder
// under $XDG_DATA_HOME or ~/.local/share, removed afterwards).

#include "backup/backup_store.hpp"
#include "bridge/command_registry.hpp"
#include "store/store_service.hpp"

#include <boost/asio/thread_pool.hpp>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using Clock = std::chrono::steady_clock;

// Elapsed wall time in milliseconds from the monotonic clock, as a fraction.
double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A task as the page's form makes it.
json::object make_task(int i) {
  // Every field is a fixed function of i, so runs are repeatable. For i = 7: priority "low",
  // quadrant "q4", tag "dev", no due date, not completed, id "mf1000007_a1b2c".
  const char* priorities[] = {"critical", "high", "medium", "low"};
  json::object t;
  t["title"] = "Задача номер " + std::to_string(i);
  t["description"] = i % 3 == 0 ? "Описание задачи, несколько слов о том, что сделать" : "";
  t["priority"] = priorities[i % 4];
  t["status"] = i % 5 == 0 ? "done" : "backlog";
  t["quadrant"] = "q" + std::to_string(i % 4 + 1);
  t["tags"] = i % 2 ? json::array{"dev"} : json::array{};
  if (i % 4 == 0) t["dueDate"] = "2026-03-05";
  t["completed"] = i % 5 == 0;
  t["id"] = "mf" + std::to_string(1000000 + i) + "_a1b2c";
  t["createdAt"] = "2026-03-01T09:30:00.000Z";
  return t;
}

// Sorts its own copy. Each quantile takes index floor(q·(n−1)). With 300 runs, the median is
// element 149 (149.5 truncated) and p95 is element 284.
void print_spread(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))]; };
  std::printf("%-46s median %7.2f ms   p95 %7.2f ms   max %7.2f ms   (%zu runs)\n", what, at(0.5), at(0.95), ms.back(),
              ms.size());
}

// Adds the database file and its "-wal" journal. A file that does not exist adds nothing, because
// the error code is swallowed.
std::uintmax_t size_of(const fs::path& file) {
  std::uintmax_t total = 0;
  for (const char* suffix : {"", "-wal"}) {
    std::error_code ec;
    auto p = file;
    p += suffix;
    auto s = fs::file_size(p, ec);
    if (!ec) total += s;
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vortak;
  int tasks = 100'000;
  int changes = 300;
  fs::path dir;
  // Flags without a value, and unknown flags, are ignored. atoi turns text that is not a number
  // into 0.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string_view arg(argv[i]);
    if (arg == "--tasks") tasks = std::atoi(argv[i + 1]);
    if (arg == "--changes") changes = std::atoi(argv[i + 1]);
    if (arg == "--dir") dir = argv[i + 1];
  }
  // Only a folder this program made itself is removed at the end.
  const bool own_dir = dir.empty();
  if (own_dir) dir = backup::user_data_directory() / ("vortak7-store-bench-" + std::to_string(::getpid()));
  const store::StoreOptions options{dir / "vortak7.sqlite3", dir / "backups", {}};
  std::printf("store benchmark: %d tasks in %s\n", tasks, options.file.c_str());

  {
    json::array list;
    for (int i = 0; i < tasks; ++i) list.push_back(make_task(i));
    store::StoreService fill(options);
    // The timing starts after the list is built, so only the single replace_tasks apply is
    // measured.
    auto start = Clock::now();
    auto r = fill.apply(json::array{json::object{{"op", "replace_tasks"}, {"tasks", std::move(list)}}});
    if (!r) {
      std::fprintf(stderr, "filling failed: %s\n", r.error().text.c_str());
      return 1;
    }
    std::printf("%-46s %9.1f ms\n", "fill (one replace_tasks)", ms_since(start));
  }

  store::StoreService service(options);
  std::vector<double> open_ms;
  // Each run opens a new service on the same file, so every read pays the full open. A wrong task
  // count ends the run.
  for (int run = 0; run < 3; ++run) {
    store::StoreService fresh(options);
    auto start = Clock::now();
    auto state = fresh.read_all();
    open_ms.push_back(ms_since(start));
    if (!state || state->tasks.size() != static_cast<std::size_t>(tasks)) {
      std::fprintf(stderr, "read back the wrong list\n");
      return 1;
    }
  }
  print_spread("open + check + read all (store_open)", open_ms);

  std::vector<double> direct;
  for (int i = 0; i < changes; ++i) {
    // The stride spreads the changes over the list. With 100000 tasks, i = 13 gives 102947 %
    // 100000 = task 2947.
    auto task = make_task((i * 7919) % tasks);
    task["title"] = "Изменена " + std::to_string(i);
    auto start = Clock::now();
    auto r = service.apply(json::array{json::object{{"op", "put_task"}, {"task", std::move(task)}}});
    direct.push_back(ms_since(start));
    if (!r) return 1;
  }
  print_spread("one task change, call to commit (service, first)", direct);

  {
    // The command table's handlers run on this two-thread pool. Each invoke is followed by a wait
    // on the promise, so only one change is ever in flight.
    boost::asio::thread_pool pool(2);
    auto shared = std::make_shared<store::StoreService>(options);
    CommandRegistry registry(pool.get_executor());
    registry.add(store::command_table(pool.get_executor(), shared, AppHandle()));
    if (!shared->open()) return 1;
    std::vector<double> bridged;
    for (int i = 0; i < changes; ++i) {
      // A different stride and a changed "completed" field, so these changes do not repeat the
      // direct round's.
      auto task = make_task((i * 104729) % tasks);
      task["completed"] = true;
      json::value args = json::object{{"ops", json::array{json::object{{"op", "put_task"}, {"task", task}}}}};
      std::promise<bool> done;
      auto start = Clock::now();
      registry.invoke("store_apply", args, [&](CommandOutcome o) { done.set_value(o.has_value()); });
      // The time covers the path from invoke to the completion callback.
      bool ok = done.get_future().get();
      bridged.push_back(ms_since(start));
      if (!ok) return 1;
    }
    print_spread("one task change, call to commit (store_apply)", bridged);
    pool.join();
  }

  direct.clear();
  // Same tasks and titles as the first direct round, now on a journal that already exists.
  for (int i = 0; i < changes; ++i) {
    auto task = make_task((i * 7919) % tasks);
    task["title"] = "Изменена " + std::to_string(i);
    auto start = Clock::now();
    auto r = service.apply(json::array{json::object{{"op", "put_task"}, {"task", std::move(task)}}});
    direct.push_back(ms_since(start));
    if (!r) return 1;
  }
  print_spread("the same on the service again (journal reused)", direct);

  auto start = Clock::now();
  auto text = service.export_text(std::chrono::system_clock::now());
  double export_ms = ms_since(start);
  if (!text) return 1;
  std::printf("%-46s %9.1f ms   (%.1f MB)\n", "export of the whole list", export_ms,
              static_cast<double>(text->size()) / 1e6);

  // The size is taken before the import, which writes to a different file.
  const std::uintmax_t bytes = size_of(options.file);
  {
    // A separate empty store, so the import adds the whole list instead of merging into it.
    const store::StoreOptions other{dir / "import.sqlite3", dir / "backups", {}};
    store::StoreService target(other);
    if (!target.open()) return 1;
    start = Clock::now();
    auto summary = target.import_text(*text, std::chrono::system_clock::now());
    double import_ms = ms_since(start);
    if (!summary) {
      std::fprintf(stderr, "import failed: %s\n", summary.error().text.c_str());
      return 1;
    }
    std::printf("%-46s %9.1f ms   (%zu tasks)\n", "import of the whole list (into an empty store)", import_ms,
                summary->tasks_added);
  }
  // For example, 30 MB for 100000 tasks gives 30e6 / 1024 / 100 ≈ 293 KB per 1,000 tasks.
  std::printf("%-46s %9.1f KB   (file and journal: %.1f MB)\n", "store size per 1,000 tasks",
              static_cast<double>(bytes) / 1024.0 / (tasks / 1000.0), static_cast<double>(bytes) / 1e6);

  // With --dir, every file stays afterwards, including import.sqlite3.
  if (own_dir) fs::remove_all(dir);
  return 0;
}
