#pragma once
#include "installer/Win32Handles.h"

// The image list il1 of the step labels: index 0 a grey bullet (a step still
// ahead), index 1 a green bullet (a step done or current), aSize pixels square.
TImageListHandle CreateStepImages(int aSize);

inline constexpr int StepAhead = 0;
inline constexpr int StepReached = 1;
