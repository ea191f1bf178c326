#include "platform/TickCount.h"

#include <windows.h>

uint32_t TickCountMs()
{
    return GetTickCount();
}
