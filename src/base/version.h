// The module's name and version as its screens show them: the title on the
// sysop's status bar, the version line at the start of a visit and of
// --version, and the installer's "compiled:" line.
#pragma once

#include <string>
#include <string_view>

namespace mox {

inline constexpr std::string_view kModuleTitle = "Gravenholt";
inline constexpr std::string_view kVersionNumber = "v2.52";
// When the original module was built, as its screens give it.
inline constexpr std::string_view kBuildStamp = "18:51...8-05-95";

// "Gravenholt v2.52"
std::string title_and_version();
// "18:51...8-05-95...v2.52"
std::string build_and_version();
// "Gravenholt version: 18:51...8-05-95...v2.52"
std::string version_line();

}  // namespace mox
