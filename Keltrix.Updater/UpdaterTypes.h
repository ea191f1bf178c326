#pragma once
#include <cstdint>

// Enumerations of the version rules and of the updater's state values. Each is
// one byte; wherever one is stored or logged it appears as the decimal text of
// its ordinal.

// The first version is greater than, less than, or equal to the second.
enum class TVersionEqualType : uint8_t { vetMore, vetLess, vetEqual };

// A build update (same version number), a version update, or none.
enum class TUpdateType : uint8_t { utBuild, utVersion, utNone };

enum class TUpdateState : uint8_t { usStarted, usDownloaded, usFinished };
enum class TBackupState : uint8_t { bsStart, bsEnd, bsNone };
enum class TRestructureState : uint8_t { rsActive, rsDeactive };
enum class TScriptExecuterState : uint8_t { seActive, seDeactive };
