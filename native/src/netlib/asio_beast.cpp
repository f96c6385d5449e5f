// Asio's and Beast's compiled parts, built once for the whole program instead
// of in every source file that includes them (BOOST_ASIO_SEPARATE_COMPILATION
// and BOOST_BEAST_SEPARATE_COMPILATION are set for every target).

#include <boost/asio/impl/src.hpp>
#include <boost/beast/src.hpp>
