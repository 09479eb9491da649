/*
 * One static World, built on first use, is overwritten and restored by copy.
 */
#include "console/world.h"

namespace gpa {
namespace {

World& in_place() {
  static World world{nullptr, nullptr, &native_file_system(), &native_clock()};
  return world;
}

}  // namespace

const World& world() { return in_place(); }

UseWorld::UseWorld(const World& world) : previous_(in_place()) { in_place() = world; }

// Nested uses must end in reverse order.
UseWorld::~UseWorld() { in_place() = previous_; }

}  // namespace gpa
