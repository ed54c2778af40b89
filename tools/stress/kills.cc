#include "stress/parts.h"
namespace mox::stress {
bool kill_part(const Settings&) {
  return true;
}
}  // namespace mox::stress
