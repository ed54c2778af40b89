/*
 * Builds the three screen strings by concatenating the title, build stamp and version number into
 * a fresh std::string each time.
 */
#include "base/version.h"

namespace mox {

std::string title_and_version() {
  return std::string(kModuleTitle) + " " + std::string(kVersionNumber);
}

std::string build_and_version() {
  return std::string(kBuildStamp) + "..." + std::string(kVersionNumber);
}

std::string version_line() {
  return std::string(kModuleTitle) + " version: " + build_and_version();
}

}  // namespace mox
