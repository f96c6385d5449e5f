/*
 * Turns the arguments after the program's name into one Invocation, a variant the caller switches
 * on. Options are scanned first, and then the first remaining word picks the verb while the rest
 * become its operands. Nothing here touches the store or the display: is_store_verb tells which
 * results need the store, and help_text supplies the text for ShowHelp.
 */
#include "main/command_line.hpp"

#include <cstddef>

namespace vortak::cli {

namespace {

// A lone "-" is not an option: it stays a word, so `export -` reaches output_file.
bool looks_like_option(const std::string& arg) {
    return arg.size() > 1 && arg[0] == '-';
}

// "-" names standard output, as with most programs that write files.
std::string output_file(const std::string& arg) {
    return arg == "-" ? std::string() : arg;
}

}  // namespace

Invocation parse_command_line(const std::vector<std::string>& args) {
    // Options first: --help anywhere wins, so `vortak-7 import --help` helps
    // instead of importing a file named "--help". After "--" every argument
    // is a file name or a verb.
    std::vector<std::string> words;
    bool options_end = false;
    for (const std::string& arg : args) {
        if (!options_end && arg == "--") {
            options_end = true;
        } else if (!options_end && (arg == "--help" || arg == "-h")) {
            return ShowHelp{};
        } else if (!options_end && arg == "--version") {
            // args counts every argument, "--" included, so only `--version` on its own passes;
            // `export --version` is a usage error.
            if (args.size() != 1) return UsageError{"--version takes no other arguments"};
            return ShowVersion{};
        } else if (!options_end && looks_like_option(arg)) {
            return UsageError{"unknown option \"" + arg + "\""};
        } else {
            words.push_back(arg);
        }
    }
    // Reached with no arguments at all, or with only "--".
    if (words.empty()) return OpenWindow{};

    const std::string& verb = words.front();
    // For `export out.txt`, words is {"export", "out.txt"} and operands is 1.
    const std::size_t operands = words.size() - 1;
    if (verb == "help") {
        if (operands != 0) return UsageError{"help takes no arguments"};
        return ShowHelp{};
    }
    if (verb == "export") {
        if (operands > 1) return UsageError{"export takes at most one file"};
        // Both no operand and "-" give an empty file, which ExportTasks takes as standard output.
        return ExportTasks{operands == 1 ? output_file(words[1]) : std::string()};
    }
    if (verb == "import") {
        if (operands == 0) return UsageError{"import needs the file to read"};
        if (operands > 1) return UsageError{"import takes one file"};
        // An empty argument (`import ""`) counts as a missing file. "-" is not mapped here, so for
        // import it names a file called "-".
        if (words[1].empty()) return UsageError{"import needs the file to read"};
        return ImportTasks{words[1]};
    }
    return UsageError{"unknown command \"" + verb + "\""};
}

// OpenWindow, ShowHelp, ShowVersion and UsageError all give false.
bool is_store_verb(const Invocation& invocation) noexcept {
    return std::holds_alternative<ExportTasks>(invocation) || std::holds_alternative<ImportTasks>(invocation);
}

std::string help_text(std::string_view program) {
    const std::string name(program);
    return "Usage: " + name + " [COMMAND]\n" +
           "\n"
           "Without a command, opens the task tracker's window, or shows the one\n"
           "already open.\n"
           "\n"
           "Commands:\n"
           "  export [FILE]  write every task in the export format (as the export\n"
           "                 dialog shows it) to FILE, or to standard output\n"
           "  import FILE    add the tasks of an export file to the list, all or none\n"
           "  help           show this text\n"
           "\n"
           "Options:\n"
           "  -h, --help     show this text\n"
           "  --version      show the program's version\n"
           "\n"
           "The commands need no display. While the window is open they are done by\n"
           "it, and it shows the result at once.\n"
           "\n"
           "Exit status: 0 done, 1 refused (the reason is on standard error),\n"
           "2 wrong command line, 3 the store is in use by another program.\n";
}

}  // namespace vortak::cli
