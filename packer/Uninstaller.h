#pragma once
#include "PeResources.h"

#include <filesystem>

// The uninstaller travels in every installer as the payload resource UNINSTALL
// (the product's language). Makers need not provide it: the packer takes the
// "uninstall.exe" that lies beside its own program, unless the payload folder
// holds an "UNINSTALL.1049" of its own. Raises EPackError when there is neither.
TResourceEntry UninstallerResource(const std::filesystem::path& aPayloadFolder,
                                   const std::filesystem::path& aPackerProgram);
