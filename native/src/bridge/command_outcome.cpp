/*
 * Lets value() on a failed CommandOutcome throw std::runtime_error carrying the error text and the
 * caller's location.
 */
#include "bridge/command_outcome.hpp"

#include <boost/assert/source_location.hpp>
#include <boost/throw_exception.hpp>

#include <stdexcept>

namespace vortak {

void throw_exception_from_error(const CommandError& error, const boost::source_location& where) {
    boost::throw_exception(std::runtime_error(error.text), where);
}

}  // namespace vortak
