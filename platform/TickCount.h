#pragma once
#include <cstdint>

// The system's millisecond tick count (wraps after 49.7 days).
uint32_t TickCountMs();
