#pragma once
// One end of a connection as the geometry tests compare it: the kind of object it sits on, the
// object and its pin.

#include <cstdint>

#include "model/object_id.h"

namespace kd::test {

struct End {
  std::uint8_t kind;
  ObjectId id;
  std::int32_t pin;
  bool operator==(const End&) const = default;
};

}  // namespace kd::test
