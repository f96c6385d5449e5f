/*
 * Tests the desktop program's command-line parser, the store-verb check, the help text, and the
 * application id built from a data folder. describe turns each parsed Invocation into one line, so
 * a single table can hold every expected result. The table covers the help forms, export with an
 * optional file, import with exactly one file, "--" ending option parsing, and usage errors with
 * their exact messages. The id test checks that the usual folder keeps the base id and that every
 * other folder gets its own repeatable bus-name element.
 */
#include "main/command_line.hpp"
#include "main/instance_id.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>
#include <vector>

namespace vortak::cli {
namespace {

// What a parse gave, as one comparable line.
std::string describe(const Invocation& invocation) {
    // A local visitor with one overload for each alternative; std::visit does not compile if an
    // Invocation alternative has no matching overload, so a new verb needs a line here.
    struct {
        std::string operator()(const OpenWindow&) const { return "window"; }
        std::string operator()(const ShowHelp&) const { return "help"; }
        std::string operator()(const ShowVersion&) const { return "version"; }
        // Angle brackets keep an empty file name visible, so export with no file or with "-" reads
        // as "export <>".
        std::string operator()(const ExportTasks& e) const { return "export <" + e.file + ">"; }
        std::string operator()(const ImportTasks& i) const { return "import <" + i.file + ">"; }
        std::string operator()(const UsageError& u) const { return "usage: " + u.message; }
    } visitor;
    return std::visit(visitor, invocation);
}

struct Case {
    std::vector<std::string> args;
    std::string expected;
};

TEST(CommandLine, ParsesEveryVerbAndRefusesWhatItDoesNotKnow) {
    // Position decides meaning: "import --help" gives help, but in "-- export --help" the --help
    // becomes export's file, because nothing after "--" is read as an option.
    const std::vector<Case> cases{
        {{}, "window"},
        {{"--help"}, "help"},
        {{"-h"}, "help"},
        {{"help"}, "help"},
        {{"import", "--help"}, "help"},
        {{"--version"}, "version"},
        {{"export"}, "export <>"},
        {{"export", "-"}, "export <>"},
        {{"export", "out.json"}, "export <out.json>"},
        {{"export", "/tmp/a b.json"}, "export </tmp/a b.json>"},
        {{"export", "--", "-dash.json"}, "export <-dash.json>"},
        {{"--", "export", "--help"}, "export <--help>"},
        {{"import", "tasks.json"}, "import <tasks.json>"},
        {{"import", "-"}, "import <->"},
        {{"import", "--", "-x.json"}, "import <-x.json>"},
        {{"import"}, "usage: import needs the file to read"},
        {{"import", ""}, "usage: import needs the file to read"},
        {{"import", "a", "b"}, "usage: import takes one file"},
        {{"export", "a", "b"}, "usage: export takes at most one file"},
        {{"help", "export"}, "usage: help takes no arguments"},
        {{"--version", "export"}, "usage: --version takes no other arguments"},
        {{"sync"}, "usage: unknown command \"sync\""},
        {{"Export"}, "usage: unknown command \"Export\""},
        {{"--automation"}, "usage: unknown option \"--automation\""},
        {{"export", "-o"}, "usage: unknown option \"-o\""},
    };
    for (const Case& c : cases) {
        std::string joined;
        // Brackets show empty arguments and arguments with spaces in a failure message; for
        // example, {"import", ""} prints as [import][].
        for (const auto& a : c.args) joined += "[" + a + "]";
        EXPECT_EQ(describe(parse_command_line(c.args)), c.expected) << "arguments " << joined;
    }
}

TEST(CommandLine, OnlyExportAndImportRunOnTheStore) {
    EXPECT_TRUE(is_store_verb(ExportTasks{}));
    EXPECT_TRUE(is_store_verb(ImportTasks{"f"}));
    EXPECT_FALSE(is_store_verb(OpenWindow{}));
    EXPECT_FALSE(is_store_verb(ShowHelp{}));
    EXPECT_FALSE(is_store_verb(UsageError{"x"}));
}

TEST(CommandLine, HelpNamesEveryVerbAndTheProgram) {
    // help_text takes the program name, which must appear in the usage line along with each verb
    // and flag.
    const std::string help = help_text("vortak-7");
    for (const char* word : {"vortak-7 [COMMAND]", "export [FILE]", "import FILE", "--help", "--version"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

TEST(ApplicationId, UsualStoreHasTheBaseIdAndEveryOtherFolderItsOwn) {
    const std::string base = "com.vortak7.desktop";
    EXPECT_EQ(application_id(base, "/home/u/.local/share/vortak7", "/home/u/.local/share/vortak7"), base);
    // "./" and a trailing slash in the folder still count as the usual store, so the folders are
    // compared after normalising.
    EXPECT_EQ(application_id(base, "/home/u/.local/share/./vortak7/", "/home/u/.local/share/vortak7"), base);

    std::set<std::string> ids;
    for (const char* folder : {"/tmp/a/vortak7", "/tmp/b/vortak7", "/tmp/vortak-app-data-X1/vortak7",
                               "/tmp/vortak-app-data-X2/vortak7", "/home/u/vortak7"}) {
        const std::string id = application_id(base, folder, "/home/u/.local/share/vortak7");
        ids.insert(id);
        // The same folder always gives the same id: a later launch must find the first.
        EXPECT_EQ(id, application_id(base, folder, "/home/u/.local/share/vortak7"));
        // A valid bus name: the base, then one element of letters and digits
        // that does not start with a digit.
        ASSERT_EQ(id.rfind(base + ".s", 0), 0u) << id;
        // Skipping base.size() + 1 drops the dot, so the element begins with the "s" checked
        // above. Its 13 characters come only from digits, a-f and s, so it never starts with a
        // digit.
        const std::string element = id.substr(base.size() + 1);
        EXPECT_EQ(element.size(), 13u) << id;
        EXPECT_EQ(element.find_first_not_of("0123456789abcdefs"), std::string::npos) << id;
    }
    // Five different folders gave five different ids, so none of these folders share an id.
    EXPECT_EQ(ids.size(), 5u);
}

}  // namespace
}  // namespace vortak::cli
