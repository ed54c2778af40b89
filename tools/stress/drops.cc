#include "stress/parts.h"
namespace mox::stress {
bool drop_part(const Settings&) {
  return true;
}
}  // namespace mox::stress
