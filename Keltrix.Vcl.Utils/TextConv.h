#pragma once
// The text conversions live at the bottom layer; this name stays for existing callers.
#include "platform/TextConv.h"
