/*
 * Carries out export and import for the command line against a StoreService, collecting each
 * result as a VerbOutcome instead of printing it. run_store_verb picks the verb. Export asks the
 * service for its text and writes it either to standard output or, whole, into a file. Import
 * reads the file itself within a size limit and hands its text to the service. Every failure
 * becomes kRefusedStatus with one line on err.
 */
#include "main/store_verbs.hpp"

#include "backup/atomic_file.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

namespace vortak::cli {

namespace {

// Far above any list the window can show; a mistaken argument (a disk image)
// is refused instead of read into memory.
constexpr off_t kLargestImport = off_t{1} << 30;

// Closes its descriptor when the scope ends, so every early return below releases it; a negative
// fd from a failed open is not closed.
struct Descriptor {
    int fd;
    explicit Descriptor(int f) : fd(f) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

// Relative names are taken against the caller's folder, not this process's, since the verb may run
// in the window's program.
std::filesystem::path resolve(const std::filesystem::path& cwd, const std::string& file) {
    const std::filesystem::path path(file);
    return path.is_absolute() ? path : cwd / path;
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) on a literal
// prepended to a string with operator+ at -O3.
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text.append(part);
    return text;
}

std::string quoted(const std::filesystem::path& path) {
    return joined({"\"", path.native(), "\""});
}

// Status 1 with nothing on out; the added newline ends the message on the terminal.
VerbOutcome refused(std::string text) {
    text.push_back('\n');
    return {kRefusedStatus, {}, std::move(text)};
}

std::string read_failure(const std::filesystem::path& path, int error) {
    return joined({"Не удалось прочитать файл ", quoted(path), ": ", std::strerror(error)});
}

std::string write_failure(const std::filesystem::path& path, const std::string& reason) {
    return joined({"Не удалось записать файл ", quoted(path), ": ", reason});
}

// The whole file, or the errno of the failure.
std::variant<std::string, int> read_file(const std::filesystem::path& path) {
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd < 0) return errno;
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return errno;
    // A directory opens read-only without error, so it is refused here by its mode.
    if (S_ISDIR(info.st_mode)) return EISDIR;
    // A regular file is measured before any read, so a 2 GiB file gives EFBIG at once. Pipes and
    // devices have no useful size, so for them the limit is checked while reading.
    if (S_ISREG(info.st_mode) && info.st_size > kLargestImport) return EFBIG;
    std::string text;
    if (S_ISREG(info.st_mode)) text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried, not reported.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (static_cast<off_t>(text.size()) > kLargestImport) return EFBIG;
    }
    return text;
}

VerbOutcome export_tasks(store::StoreService& service, const ExportTasks& verb, const std::filesystem::path& cwd,
                         store::SystemTime now) {
    auto text = service.export_text(now);
    if (!text) return refused(text.error().text);
    // With no file, the export text itself becomes the command's standard output.
    if (verb.file.empty()) return {0, std::move(*text), {}};

    // Written whole or not at all: a scheduled backup interrupted halfway
    // leaves the previous file, not a truncated one.
    const std::filesystem::path path = resolve(cwd, verb.file);
    // Falls back to the caller's folder when the path has no parent part.
    const std::filesystem::path folder = path.parent_path().empty() ? cwd : path.parent_path();
    const std::string name = path.filename().string();
    // A name ending in "/", "." or ".." names a folder, not a file to write.
    if (name.empty() || name == "." || name == "..") return refused(write_failure(path, std::strerror(EISDIR)));
    // The folder is opened so the file is written by name relative to it; a missing folder fails
    // here with its errno.
    const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0) return refused(write_failure(path, std::strerror(errno)));
    if (const auto ec = backup::write_atomically(dir.fd, name, *text))
        return refused(write_failure(path, ec.message()));
    return {0, joined({"Экспорт записан в ", quoted(path), "\n"}), {}};
}

VerbOutcome import_tasks(store::StoreService& service, const ImportTasks& verb, const std::filesystem::path& cwd,
                         store::SystemTime now) {
    const std::filesystem::path path = resolve(cwd, verb.file);
    auto text = read_file(path);
    if (const int* error = std::get_if<int>(&text)) return refused(read_failure(path, *error));
    auto summary = service.import_text(std::get<std::string>(text), now);
    if (!summary) return refused(summary.error().text);
    // describe turns the service's import summary into the line printed on standard output.
    return {0, joined({store::describe(*summary), "\n"}), {}};
}

}  // namespace

VerbOutcome run_store_verb(store::StoreService& service, const Invocation& invocation, const std::filesystem::path& cwd,
                           store::SystemTime now) {
    if (const auto* verb = std::get_if<ExportTasks>(&invocation)) return export_tasks(service, *verb, cwd, now);
    if (const auto* verb = std::get_if<ImportTasks>(&invocation)) return import_tasks(service, *verb, cwd, now);
    // Callers check is_store_verb first; anything else gets the usage status.
    return {kUsageStatus, {}, "not a command on the store\n"};
}

}  // namespace vortak::cli
