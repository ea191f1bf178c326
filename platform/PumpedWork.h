#pragma once
#include <functional>

// Runs aWork on a thread of its own while this thread runs its window messages
// as they come, and returns when the work has ended: a long step (a checksum
// over hundreds of megabytes, a large write) leaves the window answering at
// once. Raises what aWork raised. Where no thread can be started, aWork runs
// here. aWork must not touch windows; it is waited for even when the user asks
// to stop meanwhile, so it should be one that ends by itself.
void RunPumpingMessages(const std::function<void()>& aWork);

// The same for work over aBytes bytes: only from LongWorkBytes on does it go
// to a thread of its own; smaller work runs here at once, its messages after it.
constexpr unsigned long long LongWorkBytes = 4ull << 20;
void RunPumpingMessages(unsigned long long aBytes, const std::function<void()>& aWork);
