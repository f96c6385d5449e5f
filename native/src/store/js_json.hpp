#pragma once
// JSON text exactly as the page's JSON.stringify(value, null, indent) writes
// it, so the native side's export equals the page's byte for byte: numbers as
// JavaScript prints them (1 not 1.0, 1e+21, 5e-7, integers past 2^53 rounded
// to the double JavaScript would hold), strings escaped as JSON.stringify does
// (\" \\ \b \f \n \r \t, other control characters as \u00xx, everything else
// raw UTF-8), members in their stored order, [] and {} when empty.

#include <boost/json/value.hpp>

#include <string>
#include <string_view>

namespace vortak::store {

// Number.prototype.toString of a double; "null" for what JSON cannot hold.
void append_js_number(std::string& out, double number);

// A JSON string literal, quotes included.
void append_js_string(std::string& out, std::string_view text);

// JSON.stringify(value, null, indent); indent 0 is the compact form.
std::string js_stringify(const boost::json::value& value, int indent);
// The same, appended, for a value that stands `depth` levels deep.
void append_js_value(std::string& out, const boost::json::value& value, int indent, int depth);

// The compact text js_stringify(v, 0) made, indented as js_stringify(v,
// indent) would at `depth`, without reading it into a value first: a long
// list's export re-indents each stored task's text.
void append_reindented(std::string& out, std::string_view compact, int indent, int depth);

}  // namespace vortak::store
