/*
 * Leaves the result empty, so a caller must test it before reading.
 */
#include "support/as_nobody.h"

namespace gpa::testing {

AsNobody run_as_nobody(int (*)()) {
  AsNobody outcome;
  outcome.why_not = "a Windows process has no other user to change to";
  return outcome;
}

}  // namespace gpa::testing
