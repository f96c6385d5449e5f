/*
 * Registers the three backup commands. Each handler decodes its argument at once and returns a
 * body that, given a completion callback, posts the store call onto one strand. All handlers share
 * a single Service, so BackupStore calls never run at the same time. Results become JSON objects;
 * failures become the page's error text.
 */
#include "backup/backup_error.hpp"
#include "backup/commands.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <memory>
#include <string>
#include <utility>

namespace vortak::backup {

namespace {

struct Service {
    Service(boost::asio::any_io_executor runtime, ServiceOptions options)
        : strand(boost::asio::make_strand(runtime)), store(options.folder), now(std::move(options.now)) {
        // Without an injected clock, the system clock is used, truncated to milliseconds to match
        // TimePoint.
        if (!now) now = [] { return std::chrono::time_point_cast<std::chrono::milliseconds>(Clock::now()); };
    }
    boost::asio::strand<boost::asio::any_io_executor> strand;
    BackupStore store;
    std::function<TimePoint()> now;
};

boost::json::object describe(const BackupInfo& info) {
    return {{"name", info.name}, {"time", iso_utc(info.moment)}, {"size", info.size}, {"taskCount", info.task_count}};
}

template <class Body>
CommandBody on_strand(const std::shared_ptr<Service>& service, Body body) {
    // Both lambdas hold a shared_ptr to the service, so it lives as long as any body or posted
    // call still refers to it.
    return [service, body = std::move(body)](CommandDone done) mutable {
        boost::asio::post(service->strand, [service, body = std::move(body), done = std::move(done)]() mutable {
            // done is called on the strand with whatever outcome body returned.
            done(body(*service));
        });
    };
}

CommandOutcome failure(const boost::system::error_code& ec) {
    return command_failure(error_text(ec));
}

}  // namespace

CommandTable command_table(boost::asio::any_io_executor runtime, ServiceOptions options) {
    auto service = std::make_shared<Service>(std::move(runtime), std::move(options));
    return {
        {"write_backup",
         [service](ArgumentDecoder& a) {
             // The argument is copied out before posting, so the decoder is not used after the
             // handler returns.
             auto text = a.text("text");
             return on_strand(service, [text = std::move(text)](Service& s) -> CommandOutcome {
                 auto written = s.store.write(text, s.now());
                 if (!written) return failure(written.error());
                 return boost::json::value(describe(*written));
             });
         }},
        {"list_backups",
         [service](ArgumentDecoder&) {
             return on_strand(service, [](Service& s) -> CommandOutcome {
                 auto backups = s.store.list();
                 if (!backups) return failure(backups.error());
                 boost::json::array list;
                 for (const auto& b : *backups) list.push_back(describe(b));
                 return boost::json::value(std::move(list));
             });
         }},
        {"read_backup",
         [service](ArgumentDecoder& a) {
             auto name = a.text("name");
             return on_strand(service, [name = std::move(name)](Service& s) -> CommandOutcome {
                 auto text = s.store.read(name);
                 if (!text) return failure(text.error());
                 return boost::json::value(boost::json::object{{"text", std::move(*text)}});
             });
         }},
    };
}

}  // namespace vortak::backup
