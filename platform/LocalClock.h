#pragma once
// The local date and time of the machine, for time stamps in logs.

struct TLocalTime {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

TLocalTime LocalTimeNow();
