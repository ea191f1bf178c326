#pragma once
#include <cstdint>
#include <string>

// The first byte offset of a "Content-Range" value ("bytes 1000-4999/5000"); -1 when
// the value has another form ("bytes */5000", another unit, no digits).
int64_t ContentRangeStart(const std::wstring& aValue);
