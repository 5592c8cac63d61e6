#include "model/object_id.h"

#include <bit>

#include "platform/core/clock.h"

namespace kd {

ObjectId ObjectIdGenerator::next() {
  // A positive double's bit pattern grows with its value, so the unsigned
  // comparison of patterns is the comparison of times.
  const auto pattern = std::bit_cast<std::uint64_t>(currentClock().now());
  m_last = (m_last < pattern) ? pattern : m_last + 1;
  return m_last;
}

ObjectIdGenerator& processObjectIds() {
  static ObjectIdGenerator generator;
  return generator;
}

ObjectId NewObjectId() {
  return processObjectIds().next();
}

}  // namespace kd
