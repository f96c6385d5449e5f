/*
 * Builds the table of store commands the page calls by name: opening the store, applying
 * operations, moving local data in, and exporting. Each entry decodes its arguments straight away,
 * then returns a body that, when run with a completion callback, posts the real work onto one
 * strand made from the runtime executor. Calls into the StoreService therefore never overlap and
 * run in the order they were posted. Each outcome is either a JSON result or a command_failure
 * carrying the store error's text. The app handle is attached to the service before the table is
 * returned.
 */
#include "store/store_service.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/json/object.hpp>

#include <chrono>
#include <memory>
#include <utility>

namespace vortak::store {

namespace {

using Strand = boost::asio::strand<boost::asio::any_io_executor>;

// Every call of the table runs on one strand, in the order the page made them.
template <class Body>
CommandBody on_strand(std::shared_ptr<Strand> strand, std::shared_ptr<StoreService> service, Body body) {
    // The strand and service are held by shared_ptr, so they stay alive while a posted call still
    // needs them, even after the table itself is gone.
    return [strand, service, body = std::move(body)](CommandDone done) mutable {
        // done is called on the strand with the body's outcome, after the body has returned.
        boost::asio::post(
            *strand, [service, body = std::move(body), done = std::move(done)]() mutable { done(body(*service)); });
    };
}

// Only the error's text reaches the page.
CommandOutcome failure(const StoreError& e) {
    return command_failure(e.text);
}

// The state is taken by value so its tasks and values are moved into the reply instead of copied.
// A missing notice is sent as an explicit null, so the page always finds the member.
boost::json::value describe(StoreState state) {
    boost::json::object o;
    o["tasks"] = std::move(state.tasks);
    o["values"] = std::move(state.values);
    o["movedFromLocal"] = state.moved_from_local;
    o["readOnly"] = state.read_only;
    if (state.notice)
        o["notice"] = *state.notice;
    else
        o["notice"] = nullptr;
    return o;
}

}  // namespace

CommandTable command_table(boost::asio::any_io_executor runtime, std::shared_ptr<StoreService> service, AppHandle app) {
    service->attach(std::move(app));
    // One strand for the whole table, captured by every command's closure, is what serialises all
    // store calls.
    auto strand = std::make_shared<Strand>(boost::asio::make_strand(runtime));
    return {
        {"store_open",
         [strand, service](ArgumentDecoder&) {
             return on_strand(strand, service, [](StoreService& s) -> CommandOutcome {
                 auto state = s.read_all();
                 if (!state) return failure(state.error());
                 return describe(std::move(*state));
             });
         }},
        {"store_apply",
         [strand, service](ArgumentDecoder& a) {
             // Arguments are decoded on the caller's side before posting; only the decoded JSON
             // travels to the strand.
             auto ops = a.json("ops");
             return on_strand(strand, service, [ops = std::move(ops)](StoreService& s) -> CommandOutcome {
                 auto committed = s.apply(ops);
                 if (!committed) return failure(committed.error());
                 return boost::json::value(boost::json::object{{"committed", *committed}});
             });
         }},
        {"store_move_local",
         [strand, service](ArgumentDecoder& a) {
             auto tasks = a.json("tasks");
             auto values = a.json("values");
             return on_strand(
                 strand, service,
                 [tasks = std::move(tasks), values = std::move(values)](StoreService& s) -> CommandOutcome {
                     auto moved = s.move_local(tasks, values);
                     if (!moved) return failure(moved.error());
                     return boost::json::value(boost::json::object{{"moved", *moved}});
                 });
         }},
        {"store_export",
         [strand, service](ArgumentDecoder&) {
             return on_strand(strand, service, [](StoreService& s) -> CommandOutcome {
                 // The time is read when the call runs on the strand, not when the page made it.
                 auto text = s.export_text(std::chrono::system_clock::now());
                 if (!text) return failure(text.error());
                 return boost::json::value(boost::json::object{{"text", std::move(*text)}});
             });
         }},
    };
}

}  // namespace vortak::store
