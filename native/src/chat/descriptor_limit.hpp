#pragma once
// The process's descriptor limit, raised for a server that holds one
// descriptor per connection.

namespace vortak::chat {

// Raises the soft limit on open descriptors to the hard limit. Past it, the
// accept loop pauses instead of failing (see Listener).
void raise_descriptor_limit() noexcept;

}  // namespace vortak::chat
