#pragma once
// The command line's verbs on the store: export and import, done by the
// program that owns the store (this one, or the running window's that the
// command line was handed to). Free of GTK.

#include "main/command_line.hpp"
#include "store/store_service.hpp"

#include <filesystem>
#include <string>

namespace vortak::cli {

// What the caller of the command line sees: its standard output and error,
// and its exit status. Collected rather than printed, so the program that
// ran the verb can hand it back to the terminal that asked for it.
struct VerbOutcome {
    int status = 0;
    std::string out;
    std::string err;
};

// Runs an export or an import; `cwd` is the caller's working folder, which a
// relative FILE is read or written against. `invocation` must be a store verb.
VerbOutcome run_store_verb(store::StoreService& service, const Invocation& invocation, const std::filesystem::path& cwd,
                           store::SystemTime now);

}  // namespace vortak::cli
