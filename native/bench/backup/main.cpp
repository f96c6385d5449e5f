// Time to write one backup of 5,000 tasks: from the write_backup call through
// the bridge registry to the file flushed on disk (fsync of the file and of
// the folder), as the desktop program does it. Prints figures, asserts nothing.
//   vortak7-backup-bench [--tasks 5000] [--runs 20] [--dir DIR]
// DIR should be on the same disk as the user's data (the default is a fresh
// folder under $XDG_DATA_HOME or ~/.local/share, removed afterwards).

#include "backup/commands.hpp"
#include "bridge/command_registry.hpp"

#include <boost/asio/thread_pool.hpp>
#include <boost/json/object.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <initializer_list>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An export text as the page writes it: two-space indentation, one field a line.
std::string export_text(int tasks) {
  const char* priorities[] = {"critical", "high", "medium", "low"};
  std::string text = "{\n  \"tasks\": [";
  const auto add = [&text](std::initializer_list<std::string_view> parts) {
    for (auto part : parts) text.append(part);
  };
  for (int i = 0; i < tasks; ++i) {
    const std::string n = std::to_string(i);
    const std::string q = std::to_string(i % 4 + 1);
    add({i ? ",\n    {\n" : "\n    {\n"});
    add({"      \"id\": \"m", n, "_abcde\",\n"});
    add({"      \"title\": \"Подготовить отчёт по проекту ", n, "\",\n"});
    add({"      \"description\": \"", i % 3 == 0 ? "Слайды с результатами спринта" : "", "\",\n"});
    add({"      \"priority\": \"", priorities[i % 4], "\",\n"});
    add({"      \"status\": \"backlog\",\n      \"quadrant\": \"q", q, "\",\n"});
    if (i % 2 == 0) add({"      \"dueDate\": \"2026-03-20\",\n      \"dueTime\": \"18:00\",\n"});
    add({"      \"tags\": [\n        \"dev\",\n        \"urgent\"\n      ],\n"});
    add({"      \"completed\": ", i % 7 == 0 ? "true" : "false", ",\n"});
    add({"      \"createdAt\": \"2026-03-01T10:00:00.000Z\"\n    }"});
  }
  add({"\n  ],\n  \"customTags\": [],\n  \"customColumns\": [],\n  \"exportedAt\": \"2026-03-20T10:00:00.000Z\"\n}"});
  return text;
}

int option(int argc, char** argv, std::string_view name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (argv[i] == name) return std::atoi(argv[i + 1]);
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vortak;
  const int tasks = option(argc, argv, "--tasks", 5000);
  const int runs = std::max(1, option(argc, argv, "--runs", 20));
  fs::path dir;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string_view(argv[i]) == "--dir") dir = argv[i + 1];
  const bool own_dir = dir.empty();
  if (own_dir) dir = backup::user_data_directory() / ("vortak7-backup-bench-" + std::to_string(::getpid()));

  boost::asio::thread_pool pool(2);
  CommandRegistry registry(pool.get_executor());
  registry.add(backup::command_table(pool.get_executor(), {dir / "backups", {}}));

  const boost::json::object args{{"text", export_text(tasks)}};
  std::vector<double> ms;
  for (int run = 0; run < runs; ++run) {
    std::promise<CommandOutcome> answer;
    const auto start = std::chrono::steady_clock::now();
    registry.invoke("write_backup", args, [&](CommandOutcome o) { answer.set_value(std::move(o)); });
    const auto outcome = answer.get_future().get();
    const auto end = std::chrono::steady_clock::now();
    if (!outcome) {
      std::fprintf(stderr, "write_backup failed: %s\n", outcome.error().text.c_str());
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    // Names are by the millisecond: the next write gets its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  pool.join();
  if (own_dir) fs::remove_all(dir);

  std::sort(ms.begin(), ms.end());
  std::printf("backup write, %d tasks, %zu bytes, %d runs (command to file flushed on disk)\n", tasks,
              args.at("text").as_string().size(), runs);
  std::printf("  median %.1f ms   min %.1f ms   max %.1f ms\n", ms[ms.size() / 2], ms.front(), ms.back());
  return 0;
}
